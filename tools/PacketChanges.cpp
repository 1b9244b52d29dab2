// The packet's other simple values and its wrapper, before and after a repair.
#include "PacketChanges.h"

#include "FieldSnapshot.h"
#include "Text.h"
#include "core/QualifiedName.h"
#include "core/WellKnownProperties.h"
#include "core/XmlNamespaces.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

namespace pdfxmp::cli {

namespace {

constexpr wchar_t kPdfaIdNamespace[] = L"http://www.aiim.org/pdfa/ns/id/";
// Excluding this namespace keeps RDF syntax such as rdf:about from being listed as a property.
constexpr wchar_t kRdfNamespace[] = L"http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// The fields the snapshot shows, and the identification its label shows, are not listed again.
bool ShownElsewhere(const wxString& uri, const wxString& local) {
    // A name without a namespace is left out too, as its key would be the bare local name and
    // could not tell two vocabularies apart.
    if (uri.empty() || uri == kPdfaIdNamespace || uri == kRdfNamespace) {
        return true;
    }
    // Namespace and local name must both match, so a "title" from another vocabulary is still
    // listed.
    for (const FieldDefinition& field : WellKnownFields()) {
        if (uri == field.property->schema->namespaceUri && local == field.property->localName) {
            return true;
        }
    }
    return false;
}

// The key is the namespace joined to the local name, without the prefix. A property whose prefix
// alone was rewritten therefore keeps its key and is no change. A second value under the same key
// replaces the first.
void Take(PropertyTexts& texts, const wxString& uri, const wxString& name, const wxString& value) {
    const wxString local = GetLocalName(name);
    if (!ShownElsewhere(uri, local)) {
        texts[(uri + local).ToStdWstring()] = {name.ToStdWstring(), value.ToStdWstring()};
    }
}

// An element whose only child is text.
const wxXmlNode* OnlyText(const wxXmlNode* element) {
    // Arrays, structures, CDATA, empty elements and text with a comment beside it all give null,
    // so none of them takes part in the comparison.
    const wxXmlNode* child = element->GetChildren();
    return child != nullptr && child->GetNext() == nullptr && child->GetType() == wxXML_TEXT_NODE
               ? child
               : nullptr;
}

// Reads attributes before child elements, so where a property is written both ways the element's
// value is the one kept.
void TakeDescription(const wxXmlNode* description, PropertyTexts& texts) {
    const NamespaceScope scope(description);
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (!IsNamespaceDeclaration(a->GetName())) {
            // Attributes and elements need separate lookups: in XML a default namespace applies to
            // an element without a prefix but not to such an attribute.
            Take(texts, scope.AttributeNamespace(a->GetName()), a->GetName(), a->GetValue());
        }
    }
    for (const wxXmlNode* c = description->GetChildren(); c != nullptr; c = c->GetNext()) {
        const wxXmlNode* text = c->GetType() == wxXML_ELEMENT_NODE ? OnlyText(c) : nullptr;
        if (text != nullptr) {
            Take(texts, scope.ElementNamespace(c), c->GetName(), text->GetContent());
        }
    }
}

// Keeps an absent property apart from one with an empty value, so that adding or removing an empty
// property still counts as a change.
std::optional<std::wstring> ValueOf(const PropertyTexts& texts, const std::wstring& key) {
    auto found = texts.find(key);
    return found != texts.end() ? std::optional<std::wstring>(found->second.value) : std::nullopt;
}

void AppendIfChanged(const PropertyTexts& before,
                     const PropertyTexts& after,
                     const std::wstring& key,
                     const std::wstring& name,
                     std::vector<Change>& changes) {
    const std::optional<std::wstring> was = ValueOf(before, key);
    const std::optional<std::wstring> now = ValueOf(after, key);
    // Compares the text exactly, so "true" against "True" is a change. A side without the property
    // is unset, which makes additions and removals differ as well.
    if (was != now) {
        changes.push_back(Change{nullptr, false, was, now, "property", ToUtf8(name)});
    }
}

} // namespace

// Gathers all descriptions into one map; when two hold the same property, the later one wins.
// Without an RDF node the map is empty. To compare, take one map before the repair and one after
// it.
PropertyTexts SimplePropertyTexts(CMetadataHelperBase& helper) {
    PropertyTexts texts;
    const MetadataNodesToSet* fields = helper.GetMetadataFields();
    const wxXmlNode* rdf = fields != nullptr ? fields->m_rdfNode : nullptr;
    for (const wxXmlNode* d = rdf != nullptr ? rdf->GetChildren() : nullptr; d != nullptr;
         d = d->GetNext()) {
        // Passes over the whitespace and comments between descriptions.
        if (d->GetType() == wxXML_ELEMENT_NODE) {
            TakeDescription(d, texts);
        }
    }
    return texts;
}

// The first pass covers changed and added properties under their new names, the second those that
// vanished. If A and B become an altered B and a new C, the changes are B, C (in key order), then
// A.
void AppendPropertyChanges(const PropertyTexts& before,
                           const PropertyTexts& after,
                           std::vector<Change>& changes) {
    for (const auto& [key, text] : after) {
        AppendIfChanged(before, after, key, text.name, changes);
    }
    for (const auto& [key, text] : before) {
        // Without this test a property present on both sides with different values would be
        // reported twice.
        if (after.count(key) == 0) {
            AppendIfChanged(before, after, key, text.name, changes);
        }
    }
}

void AppendHeaderChange(const std::vector<Finding>& findings, std::vector<Change>& changes) {
    for (const Finding& finding : findings) {
        if (finding.messageId == msg::kNotUTF8 && !finding.args.empty()) {
            // The writer's header carries the UTF-8 byte order mark.
            changes.push_back(
                Change{nullptr, false, finding.args[0], L"\uFEFF", "packet", "xpacket begin"});
            // One change is enough however many findings match, as the wrapper has a single begin
            // value.
            return;
        }
    }
}

} // namespace pdfxmp::cli
