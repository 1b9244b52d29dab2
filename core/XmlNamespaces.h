// XML namespaces over wxWidgets' tree, which keeps names as written ("dc:title") and
// namespace declarations as plain attributes ("xmlns:dc").
//
// A name's namespace is found by walking from its node up through the ancestors to the nearest
// declaration of its prefix, so a declaration counts wherever it stands: on the element, on its
// rdf:Description, on rdf:RDF or on x:xmpmeta. A well-known prefix that nothing declares
// ("dc", "xmp", the older "xap", "rdf", ...) is taken to mean its usual namespace: careless
// writers leave the declaration out, and the values are still theirs.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>
#include <unordered_map>

class wxXmlAttribute;
class wxXmlNode;

namespace pdfxmp {

// True for "xmlns" and "xmlns:prefix".
bool IsNamespaceDeclaration(const wxString& attributeName);
// The prefix an "xmlns:prefix" attribute declares (empty for "xmlns").
wxString DeclaredPrefix(const wxString& attributeName);

// The URI bound to `prefix` (empty: the default namespace) in scope at `node`, or empty.
wxString NamespaceOfPrefix(const wxXmlNode* node, const wxString& prefix);
// The same, by declarations alone: empty for a well-known prefix that nothing declares.
wxString DeclaredNamespaceOfPrefix(const wxXmlNode* node, const wxString& prefix);
// The declaration of `prefix` in scope at `node` (on it or its nearest ancestor that has one),
// or null; `holder`, when given, receives the element that carries it.
wxXmlAttribute* DeclarationOfPrefix(const wxXmlNode* node,
                                    const wxString& prefix,
                                    const wxXmlNode** holder = nullptr);
// The namespace of an element's name.
wxString ElementNamespace(const wxXmlNode* element);
// The namespace of the attribute `name` of `owner`. An attribute without a prefix is in no
// namespace (the default namespace does not apply to attributes).
wxString AttributeNamespace(const wxXmlNode* owner, const wxString& name);
// True when `node` is an element of namespace `uri` with local name `localName`.
bool IsElementNamed(const wxXmlNode* node, const wchar_t* uri, const wchar_t* localName);
// The prefix and the local name of the qualified name `name`, split as SplitQualifiedName
// splits it, as views into it.
std::wstring_view PrefixView(const wxString& name);
std::wstring_view LocalNameView(const wxString& name);

// The namespace declarations in scope at one element, gathered in one pass over it and its
// ancestors, so that the names of its many attributes and children resolve in constant time
// each. Lookups one by one (NamespaceOfPrefix) scan the attributes every time: quadratic on a
// description with thousands of attributes. The scope refers to the declarations in the tree
// (nothing is copied): it is for reading, and the tree must not change while it is used.
class NamespaceScope {
public:
    explicit NamespaceScope(const wxXmlNode* node);
    // As NamespaceOfPrefix(node, prefix) and DeclaredNamespaceOfPrefix(node, prefix).
    wxString NamespaceOf(const wxString& prefix) const;
    wxString DeclaredNamespaceOf(const wxString& prefix) const;
    // As AttributeNamespace(node, name).
    wxString AttributeNamespace(const wxString& name) const;
    // As ElementNamespace(element), for an element at or below the scope's node: declarations
    // on the way up from the element to that node are looked at first.
    wxString ElementNamespace(const wxXmlNode* element) const;
    // The same as views, into the tree or a fixed text: no copy is made. Valid while the tree
    // is unchanged.
    std::wstring_view AttributeNamespaceView(const wxString& name) const;
    std::wstring_view ElementNamespaceView(const wxXmlNode* element) const;

private:
    std::wstring_view DeclaredNamespaceView(std::wstring_view prefix) const;
    std::wstring_view NamespaceView(std::wstring_view prefix) const;

    const wxXmlNode* m_node;
    // Prefix ("" for xmlns) to URI, both held by the declaring attribute.
    std::unordered_map<std::wstring_view, const wxString*> m_declared;
};

} // namespace pdfxmp
