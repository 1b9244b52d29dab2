// The repairs after the walk that add properties and fields: the substitutes of properties out
// of use, the required fields of structured values, and the required and recommended
// properties of the schemas.
#include "pdfa/Repairs.h"

#include "core/QualifiedName.h"
#include "docinfo/PropertyNodes.h"
#include "docinfo/XmlNodeText.h"
#include "pdfa/ConstraintExpressions.h"
#include "pdfa/PropertyChecks.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidatorAccess.h"
#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

namespace pdfxmp {

namespace {

// Returns a pointer into the map, so it holds only while the map is unchanged. Null means the
// attribute is absent, which keeps that case apart from an attribute declared with an empty value.
const wxString* Attribute(const TextMap& attributes, const wchar_t* name) {
    auto found = attributes.find(name);
    return found != attributes.end() ? &found->second : nullptr;
}

// An absent default and an empty one give the same result, an empty string, so callers can write
// it without a further test.
wxString DefaultOf(const CPropertyDecl& decl) {
    const wxString* value = Attribute(decl.m_attributes, L"default");
    return value != nullptr ? *value : wxString();
}

// The map stays owned by the registry. Null stands for a prefix with no recorded properties, and
// callers branch on it; a prefix whose map exists but is empty still counts as used.
PresentPropertyMap* UsedOf(CSchemaRegistry& registry, const wxString& prefix) {
    auto found = registry.m_usedPropertiesByPrefix.find(prefix);
    return found != registry.m_usedPropertiesByPrefix.end() ? found->second.get() : nullptr;
}

// True when `node` or one of its ancestors was removed by a repair.
bool IsDetached(const CPdfaValidationContext& context, const wxXmlNode* node) {
    // The whole chain up to the root is tested because removal is recorded for the removed node
    // alone: a property under a removed description is not marked itself. A null node gives false.
    for (; node != nullptr; node = node->GetParent()) {
        if (WasRemoved(context, node)) {
            return true;
        }
    }
    return false;
}

// Adds one substitute property unless its prefix already has a property of that local name. With
// fixing off it does nothing, so a pure validation leaves the packet as it was.
void AddSubstitute(CPdfaValidationContext& context,
                   CSchemaRegistry& registry,
                   const wxString& name,
                   const wxString& value) {
    wxString prefix;
    wxString local;
    SplitQualifiedName(name, prefix, local);
    PresentPropertyMap* used = UsedOf(registry, prefix);
    if ((used != nullptr && used->count(PresentPropertyKey(local)) != 0) || !context.m_doFixing) {
        return;
    }
    // The substitute joins an attached description that already holds properties of the same
    // prefix. Without one, null is passed along with the RDF root.
    wxXmlNode* description = used != nullptr ? HoldingDescription(context, *used) : nullptr;
    wxString text = value;
    bool attributeForm = false;
    wxXmlNode* node = ValidatorAccess::GenerateMissedPropertyNode(
        context.m_owner, name, text, description, registry.m_rdfRoot, attributeForm);
    // Only a node that was really made is recorded, together with the form it took, since an
    // entry's form decides how its description is found later.
    if (node != nullptr) {
        RecordPresentProperty(context, prefix, local, {node, attributeForm});
    }
}

} // namespace

// Takes the first entry, in the map's own order, whose description is still attached to the
// packet. Null means that the map is empty or that every description in it has been removed.
wxXmlNode* HoldingDescription(const CPdfaValidationContext& context,
                              const PresentPropertyMap& used) {
    for (const auto& [local, entry] : used) {
        // For an attribute the entry's node is the description carrying it; for an element the
        // description is the parent. So with pdf:Producer written as an attribute the node itself
        // is taken, and with a pdf:Producer element one step up is needed.
        wxXmlNode* description = entry.m_attributeForm ? entry.m_node : entry.m_node->GetParent();
        if (description != nullptr && !IsDetached(context, description)) {
            return description;
        }
    }
    return nullptr;
}

// The result is true even when a substitute could not be made; such a failure is not passed on to
// the caller.
bool ApplyPropertiesToSet(CPdfaValidationContext& context, CSchemaRegistry& registry) {
    for (const auto& [name, value] : registry.m_propertiesToSet) {
        AddSubstitute(context, registry, name, value);
    }
    return true;
}

namespace {

// The template's declaration of the value type named `base`, under whichever prefix declares it.
const CValueTypeDecl* FindTemplateType(const CPdfaValidationContext& context,
                                       const wxString& base) {
    // The prefix plays no part in the match, so if two prefixes declare the same type name, the
    // first in map order wins.
    for (const auto& [prefix, types] : context.m_templateRegistry.m_valueTypesByPrefix) {
        if (!types) {
            continue;
        }
        auto found = types->find(base);
        if (found != types->end()) {
            return &found->second;
        }
    }
    return nullptr;
}

// Goes from a qualified property name to its template declaration, then from the declared value
// type to its base type. Null when the property is not declared or the base type has no
// declaration in the template. The array, choice and structure results of the analysis are not
// used here.
const CValueTypeDecl* TypeOfProperty(CPdfaValidationContext& context, const wxString& property) {
    wxString prefix;
    wxString local;
    SplitQualifiedName(property, prefix, local);
    const CPropertyDecl* decl =
        FindEntry(PropertiesOfPrefix(&context.m_templateRegistry, prefix), local);
    if (decl == nullptr) {
        return nullptr;
    }
    wxString base;
    unsigned arrayKind = kNoArray;
    unsigned choiceKind = kNoChoice;
    bool langAlt = false;
    bool structured = false;
    AnalyseValueType(
        context, decl->m_valueType, &base, &arrayKind, &choiceKind, &langAlt, &structured);
    return FindTemplateType(context, base);
}

// The required fields of `type` that `value` lacks, and the last one's rule.
std::vector<const CPropertyDecl*> MissingFields(const CValueTypeDecl& type,
                                                const StructuredValue& value) {
    // The pointers refer to the fields inside `type`, which must outlive the list.
    std::vector<const CPropertyDecl*> missing;
    for (const CPropertyDecl& field : type.m_fields) {
        // A field without a status, or with any status but "required", is never missing. Presence
        // goes by name alone, so a field that is there with an empty value counts as present.
        const wxString* status = Attribute(field.m_attributes, L"status");
        if (status != nullptr && *status == L"required" &&
            value.m_fields.count(field.m_name) == 0) {
            missing.push_back(&field);
        }
    }
    return missing;
}

// Makes a single report for all the missing fields of one structure, so the host's one answer
// decides for the whole group: either each of them is added or none is.
void CheckFieldsOf(CPdfaValidationContext& context,
                   wxXmlNode* container,
                   const StructuredValue& value) {
    const CValueTypeDecl* type = TypeOfProperty(context, value.m_property);
    // A structure that an earlier repair removed is passed over, since a report or a new field
    // would concern content no longer in the packet.
    if (type == nullptr || IsDetached(context, container)) {
        return;
    }
    const std::vector<const CPropertyDecl*> missing = MissingFields(*type, value);
    if (missing.empty()) {
        return;
    }
    wxString names;
    for (const CPropertyDecl* field : missing) {
        // The separator goes in only once there is something before it: prefix stRef with fields
        // instanceID and documentID gives "stRef:instanceID, stRef:documentID".
        names += (names.empty() ? L"" : L", ") + MakeQualifiedName(type->m_prefix, field->m_name);
    }
    wxString clause;
    wxString standard;
    // The single report can cite only one rule, so the first missing field supplies the clause and
    // standard. Both strings are locals because the report receives raw pointers into them, which
    // must stay valid during the call.
    GetClauseAndStandard(missing.front()->m_attributes, clause, standard);
    const bool accepted = ReportWithRule(context,
                                         kSeverityError,
                                         check::kSchemaEmbedding,
                                         {clause.wc_str(), standard.wc_str()},
                                         message::kMissedRequiredFieldInPropValueType,
                                         names,
                                         value.m_property,
                                         type->m_type);
    if (!ShouldRepair(context, accepted)) {
        return;
    }
    // Each field is added under the prefix and namespace of the type that declares it. A field
    // with no declared default becomes an element with empty text.
    for (const CPropertyDecl* field : missing) {
        wxXmlNode* element =
            AddBoundElement(container, type->m_prefix, field->m_name, type->m_namespaceURI);
        SetNodeText(element, DefaultOf(*field));
    }
}

} // namespace

bool CheckRequiredFields(CPdfaValidationContext& context, CSchemaRegistry& registry) {
    for (const auto& [container, value] : registry.m_structuredValues) {
        // The registry keys its structures by const node, but a repair appends children to the
        // container. The key is the pointer, so changing the node's content does not disturb the
        // map.
        CheckFieldsOf(context, const_cast<wxXmlNode*>(container), value);
    }
    return true;
}

namespace {

// Reports the missing property `decl` of `prefix` by its status; false when the status asks
// for nothing. `accepted` receives the host's consent.
bool ReportMissing(CPdfaValidationContext& context,
                   const wxString& prefix,
                   const CPropertyDecl& decl,
                   bool& accepted) {
    // On this early return `accepted` is left untouched, which is why callers set it to false
    // beforehand.
    const wxString* status = Attribute(decl.m_attributes, L"status");
    if (status == nullptr || (*status != L"required" && *status != L"recommended")) {
        return false;
    }
    // A required property is reported as an error and a recommended one as a warning, each with
    // its own message; the repair that follows is the same for both.
    const bool required = *status == L"required";
    wxString clause;
    wxString standard;
    GetClauseAndStandard(decl.m_attributes, clause, standard);
    accepted = ReportWithRule(context,
                              required ? kSeverityError : kSeverityWarning,
                              check::kSchemaEmbedding,
                              {clause.wc_str(), standard.wc_str()},
                              required ? message::kMissedRequiredPropertyOfTheSchema
                                       : message::kMissedRecommendedPropertyOfTheSchema,
                              decl.m_name,
                              prefix);
    return true;
}

// Adds the missing property with its default to `description`; false when its value type
// cannot take a default (an array, or a type that does not analyse).
bool AddWithDefault(CPdfaValidationContext& context,
                    const wxString& prefix,
                    const CPropertyDecl& decl,
                    wxXmlNode*& description,
                    wxXmlNode* rdfRoot) {
    wxString base;
    unsigned arrayKind = kNoArray;
    unsigned choiceKind = kNoChoice;
    bool langAlt = false;
    bool structured = false;
    // Arrays and language alternatives are refused before anything is built, so a false result
    // from here leaves the tree unchanged.
    if (!AnalyseValueType(
            context, decl.m_valueType, &base, &arrayKind, &choiceKind, &langAlt, &structured) ||
        arrayKind != kNoArray || langAlt) {
        return false;
    }
    bool attributeForm = false;
    wxXmlNode* node = BuildMissedProperty(MakeQualifiedName(prefix, decl.m_name),
                                          DefaultOf(decl),
                                          description,
                                          rdfRoot,
                                          attributeForm);
    if (node == nullptr) {
        return false;
    }
    RecordPresentProperty(context, prefix, decl.m_name, {node, attributeForm});
    return true;
}

// The template's current declaration of a required property: the mode's part and conformance
// are pinned there after the list was taken.
const CPropertyDecl& Current(const CPdfaValidationContext& context,
                             const wxString& prefix,
                             const CPropertyDecl& listed) {
    // Falls back to the listed declaration when the template no longer has the name. The result is
    // a reference to one or the other, so neither map may change while it is in use.
    const CPropertyDecl* decl =
        FindEntry(PropertiesOfPrefix(&context.m_templateRegistry, prefix), listed.m_name);
    return decl != nullptr ? *decl : listed;
}

// A schema the packet uses: the missing properties go into the description of its first one.
bool CheckUsedSchema(CPdfaValidationContext& context,
                     wxXmlNode* rdfRoot,
                     const wxString& prefix,
                     const PropertyMap& required,
                     PresentPropertyMap& used) {
    bool result = true;
    for (const auto& [name, listed] : required) {
        const CPropertyDecl& decl = Current(context, prefix, listed);
        bool accepted = false;
        // Presence is tested first, so a property that exists is never reported. Neither a present
        // property nor one whose status asks for nothing affects the result.
        if (used.count(PresentPropertyKey(name)) != 0 ||
            !ReportMissing(context, prefix, decl, accepted)) {
            continue;
        }
        // Looked up again for each property, because the pointer is passed on by reference below
        // and an earlier value should not be relied on.
        wxXmlNode* description = HoldingDescription(context, used);
        // When the descriptions of the schema's properties are all gone, a new one is made.
        const bool canAdd =
            ShouldRepair(context, accepted) &&
            (description == nullptr || description->GetName() == L"rdf:Description");
        // Each reported property that is not added makes the result false, a recommended one
        // included. The loop still goes on, so the remaining properties are reported too.
        if (!canAdd || !AddWithDefault(context, prefix, decl, description, rdfRoot)) {
            result = false;
        }
    }
    return result;
}

// A schema the packet does not use: its missing properties go into a new description.
bool CheckUnusedSchema(CPdfaValidationContext& context,
                       CSchemaRegistry& registry,
                       const wxString& prefix,
                       const PropertyMap& required) {
    const PropertyMap* declared = PropertiesOfPrefix(&context.m_templateRegistry, prefix);
    const wxString uri = [&] {
        auto found = context.m_templateRegistry.m_namespaceByPrefix.find(prefix);
        return found != context.m_templateRegistry.m_namespaceByPrefix.end() ? found->second
                                                                             : wxString();
    }();
    // Without declarations, a namespace for the prefix or an RDF root to attach to, the schema
    // fails before any property is reported.
    if (declared == nullptr || uri.empty() || registry.m_rdfRoot == nullptr) {
        return false;
    }
    // Built outside the packet and owned here, so that if no property is added it is simply freed
    // and the packet gains no empty description.
    std::unique_ptr<wxXmlNode, TreeDeleter> description(NewDescriptionNode("xmlns:" + prefix, uri));
    // A plain pointer for the reference parameter of AddWithDefault; ownership stays with
    // `description`.
    wxXmlNode* target = description.get();
    bool result = true;
    for (const auto& [name, listed] : required) {
        const CPropertyDecl* decl = FindEntry(declared, name);
        bool accepted = false;
        if (decl == nullptr || !ReportMissing(context, prefix, *decl, accepted)) {
            continue;
        }
        // The old result comes last so that an earlier failure cannot skip the repair: if the
        // first property is refused and the second accepted, the second is still added and the
        // result stays false.
        result = ShouldRepair(context, accepted) &&
                 AddWithDefault(context, prefix, *decl, target, nullptr) && result;
    }
    // Ownership passes to the tree only when something was added. The node itself is attached, not
    // a copy, so the properties already recorded keep pointing at live nodes.
    if (FirstNonCommentChild(description.get()) != nullptr) {
        registry.m_rdfRoot->AddChild(description.release());
    }
    return result;
}

} // namespace

bool CheckRequiredProperties(CPdfaValidationContext& context, CSchemaRegistry& registry) {
    bool result = true;
    for (const auto& [prefix, required] : context.m_requiredPropertiesByPrefix) {
        if (!required) {
            continue;
        }
        // The choice is made for each prefix: existing descriptions are extended when the packet
        // has a map for it, otherwise a new description is built.
        PresentPropertyMap* used = UsedOf(registry, prefix);
        const bool ok = used != nullptr
                            ? CheckUsedSchema(context, registry.m_rdfRoot, prefix, *required, *used)
                            : CheckUnusedSchema(context, registry, prefix, *required);
        // The check has already run before it is combined, so a failing schema does not keep later
        // ones from being checked and repaired.
        result = ok && result;
    }
    return result;
}

} // namespace pdfxmp
