// XML namespaces over wxWidgets' tree: declarations looked up through the ancestors.
#include "core/XmlNamespaces.h"

#include "core/QualifiedName.h"
#include "core/WellKnownProperties.h"

#include <wx/xml/xml.h>

#include <string_view>

namespace pdfxmp {

namespace {

const wxString kXmlns = L"xmlns";

std::wstring_view ViewOf(const wxString& text) {
    return std::wstring_view(text.wc_str(), text.length());
}

wxString TextOf(std::wstring_view view) {
    return view.empty() ? wxString() : wxString(view.data(), view.size());
}

// The usual namespace of a well-known prefix that no declaration binds, or empty.
const wchar_t* UsualNamespace(std::wstring_view prefix) {
    if (prefix == L"rdf") {
        return kRdfNamespace;
    }
    if (prefix == L"x") {
        return L"adobe:ns:meta/";
    }
    for (const SchemaDefinition* schema : kKnownSchemas) {
        if (prefix == schema->preferredPrefix ||
            (schema->aliasPrefix != nullptr && prefix == schema->aliasPrefix)) {
            return schema->namespaceUri;
        }
    }
    return L"";
}

// True when the attribute `name` is "xmlns:" + `prefix`, or "xmlns" for an empty one.
bool DeclaresPrefix(std::wstring_view attribute, std::wstring_view prefix) {
    if (prefix.empty()) {
        return attribute == L"xmlns";
    }
    return attribute.size() == prefix.size() + 6 && attribute.substr(0, 6) == L"xmlns:" &&
           attribute.substr(6) == prefix;
}

// The value of the nearest declaration of `prefix` at `node` (the first on one element), or
// empty; a view into the tree.
std::wstring_view DeclaredNamespaceView(const wxXmlNode* node, std::wstring_view prefix) {
    for (; node != nullptr; node = node->GetParent()) {
        if (node->GetType() != wxXML_ELEMENT_NODE) {
            continue;
        }
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (DeclaresPrefix(ViewOf(a->GetName()), prefix)) {
                return ViewOf(a->GetValue());
            }
        }
    }
    return std::wstring_view();
}

// NamespaceOfPrefix as a view, into the tree or a fixed text: these lookups run for every
// element the field record and the validator look at, and need no copy.
std::wstring_view NamespaceView(const wxXmlNode* node, std::wstring_view prefix) {
    const std::wstring_view uri = DeclaredNamespaceView(node, prefix);
    return uri.empty() && !prefix.empty() ? std::wstring_view(UsualNamespace(prefix)) : uri;
}

} // namespace

bool IsNamespaceDeclaration(const wxString& attributeName) {
    // Compared in place: this runs for every attribute of every description.
    const std::wstring_view name(attributeName.wc_str(), attributeName.length());
    return name == L"xmlns" || name.substr(0, 6) == L"xmlns:";
}

wxString DeclaredPrefix(const wxString& attributeName) {
    return attributeName == kXmlns ? wxString() : attributeName.Mid(kXmlns.length() + 1);
}

wxString NamespaceOfPrefix(const wxXmlNode* node, const wxString& prefix) {
    const std::wstring_view uri = NamespaceView(node, ViewOf(prefix));
    return TextOf(uri);
}

wxString DeclaredNamespaceOfPrefix(const wxXmlNode* node, const wxString& prefix) {
    const std::wstring_view uri = DeclaredNamespaceView(node, ViewOf(prefix));
    return TextOf(uri);
}

wxXmlAttribute*
DeclarationOfPrefix(const wxXmlNode* node, const wxString& prefix, const wxXmlNode** holder) {
    const wxString declaration = prefix.empty() ? kXmlns : kXmlns + L":" + prefix;
    for (; node != nullptr; node = node->GetParent()) {
        if (node->GetType() != wxXML_ELEMENT_NODE) {
            continue;
        }
        for (wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (a->GetName() == declaration) {
                if (holder != nullptr) {
                    *holder = node;
                }
                return a;
            }
        }
    }
    return nullptr;
}

wxString ElementNamespace(const wxXmlNode* element) {
    if (element == nullptr) {
        return wxString();
    }
    return NamespaceOfPrefix(element, GetNamePrefix(element->GetName()));
}

wxString AttributeNamespace(const wxXmlNode* owner, const wxString& name) {
    const wxString prefix = GetNamePrefix(name);
    if (prefix.empty() || prefix == kXmlns) {
        return wxString();
    }
    return NamespaceOfPrefix(owner, prefix);
}

bool IsElementNamed(const wxXmlNode* node, const wchar_t* uri, const wchar_t* localName) {
    if (node == nullptr || node->GetType() != wxXML_ELEMENT_NODE) {
        return false;
    }
    return LocalNameView(node->GetName()) ==
               std::wstring_view(localName != nullptr ? localName : L"") &&
           NamespaceView(node, PrefixView(node->GetName())) ==
               std::wstring_view(uri != nullptr ? uri : L"");
}

namespace {

// The colon that ends the prefix: the first one, unless it stands first; npos for none.
std::size_t PrefixColon(std::wstring_view name) {
    const std::size_t colon = name.find(L':');
    return colon == 0 ? std::wstring_view::npos : colon;
}

} // namespace

std::wstring_view PrefixView(const wxString& name) {
    const std::wstring_view view = ViewOf(name);
    const std::size_t colon = PrefixColon(view);
    return colon == std::wstring_view::npos ? std::wstring_view() : view.substr(0, colon);
}

std::wstring_view LocalNameView(const wxString& name) {
    const std::wstring_view view = ViewOf(name);
    const std::size_t colon = PrefixColon(view);
    return colon == std::wstring_view::npos ? view : view.substr(colon + 1);
}

namespace {

// The prefix a namespace declaration declares, as a view into its name: "" for xmlns.
std::wstring_view DeclaredPrefixView(const wxString& declaration) {
    const std::wstring_view name(declaration.wc_str(), declaration.length());
    return name.size() > kXmlns.length() ? name.substr(kXmlns.length() + 1) : std::wstring_view();
}

} // namespace

NamespaceScope::NamespaceScope(const wxXmlNode* node) : m_node(node) {
    // The nearest declaration wins, and on one element the first: inserted first, kept.
    for (; node != nullptr; node = node->GetParent()) {
        if (node->GetType() != wxXML_ELEMENT_NODE) {
            continue;
        }
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (IsNamespaceDeclaration(a->GetName())) {
                m_declared.emplace(DeclaredPrefixView(a->GetName()), &a->GetValue());
            }
        }
    }
}

std::wstring_view NamespaceScope::DeclaredNamespaceView(std::wstring_view prefix) const {
    auto found = m_declared.find(prefix);
    return found != m_declared.end() ? ViewOf(*found->second) : std::wstring_view();
}

std::wstring_view NamespaceScope::NamespaceView(std::wstring_view prefix) const {
    const std::wstring_view uri = DeclaredNamespaceView(prefix);
    return uri.empty() && !prefix.empty() ? std::wstring_view(UsualNamespace(prefix)) : uri;
}

wxString NamespaceScope::DeclaredNamespaceOf(const wxString& prefix) const {
    const std::wstring_view uri = DeclaredNamespaceView(ViewOf(prefix));
    return TextOf(uri);
}

wxString NamespaceScope::NamespaceOf(const wxString& prefix) const {
    const std::wstring_view uri = NamespaceView(ViewOf(prefix));
    return TextOf(uri);
}

std::wstring_view NamespaceScope::AttributeNamespaceView(const wxString& name) const {
    const std::wstring_view prefix = PrefixView(name);
    if (prefix.empty() || prefix == L"xmlns") {
        return std::wstring_view();
    }
    return NamespaceView(prefix);
}

wxString NamespaceScope::AttributeNamespace(const wxString& name) const {
    const std::wstring_view uri = AttributeNamespaceView(name);
    return TextOf(uri);
}

std::wstring_view NamespaceScope::ElementNamespaceView(const wxXmlNode* element) const {
    if (element == nullptr) {
        return std::wstring_view();
    }
    const std::wstring_view prefix = PrefixView(element->GetName());
    for (const wxXmlNode* node = element; node != nullptr && node != m_node;
         node = node->GetParent()) {
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (DeclaresPrefix(ViewOf(a->GetName()), prefix)) {
                return a->GetValue().empty() && !prefix.empty()
                           ? std::wstring_view(UsualNamespace(prefix))
                           : ViewOf(a->GetValue());
            }
        }
    }
    return NamespaceView(prefix);
}

wxString NamespaceScope::ElementNamespace(const wxXmlNode* element) const {
    const std::wstring_view uri = ElementNamespaceView(element);
    return TextOf(uri);
}

} // namespace pdfxmp
