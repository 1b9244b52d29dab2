// The values of an XMP packet by path, and their changes.
#include "PacketChanges.h"

#include <wx/xml/xml.h>

#include <set>

namespace pdfxmp::cli {
namespace {

// Flattens an XMP packet into a map from path to text and compares two such maps. A Reader
// descends from each rdf:Description, with Fields and Property calling each other, and builds
// paths such as dc:title[1]/@xml:lang. Namespace declarations and rdf:about values are gathered
// apart and join the map at the end. The comparison then works on the maps alone and tells
// changed, renamed, removed and added paths apart.
std::wstring Name(const wxString& text) {
    return text.ToStdWstring();
}

std::wstring LocalOf(const wxString& name) {
    const int colon = name.Find(':');
    return Name(colon == wxNOT_FOUND ? name : name.Mid(static_cast<size_t>(colon) + 1));
}

// With `local` given, the name must carry the literal prefix "rdf:": rdf:Bag matches L"Bag", x:Bag
// does not. Null is accepted and gives false, so callers can pass the result of FirstElement()
// unchecked.
bool IsElement(const wxXmlNode* node, const wchar_t* local = nullptr) {
    return node != nullptr && node->GetType() == wxXML_ELEMENT_NODE &&
           (local == nullptr ||
            (node->GetName().StartsWith(L"rdf:") && LocalOf(node->GetName()) == local));
}

// Skips text and comments between the tags, so an indented array is still found as the content of
// its property.
const wxXmlNode* FirstElement(const wxXmlNode* node) {
    for (const wxXmlNode* c = node->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_ELEMENT_NODE) {
            return c;
        }
    }
    return nullptr;
}

// The text of a simple value: its text and CDATA children together.
std::wstring TextOf(const wxXmlNode* node) {
    std::wstring text;
    for (const wxXmlNode* c = node->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_TEXT_NODE || c->GetType() == wxXML_CDATA_SECTION_NODE) {
            text += Name(c->GetContent());
        }
    }
    return text;
}

bool IsArray(const wxXmlNode* node) {
    return IsElement(node, L"Bag") || IsElement(node, L"Seq") || IsElement(node, L"Alt");
}

// Attributes that carry no value of their own: structure and declarations. (rdf:resource is
// the value of the element it stands on.)
bool IsStructural(const wxString& name) {
    return name.StartsWith(L"xmlns") || name == L"rdf:about" || name == L"rdf:parseType" ||
           name == L"rdf:nodeID" || name == L"rdf:resource";
}

// An empty element whose attributes are the fields of a structure: the same value as the
// rdf:parseType="Resource" form, which has no text of its own.
bool HoldsFieldAttributes(const wxXmlNode* element) {
    // Attributes such as xml:lang qualify a value and are not fields, so an empty element with
    // nothing but xml:lang still counts as a simple, empty value.
    for (const wxXmlAttribute* a = element->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (!IsStructural(a->GetName()) && !a->GetName().StartsWith(L"xml:")) {
            return true;
        }
    }
    return false;
}

// The text of a simple value, or the URI it names with rdf:resource.
std::wstring SimpleValueOf(const wxXmlNode* element) {
    wxString resource;
    // The URI counts only for an element without any child node; otherwise the text is the value.
    if (element->GetChildren() == nullptr && element->GetAttribute(L"rdf:resource", &resource)) {
        return Name(resource);
    }
    return TextOf(element);
}

// Writes into the caller's map, which must outlive it. Finish() comes after Declarations(),
// because one prefix may be declared on several elements and its URIs are joined only when all are
// known.
class Reader {
public:
    explicit Reader(PacketValues& values) : m_values(values) {
    }

    void Declarations(const wxXmlNode* node) {
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (a->GetName().StartsWith(L"xmlns")) {
                m_declared[Name(a->GetName())].insert(Name(a->GetValue()));
            } else if (a->GetName() == L"rdf:about") {
                m_about.insert(Name(a->GetValue()));
            }
        }
        for (const wxXmlNode* c = node->GetChildren(); c != nullptr; c = c->GetNext()) {
            if (c->GetType() == wxXML_ELEMENT_NODE) {
                Declarations(c);
            }
        }
    }

    // The attributes and child elements of `holder` as values under `path`.
    void Fields(const std::wstring& path, const wxXmlNode* holder) {
        // An attribute gets the path its element form would get: pdf:Producer="X" and
        // <pdf:Producer>X</pdf:Producer> both give pdf:Producer = X, so a switch of notation is no
        // change.
        for (const wxXmlAttribute* a = holder->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (!IsStructural(a->GetName())) {
                const bool qualifier = a->GetName().StartsWith(L"xml:");
                m_values[path + (qualifier ? L"@" : L"") + Name(a->GetName())] =
                    Name(a->GetValue());
            }
        }
        for (const wxXmlNode* c = holder->GetChildren(); c != nullptr; c = c->GetNext()) {
            if (IsElement(c, L"Description")) {
                // A nested description adds no step to the path, which makes a structure wrapped
                // in rdf:Description equal to one written with rdf:parseType="Resource".
                Fields(path, c);
            } else if (IsElement(c)) {
                Property(path + Name(c->GetName()), c);
            }
        }
    }

    void Property(const std::wstring& path, const wxXmlNode* element) {
        const wxXmlNode* content = FirstElement(element);
        if (content == nullptr) {
            // An empty element with field attributes gets no entry of its own, only entries for
            // its fields. A plain empty element is recorded with empty text, so that its removal
            // can be seen.
            if (!TextOf(element).empty() || !HoldsFieldAttributes(element)) {
                m_values[path] = SimpleValueOf(element);
            }
            Fields(path + L"/", element); // qualifiers such as xml:lang, attribute fields
            return;
        }
        if (!IsArray(content)) {
            Fields(path + L"/", element);
            return;
        }
        // The array's own value is its kind, so a change from rdf:Bag to rdf:Seq shows even when
        // the items stay the same.
        m_values[path] = Name(content->GetName());
        int index = 0;
        for (const wxXmlNode* item = content->GetChildren(); item != nullptr;
             item = item->GetNext()) {
            if (IsElement(item, L"li")) {
                // Items count from 1, and nodes other than rdf:li take no number: the second item
                // of dc:creator is dc:creator[2].
                Property(path + L"[" + std::to_wstring(++index) + L"]", item);
            }
        }
    }

    void Finish() {
        for (const auto& [name, uris] : m_declared) {
            // The set is sorted and free of duplicates, so neither the order nor the repetition of
            // declarations in the packet makes a difference.
            m_values[name] = Joined(uris, L" | ");
        }
        if (!m_about.empty()) {
            m_values[L"rdf:about"] = Joined(m_about, L", ");
        }
    }

private:
    static std::wstring Joined(const std::set<std::wstring>& texts, const wchar_t* separator) {
        std::wstring joined;
        for (const std::wstring& text : texts) {
            joined += (joined.empty() ? L"" : separator) + text;
        }
        return joined;
    }

    PacketValues& m_values;
    std::map<std::wstring, std::set<std::wstring>> m_declared;
    std::set<std::wstring> m_about;
};

const wxXmlNode* RdfOf(const wxXmlDocument* document) {
    const wxXmlNode* root = document != nullptr ? document->GetRoot() : nullptr;
    // Any prefix will do for xmpmeta, and a packet whose root is rdf:RDF itself is accepted too.
    if (root != nullptr && LocalOf(root->GetName()) == L"xmpmeta") {
        root = FirstElement(root);
    }
    return IsElement(root, L"RDF") ? root : nullptr;
}

// True when a value that `name` stands under (the array or structure it belongs to, at any
// depth) is new: the new value is listed, not each of its parts.
bool UnderNewValue(const std::wstring& name,
                   const PacketValues& before,
                   const PacketValues& after) {
    // Cuts the path from the right: xmpMM:History[1]/stEvt:action is tried as xmpMM:History[1],
    // which has no entry when it is a structure, then as xmpMM:History, whose rdf:Seq entry
    // decides. The test cut > 0 keeps cut - 1 from wrapping round.
    for (std::size_t cut = name.find_last_of(L"[/"); cut != std::wstring::npos && cut > 0;
         cut = name.find_last_of(L"[/", cut - 1)) {
        const std::wstring parent = name.substr(0, cut);
        if (after.count(parent) != 0 && before.count(parent) == 0) {
            return true;
        }
    }
    return false;
}

std::wstring PrefixOf(const std::wstring& path) {
    const std::size_t colon = path.find(L':');
    const std::size_t end = path.find_first_of(L"[/");
    // The colon has to come before the first bracket or slash, so that a field's prefix is not
    // taken for the property's: a/b:c gives nothing, dc:title[1]/@xml:lang gives dc.
    return colon != std::wstring::npos && colon < end ? path.substr(0, colon) : std::wstring();
}

// The path `name` (gone from `after`) has in `after` when only the prefix of its property
// changed, for one bound to the same namespace, with the same value; or nothing.
std::optional<std::wstring> RenamedPath(const std::wstring& name,
                                        const std::wstring& value,
                                        const PacketValues& before,
                                        const PacketValues& after) {
    const std::wstring prefix = PrefixOf(name);
    auto uri = before.find(L"xmlns:" + prefix);
    if (prefix.empty() || uri == before.end()) {
        return std::nullopt;
    }
    // The rest keeps its colon. With foo and bar bound to one URI, foo:Name leaves ":Name", the
    // key xmlns:bar without its first six characters gives "bar", and bar:Name is looked up.
    const std::wstring rest = name.substr(prefix.size());
    for (const auto& [key, declared] : after) {
        if (key.rfind(L"xmlns:", 0) != 0 || declared != uri->second) {
            continue;
        }
        auto found = after.find(key.substr(6) + rest);
        // A path that was there before is no target of a renaming, even if its value is the same.
        if (found != after.end() && found->second == value && before.count(found->first) == 0) {
            return found->first;
        }
    }
    return std::nullopt;
}

} // namespace

PacketValues ReadPacketValues(const wxXmlDocument* document) {
    PacketValues values;
    const wxXmlNode* rdf = RdfOf(document);
    if (rdf == nullptr) {
        return values;
    }
    Reader reader(values);
    // Starts at the root and not at rdf:RDF, so declarations on the xmpmeta element are included.
    reader.Declarations(document->GetRoot());
    for (const wxXmlNode* d = rdf->GetChildren(); d != nullptr; d = d->GetNext()) {
        if (IsElement(d, L"Description")) {
            // All descriptions share the empty starting path and thus one map; if two hold the
            // same property, the later one's value stays.
            reader.Fields(std::wstring(), d);
        }
    }
    reader.Finish();
    return values;
}

std::vector<PacketChange> DiffPacketValues(const PacketValues& before, const PacketValues& after) {
    std::vector<PacketChange> changes;
    // New paths already reported as renamings; the second loop skips them, or they would appear
    // again as additions.
    std::set<std::wstring> renamedTo;
    for (const auto& [name, value] : before) {
        auto now = after.find(name);
        if (now != after.end()) {
            if (now->second != value) {
                changes.push_back({name, value, now->second, std::nullopt, std::nullopt});
            }
            continue;
        }
        std::optional<std::wstring> renamed = RenamedPath(name, value, before, after);
        if (renamed) {
            renamedTo.insert(*renamed);
            changes.push_back({name, value, value, renamed, std::nullopt});
        } else {
            // Removed paths are listed one by one, the items of a removed array included; the
            // grouping under a parent applies to additions only.
            changes.push_back({name, value, std::nullopt, std::nullopt, std::nullopt});
        }
    }
    for (const auto& [name, value] : after) {
        if (before.count(name) == 0 && renamedTo.count(name) == 0 &&
            !UnderNewValue(name, before, after)) {
            changes.push_back({name, std::nullopt, value, std::nullopt, std::nullopt});
        }
    }
    return changes;
}

} // namespace pdfxmp::cli
