// Finding the rdf:value of a qualified value in its two forms. Names are compared as written:
// the packets that use qualifiers write RDF with the prefix "rdf".
#include "core/QualifiedValue.h"

#include <wx/xml/xml.h>

namespace pdfxmp {

namespace {

const wxXmlNode* FirstNonComment(const wxXmlNode* node) {
    const wxXmlNode* child = node != nullptr ? node->GetChildren() : nullptr;
    while (child != nullptr && child->GetName() == L"comment") {
        child = child->GetNext();
    }
    return child;
}

bool HasResourceParseType(const wxXmlNode* node) {
    wxString value;
    return node->GetAttribute(L"rdf:parseType", &value) && value == L"Resource";
}

// The element that holds the value beside its qualifiers, or null.
const wxXmlNode* QualifierHolder(const wxXmlNode* holder) {
    const wxXmlNode* first = FirstNonComment(holder);
    if (first == nullptr || first->GetType() != wxXML_ELEMENT_NODE) {
        return nullptr;
    }
    if (first->GetName() == L"rdf:Description") {
        return first;
    }
    return HasResourceParseType(holder) ? holder : nullptr;
}

} // namespace

const wxXmlNode* QualifiedValueOf(const wxXmlNode* holder) {
    const wxXmlNode* fields = QualifierHolder(holder);
    if (fields == nullptr) {
        return nullptr;
    }
    for (const wxXmlNode* child = fields->GetChildren(); child != nullptr;
         child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == L"rdf:value") {
            return child;
        }
    }
    return nullptr;
}

wxXmlNode* QualifiedValueOf(wxXmlNode* holder) {
    return const_cast<wxXmlNode*>(QualifiedValueOf(static_cast<const wxXmlNode*>(holder)));
}

} // namespace pdfxmp
