// The property walk of one rdf:Description: its attributes, the check that both notations are
// not mixed, and the re-creation of element properties in attribute form. The element steps
// are in PropertyElements.cpp.
//
// With fixing off the walk reports and leaves the packet's values and nodes as they are; the
// only change it makes in every mode is to turn attribute-form properties into elements when
// the same description holds a structure.
#include "pdfa/PropertyChecks.h"

#include "core/QualifiedName.h"
#include "pdfa/AboutChecks.h"
#include "pdfa/DeclarationChecks.h"
#include "pdfa/DescriptionWalk.h"
#include "pdfa/PrefixRenaming.h"
#include "pdfa/ScopedDeclarations.h"
#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <vector>

namespace pdfxmp {
namespace {

// Covers both the default declaration, a bare xmlns, and the prefixed form xmlns:p.
bool IsNamespaceDeclaration(const wxString& name) {
    return name == L"xmlns" || GetNamePrefix(name) == L"xmlns";
}

// An unqualified attribute of `element`; true when it is to be deleted.
bool CheckUnqualifiedAttribute(CPdfaValidationContext& context,
                               const wxXmlNode* element,
                               wxXmlAttribute* a) {
    const wxString name = a->GetName();
    if (name == L"xmlns") {
        wxString uri = a->GetValue();
        bool noSeparator = false;
        bool cut = false;
        return !CheckNamespaceURI(uri, &noSeparator, &cut) &&
               ShouldRepair(context,
                            Report(context,
                                   kSeverityError,
                                   check::kSchemaEmbedding,
                                   message::kNoSchemaDefinition,
                                   L"xmlns"));
    }
    const bool rdfName = name == L"about" || name == L"parseType";
    if (!ShouldRepair(context,
                      Report(context,
                             rdfName ? kSeverityWarning : kSeverityError,
                             check::kRDFQualifiedAttribute,
                             message::kUsedNonQualifiedName,
                             name))) {
        return false;
    }
    if (!rdfName) {
        return true;
    }
    // Beside the qualified attribute, the unqualified one goes: a second attribute of one name
    // would leave the packet not well-formed, unreadable with every value in it.
    if (element->HasAttribute("rdf:" + name)) {
        return true;
    }
    a->SetName("rdf:" + name);
    return false;
}

// rdf:about of a description nested as a property value: it describes no resource of its own,
// so it stays empty.
void CheckNestedAbout(CPdfaValidationContext& context, wxXmlAttribute* a) {
    if (a->GetValue().empty()) {
        return;
    }
    const bool accepted = Report(context,
                                 kSeverityError,
                                 check::kRDFQualifiedAttribute,
                                 message::kIncorrectRDFabout,
                                 a->GetValue());
    wxString identifier = a->GetValue();
    bool changed = false;
    const bool uuid = CheckUuidIdentifier(identifier, &changed);
    if (!ShouldRepair(context, accepted)) {
        return;
    }
    a->SetValue(wxString());
    // The description named the document by a UUID: that is its instance identifier.
    if (uuid && context.m_documentRegistry != nullptr) {
        context.m_documentRegistry->m_propertiesToSet[L"xmpMM:InstanceID"] = identifier;
    }
}

// A namespace bound to a prefix other than its preferred one. Any prefix will do for most
// schemas, but the PDF/A identification must be written with "pdfaid" (as the extension
// schema prefixes with theirs): readers find the claim by that name.
bool ReportOtherPrefix(CPdfaValidationContext& context,
                       const wxString& declared,
                       const wxString& preferred) {
    if (preferred == L"pdfaid") {
        return Report(context,
                      kSeverityError,
                      check::kXMPNamespaces,
                      message::kPrefixNotRequired,
                      declared,
                      preferred);
    }
    return Report(context,
                  kSeverityWarning,
                  check::kXMPNamespaces,
                  message::kPrefixNotPreferred,
                  declared,
                  preferred);
}

// A namespace declaration xmlns:p; true when it is to be deleted.
bool CheckDeclaration(DescriptionWalk& walk, wxXmlAttribute* a, const wxString& declared) {
    CPdfaValidationContext& context = walk.context;
    wxString preferred = declared;
    wxString uri = a->GetValue();
    const bool known = ResolveNamespace(context, &preferred, uri);
    if ((!known || uri != a->GetValue()) && !UsesPrefix(walk, declared)) {
        return CheckUnusedDeclaration(walk, declared);
    }
    if (!known) {
        return AdoptUnknownNamespace(walk, declared, a->GetValue());
    }
    if (uri != a->GetValue() && ShouldRepair(context,
                                             Report(context,
                                                    kSeverityError,
                                                    check::kXMPNamespaces,
                                                    message::kIncorrectNamespaceFixable,
                                                    declared,
                                                    uri))) {
        a->SetValue(uri);
    }
    walk.namespaces[declared] = preferred;
    if (preferred == declared ||
        !ShouldRepair(context, ReportOtherPrefix(context, declared, preferred))) {
        return false;
    }
    // The names written with the old prefix follow the declaration, and only then: a name
    // must never use a prefix its description does not declare.
    walk.namespaces[preferred] = preferred;
    return RenamePrefix(walk.description, declared, preferred);
}

bool HoldsExtensionSchemas(const wxXmlNode* description) {
    for (const wxXmlNode* child = description->GetChildren(); child != nullptr;
         child = child->GetNext()) {
        // The block is recognised by its local name alone, whatever prefix it was written with.
        if (child->GetName() != L"comment" && GetLocalName(child->GetName()) == L"schemas") {
            return true;
        }
    }
    return false;
}

// The attributes of a description holding an extension-schema block were checked (and
// repaired) by the block's reader already: only the namespace map is filled here, so that no
// finding is reported twice.
void MapCheckedDeclarations(DescriptionWalk& walk) {
    for (const wxXmlAttribute* a = walk.description->GetAttributes(); a != nullptr;
         a = a->GetNext()) {
        wxString prefix;
        wxString local;
        // The result of the split can be ignored: a name without a prefix does not yield xmlns, so
        // the test below passes over it. The preferred prefix and URI are local copies, and a
        // correction to them reaches the map but not the packet.
        SplitQualifiedName(a->GetName(), prefix, local);
        wxString preferred = local;
        wxString uri = a->GetValue();
        if (prefix == L"xmlns" && ResolveNamespace(walk.context, &preferred, uri)) {
            walk.namespaces[local] = preferred;
        }
    }
}

// The first pass over the attributes; returns the first attribute-form property.
wxXmlAttribute* CheckDescriptionAttributes(DescriptionWalk& walk) {
    if (HoldsExtensionSchemas(walk.description)) {
        MapCheckedDeclarations(walk);
        return nullptr;
    }
    std::vector<wxString> toDelete;
    wxXmlAttribute* first = nullptr;
    for (wxXmlAttribute* a = walk.description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        wxString prefix;
        wxString local;
        const bool qualified = SplitQualifiedName(a->GetName(), prefix, local);
        if (!qualified && CheckUnqualifiedAttribute(walk.context, walk.description, a)) {
            toDelete.push_back(a->GetName());
            continue;
        }
        SplitQualifiedName(a->GetName(), prefix, local);
        if (local == L"about" && walk.nested) {
            CheckNestedAbout(walk.context, a);
        } else if (local == L"about") {
            CheckPacketAbout(walk.context, a);
        } else if (prefix == L"xmlns") {
            if (CheckDeclaration(walk, a, local)) {
                toDelete.push_back(a->GetName());
            }
        } else if (qualified && local != L"xmlns") {
            first = first != nullptr ? first : a;
            walk.attributeNames.insert(local);
        }
    }
    for (const wxString& name : toDelete) {
        walk.description->DeleteAttribute(name);
    }
    return first;
}

// One attribute-form property; true when it is to be deleted.
bool CheckAttributeProperty(DescriptionWalk& walk, wxXmlAttribute* a) {
    CPdfaValidationContext& context = walk.context;
    const wxString name = a->GetName();
    if (name == L"rdf:about" || IsNamespaceDeclaration(name)) {
        return false;
    }
    // Only properties become the name findings quote: a namespace declaration after the last
    // property must not stand for it.
    walk.SetCurrentName(name);
    wxString prefix;
    wxString local;
    SplitQualifiedName(name, prefix, local);
    const wxString* preferred = walk.Preferred(prefix);
    if (preferred == nullptr) {
        return ShouldRepair(context,
                            Report(context,
                                   kSeverityError,
                                   check::kXMPNamespaces,
                                   message::kUnexpectedAttribute,
                                   name,
                                   walk.description->GetName()));
    }
    ValueContext valueContext;
    wxString value = a->GetValue();
    if (!CheckProperty(context, *preferred, local, valueContext, value, walk.description, a)) {
        walk.attributeNames.erase(local);
        if (!context.m_doFixing) {
            // Left in place, it is still the packet's property, as an element would be: get
            // finds it, and the required-property step does not call it missing.
            RecordPresentProperty(context, *preferred, local, {walk.description, true});
        }
        return context.m_doFixing;
    }
    walk.attributeForm = true;
    RecordPresentProperty(context, *preferred, local, {walk.description, true});
    return false;
}

void CheckAttributeProperties(DescriptionWalk& walk, wxXmlAttribute* first) {
    std::vector<wxString> toDelete;
    for (wxXmlAttribute* a = first; a != nullptr; a = a->GetNext()) {
        if (CheckAttributeProperty(walk, a)) {
            toDelete.push_back(a->GetName());
        }
    }
    for (const wxString& name : toDelete) {
        walk.description->DeleteAttribute(name);
    }
}

void CheckBothNotations(DescriptionWalk& walk) {
    wxXmlNode* child = walk.description->GetChildren();
    while (child != nullptr && child->GetName() == L"comment") {
        child = child->GetNext();
    }
    if (walk.attributeForm && child != nullptr) {
        Report(walk.context,
               kSeverityWarning,
               check::kXMPDuplicatedSchema,
               message::kBothNotationUsed,
               child->GetName(),
               walk.context.m_currentProperty);
    }
}

// Element properties removed because the description uses the attribute form come back as
// attributes.
void RecreateInAttributeForm(DescriptionWalk& walk) {
    // The list is filled by the element walk, and only with fixing on. Its names already carry the
    // preferred prefix, so they are written and recorded unchanged. Recording happens here because
    // the element walk skips it for the elements it queues.
    for (const DescriptionWalk::Recreation& entry : walk.recreations) {
        walk.description->AddAttribute(entry.name, entry.value);
        wxString prefix;
        wxString local;
        SplitQualifiedName(entry.name, prefix, local);
        RecordPresentProperty(walk.context, prefix, local, {walk.description, true});
    }
}

} // namespace

// Inside a nested description the name is a field, and the enclosing property stays current. At
// the top level the field is cleared, so that a finding does not pair a new property with the
// field of an earlier one.
void DescriptionWalk::SetCurrentName(const wxString& name) const {
    if (nested) {
        context.m_currentField = name;
    } else {
        context.m_currentProperty = name;
        context.m_currentField.clear();
    }
}

// Null means that no declaration in scope resolved this prefix, which callers treat as a finding
// rather than use the prefix as written.
const wxString* DescriptionWalk::Preferred(const wxString& prefix) const {
    auto found = namespaces.find(prefix);
    return found != namespaces.end() ? &found->second : nullptr;
}

bool WalkDescription(CPdfaValidationContext& context,
                     wxXmlNode* description,
                     wxXmlNode* enclosing,
                     const DescriptionWalk* parent) {
    const int depth = parent != nullptr ? parent->depth + 1 : 0;
    if (depth > kMaxDescriptionNesting) {
        Report(context,
               kSeverityError,
               check::kXMPStructure,
               message::kIncorrectDescriptionProperty,
               enclosing != nullptr ? enclosing->GetName() : description->GetName());
        return false;
    }
    DescriptionWalk walk(context, description, enclosing, parent != nullptr, depth);
    if (parent != nullptr) {
        walk.namespaces = parent->namespaces;
    }
    wxXmlAttribute* first = CheckDescriptionAttributes(walk);
    MapDeclarationsInScope(walk);
    CheckAttributeProperties(walk, first);
    CheckBothNotations(walk);
    CheckPropertyElements(walk);
    RecreateInAttributeForm(walk);
    return walk.result;
}

bool CheckDescriptionProperties(CPdfaValidationContext& context,
                                wxXmlNode* description,
                                wxXmlNode* enclosingProperty,
                                bool /*nested*/) {
    // Without a parent the walk starts at depth 0 with an empty namespace map, so the prefixes it
    // knows come from this description's own attributes.
    return WalkDescription(context, description, enclosingProperty, nullptr);
}

void RecordPresentProperty(CPdfaValidationContext& context,
                           const wxString& prefix,
                           const wxString& local,
                           const PresentProperty& entry) {
    if (context.m_documentRegistry == nullptr) {
        return;
    }
    DeepPtr<PresentPropertyMap>& used =
        context.m_documentRegistry->m_usedPropertiesByPrefix[prefix];
    if (!used) {
        used = MakeDeep<PresentPropertyMap>();
    }
    (*used)[PresentPropertyKey(local)] = entry;
}

// True for an attribute of a description that names no property: the walk checks every
// attribute whose local name is "about" as the description's rdf:about, whatever its prefix,
// and never as a property, so it is never turned into a property element either.
bool IsDescriptionAttribute(const wxString& name) {
    return GetLocalName(name) == L"about" || IsNamespaceDeclaration(name);
}

bool HasAttributeProperties(const wxXmlNode* description) {
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (!IsDescriptionAttribute(a->GetName())) {
            return true;
        }
    }
    return false;
}

void AttributesToElements(wxXmlNode* description) {
    std::vector<std::pair<wxString, wxString>> moved;
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (!IsDescriptionAttribute(a->GetName())) {
            moved.emplace_back(a->GetName(), a->GetValue());
        }
    }
    for (const auto& [name, value] : moved) {
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", value));
        description->AddChild(element);
        description->DeleteAttribute(name);
    }
}

wxXmlNode* NewDescriptionNode(const wxString& name, const wxString& value) {
    auto* description = new wxXmlNode(wxXML_ELEMENT_NODE, "rdf:Description");
    // The empty value is the one CheckAbout accepts without a finding. The rdf prefix is not
    // declared here, so the tree this node joins must declare it, and the prefix of `name` as
    // well.
    description->AddAttribute("rdf:about", "");
    description->AddAttribute(name, value);
    return description;
}

} // namespace pdfxmp
