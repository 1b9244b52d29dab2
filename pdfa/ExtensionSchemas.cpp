// The extension-schema reader: the attributes of a block's description, its list of schema
// entries, and each schema entry with its property entries.
//
// Accepting a finding about a declaration makes the declaration invalid: it is not registered
// and, when fixing, it is removed from the packet. The reader never stops early.
#include "pdfa/ExtensionSchemas.h"

#include "core/PdfaModes.h"
#include "core/QualifiedName.h"
#include "pdfa/AboutChecks.h"
#include "pdfa/ExtensionEntries.h"
#include "pdfa/ExtensionValueTypes.h"
#include "pdfa/PrefixRenaming.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <vector>

namespace pdfxmp {
namespace {

// What one schema entry gathers before it is registered.
struct SchemaEntry {
    // The rdf:li itself, not the resolved container; the registry receives it as the schema's
    // node.
    wxXmlNode* li = nullptr;
    wxString name;
    wxString prefix;
    wxString uri;
    // Null until a pdfaSchema:property element with children is met. It is moved to the registry
    // as it stands, so a schema without properties registers a null map.
    DeepPtr<PropertyMap> properties;
    DeepPtr<ValueTypeMap> valueTypes;
    // Copies of the properties whose status is required or recommended; the same declarations are
    // also in the full map.
    DeepPtr<PropertyMap> required;
    // The schema-wide validator attributes. Each property entry starts from a copy of them.
    TextMap attributes;
    // Goes only from true to false; later checks are combined with it and cannot restore it.
    bool valid = true;
};

// The registry is recognised by its address, not by its content, so a copy of the template's
// registry would count as a document's.
bool IsTemplate(const CPdfaValidationContext& context, const CSchemaRegistry* registry) {
    return registry == &context.m_templateRegistry;
}

// rdf:about of a block's description: the right name, and the value the packet's other
// descriptions carry. True when the attribute is to be deleted: an about of another prefix
// beside rdf:about, which renamed would be a second attribute of one name and leave the packet
// not well-formed.
bool CheckAbout(CPdfaValidationContext& context, wxXmlNode* description, wxXmlAttribute* a) {
    if (a->GetName() != L"rdf:about" && ShouldRepair(context,
                                                     Report(context,
                                                            kSeverityError,
                                                            check::kXMPStructure,
                                                            message::kUnexpectedAttribute,
                                                            a->GetName(),
                                                            description->GetName()))) {
        if (description->HasAttribute("rdf:about")) {
            return true;
        }
        a->SetName("rdf:about");
    }
    CheckPacketAbout(context, a);
    return false;
}

// A namespace declaration of a block's description; true when it is to be deleted.
bool CheckDeclaration(CPdfaValidationContext& context,
                      wxXmlNode* description,
                      wxXmlAttribute* a,
                      const wxString& local,
                      CSchemaRegistry* registry) {
    wxString prefix = local;
    wxString uri = a->GetValue();
    const bool resolved = ResolveNamespace(context, &prefix, uri);
    if (IsTemplate(context, registry)) {
        registry->m_declaredNamespaces[local] = uri;
    }
    if (!resolved) {
        return ShouldRepair(context,
                            Report(context,
                                   kSeverityError,
                                   check::kSchemaEmbedding,
                                   message::kNoSchemaDefinition,
                                   local));
    }
    if (uri != a->GetValue() && ShouldRepair(context,
                                             Report(context,
                                                    kSeverityError,
                                                    check::kXMPNamespaces,
                                                    message::kIncorrectNamespaceFixable,
                                                    local,
                                                    uri))) {
        a->SetValue(uri);
    }
    if (prefix != local && ShouldRepair(context,
                                        Report(context,
                                               kSeverityError,
                                               check::kXMPNamespaces,
                                               message::kPrefixNotRequired,
                                               local,
                                               prefix))) {
        // The block's names follow the declaration, so that none is left unbound.
        return RenamePrefix(description, local, prefix);
    }
    return false;
}

void CheckBlockAttributes(CPdfaValidationContext& context,
                          wxXmlNode* description,
                          CSchemaRegistry* registry) {
    std::vector<wxString> toDelete;
    for (wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        wxString prefix;
        wxString local;
        SplitQualifiedName(a->GetName(), prefix, local);
        if (local == L"about") {
            if (CheckAbout(context, description, a)) {
                toDelete.push_back(a->GetName());
            }
        } else if (prefix == L"xmlns") {
            if (CheckDeclaration(context, description, a, local, registry)) {
                toDelete.push_back(a->GetName());
            }
        } else {
            Report(context,
                   kSeverityError,
                   check::kXMPStructure,
                   message::kUnexpectedAttribute,
                   a->GetName(),
                   description->GetName());
        }
    }
    for (const wxString& name : toDelete) {
        description->DeleteAttribute(name);
    }
}

// The list of schema entries held by the schemas element, or null when it holds nothing.
wxXmlNode* SchemaList(CPdfaValidationContext& context, wxXmlNode* schemas) {
    wxXmlNode* list = FirstNonCommentChild(schemas);
    if (list == nullptr) {
        // Nothing to name but the element itself, and nothing to read.
        Report(context,
               kSeverityError,
               check::kXMPStructure,
               message::kIncorrectValueType,
               schemas->GetName(),
               schemas->GetName());
        return nullptr;
    }
    if (list->GetName() != L"rdf:Bag" && ShouldRepair(context,
                                                      Report(context,
                                                             kSeverityError,
                                                             check::kXMPStructure,
                                                             message::kIncorrectValueType,
                                                             schemas->GetName(),
                                                             list->GetName()))) {
        list->SetName("rdf:Bag");
    }
    if (list->GetNext() != nullptr) {
        Report(context,
               kSeverityError,
               check::kXMPStructure,
               message::kTheOnlyNodeMustBe,
               schemas->GetName());
    }
    return list;
}

// Reports a missing element of a property entry; false when the finding was accepted, which
// makes the entry invalid.
bool PropertyPartPresent(CPdfaValidationContext& context, bool present, const wchar_t* element) {
    if (present) {
        return true;
    }
    return !Report(
        context, kSeverityError, check::kXMPStructure, message::kProrertyAttributeMissed, element);
}

void ReadPropertyChild(CPdfaValidationContext& context,
                       wxXmlNode* child,
                       CPropertyDecl& decl,
                       CSchemaRegistry* registry) {
    const wxString name = child->GetName();
    if (name == L"pdfaProperty:name") {
        decl.m_name = FirstChildContent(child);
    } else if (name == L"pdfaProperty:valueType") {
        wxString base;
        // The reference is noted only after the text has normalised, since the base type it is
        // looked up by comes from that step.
        if (NormalizeDeclaredType(context,
                                  child,
                                  decl.m_name,
                                  message::kIncorrectProrertyValueType,
                                  decl.m_valueType,
                                  base)) {
            NoteValueTypeReference(decl.m_valueType, base, decl.m_node, registry);
        }
    } else if (name == L"pdfaProperty:category") {
        decl.m_category = FirstChildContent(child);
    } else if (name == L"pdfaProperty:description") {
        decl.m_descriptionNode = child;
    }
}

// Checks the completed declaration; false when it is invalid.
bool CompleteProperty(CPdfaValidationContext& context, CPropertyDecl& decl) {
    // Every accepted finding invalidates the entry; a refused one does not make it valid again.
    bool valid = PropertyPartPresent(context, !decl.m_name.empty(), L"pdfaProperty:name");
    valid =
        PropertyPartPresent(context, !decl.m_valueType.empty(), L"pdfaProperty:valueType") && valid;
    valid =
        PropertyPartPresent(context, !decl.m_category.empty(), L"pdfaProperty:category") && valid;
    if (decl.m_descriptionNode == nullptr && ShouldRepair(context,
                                                          Report(context,
                                                                 kSeverityError,
                                                                 check::kXMPStructure,
                                                                 message::kProrertyAttributeMissed,
                                                                 L"pdfaProperty:description"))) {
        decl.m_descriptionNode = NewEmptyElement("pdfaProperty:description");
        decl.m_node->AddChild(decl.m_descriptionNode);
    }
    return valid;
}

void ReadPropertyEntry(CPdfaValidationContext& context,
                       wxXmlNode* li,
                       SchemaEntry& schema,
                       CSchemaRegistry* registry) {
    CPropertyDecl decl;
    // The schema's attributes go in first, so that the property's own, read later, overwrite those
    // of the same name.
    decl.m_attributes = schema.attributes;
    decl.m_node = li;
    wxXmlNode* container = ResolveEntryContainer(context, li);
    if (container == nullptr) {
        return;
    }
    EntryFlags flags;
    ReadValidatorAttributes(container, decl.m_attributes, &flags);
    decl.m_predefined = flags.predefined;
    decl.m_outOfUse = flags.outOfUse;
    // A schema-wide "predefined" decides over the property's own.
    auto inherited = decl.m_attributes.find(L"predefined");
    // With flags given, the attribute reader keeps the property's own "predefined" out of the map,
    // so one found here comes from the schema. For example, a status of "prohibited" sets
    // predefined to false and outOfUse to true; a schema-wide "True" then turns predefined back to
    // true and leaves outOfUse alone. The erase keeps the inherited text out of the stored
    // attributes.
    if (inherited != decl.m_attributes.end()) {
        decl.m_predefined = IsTrueText(inherited->second);
        decl.m_attributes.erase(inherited);
    }
    for (wxXmlNode* child = FirstNonCommentChild(container); child != nullptr;) {
        ReadPropertyChild(context, child, decl, registry);
        child = child->GetNext();
        SkipComments(child);
    }
    if (!CompleteProperty(context, decl)) {
        // When not fixing, an invalid entry stays in the packet and is merely left out of the
        // maps.
        if (context.m_doFixing) {
            RemoveNode(context, li);
        }
        return;
    }
    // The required map takes a copy, and must do so before the last statement moves the
    // declaration away. Both maps are keyed by name, so a later entry with the same name replaces
    // the earlier one.
    if (flags.required) {
        if (!schema.required) {
            schema.required = MakeDeep<PropertyMap>();
        }
        (*schema.required)[decl.m_name] = decl;
    }
    (*schema.properties)[decl.m_name] = std::move(decl);
}

void ReadPropertyList(CPdfaValidationContext& context,
                      wxXmlNode* propertyElement,
                      SchemaEntry& schema,
                      CSchemaRegistry* registry) {
    // A schema may hold several property elements; a later one adds to the map instead of starting
    // a new one.
    if (!schema.properties) {
        schema.properties = MakeDeep<PropertyMap>();
    }
    // The element's first child is taken as the list, and that node's children are the entries.
    // ReadSchemaChild is called only for elements with children, so the list node is not null
    // here.
    wxXmlNode* li = FirstNonCommentChild(propertyElement->GetChildren());
    while (li != nullptr) {
        // The successor is taken before the entry is read, because an invalid entry may be removed
        // from the tree when fixing.
        wxXmlNode* next = li->GetNext();
        SkipComments(next);
        ReadPropertyEntry(context, li, schema, registry);
        li = next;
    }
}

void ReadNamespaceUri(CPdfaValidationContext& context, wxXmlNode* child, SchemaEntry& schema) {
    schema.uri = FirstChildContent(child);
    bool noSeparator = false;
    bool extensionCut = false;
    const bool ok = CheckNamespaceURI(schema.uri, &noSeparator, &extensionCut);
    if ((!ok || noSeparator || extensionCut) && Report(context,
                                                       kSeverityError,
                                                       check::kXMPNamespaces,
                                                       message::kIncorrectNamespace,
                                                       schema.name,
                                                       schema.uri)) {
        schema.valid = false;
    }
}

void ReadSchemaChild(CPdfaValidationContext& context,
                     wxXmlNode* child,
                     SchemaEntry& schema,
                     CSchemaRegistry* registry) {
    const wxString name = child->GetName();
    if (name == L"pdfaSchema:schema") {
        schema.name = FirstChildContent(child);
    } else if (name == L"pdfaSchema:namespaceURI") {
        ReadNamespaceUri(context, child, schema);
    } else if (name == L"pdfaSchema:prefix") {
        schema.prefix = FirstChildContent(child);
    } else if (name == L"pdfaSchema:property") {
        ReadPropertyList(context, child, schema, registry);
    } else if (name == L"pdfaSchema:valueType") {
        if (!schema.valueTypes) {
            schema.valueTypes = MakeDeep<ValueTypeMap>();
        }
        ReadValueTypeEntries(context, child, schema.attributes, *schema.valueTypes, registry);
    }
}

// Reports a missing prefix or namespace of a schema entry; false when the finding was
// accepted, which makes the entry invalid.
bool SchemaPartPresent(CPdfaValidationContext& context, bool present, const wchar_t* element) {
    if (present) {
        return true;
    }
    return !Report(context,
                   kSeverityError,
                   check::kXMPStructure,
                   message::kMissingRequiredSchemaProperty,
                   element);
}

// pdfaSchema:schema, the schema's name, is optional in PDF/A-1 and required from PDF/A-2 on,
// where every element of the schema table must be present. Its absence leaves the declarations
// usable, so the entry stays valid; the repair names the schema after its prefix.
void CheckSchemaName(CPdfaValidationContext& context,
                     const SchemaEntry& schema,
                     wxXmlNode* container,
                     const CSchemaRegistry* registry) {
    const bool partOne = PdfaModeOf(context.m_lastMode).part == L'1';
    if (!schema.name.empty() || partOne || IsTemplate(context, registry) ||
        !ShouldRepair(context,
                      Report(context,
                             kSeverityError,
                             check::kXMPStructure,
                             message::kMissingRequiredSchemaProperty,
                             L"pdfaSchema:schema"))) {
        return;
    }
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "pdfaSchema:schema");
    element->AddChild(
        new wxXmlNode(wxXML_TEXT_NODE,
                      "text",
                      schema.prefix.empty() ? wxString("extension schema") : schema.prefix));
    container->InsertChild(element, container->GetChildren());
}

// A declared prefix must be one XML can carry: the packet's names are renamed to it. One that
// is not an NCName (or is reserved to XML) makes the entry invalid whatever the host answers,
// since renaming to it would leave the packet unreadable.
bool PrefixUsable(CPdfaValidationContext& context, const wxString& prefix) {
    if (prefix.empty() || (IsNcName(prefix) && prefix != L"xml" && prefix != L"xmlns")) {
        return true;
    }
    Report(context,
           kSeverityError,
           check::kSchemaEmbedding,
           message::kIncorrectFieldValue,
           prefix,
           L"pdfaSchema:prefix",
           L"pdfaExtension:schemas");
    return false;
}

const wxXmlNode* RootOf(const wxXmlNode* node) {
    while (node != nullptr && node->GetParent() != nullptr) {
        node = node->GetParent();
    }
    return node;
}

// The declarations of `from` added to those of `into`, a key of both taking `from`'s.
template <class Map> void MergeDeclarations(DeepPtr<Map>& into, DeepPtr<Map>& from) {
    if (!from) {
        return;
    }
    if (!into) {
        into = std::move(from);
        return;
    }
    for (auto& entry : *from) {
        (*into)[entry.first] = std::move(entry.second);
    }
}

// The packet of a page or image is checked with the document packet's schemas as well as its
// own; a schema both declare for the same prefix and namespace keeps the declarations of
// either (a property of the object's packet may take a value type the document's packet
// declares). Within one packet a later entry replaces an earlier one, as before.
bool ExtendsOtherPacketsSchema(const SchemaEntry& schema, const CSchemaRegistry* registry) {
    const auto node = registry->m_schemaNodeByPrefix.find(schema.prefix);
    const auto uri = registry->m_namespaceByPrefix.find(schema.prefix);
    return node != registry->m_schemaNodeByPrefix.end() &&
           uri != registry->m_namespaceByPrefix.end() && uri->second == schema.uri &&
           RootOf(node->second) != RootOf(schema.li);
}

void StoreDeclarations(SchemaEntry& schema, CSchemaRegistry* registry) {
    DeepPtr<PropertyMap>& properties = registry->m_propertiesByPrefix[schema.prefix];
    DeepPtr<ValueTypeMap>& types = registry->m_valueTypesByPrefix[schema.prefix];
    if (ExtendsOtherPacketsSchema(schema, registry)) {
        MergeDeclarations(properties, schema.properties);
        MergeDeclarations(types, schema.valueTypes);
        return;
    }
    properties = std::move(schema.properties);
    types = std::move(schema.valueTypes);
}

void RegisterSchema(CPdfaValidationContext& context,
                    SchemaEntry& schema,
                    CSchemaRegistry* registry) {
    if (schema.valid) {
        StoreDeclarations(schema, registry);
        registry->m_schemaNodeByPrefix[schema.prefix] = schema.li;
        registry->m_namespaceByPrefix[schema.prefix] = schema.uri;
        registry->m_prefixByNamespace[schema.uri] = schema.prefix;
    }
    // Only the template's required properties are remembered, for the whole process.
    if (schema.required && IsTemplate(context, registry)) {
        context.m_requiredPropertiesByPrefix[schema.prefix] = std::move(schema.required);
    }
}

void ReadSchemaEntry(CPdfaValidationContext& context, wxXmlNode* li, CSchemaRegistry* registry) {
    SchemaEntry schema;
    schema.li = li;
    wxXmlNode* container = ResolveEntryContainer(context, li);
    if (container == nullptr) {
        return;
    }
    ReadValidatorAttributes(container, schema.attributes, nullptr);
    for (wxXmlNode* child = FirstNonCommentChild(container); child != nullptr;) {
        wxXmlNode* next = child->GetNext();
        SkipComments(next);
        if (child->GetChildren() != nullptr) {
            ReadSchemaChild(context, child, schema, registry);
        }
        child = next;
    }
    schema.valid =
        SchemaPartPresent(context, !schema.prefix.empty(), L"pdfaSchema:prefix") && schema.valid;
    schema.valid = PrefixUsable(context, schema.prefix) && schema.valid;
    schema.valid =
        SchemaPartPresent(context, !schema.uri.empty(), L"pdfaSchema:namespaceURI") && schema.valid;
    CheckSchemaName(context, schema, container, registry);
    RegisterSchema(context, schema, registry);
}

wxXmlNode* FirstSchemasChild(const wxXmlNode* description) {
    for (wxXmlNode* child = FirstNonCommentChild(description); child != nullptr;
         child = child->GetNext()) {
        // Only the local name is compared, so the element is found under any prefix. GetNext also
        // returns comment nodes, which are told apart by their name.
        if (child->GetName() != L"comment" && GetLocalName(child->GetName()) == L"schemas") {
            return child;
        }
    }
    return nullptr;
}

} // namespace

void ReadExtensionSchemas(CPdfaValidationContext& context,
                          wxXmlNode* description,
                          CSchemaRegistry* registry) {
    // The attributes come first because their repair can rename prefixes throughout the block, and
    // the readers below compare element names with fixed prefixes such as pdfaSchema.
    CheckBlockAttributes(context, description, registry);
    wxXmlNode* schemas = FirstSchemasChild(description);
    wxXmlNode* list = schemas != nullptr ? SchemaList(context, schemas) : nullptr;
    for (wxXmlNode* li = FirstNonCommentChild(list); li != nullptr;) {
        wxXmlNode* next = li->GetNext();
        SkipComments(next);
        ReadSchemaEntry(context, li, registry);
        li = next;
    }
    // This has to follow the loop: a value type may be used in one schema entry and defined in a
    // later one, and an earlier check would take it for undefined.
    if (!IsTemplate(context, registry)) {
        CheckUndefinedValueTypes(context);
    }
}

} // namespace pdfxmp
