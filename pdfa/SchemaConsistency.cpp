// The checks that run once the extension-schema blocks of a document are read: value types
// referenced but declared nowhere, and custom schemas that redeclare predefined properties.
#include "pdfa/ExtensionSchemas.h"

#include "pdfa/ValidatorReport.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

namespace pdfxmp {
namespace {

// Removes the declarations that use the undefined value type `name`.
void RemoveUsesOf(CPdfaValidationContext& context, CSchemaRegistry& reg, const wxString& name) {
    auto uses = reg.m_valueTypeUses.find(name);
    if (uses != reg.m_valueTypeUses.end()) {
        for (wxXmlNode* node : *uses->second) {
            RemoveNode(context, node);
        }
        reg.m_valueTypeUses.erase(uses);
    }
    for (auto& schema : reg.m_propertiesByPrefix) {
        if (!schema.second) {
            continue;
        }
        PropertyMap& properties = *schema.second;
        for (auto p = properties.begin(); p != properties.end();) {
            p = p->second.m_valueType == name ? properties.erase(p) : std::next(p);
        }
    }
    auto prefix = reg.m_prefixByValueType.find(name);
    if (prefix == reg.m_prefixByValueType.end()) {
        return;
    }
    auto uri = reg.m_namespaceByPrefix.find(prefix->second);
    if (uri != reg.m_namespaceByPrefix.end()) {
        reg.m_prefixByNamespace.erase(uri->second);
        reg.m_namespaceByPrefix.erase(uri);
    }
}

// Removes `node` and then, upwards, every ancestor left empty, and the rdf:li entries on the
// way (a schema entry written with rdf:parseType="Resource" is an rdf:li). The climb stops
// below rdf:RDF: an emptied extension block may go, the packet's skeleton never does.
void RemoveWithEmptiedAncestors(CPdfaValidationContext& context, wxXmlNode* node) {
    wxXmlNode* current = node->GetParent();
    RemoveNode(context, node);
    while (current != nullptr && current->GetParent() != nullptr &&
           current->GetName() != L"rdf:RDF" &&
           (current->GetChildren() == nullptr || current->GetName() == L"rdf:li")) {
        wxXmlNode* parent = current->GetParent();
        RemoveNode(context, current);
        current = parent;
    }
}

// Drops from `properties` every declaration the template predefines; reports each.
void DropPredefined(CPdfaValidationContext& context,
                    const wxString& prefix,
                    PropertyMap& properties,
                    const PropertyMap& predefined) {
    for (auto p = properties.begin(); p != properties.end();) {
        auto known = predefined.find(p->first);
        if (known == predefined.end() || !known->second.m_predefined) {
            ++p;
            continue;
        }
        const bool accepted = Report(context,
                                     kSeverityWarning,
                                     check::kXMPDuplicatedSchema,
                                     message::kCustomSchemaDuplicatesPredefinedOne,
                                     p->first,
                                     prefix);
        if (ShouldRepair(context, accepted) && p->second.m_node != nullptr) {
            RemoveWithEmptiedAncestors(context, p->second.m_node);
        }
        // The template's declaration applies whatever the answer.
        p = properties.erase(p);
    }
}

} // namespace

void CheckUndefinedValueTypes(CPdfaValidationContext& context) {
    CSchemaRegistry* reg = context.m_documentRegistry;
    if (reg == nullptr) {
        return;
    }
    const NodeMap& known = context.m_templateRegistry.m_valueTypeNodes;
    for (const auto& [name, node] : NodeMap(reg->m_valueTypeNodes)) {
        // A built-in type is never undefined, even when the template happens not to use it.
        if (node != nullptr || known.count(name) != 0 ||
            context.m_basicValueTypes.count(name) != 0) {
            continue;
        }
        reg->m_undefinedValueTypes.insert(name);
        if (ShouldRepair(context,
                         Report(context,
                                kSeverityError,
                                check::kSchemaEmbedding,
                                message::kUsedUndefinedCustomValueType,
                                name))) {
            RemoveUsesOf(context, *reg, name);
        }
    }
}

void CheckDuplicatedSchemas(CPdfaValidationContext& context) {
    CSchemaRegistry* doc = context.m_documentRegistry;
    if (doc == nullptr) {
        return;
    }
    const auto& templateSchemas = context.m_templateRegistry.m_propertiesByPrefix;
    for (auto schema = doc->m_propertiesByPrefix.begin();
         schema != doc->m_propertiesByPrefix.end();) {
        auto predefined = templateSchemas.find(schema->first);
        if (predefined == templateSchemas.end() || !predefined->second || !schema->second) {
            ++schema;
            continue;
        }
        DropPredefined(context, schema->first, *schema->second, *predefined->second);
        if (!schema->second->empty()) {
            ++schema;
            continue;
        }
        doc->m_schemaNodeByPrefix.erase(schema->first);
        schema = doc->m_propertiesByPrefix.erase(schema);
    }
}

} // namespace pdfxmp
