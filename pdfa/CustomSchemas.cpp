// Custom properties kept and declared: what the walk records of them, and the extension schema
// written for them after the walk. A declaration says what the value already is: Text for a
// simple value, "bag Text", "seq Text" or "alt Text" for an array ("Lang Alt" for an rdf:Alt of
// xml:lang items), and for a structure a value type of its own whose fields are its text
// fields. The category is "external", as for any property a file brings along.
#include "pdfa/CustomSchemas.h"

#include "core/QualifiedName.h"
#include "docinfo/PropertyNodes.h"
#include "pdfa/Repairs.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueChecks.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <initializer_list>
#include <utility>

namespace pdfxmp {
namespace {

const wchar_t kDeclaredFor[] = L"Declared by pdfxmp for the values this file already holds";

// The entry of `name`, reported as undeclared when it is new; null when the finding was refused
// (the value is then kept as it is, and nothing is declared).
CustomProperty* Entry(CPdfaValidationContext& context, const wxString& name) {
    CSchemaRegistry* registry = context.m_documentRegistry;
    auto found = registry->m_customProperties.find(name);
    if (found != registry->m_customProperties.end()) {
        return &found->second;
    }
    if (!Report(context,
                kSeverityError,
                check::kSchemaEmbedding,
                message::kPropertyShallUseEmbeddedSchema,
                name)) {
        return nullptr;
    }
    return &registry->m_customProperties[name];
}

wxXmlNode* NewElement(wxXmlNode* parent, const wxString& name) {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(element);
    return element;
}

void NewTextElement(wxXmlNode* parent, const wxString& name, const wxString& text) {
    NewElement(parent, name)->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", text));
}

// A new rdf:li of `list` in the rdf:parseType="Resource" form holding the given text elements.
wxXmlNode* NewDeclaration(wxXmlNode* list,
                          std::initializer_list<std::pair<const wchar_t*, wxString>> elements) {
    wxXmlNode* item = NewElement(list, "rdf:li");
    item->AddAttribute("rdf:parseType", "Resource");
    for (const auto& [name, text] : elements) {
        NewTextElement(item, name, text);
    }
    return item;
}

// `node`'s child `name` holding a list `listName`, made when missing.
wxXmlNode* ListIn(wxXmlNode* node, const wxString& name, const wxString& listName) {
    wxXmlNode* holder = nullptr;
    for (wxXmlNode* c = FirstNonCommentChild(node); c != nullptr && holder == nullptr;
         c = c->GetNext()) {
        holder = c->GetName() == name ? c : nullptr;
    }
    if (holder == nullptr) {
        holder = NewElement(node, name);
    }
    wxXmlNode* list = FirstNonCommentChild(holder);
    return list != nullptr && list->GetName() == listName ? list : NewElement(holder, listName);
}

wxString TypeText(unsigned arrayKind, bool langAlt, const wxString& itemType) {
    switch (arrayKind) {
    case 1:
        return L"bag " + itemType;
    case 2:
        return L"seq " + itemType;
    case 3:
        return langAlt ? wxString(L"Lang Alt") : L"alt " + itemType;
    default:
        return itemType;
    }
}

// The packet's schema entry of the custom namespace `prefix`, made when missing.
wxXmlNode* SchemaEntry(CSchemaRegistry& registry, wxXmlNode* list, const wxString& prefix) {
    wxXmlNode*& entry = registry.m_schemaNodeByPrefix[prefix];
    if (entry == nullptr) {
        entry = NewDeclaration(list,
                               {{L"pdfaSchema:schema", kDeclaredFor},
                                {L"pdfaSchema:namespaceURI", registry.m_customNamespaces[prefix]},
                                {L"pdfaSchema:prefix", prefix}});
    }
    return entry;
}

// Declares the value type of the structured custom property `name` in `entry`; its name.
wxString DeclareStructureType(CSchemaRegistry& registry,
                              wxXmlNode* entry,
                              const wxString& name,
                              const CustomProperty& property) {
    wxString local = GetLocalName(name);
    const wxString type = local.Left(1).Upper() + local.Mid(1) + L"Type";
    const wxString fieldPrefix = GetNamePrefix(property.m_fields.begin()->first);
    wxXmlNode* declaration =
        NewDeclaration(ListIn(entry, "pdfaSchema:valueType", "rdf:Seq"),
                       {{L"pdfaType:type", type},
                        {L"pdfaType:namespaceURI", registry.m_customNamespaces[fieldPrefix]},
                        {L"pdfaType:prefix", fieldPrefix},
                        {L"pdfaType:description", kDeclaredFor}});
    wxXmlNode* fields = ListIn(declaration, "pdfaType:field", "rdf:Seq");
    for (const auto& [field, arrayKind] : property.m_fields) {
        NewDeclaration(fields,
                       {{L"pdfaField:name", GetLocalName(field)},
                        {L"pdfaField:valueType", TypeText(arrayKind, false, L"Text")},
                        {L"pdfaField:description", kDeclaredFor}});
    }
    return type;
}

} // namespace

bool IsCustomNamespace(const CPdfaValidationContext& context, const wxString& prefix) {
    return context.m_doFixing && context.m_documentRegistry != nullptr &&
           context.m_documentRegistry->m_customNamespaces.count(prefix) != 0;
}

bool AdoptEmbeddedNamespace(CPdfaValidationContext& context, const wxString& prefix) {
    CSchemaRegistry* registry = context.m_documentRegistry;
    if (!context.m_doFixing || registry == nullptr ||
        context.m_templateRegistry.m_namespaceByPrefix.count(prefix) != 0) {
        return false;
    }
    auto declared = registry->m_namespaceByPrefix.find(prefix);
    if (declared == registry->m_namespaceByPrefix.end() ||
        !IsAcceptedSchemaNamespace(declared->second)) {
        return false;
    }
    registry->m_customNamespaces[prefix] = declared->second;
    return true;
}

bool KeepCustomProperty(CPdfaValidationContext& context,
                        const wxString& prefix,
                        const wxString& local,
                        const ValueContext& valueContext,
                        const wxXmlNode* node) {
    CustomProperty* entry = Entry(context, MakeQualifiedName(prefix, local));
    if (entry != nullptr) {
        entry->m_arrayKind = valueContext.m_arrayKind;
        entry->m_langAlt = entry->m_langAlt || (valueContext.m_arrayKind == 3 && node != nullptr &&
                                                node->HasAttribute(L"xml:lang"));
    }
    return true;
}

bool KeepCustomField(CPdfaValidationContext& context,
                     const wxString& property,
                     const wxString& field,
                     unsigned fieldArrayKind,
                     const wxXmlNode* container) {
    CustomProperty* entry = Entry(context, property);
    if (entry == nullptr) {
        return true;
    }
    entry->m_structured = true;
    const bool item = container != nullptr && container->GetName() == L"rdf:li" &&
                      container->GetParent() != nullptr;
    entry->m_arrayKind = item ? ArrayKindOf(container->GetParent()->GetName()) : 0;
    entry->m_fields[field] = fieldArrayKind;
    return true;
}

bool DeclareCustomSchemas(CPdfaValidationContext& context, CSchemaRegistry& registry) {
    if (registry.m_customProperties.empty() || !context.m_doFixing) {
        return true;
    }
    wxXmlNode* list = PacketSchemaList(context, registry);
    if (list == nullptr) {
        return true;
    }
    for (const auto& [name, property] : registry.m_customProperties) {
        const wxString prefix = GetNamePrefix(name);
        wxXmlNode* entry = SchemaEntry(registry, list, prefix);
        const wxString itemType = property.m_structured && !property.m_fields.empty()
                                      ? DeclareStructureType(registry, entry, name, property)
                                      : wxString(L"Text");
        NewDeclaration(ListIn(entry, "pdfaSchema:property", "rdf:Seq"),
                       {{L"pdfaProperty:name", GetLocalName(name)},
                        {L"pdfaProperty:valueType",
                         TypeText(property.m_arrayKind, property.m_langAlt, itemType)},
                        {L"pdfaProperty:category", L"external"},
                        {L"pdfaProperty:description", kDeclaredFor}});
    }
    return true;
}

} // namespace pdfxmp
