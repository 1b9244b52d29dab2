// Namespace declarations in scope at a description's names.
#include "pdfa/ScopedDeclarations.h"

#include "core/QualifiedName.h"
#include "core/XmlNamespaces.h"
#include "pdfa/PrefixRenaming.h"
#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace pdfxmp {
namespace {

bool IsStructuralPrefix(const wxString& prefix) {
    return prefix.empty() || prefix == L"rdf" || prefix == L"xml" || prefix == L"xmlns";
}

// The prefixes used by the names inside `description` (its attributes included), each with an
// element that uses it. An extension-schema block is left to its own reader.
std::map<wxString, wxXmlNode*> UsedPrefixes(wxXmlNode* description) {
    std::map<wxString, wxXmlNode*> used;
    // The prefixes met so far, as views into the names: most names repeat a prefix, and
    // nothing is made for those.
    std::set<std::wstring_view> seen;
    std::vector<wxXmlNode*> pending{description};
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        if (node->GetType() != wxXML_ELEMENT_NODE ||
            (node != description && LocalNameView(node->GetName()) == L"schemas")) {
            continue;
        }
        const auto note = [&](const wxString& name) {
            const std::wstring_view prefix = PrefixView(name);
            if (!seen.insert(prefix).second) {
                return;
            }
            const wxString text =
                prefix.empty() ? wxString() : wxString(prefix.data(), prefix.size());
            if (!IsStructuralPrefix(text)) {
                used.emplace(text, node);
            }
        };
        if (node != description) {
            note(node->GetName());
        }
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            note(a->GetName());
        }
        for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
            pending.push_back(child);
        }
    }
    return used;
}

bool IsInside(const wxXmlNode* node, const wxXmlNode* ancestor) {
    for (; node != nullptr; node = node->GetParent()) {
        if (node == ancestor) {
            return true;
        }
    }
    return false;
}

// The elements inside `description` that declare `prefix` themselves.
std::vector<wxXmlNode*> InnerHolders(wxXmlNode* description, const wxString& prefix) {
    std::vector<wxXmlNode*> holders;
    std::vector<wxXmlNode*> pending{description};
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        if (node != description && node->HasAttribute(L"xmlns:" + prefix)) {
            holders.push_back(node);
        }
        for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
            pending.push_back(child);
        }
    }
    return holders;
}

// The names written with `prefix` take `preferred`. Declarations inside the description are
// renamed where they stand; one on an ancestor may serve other descriptions, so the
// description gets its own declaration of the preferred prefix instead.
void MoveToPreferredPrefix(DescriptionWalk& walk,
                           bool inside,
                           const wxString& prefix,
                           const wxString& preferred,
                           const wxString& uri) {
    wxXmlNode* description = walk.description;
    if (!inside) {
        if (!description->HasAttribute(L"xmlns:" + preferred)) {
            description->AddAttribute(L"xmlns:" + preferred, uri);
        }
        RenamePrefix(description, prefix, preferred);
    }
    for (wxXmlNode* holder : InnerHolders(description, prefix)) {
        if (RenamePrefix(holder, prefix, preferred)) {
            holder->DeleteAttribute(L"xmlns:" + prefix);
        }
    }
    walk.namespaces[preferred] = preferred;
}

// One declaration in scope that the description does not carry.
void CheckScopedDeclaration(DescriptionWalk& walk,
                            bool inside,
                            wxXmlAttribute* declaration,
                            const wxString& prefix) {
    CPdfaValidationContext& context = walk.context;
    wxString preferred = prefix;
    wxString uri = declaration->GetValue();
    if (!ResolveNamespace(context, &preferred, uri)) {
        // An unknown namespace declared elsewhere is not deleted here: it may serve others.
        AdoptUnknownNamespace(walk, prefix, declaration->GetValue());
        return;
    }
    if (uri != declaration->GetValue() && ShouldRepair(context,
                                                       Report(context,
                                                              kSeverityError,
                                                              check::kXMPNamespaces,
                                                              message::kIncorrectNamespaceFixable,
                                                              prefix,
                                                              uri))) {
        declaration->SetValue(uri);
    }
    walk.namespaces[prefix] = preferred;
    if (preferred != prefix && ShouldRepair(context,
                                            Report(context,
                                                   kSeverityWarning,
                                                   check::kXMPNamespaces,
                                                   message::kPrefixNotPreferred,
                                                   prefix,
                                                   preferred))) {
        MoveToPreferredPrefix(walk, inside, prefix, preferred, declaration->GetValue());
    }
}

// A namespace the packet may use for its own properties: a prefix, a URI, and a prefix that no
// predefined schema uses (declaring one would clash with the schema PDF/A knows by it).
bool IsUsableNamespace(const CPdfaValidationContext& context,
                       const wxString& prefix,
                       const wxString& uri) {
    return !prefix.empty() && HasUriScheme(uri) &&
           context.m_templateRegistry.m_namespaceByPrefix.count(prefix) == 0;
}

// A usable namespace that an embedded declaration can make valid: one whose URI the extension
// schema reader accepts.
bool CanBeDeclared(const CPdfaValidationContext& context,
                   const wxString& prefix,
                   const wxString& uri) {
    return IsUsableNamespace(context, prefix, uri) && IsAcceptedSchemaNamespace(uri);
}

} // namespace

void MapDeclarationsInScope(DescriptionWalk& walk) {
    for (const auto& [prefix, user] : UsedPrefixes(walk.description)) {
        if (walk.namespaces.count(prefix) != 0 ||
            walk.description->HasAttribute(L"xmlns:" + prefix)) {
            continue;
        }
        const wxXmlNode* holder = nullptr;
        wxXmlAttribute* declaration = DeclarationOfPrefix(user, prefix, &holder);
        if (declaration != nullptr) {
            CheckScopedDeclaration(walk, IsInside(holder, walk.description), declaration, prefix);
        }
    }
}

bool UsesPrefix(DescriptionWalk& walk, const wxString& prefix) {
    if (!walk.usedPrefixes) {
        walk.usedPrefixes.emplace();
        for (const auto& entry : UsedPrefixes(walk.description)) {
            walk.usedPrefixes->insert(entry.first);
        }
    }
    return walk.usedPrefixes->count(prefix) != 0;
}

bool CheckUnusedDeclaration(DescriptionWalk& walk, const wxString& prefix) {
    CPdfaValidationContext& context = walk.context;
    return ShouldRepair(context,
                        Report(context,
                               kSeverityWarning,
                               check::kXMPNamespaces,
                               message::kUnusedNamespaceDeclaration,
                               prefix));
}

bool AdoptUnknownNamespace(DescriptionWalk& walk, const wxString& prefix, const wxString& uri) {
    CPdfaValidationContext& context = walk.context;
    // Where no extension schema is asked for, any namespace is allowed but the template's own
    // prefixes bound elsewhere (pdfaid to another URI still claims nothing).
    if (!ExtensionSchemasRequired(context) && IsUsableNamespace(context, prefix, uri)) {
        walk.namespaces[prefix] = prefix;
        return false;
    }
    const bool accepted = Report(
        context, kSeverityError, check::kSchemaEmbedding, message::kNoSchemaDefinition, prefix);
    if (!IsUsableNamespace(context, prefix, uri)) {
        return ShouldRepair(context, accepted);
    }
    // The values are the file's own: the namespace stays, its properties are checked as
    // undeclared ones, and a repair declares them rather than deleting them. A URI no extension
    // schema can name is left undeclared: the finding stays, and so do the values.
    walk.namespaces[prefix] = prefix;
    if (CanBeDeclared(context, prefix, uri) && ShouldRepair(context, accepted) &&
        context.m_documentRegistry != nullptr) {
        context.m_documentRegistry->m_customNamespaces[prefix] = uri;
    }
    return false;
}

} // namespace pdfxmp
