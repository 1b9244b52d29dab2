// Whether a property or structure field is declared (by the template or by the document's
// extension schemas), out of use, or in need of an embedded schema; and the check of its value
// against the declaration that applies.
#pragma once

#include "pdfa/ValueChecks.h"

namespace pdfxmp {

// Checks the property `prefix`:`local` (the preferred prefix) with `value`, held by `node` or
// by `attribute`. False asks the walk to drop it.
bool CheckProperty(CPdfaValidationContext& context,
                   const wxString& prefix,
                   const wxString& local,
                   ValueContext& valueContext,
                   wxString& value,
                   wxXmlNode* node,
                   wxXmlAttribute* attribute);

// The check of one field of a structured value: the field `fieldPrefix`:`fieldLocal` of the
// property `prefix`:`local` (preferred prefixes). `container` groups the fields of one structured
// value; `valueNode` holds the field's text, `value`.
struct FieldCheck {
    FieldCheck(CPdfaValidationContext& validation, ValueContext& valueState, wxString& text)
        : context(validation), valueContext(valueState), value(text) {
    }

    CPdfaValidationContext& context;
    ValueContext& valueContext;
    wxString& value;
    wxString prefix;
    wxString local;
    wxString fieldPrefix;
    wxString fieldLocal;
    wxXmlNode* container = nullptr;
    wxXmlNode* valueNode = nullptr;
    bool removeProperty = false; // set when the whole property is to go
};

// Checks the field `check` describes. False asks the walk to drop the field.
bool CheckPropertyField(FieldCheck& check);

} // namespace pdfxmp
