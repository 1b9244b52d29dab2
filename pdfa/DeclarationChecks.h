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

// Checks the field `fieldPrefix`:`fieldLocal` of a structured value of the property
// `prefix`:`local`. `container` groups the fields of one structured value; `valueNode` holds
// the field's text. False asks the walk to drop the field; `removeProperty` is set when the
// whole property is to go.
bool CheckPropertyField(CPdfaValidationContext& context,
                        const wxString& prefix,
                        const wxString& local,
                        const wxString& fieldPrefix,
                        const wxString& fieldLocal,
                        ValueContext& valueContext,
                        wxString& value,
                        wxXmlNode* container,
                        wxXmlNode* valueNode,
                        bool& removeProperty);

} // namespace pdfxmp
