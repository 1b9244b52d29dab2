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

// True when `element` itself carries a declaration of `prefix` (whatever its value): a second
// one on the same element would make the packet unreadable.
bool DeclaresOnItself(const wxXmlNode* element, const wxString& prefix) {
    return element->HasAttribute("xmlns:" + prefix);
}

// Binds `prefix` to `uri` for `element`, a child of `description`: nothing when it is bound so
// there already; on the description when nothing in scope binds the prefix; else (the prefix
// means another namespace there, or nothing) on the element alone, so that no other name
// changes meaning.
void Bind(wxXmlNode* description, wxXmlNode* element, const wxString& prefix, const wxString& uri) {
    const wxString bound = DeclaredNamespaceOfPrefix(description, prefix);
    if (bound == uri) {
        return;
    }
    const bool onDescription = bound.empty() && !DeclaresOnItself(description, prefix);
    (onDescription ? description : element)->AddAttribute("xmlns:" + prefix, uri);
}

// The value of an array property: its container of one item.
void AddArrayValue(wxXmlNode* element,
                   const wxString& rdfPrefix,
                   ValueShape shape,
                   const wxString& value) {
    SetNodeText(AddArrayItem(AddArrayContainer(element, rdfPrefix, shape), shape), value);
}

// The rdf:about of the packet's descriptions (they all describe the same resource).
wxString AboutOf(const wxXmlNode* rdfRoot) {
    for (const wxXmlNode* c = rdfRoot->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (IsElementNamed(c, kRdfNamespace, L"Description")) {
            return c->GetAttribute(MakeQualifiedName(GetNamePrefix(c->GetName()), "about"));
        }
    }
    return wxString();
}

} // namespace

wxXmlNode* AddArrayContainer(wxXmlNode* element, const wxString& rdfPrefix, ValueShape shape) {
    return NewElement(element, MakeQualifiedName(rdfPrefix, ContainerLocalName(shape)));
}

wxXmlNode* AddArrayItem(wxXmlNode* container, ValueShape shape) {
    wxXmlNode* item =
        NewElement(container, MakeQualifiedName(GetNamePrefix(container->GetName()), "li"));
    if (shape == ValueShape::kLangAlt) {
        item->AddAttribute("xml:lang", "x-default");
    }
    return item;
}

wxXmlNode* DescriptionForSchema(wxXmlNode* rdfRoot, const SchemaDefinition& schema) {
    if (rdfRoot == nullptr) {
        return nullptr;
    }
    const wxString prefix = schema.preferredPrefix;
    for (wxXmlNode* c = rdfRoot->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (IsElementNamed(c, kRdfNamespace, L"Description") &&
            c->GetAttribute("xmlns:" + prefix) == schema.namespaceUri) {
            return c;
        }
    }
    const wxString rdf = GetNamePrefix(rdfRoot->GetName());
    const wxString about = AboutOf(rdfRoot);
    wxXmlNode* description = NewElement(rdfRoot, MakeQualifiedName(rdf, "Description"));
    description->AddAttribute(MakeQualifiedName(rdf, "about"), about);
    description->AddAttribute("xmlns:" + prefix, schema.namespaceUri);
    return description;
}

wxXmlNode* AddBoundElement(wxXmlNode* description,
                           const wxString& prefix,
                           const wxString& localName,
                           const wxString& namespaceUri) {
    if (description == nullptr) {
        return nullptr;
    }
    wxXmlNode* element = NewElement(nullptr, MakeQualifiedName(prefix, localName));
    Bind(description, element, prefix, namespaceUri);
    description->AddChild(element);
    return element;
}

bool BindOnDescription(wxXmlNode* description,
                       const wxString& prefix,
                       const wxString& namespaceUri) {
    const wxString bound = DeclaredNamespaceOfPrefix(description, prefix);
    if (bound.empty() && !DeclaresOnItself(description, prefix)) {
        description->AddAttribute("xmlns:" + prefix, namespaceUri);
        return true;
    }
    return bound == namespaceUri;
}

wxXmlNode* AddPropertyElement(wxXmlNode* description,
                              const WellKnownProperty& property,
                              const wxString& value) {
    wxXmlNode* element = AddBoundElement(description,
                                         property.schema->preferredPrefix,
                                         property.localName,
                                         property.schema->namespaceUri);
    if (element == nullptr) {
        return nullptr;
    }
    if (property.shape == ValueShape::kSimple) {
        SetNodeText(element, value);
    } else {
        // The description's own prefix is bound to the RDF namespace.
        AddArrayValue(element, GetNamePrefix(description->GetName()), property.shape, value);
    }
    return element;
}

wxXmlNode* LastChildNamed(const wxXmlNode* node, const wxString& name) {
    wxXmlNode* found = nullptr;
    for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name) {
            found = child;
        }
    }
    return found;
}

} // namespace pdfxmp
