// Building a well-known property so that the packet stays namespace-well-formed: every prefix
// written is bound where it is used, and no binding the packet already has is changed.
#include "docinfo/PropertyNodes.h"

#include "core/QualifiedName.h"
#include "core/XmlNamespaces.h"
#include "docinfo/XmlNodeText.h"

#include <wx/xml/xml.h>

namespace pdfxmp {

namespace {

wxXmlNode* NewElement(wxXmlNode* parent, const wxString& name) {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    if (parent != nullptr) {
        parent->AddChild(element);
    }
    return element;
}

// Binds `prefix` to `uri` for `element`, a child of `description`: nothing when it is bound so
// there already; on the description when nothing in scope binds the prefix; else (the prefix
// means another namespace there) on the element alone, so that no other name changes meaning.
void Bind(wxXmlNode* description, wxXmlNode* element, const wxString& prefix, const wxString& uri) {
    const wxString bound = DeclaredNamespaceOfPrefix(description, prefix);
    if (bound == uri) {
        return;
    }
    (bound.empty() ? description : element)->AddAttribute("xmlns:" + prefix, uri);
}

// The value of an array property: its container of one item.
void AddArrayValue(wxXmlNode* element,
                   const wxString& rdfPrefix,
                   ValueShape shape,
                   const wxString& value) {
    wxXmlNode* container =
        NewElement(element, MakeQualifiedName(rdfPrefix, ContainerLocalName(shape)));
    wxXmlNode* item = NewElement(container, MakeQualifiedName(rdfPrefix, "li"));
    if (shape == ValueShape::kLangAlt) {
        item->AddAttribute("xml:lang", "x-default");
    }
    SetNodeText(item, value);
}

} // namespace

wxXmlNode* AddPropertyElement(wxXmlNode* description,
                              const WellKnownProperty& property,
                              const wxString& value) {
    if (description == nullptr) {
        return nullptr;
    }
    const wxString prefix = property.schema->preferredPrefix;
    wxXmlNode* element = NewElement(nullptr, MakeQualifiedName(prefix, property.localName));
    Bind(description, element, prefix, property.schema->namespaceUri);
    description->AddChild(element);
    if (property.shape == ValueShape::kSimple) {
        SetNodeText(element, value);
    } else {
        // The description's own prefix is bound to the RDF namespace.
        AddArrayValue(element, GetNamePrefix(description->GetName()), property.shape, value);
    }
    return element;
}

} // namespace pdfxmp
