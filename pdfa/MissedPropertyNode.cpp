// The validator's GenerateMissedPropertyNode: a missing property built in the document's
// packet in the shape the template declares for it.
#include <pdfxmp/MetadataHelperBaseEx.h>

#include "core/QualifiedName.h"
#include "core/WellKnownProperties.h"
#include "core/XmlNamespaces.h"
#include "docinfo/PropertyNodes.h"
#include "docinfo/XmlNodeText.h"
#include "pdfa/PropertyChecks.h"
#include "pdfa/Repairs.h"
#include "pdfa/ValidationContext.h"
#include "pdfa/ValueChecks.h"
#include "pdfa/ValueTypes.h"

#include <wx/xml/xml.h>

namespace {

using pdfxmp::g_validationContext;

wxString Lookup(const pdfxmp::TextMap& map, const wxString& key) {
    auto found = map.find(key);
    return found != map.end() ? found->second : wxString();
}

// The schema of the well-known properties whose preferred prefix is `prefix`, or null.
const pdfxmp::SchemaDefinition* KnownSchemaOfPrefix(const wxString& prefix) {
    for (const pdfxmp::SchemaDefinition* schema : pdfxmp::kKnownSchemas) {
        if (prefix == schema->preferredPrefix) {
            return schema;
        }
    }
    return nullptr;
}

// The namespace of `prefix`: the template's, the document's extension schemas', the one the
// description (or, for a new description, rdf:RDF) has in scope, up to x:xmpmeta, or that of a
// well-known schema (a template without schema tables, PDF/A-4's, declares none of them).
// Empty when none of them knows the prefix.
wxString NamespaceFor(const wxString& prefix, const wxXmlNode* description) {
    wxString uri = Lookup(g_validationContext.m_templateRegistry.m_namespaceByPrefix, prefix);
    if (uri.empty() && g_validationContext.m_documentRegistry != nullptr) {
        uri = Lookup(g_validationContext.m_documentRegistry->m_namespaceByPrefix, prefix);
    }
    if (uri.empty() && description != nullptr) {
        uri = pdfxmp::DeclaredNamespaceOfPrefix(description, prefix);
    }
    const pdfxmp::SchemaDefinition* known = KnownSchemaOfPrefix(prefix);
    if (uri.empty() && known != nullptr) {
        uri = known->namespaceUri;
    }
    return uri;
}

// The container of a well-known property ("dc:title" a language alternative), or empty for a
// name the table does not have.
wxString WellKnownContainerOf(const wxString& prefix, const wxString& local, bool& langAlt) {
    const pdfxmp::SchemaDefinition* schema = KnownSchemaOfPrefix(prefix);
    const pdfxmp::WellKnownProperty* property =
        schema != nullptr ? pdfxmp::FindProperty(schema->namespaceUri, local.ToStdWstring())
                          : nullptr;
    if (property == nullptr) {
        return wxString();
    }
    langAlt = property->shape == pdfxmp::ValueShape::kLangAlt;
    const wchar_t* container = pdfxmp::ContainerLocalName(property->shape);
    return container != nullptr ? L"rdf:" + wxString(container) : wxString(L"simple");
}

// A description of `rdfRoot` that declares `prefix` as `uri` itself (one an earlier call made,
// or the packet's own for that schema), so that the properties of one schema stay together.
wxXmlNode* DescriptionDeclaring(wxXmlNode* rdfRoot, const wxString& prefix, const wxString& uri) {
    for (wxXmlNode* c = rdfRoot->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == L"rdf:Description" &&
            c->GetAttribute("xmlns:" + prefix) == uri) {
            return c;
        }
    }
    return nullptr;
}

// The declaration the document's own extension schemas (as the last validation read them) give
// `prefix`:`local`, or null.
const pdfxmp::CPropertyDecl* DocumentDeclaration(const wxString& prefix, const wxString& local) {
    return pdfxmp::FindPropertyDecl(g_validationContext.m_documentRegistry, prefix, local);
}

// The container element a property is declared with, by the template or else by the
// document, or that of a well-known property; "simple" when none of them declares it.
wxString ContainerOf(const wxString& prefix, const wxString& local, bool& langAlt) {
    wxString container;
    if (pdfxmp::GetTemplatePropertyContainer(prefix, local, &container, &langAlt)) {
        return container;
    }
    const pdfxmp::CPropertyDecl* decl = DocumentDeclaration(prefix, local);
    const wxString known = WellKnownContainerOf(prefix, local, langAlt);
    if (decl == nullptr && !known.empty()) {
        return known;
    }
    wxString base;
    unsigned arrayKind = pdfxmp::kNoArray;
    unsigned choiceKind = pdfxmp::kNoChoice;
    bool structured = false;
    if (decl == nullptr ||
        !pdfxmp::AnalyseValueType(g_validationContext,
                                  decl->m_valueType,
                                  &base,
                                  &arrayKind,
                                  &choiceKind,
                                  &langAlt,
                                  &structured) ||
        arrayKind == pdfxmp::kNoArray) {
        return L"simple";
    }
    return pdfxmp::ArrayKindName(arrayKind);
}

// The description to hold a new property of `prefix` when none was given: one that declares
// the namespace already, else a new one appended to `rdfRoot`.
wxXmlNode* DescriptionFor(wxXmlNode* rdfRoot, const wxString& prefix, const wxString& uri) {
    wxXmlNode* description = DescriptionDeclaring(rdfRoot, prefix, uri);
    if (description == nullptr) {
        description = pdfxmp::NewDescriptionNode("xmlns:" + prefix, uri);
        rdfRoot->AddChild(description);
    }
    return description;
}

} // namespace

namespace pdfxmp {

// A property the template does not declare is built as a simple value: it is how the rest of
// the library writes and reads a property it knows nothing about. A name without a prefix is
// refused, as is a prefix whose namespace is nowhere to be found: either would give a packet
// with an unbound or empty namespace.
wxXmlNode* BuildMissedProperty(const wxString& qualifiedName,
                               const wxString& value,
                               wxXmlNode*& description,
                               wxXmlNode* rdfRoot,
                               bool& attributeForm) {
    wxString prefix;
    wxString local;
    if (!SplitQualifiedName(qualifiedName, prefix, local) || prefix.empty()) {
        return nullptr;
    }
    bool langAlt = false;
    const wxString container = ContainerOf(prefix, local, langAlt);
    const wxString uri = NamespaceFor(prefix, description != nullptr ? description : rdfRoot);
    if (uri.empty() || (description == nullptr && rdfRoot == nullptr)) {
        return nullptr;
    }
    attributeForm = false;
    if (description == nullptr) {
        description = DescriptionFor(rdfRoot, prefix, uri);
    } else if (HasAttributeProperties(description)) {
        if (container != L"simple") {
            AttributesToElements(description);
            if (g_validationContext.m_documentRegistry != nullptr) {
                RepointAttributeEntries(*g_validationContext.m_documentRegistry, description);
            }
        } else if (BindOnDescription(description, prefix, uri)) {
            attributeForm = true;
            SetAttributeText(description, MakeQualifiedName(prefix, local), value);
            return description;
        }
    }
    wxXmlNode* element = AddBoundElement(description, prefix, local, uri);
    if (container == L"simple") {
        SetNodeText(element, value);
    } else {
        WrapValueInArray(g_validationContext, element, nullptr, container, value, langAlt);
    }
    return element;
}

void RepointAttributeEntries(CSchemaRegistry& registry, const wxXmlNode* description) {
    for (auto& [prefix, entries] : registry.m_usedPropertiesByPrefix) {
        if (!entries) {
            continue;
        }
        for (auto& [local, entry] : *entries) {
            if (!entry.m_attributeForm || entry.m_node != description) {
                continue;
            }
            wxXmlNode* element =
                LastChildNamed(description, MakeQualifiedName(prefix, PresentPropertyName(local)));
            if (element != nullptr) {
                entry = {element, false};
            }
        }
    }
}

} // namespace pdfxmp

wxXmlNode* CMetadataHelperBaseEx::GenerateMissedPropertyNode(wxString qualifiedName,
                                                             wxString& value,
                                                             wxXmlNode*& description,
                                                             wxXmlNode* rdfRoot,
                                                             bool& attributeForm) {
    return pdfxmp::BuildMissedProperty(qualifiedName, value, description, rdfRoot, attributeForm);
}
