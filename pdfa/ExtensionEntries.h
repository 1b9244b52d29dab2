// The rules shared by every entry of an extension-schema block (schema, property, value type
// and field entries): where an entry's content sits, and its validator attributes.
#pragma once

#include "pdfa/ValidationContext.h"

#include <pdfxmp/IssueIds.h>

#include <wx/string.h>

class wxXmlNode;

namespace pdfxmp {

// The flags a validator attribute sets on a property, value type or field entry.
struct EntryFlags {
    bool predefined = true;
    bool outOfUse = false;
    bool required = false; // status "required" or "recommended"
};

// True when `node` has rdf:parseType="Resource".
bool HasResourceParseType(const wxXmlNode* node);
// True when `text` is exactly "True".
bool IsTrueText(const wxString& text);
// Appends `node` to the uses of the value type text `name`.
void RecordValueTypeUse(const wxString& name, wxXmlNode* node, CSchemaRegistry* registry);

// The element whose attributes and children make up the entry `li`: the rdf:li itself (with
// rdf:parseType="Resource") or its rdf:Description child. Reports a misused or missing
// rdf:parseType and repairs it when fixing. Without rdf:parseType, `skipComments` tells
// whether comments before the first child are passed over. Null for an entry with no child at all
// (reported with the entry's own name): nothing can be read from it.
wxXmlNode*
ResolveEntryContainer(CPdfaValidationContext& context, wxXmlNode* li, bool skipComments = true);

// Reads the pdfaValidate attributes of `container` into `attributes`. With `flags`,
// "predefined" and "status" set them ("predefined" then stays out of the map); without, every
// attribute goes into the map.
void ReadValidatorAttributes(const wxXmlNode* container, TextMap& attributes, EntryFlags* flags);

// The content of the first child of `element`, or empty.
wxString FirstChildContent(const wxXmlNode* element);

// Replaces the text of `element`'s first child by `text`.
void SetFirstChildText(wxXmlNode* element, const wxString& text);

// A new element `name` holding one empty text node. Owned by the caller.
wxXmlNode* NewEmptyElement(const wxString& name);

// Normalises the value type text held by `element` (a pdfaProperty:valueType,
// pdfaField:valueType or pdfaType:type) into `valueType`, reporting a correction at severity 1
// under `messageId` with (`name`, the written text, the corrected text) and writing it back
// when fixing. False when the text does not normalise; `base` receives its base type.
bool NormalizeDeclaredType(CPdfaValidationContext& context,
                           wxXmlNode* element,
                           const wxString& name,
                           MessageId<3> messageId,
                           wxString& valueType,
                           wxString& base);

// Registers a reference from `node` to the value type `valueType` with base `base` when the
// base type is not yet known to `registry`.
void NoteValueTypeReference(const wxString& valueType,
                            const wxString& base,
                            wxXmlNode* node,
                            CSchemaRegistry* registry);

} // namespace pdfxmp
