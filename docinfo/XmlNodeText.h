// Small operations on the text of XML nodes and attributes, in wxWidgets' model: an element's
// text is its first child when that child is a text node named "text".
#pragma once

#include <wx/string.h>

class wxXmlNode;

namespace pdfxmp {

// Content of `node`'s first child when that child is named "text", else empty. A node holding
// a qualified value (QualifiedValue.h) is read through its rdf:value.
wxString GetNodeText(const wxXmlNode* node);
// GetNodeText of `node`'s first child's first child; empty when either is missing.
wxString GetFirstItemText(const wxXmlNode* node);
// Value of the first attribute named exactly `name`, else empty.
wxString GetAttributeText(const wxXmlNode* node, const wxString& name);
// Replaces `node`'s children by one text node named "text" holding `text` (null: nothing); for
// a qualified value, the children of its rdf:value.
void SetNodeText(wxXmlNode* node, const wxString& text);
// Sets the first attribute named `name`, or appends a new one.
void SetAttributeText(wxXmlNode* node, const wxString& name, const wxString& value);

} // namespace pdfxmp
