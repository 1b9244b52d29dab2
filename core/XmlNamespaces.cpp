// XML namespaces over wxWidgets' tree: declarations looked up through the ancestors.
#include "core/XmlNamespaces.h"

#include "core/QualifiedName.h"
#include "core/WellKnownProperties.h"

#include <wx/xml/xml.h>

#include <cstddef>
#include <string_view>

namespace pdfxmp {

namespace {

// Resolves the prefixes of element and attribute names to namespace URIs by two routes that must
// give the same answers. The free functions climb from a node through its ancestors at each call,
// while NamespaceScope climbs once in its constructor and then answers from a map. On both routes
// the nearest declaration wins, and a non-empty prefix that ends up with an empty URI falls back
// to UsualNamespace. A change to one route needs the same change in the other.
const wxString kXmlns = L"xmlns";

// The usual namespace of a well-known prefix that no declaration binds, or empty.
wxString UsualNamespace(const wxString& prefix) {
    if (prefix == L"rdf") {
        return kRdfNamespace;
    }
    if (prefix == L"x") {
        return "adobe:ns:meta/";
    }
    for (const SchemaDefinition* schema : kKnownSchemas) {
        // Either prefix of a schema leads to the same URI; a schema may have no alias, so the
        // pointer is tested before it is compared.
        if (prefix == schema->preferredPrefix ||
            (schema->aliasPrefix != nullptr && prefix == schema->aliasPrefix)) {
            return schema->namespaceUri;
        }
    }
    return wxString();
}

// The prefix a namespace declaration declares, as a view into its name: "" for xmlns.
std::wstring_view PrefixView(const wxString& declaration) {
    const std::wstring_view name(declaration.wc_str(), declaration.length());
    return name.size() > kXmlns.length() ? name.substr(kXmlns.length() + 1) : std::wstring_view();
}

// True when the attribute `name` is "xmlns:" + `declared`, or "xmlns" for an empty one.
bool DeclaresPrefix(const wxString& name, std::wstring_view declared) {
    const std::wstring_view attribute(name.wc_str(), name.length());
    if (declared.empty()) {
        return attribute == L"xmlns";
    }
    return attribute.size() == declared.size() + 6 && attribute.substr(0, 6) == L"xmlns:" &&
           attribute.substr(6) == declared;
}

bool DeclaresPrefix(const wxString& name, const wxString& prefix) {
    return DeclaresPrefix(name, std::wstring_view(prefix.wc_str(), prefix.length()));
}

// The nearest declaration of `prefix` at or above `node`, the first on its element; `holder`
// (when given) is set to the element that holds it.
wxXmlAttribute*
NearestDeclaration(const wxXmlNode* node, std::wstring_view prefix, const wxXmlNode** holder) {
    for (; node != nullptr; node = node->GetParent()) {
        if (node->GetType() != wxXML_ELEMENT_NODE) {
            continue;
        }
        for (wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (DeclaresPrefix(a->GetName(), prefix)) {
                if (holder != nullptr) {
                    *holder = node;
                }
                return a;
            }
        }
    }
    return nullptr;
}

} // namespace

bool IsNamespaceDeclaration(const wxString& attributeName) {
    // Compared in place: this runs for every attribute of every description.
    const std::wstring_view name(attributeName.wc_str(), attributeName.length());
    return name == L"xmlns" || name.substr(0, 6) == L"xmlns:";
}

wxString DeclaredPrefix(const wxString& attributeName) {
    // The extra 1 skips the colon: "xmlns:dc" is cut at 6 and gives "dc". The name must already
    // have passed IsNamespaceDeclaration, since nothing is checked here.
    return attributeName == kXmlns ? wxString() : attributeName.Mid(kXmlns.length() + 1);
}

wxString NamespaceOfPrefix(const wxXmlNode* node, const wxString& prefix) {
    const wxString uri = DeclaredNamespaceOfPrefix(node, prefix);
    // An empty prefix gets no fallback, so an unprefixed element without a default declaration is
    // in no namespace.
    return uri.empty() && !prefix.empty() ? UsualNamespace(prefix) : uri;
}

wxString DeclaredNamespaceOfPrefix(const wxXmlNode* node, const wxString& prefix) {
    const wxXmlAttribute* declaration = DeclarationOfPrefix(node, prefix);
    return declaration != nullptr ? declaration->GetValue() : wxString();
}

wxXmlAttribute*
DeclarationOfPrefix(const wxXmlNode* node, const wxString& prefix, const wxXmlNode** holder) {
    return NearestDeclaration(node, std::wstring_view(prefix.wc_str(), prefix.length()), holder);
}

wxString ElementNamespace(const wxXmlNode* element) {
    if (element == nullptr) {
        return wxString();
    }
    return NamespaceOfPrefix(element, GetNamePrefix(element->GetName()));
}

wxString AttributeNamespace(const wxXmlNode* owner, const wxString& name) {
    const wxString prefix = GetNamePrefix(name);
    // Declarations are attributes too: without the second test, "xmlns:dc" would be looked up as a
    // name with prefix "xmlns".
    if (prefix.empty() || prefix == kXmlns) {
        return wxString();
    }
    return NamespaceOfPrefix(owner, prefix);
}

// Compared in place, without a copy of the name or of the namespace: the readers and the
// matching ask this of every description and array they pass.
bool IsElementNamed(const wxXmlNode* node, const wchar_t* uri, const wchar_t* localName) {
    if (node == nullptr || node->GetType() != wxXML_ELEMENT_NODE) {
        return false;
    }
    const std::wstring_view name(node->GetName().wc_str(), node->GetName().length());
    const std::size_t colon = name.find(L':');
    const bool prefixed = colon != std::wstring_view::npos && colon != 0;
    const std::wstring_view prefix = prefixed ? name.substr(0, colon) : std::wstring_view();
    if ((prefixed ? name.substr(colon + 1) : name) != localName) {
        return false;
    }
    // As NamespaceOfPrefix: an empty or missing declaration of a prefix means its usual
    // namespace.
    const wxXmlAttribute* declaration = NearestDeclaration(node, prefix, nullptr);
    if (declaration != nullptr && !declaration->GetValue().empty()) {
        return declaration->GetValue() == uri;
    }
    if (prefix.empty()) {
        return *uri == L'\0';
    }
    return UsualNamespace(wxString(prefix.data(), prefix.size())) == uri;
}

NamespaceScope::NamespaceScope(const wxXmlNode* node) : m_node(node) {
    // The nearest declaration wins, and on one element the first: inserted first, kept.
    for (; node != nullptr; node = node->GetParent()) {
        if (node->GetType() != wxXML_ELEMENT_NODE) {
            continue;
        }
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (IsNamespaceDeclaration(a->GetName())) {
                m_declared.emplace(PrefixView(a->GetName()), &a->GetValue());
            }
        }
    }
}

wxString NamespaceScope::DeclaredNamespaceOf(const wxString& prefix) const {
    auto found = m_declared.find(std::wstring_view(prefix.wc_str(), prefix.length()));
    return found != m_declared.end() ? *found->second : wxString();
}

wxString NamespaceScope::NamespaceOf(const wxString& prefix) const {
    const wxString uri = DeclaredNamespaceOf(prefix);
    return uri.empty() && !prefix.empty() ? UsualNamespace(prefix) : uri;
}

wxString NamespaceScope::AttributeNamespace(const wxString& name) const {
    const wxString prefix = GetNamePrefix(name);
    if (prefix.empty() || prefix == kXmlns) {
        return wxString();
    }
    return NamespaceOf(prefix);
}

wxString NamespaceScope::ElementNamespace(const wxXmlNode* element) const {
    if (element == nullptr) {
        return wxString();
    }
    const wxString prefix = GetNamePrefix(element->GetName());
    for (const wxXmlNode* node = element; node != nullptr && node != m_node;
         node = node->GetParent()) {
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (DeclaresPrefix(a->GetName(), prefix)) {
                return a->GetValue().empty() && !prefix.empty() ? UsualNamespace(prefix)
                                                                : a->GetValue();
            }
        }
    }
    return NamespaceOf(prefix);
}

} // namespace pdfxmp
