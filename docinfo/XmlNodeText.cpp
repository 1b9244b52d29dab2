// Text of XML nodes and attributes. Every operation accepts a null node: readers give the
// empty text, writers do nothing.
#include "docinfo/XmlNodeText.h"

#include "core/QualifiedName.h"
#include "core/QualifiedValue.h"
#include "core/WellKnownProperties.h"
#include "core/XmlNamespaces.h"

#include <wx/xml/xml.h>

namespace pdfxmp {

namespace {

// A simple value that is a URI may be written as the element's rdf:resource attribute, the
// element left empty (`<xmpRights:WebStatement rdf:resource="http://..."/>`): that attribute
// is the value, read and written in the form it has.
wxXmlAttribute* ResourceAttribute(const wxXmlNode* node) {
    if (node->GetChildren() != nullptr) {
        return nullptr;
    }
    for (wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (GetLocalName(a->GetName()) == L"resource" &&
            AttributeNamespace(node, a->GetName()) == kRdfNamespace) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

wxString GetNodeText(const wxXmlNode* node) {
    if (node == nullptr) {
        return wxString();
    }
    if (const wxXmlNode* value = QualifiedValueOf(node)) {
        node = value;
    }
    if (const wxXmlAttribute* resource = ResourceAttribute(node)) {
        return resource->GetValue();
    }
    const wxXmlNode* child = node->GetChildren();
    // The reader names its text nodes "text"; an element that happens to be called "text" is
    // not text content.
    if (child == nullptr || child->GetType() != wxXML_TEXT_NODE || child->GetName() != L"text") {
        return wxString();
    }
    return child->GetContent();
}

wxString GetFirstItemText(const wxXmlNode* node) {
    if (node == nullptr || node->GetChildren() == nullptr) {
        return wxString();
    }
    return GetNodeText(node->GetChildren()->GetChildren());
}

wxString GetAttributeText(const wxXmlNode* node, const wxString& name) {
    if (node == nullptr) {
        return wxString();
    }
    for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (a->GetName() == name) {
            return a->GetValue();
        }
    }
    return wxString();
}

void SetNodeText(wxXmlNode* node, const wxString& text) {
    if (node == nullptr) {
        return;
    }
    // A qualified value changes, its qualifiers stay.
    if (wxXmlNode* value = QualifiedValueOf(node)) {
        node = value;
    }
    if (wxXmlAttribute* resource = ResourceAttribute(node)) {
        resource->SetValue(text);
        return;
    }
    while (wxXmlNode* child = node->GetChildren()) {
        node->RemoveChild(child);
        delete child;
    }
    node->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", text));
}

void SetAttributeText(wxXmlNode* node, const wxString& name, const wxString& value) {
    if (node == nullptr) {
        return;
    }
    for (wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (a->GetName() == name) {
            a->SetValue(value);
            return;
        }
    }
    // wxXmlNode::AddAttribute appends at the end of the attribute list.
    node->AddAttribute(name, value);
}

} // namespace pdfxmp
