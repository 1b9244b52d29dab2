// Declaration checks of properties and structure fields.
#include "pdfa/DeclarationChecks.h"

#include "core/XmlNamespaces.h"
#include "pdfa/CustomSchemas.h"
#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

namespace pdfxmp {
namespace {

// The value types of `fieldPrefix`, or of `prefix` when it has none.
const ValueTypeMap*
TypesOf(const CSchemaRegistry* registry, const wxString& fieldPrefix, const wxString& prefix) {
    // A null registry is accepted, so the document registry can be passed on without a test by the
    // caller.
    if (registry == nullptr) {
        return nullptr;
    }
    // The prefix of the field wins. Once it has a map, the map of the property's prefix is not
    // consulted, even if the wanted type is missing from the first; an entry without a map counts
    // as absent.
    for (const wxString* key : {&fieldPrefix, &prefix}) {
        auto found = registry->m_valueTypesByPrefix.find(*key);
        if (found != registry->m_valueTypesByPrefix.end() && found->second) {
            return found->second.get();
        }
    }
    return nullptr;
}

// Returns a pointer into the declaration of the type, or null when there is no type, its prefix
// differs, or no field has the name. With repeated names the first field wins.
const CPropertyDecl*
FindField(const CValueTypeDecl* type, const wxString& prefix, const wxString& name) {
    if (type == nullptr || type->m_prefix != prefix) {
        return nullptr;
    }
    for (const CPropertyDecl& field : type->m_fields) {
        if (field.m_name == name) {
            return &field;
        }
    }
    return nullptr;
}

// AnalyseValueType reports several facts about a type text; only the base type is needed here to
// look up the declaration, so the rest is discarded.
wxString BaseTypeOf(CPdfaValidationContext& context, const wxString& valueType) {
    wxString base;
    unsigned arrayKind = kNoArray;
    unsigned choiceKind = kNoChoice;
    bool langAlt = false;
    bool structured = false;
    AnalyseValueType(context, valueType, &base, &arrayKind, &choiceKind, &langAlt, &structured);
    return base;
}

bool HasStatus(const CPropertyDecl& decl, const wchar_t* status) {
    auto found = decl.m_attributes.find(L"status");
    return found != decl.m_attributes.end() && found->second == status;
}

// What the declaration checks of one field find out.
struct FieldFacts {
    wxString property; // P
    wxString field;    // F
    // The pointers in this record refer to declarations held by the registries and are null until
    // a check finds one.
    const CPropertyDecl* templateProperty = nullptr;
    bool propertyOutOfUse = false;
    // Set from the template property when that is not predefined, and overwritten in the document
    // step when the type found there is not predefined.
    bool propertyNeedsSchema = false;
    // Also true when the property was already recorded for embedding, which prevents a second
    // finding for it.
    bool propertyByDocument = false;
    const CValueTypeDecl* templateType = nullptr;
    const CPropertyDecl* templateField = nullptr;
    bool fieldOutOfUse = false;
    // Read only together with templateField; without a template field it stays false, and that
    // case is handled as a field declared nowhere.
    bool fieldNeedsSchema = false;
    bool fieldByDocument = false;
    const CValueTypeDecl* type = nullptr; // the type found in the document step
    wxString unembeddedType;              // T
};

bool CheckFieldValue(FieldCheck& check, const CPropertyDecl& decl) {
    return CheckValueAgainstType(
        check.context, decl, check.valueContext, check.value, check.valueNode, nullptr);
}

// Finds the template's declaration of the property, its type and the field; false when the
// template declares no such field.
bool FindTemplateField(FieldCheck& check, FieldFacts& facts) {
    const CSchemaRegistry& tpl = check.context.m_templateRegistry;
    const ValueTypeMap* types = TypesOf(&tpl, check.fieldPrefix, check.prefix);
    if (types == nullptr) {
        return false;
    }
    const PropertyMap* properties = PropertiesOfPrefix(&tpl, check.prefix);
    if (properties != nullptr) {
        facts.templateProperty = FindEntry(properties, check.local);
        if (facts.templateProperty == nullptr) {
            return false;
        }
        facts.propertyOutOfUse = facts.templateProperty->m_outOfUse;
        facts.propertyNeedsSchema = !facts.templateProperty->m_predefined;
        if (!facts.propertyOutOfUse) {
            facts.templateType =
                FindEntry(types, BaseTypeOf(check.context, facts.templateProperty->m_valueType));
        }
    } else if (!types->empty()) {
        facts.templateType = &types->begin()->second;
    }
    facts.templateField = FindField(facts.templateType, check.fieldPrefix, check.fieldLocal);
    if (facts.templateField == nullptr) {
        return false;
    }
    facts.fieldOutOfUse = facts.templateField->m_outOfUse;
    facts.fieldNeedsSchema = !facts.templateField->m_predefined;
    return true;
}

bool CheckTemplateField(FieldCheck& check, FieldFacts& facts) {
    if (!FindTemplateField(check, facts)) {
        return true;
    }
    const bool hasObject =
        facts.templateProperty != nullptr && facts.templateProperty->m_attributes.count(L"object");
    // The property's object rule applies to its fields; a copy carries it only when there is one.
    CPropertyDecl withObject;
    if (hasObject) {
        withObject = *facts.templateField;
        withObject.m_attributes[L"object"] = facts.templateProperty->m_attributes.at(L"object");
    }
    const CPropertyDecl& field = hasObject ? withObject : *facts.templateField;
    if (facts.fieldOutOfUse || CheckFieldValue(check, field)) {
        return true;
    }
    check.removeProperty = check.removeProperty || HasStatus(field, L"required") || hasObject;
    return false;
}

bool CheckDocumentField(FieldCheck& check, FieldFacts& facts) {
    CPdfaValidationContext& context = check.context;
    const wxString& prefix = check.prefix;
    const wxString& fieldPrefix = check.fieldPrefix;
    const CSchemaRegistry* doc = context.m_documentRegistry;
    const PropertyMap* documentProperties = PropertiesOfPrefix(doc, prefix);
    const PropertyMap* properties = documentProperties != nullptr
                                        ? documentProperties
                                        : PropertiesOfPrefix(&context.m_templateRegistry, prefix);
    const CPropertyDecl* decl = FindEntry(properties, check.local);
    if (decl == nullptr) {
        return true;
    }
    facts.propertyByDocument =
        documentProperties != nullptr ||
        (doc != nullptr && doc->m_unembeddedProperties.count(facts.property));
    const wxString base = BaseTypeOf(context, decl->m_valueType);
    const CValueTypeDecl* type = FindEntry(TypesOf(doc, fieldPrefix, prefix), base);
    const bool fromDocument = type != nullptr;
    if (type == nullptr) {
        type = FindEntry(TypesOf(&context.m_templateRegistry, fieldPrefix, prefix), base);
    }
    facts.type = type;
    if (type != nullptr && !type->m_predefined) {
        facts.propertyNeedsSchema = !facts.propertyByDocument;
        facts.unembeddedType = fieldPrefix + L":" + type->m_type;
    }
    const CPropertyDecl* field =
        fromDocument ? FindField(type, fieldPrefix, check.fieldLocal) : nullptr;
    if (field == nullptr) {
        return true;
    }
    facts.fieldByDocument = true;
    if (CheckFieldValue(check, *field)) {
        return true;
    }
    check.removeProperty = check.removeProperty || HasStatus(*field, L"required");
    return false;
}

// Records what must be embedded for a field whose template declaration needs it.
void RecordUnembeddedField(CPdfaValidationContext& context, const FieldFacts& facts) {
    CSchemaRegistry* doc = context.m_documentRegistry;
    // The type found in the document step goes first; the template type serves when that step
    // found none.
    const CValueTypeDecl* type = facts.type != nullptr ? facts.type : facts.templateType;
    if (doc == nullptr || type == nullptr) {
        return;
    }
    const wxString& name = facts.unembeddedType;
    DeepPtr<NodeMap>& usage = doc->m_valueTypeUsage[name];
    // The first field recorded for a type also registers the type itself and its prefix, which is
    // taken from the property: "a:b" gives "a". Later fields of the type only add their own node
    // to the usage map.
    if (!usage) {
        usage = MakeDeep<NodeMap>();
        doc->m_unembeddedValueTypes[name] = type->m_node;
        doc->m_prefixByValueType[name] = facts.property.BeforeFirst(':');
    }
    (*usage)[facts.field] = facts.templateField->m_node;
}

// The finding about a field's own schema; false when the walk is to drop the field.
bool ReportFieldSchema(CPdfaValidationContext& context, const FieldFacts& facts) {
    const bool templateNeeds = facts.templateField != nullptr && facts.fieldNeedsSchema;
    if (facts.fieldByDocument || (facts.templateField != nullptr && !templateNeeds)) {
        return true;
    }
    const bool accepted = Report(context,
                                 kSeverityError,
                                 check::kSchemaEmbedding,
                                 message::kPropertyFieldShallUseEmbeddedSchema,
                                 facts.property,
                                 facts.field);
    if (!templateNeeds) {
        return !accepted; // declared nowhere
    }
    if (accepted) {
        RecordUnembeddedField(context, facts);
    }
    return true;
}

// A property the template declares but does not predefine, and the document does not embed.
void ReportUnembeddedProperty(CPdfaValidationContext& context, const FieldFacts& facts) {
    if (facts.propertyNeedsSchema && !facts.propertyByDocument &&
        Report(context,
               kSeverityError,
               check::kSchemaEmbedding,
               message::kPropertyShallUseEmbeddedSchema,
               facts.property) &&
        context.m_documentRegistry != nullptr) {
        context.m_documentRegistry->m_unembeddedProperties[facts.property] =
            facts.templateProperty->m_node;
    }
}

// The findings about a field; false when the walk is to drop it.
bool ReportFieldFindings(CPdfaValidationContext& context, FieldFacts& facts, bool& removeProperty) {
    if (facts.templateProperty != nullptr && facts.propertyOutOfUse) {
        removeProperty = true;
        return !Report(context,
                       kSeverityError,
                       check::kXMPValueCheck,
                       message::kPropertyProhibitedOrDeprecated,
                       facts.property);
    }
    const bool fieldOutOfUse = facts.templateField != nullptr && facts.fieldOutOfUse;
    const bool keep = !fieldOutOfUse || !Report(context,
                                                kSeverityError,
                                                check::kXMPValueCheck,
                                                message::kPropertyFieldProhibitedOrDeprecated,
                                                facts.property,
                                                facts.field);
    if (facts.templateProperty != nullptr) {
        ReportUnembeddedProperty(context, facts);
    } else if (!facts.propertyByDocument) {
        removeProperty = true;
        return !Report(context,
                       kSeverityError,
                       check::kSchemaEmbedding,
                       message::kPropertyShallUseEmbeddedSchema,
                       facts.property);
    }
    if (fieldOutOfUse) {
        return keep;
    }
    return ReportFieldSchema(context, facts) && keep;
}

// Fields seen per structured value: a repeated field is reported unless the value is an
// item of an rdf:Seq.
bool CheckDuplicatedField(CPdfaValidationContext& context,
                          const FieldFacts& facts,
                          const wxString& fieldLocal,
                          wxXmlNode* container) {
    CSchemaRegistry* doc = context.m_documentRegistry;
    if (doc == nullptr) {
        return true;
    }
    auto [entry, inserted] = doc->m_structuredValues.try_emplace(container);
    if (inserted) {
        entry->second.m_property = facts.property;
    }
    if (entry->second.m_fields.insert(fieldLocal).second) {
        return true;
    }
    const wxXmlNode* first = container != nullptr ? container->GetChildren() : nullptr;
    if (first != nullptr && first->GetName() == L"rdf:Seq") {
        return true;
    }
    return !Report(context,
                   kSeverityError,
                   check::kSchemaEmbedding,
                   message::kPropertyFieldDuplicated,
                   facts.property,
                   facts.field);
}

// A property the template declares, but does not predefine, with no schema in the document;
// its declaration is recorded for embedding when the finding is accepted.
void ReportUnembeddedDeclaration(CPdfaValidationContext& context,
                                 const CPropertyDecl& declared,
                                 const wxString& name) {
    const bool instanceId = name == L"xmpMM:InstanceID";
    if (Report(context,
               instanceId ? kSeverityWarning : kSeverityError,
               check::kSchemaEmbedding,
               instanceId ? message::kProperty_xmpMM_InstanceID_Not_Embedded
                          : message::kPropertyShallUseEmbeddedSchema,
               name) &&
        context.m_documentRegistry != nullptr) {
        context.m_documentRegistry->m_unembeddedProperties[name] = declared.m_node;
    }
}

// True when `prefix` names, at `node`, a URI that no extension schema can name (no "/" or "#"
// at its end, a file extension before it): no repair makes its properties valid, and their
// values are the file's own, so they stay and their finding is left standing.
bool HasUndeclarableNamespace(const wxXmlNode* node, const wxString& prefix) {
    const wxString uri = NamespaceOfPrefix(node, prefix);
    return HasUriScheme(uri) && !IsAcceptedSchemaNamespace(uri);
}

// A property neither the template nor the document declares: kept when its namespace is a
// custom one (or one whose schema the document embeds), reported otherwise.
bool CheckUndeclaredProperty(CPdfaValidationContext& context,
                             const wxString& prefix,
                             const wxString& local,
                             ValueContext& valueContext,
                             wxXmlNode* node) {
    if (IsCustomNamespace(context, prefix) || AdoptEmbeddedNamespace(context, prefix)) {
        return KeepCustomProperty(context, prefix, local, valueContext, node);
    }
    const bool accepted = Report(context,
                                 kSeverityError,
                                 check::kSchemaEmbedding,
                                 message::kPropertyShallUseEmbeddedSchema,
                                 prefix + L":" + local);
    if (!ShouldRepair(context, accepted)) {
        return !accepted;
    }
    // Looked up only when a repair would remove the property: the lookup walks the attributes
    // of the element and its ancestors.
    return HasUndeclarableNamespace(node, prefix);
}

} // namespace

bool CheckProperty(CPdfaValidationContext& context,
                   const wxString& prefix,
                   const wxString& local,
                   ValueContext& valueContext,
                   wxString& value,
                   wxXmlNode* node,
                   wxXmlAttribute* attribute) {
    const CPropertyDecl* declared =
        FindEntry(PropertiesOfPrefix(&context.m_templateRegistry, prefix), local);
    valueContext.m_identification = prefix == L"pdfaid";
    if (declared != nullptr &&
        !CheckValueAgainstType(context, *declared, valueContext, value, node, attribute)) {
        return false;
    }
    const bool outOfUse = declared != nullptr && declared->m_outOfUse;
    const CPropertyDecl* documented =
        outOfUse ? nullptr
                 : FindEntry(PropertiesOfPrefix(context.m_documentRegistry, prefix), local);
    // A value the template's check already moved (an array collapsed) is not checked again.
    if (documented != nullptr && !valueContext.m_arrayCollapsed && !WasRemoved(context, node) &&
        !CheckValueAgainstType(context, *documented, valueContext, value, node, attribute)) {
        return false;
    }
    // The qualified name is made only for a finding: most properties give none.
    if (outOfUse) {
        return !Report(context,
                       kSeverityError,
                       check::kXMPValueCheck,
                       message::kPropertyProhibitedOrDeprecated,
                       prefix + L":" + local);
    }
    if (declared != nullptr && !declared->m_predefined && documented == nullptr) {
        ReportUnembeddedDeclaration(context, *declared, prefix + L":" + local);
        return true;
    }
    if (declared == nullptr && documented == nullptr && ExtensionSchemasRequired(context)) {
        return CheckUndeclaredProperty(context, prefix, local, valueContext, node);
    }
    return true;
}

bool CheckPropertyField(FieldCheck& check) {
    CPdfaValidationContext& context = check.context;
    FieldFacts facts;
    facts.property = check.prefix + L":" + check.local;
    facts.field = check.fieldPrefix + L":" + check.fieldLocal;
    bool keep = CheckTemplateField(check, facts);
    if (keep && !facts.propertyOutOfUse && !facts.fieldOutOfUse) {
        keep = CheckDocumentField(check, facts);
    }
    // Where no extension schema is asked for, a field nothing declares is allowed.
    if (keep && facts.templateProperty == nullptr && !ExtensionSchemasRequired(context)) {
        return CheckDuplicatedField(context, facts, check.fieldLocal, check.container);
    }
    if (keep && facts.templateProperty == nullptr && !facts.propertyByDocument &&
        IsCustomNamespace(context, check.prefix) && IsCustomNamespace(context, check.fieldPrefix)) {
        return KeepCustomField(
            context, facts.property, facts.field, check.valueContext.m_arrayKind, check.container);
    }
    if (keep) {
        keep = ReportFieldFindings(context, facts, check.removeProperty);
    }
    if (keep) {
        keep = CheckDuplicatedField(context, facts, check.fieldLocal, check.container);
    }
    if (!keep && check.removeProperty && context.m_documentRegistry != nullptr) {
        context.m_documentRegistry->m_structuredValues.erase(check.container);
    }
    return keep;
}

} // namespace pdfxmp
