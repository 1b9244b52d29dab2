// A PDF/A template's registry filled from the tables made at build time, and the late building
// of its tree.
//
// Invariant: while a template taken from tables has no tree, every node pointer filled from its
// tables names the placeholder node of its document, and binding replaces only pointers that
// still name it.
#include "pdfa/PrebuiltRegistries.h"

#include "pdfa/PrebuiltTemplates.h"

#include <tuple>
#include <utility>
#include <vector>

namespace pdfxmp {

namespace {

// The template document of a template taken from tables: empty, with the placeholder its
// registry's node pointers name until the tree is built into it.
class TableTemplateDocument : public wxXmlDocument {
public:
    // The tables are referred to, not copied, so they must outlive the document or at least the
    // building of its tree.
    explicit TableTemplateDocument(const PrebuiltRegistry& tables) : m_tables(&tables) {
    }
    // Null once the tree is built.
    const PrebuiltRegistry* m_tables;
    // Only its address matters: it marks a pointer as not bound yet. As a member it lives as long
    // as the document, so pointers that name it do not dangle while the document exists.
    wxXmlNode m_placeholder{wxXML_ELEMENT_NODE, wxString()};
};

// Reads the tables with the nodes they name: the placeholder, or the tree's nodes in order.
struct TableReader {
    // The filling and the binding share this reader; whether `order` is set decides which of the
    // two a node index resolves for.
    const PrebuiltRegistry& tables;
    wxXmlNode* placeholder;
    const std::vector<wxXmlNode*>* order = nullptr;

    // Texts are slices of one shared character array, given by offset and size, so no terminator
    // is relied on.
    wxString Text(const RegistryText& text) const {
        return wxString(tables.texts + text.offset, text.size);
    }
    wxXmlNode* Node(std::uint32_t index) const {
        // Tested before the placeholder is given out, so that "no node" is a real null from the
        // start and is not mistaken later for a pointer awaiting its node.
        if (index == kNoRegistryNode) {
            return nullptr;
        }
        if (order == nullptr) {
            return placeholder;
        }
        // An index beyond the tree's nodes gives null instead of reading past the list.
        return index < order->size() ? (*order)[index] : nullptr;
    }
};

// A range is a start and a count within one shared array: first 5 and count 3 visit entries 5, 6
// and 7. A count of 0 touches nothing.
template <class Entry, class Fn>
void ForEach(const Entry* array, const RegistryRange& range, Fn&& fn) {
    for (std::uint32_t i = 0; i < range.count; ++i) {
        fn(array[range.first + i]);
    }
}

// A text in place: wxString has no move constructor, and a copy of a temporary would allocate
// every text twice.
std::tuple<const wchar_t*, std::size_t> TextArgs(const TableReader& in, const RegistryText& text) {
    // Pointer and length become the arguments of the wxString constructor that runs inside the map
    // node.
    return {in.tables.texts + text.offset, text.size};
}

// The entries come in the order of the map they were written from, so each goes in at the end.
template <class Map>
typename Map::mapped_type& AppendEntry(const TableReader& in, Map& map, const RegistryText& key) {
    // The hint spares the search when the keys arrive sorted; a wrong hint costs time, not
    // correctness. A key already in the map gives back its existing entry, and a new entry starts
    // value-initialised, so a pointer starts as null.
    return map
        .emplace_hint(
            map.end(), std::piecewise_construct, TextArgs(in, key), std::forward_as_tuple())
        ->second;
}

// A key that is already in the map keeps the value it has, as emplacing does not overwrite.
void FillPairs(const TableReader& in, const RegistryRange& range, TextMap& map) {
    ForEach(in.tables.pairs, range, [&](const RegistryPair& pair) {
        map.emplace_hint(
            map.end(), std::piecewise_construct, TextArgs(in, pair.key), TextArgs(in, pair.value));
    });
}

// Unlike FillPairs this assigns through the entry, so a key that is already there gets the new
// node.
void FillNodes(const TableReader& in, const RegistryRange& range, NodeMap& map) {
    ForEach(in.tables.nodes, range, [&](const RegistryNode& entry) {
        AppendEntry(in, map, entry.key) = in.Node(entry.node);
    });
}

// Fills a declaration that already sits in its map or field list, so no finished declaration has
// to be copied in. Its two nodes are what BindDecl later replaces.
void FillDecl(const TableReader& in, const RegistryDecl& entry, CPropertyDecl& decl) {
    decl.m_name.assign(in.tables.texts + entry.name.offset, entry.name.size);
    decl.m_category.assign(in.tables.texts + entry.category.offset, entry.category.size);
    decl.m_valueType.assign(in.tables.texts + entry.valueType.offset, entry.valueType.size);
    decl.m_predefined = entry.predefined;
    decl.m_outOfUse = entry.outOfUse;
    FillPairs(in, entry.attributes, decl.m_attributes);
    decl.m_node = in.Node(entry.node);
    decl.m_descriptionNode = in.Node(entry.descriptionNode);
}

void FillValueType(const TableReader& in, const RegistryValueType& entry, CValueTypeDecl& type) {
    type.m_type.assign(in.tables.texts + entry.type.offset, entry.type.size);
    type.m_prefix.assign(in.tables.texts + entry.prefix.offset, entry.prefix.size);
    type.m_namespaceURI.assign(in.tables.texts + entry.namespaceURI.offset,
                               entry.namespaceURI.size);
    type.m_predefined = entry.predefined;
    type.m_outOfUse = entry.outOfUse;
    FillPairs(in, entry.attributes, type.m_attributes);
    type.m_node = in.Node(entry.node);
    // All fields are created first and then filled in place, in table order. BindValueTypes relies
    // on that order, since it pairs fields by index and not by name.
    type.m_fields.resize(entry.fields.count);
    for (std::uint32_t i = 0; i < entry.fields.count; ++i) {
        FillDecl(in, in.tables.decls[entry.fields.first + i], type.m_fields[i]);
    }
    type.m_descriptionNode = in.Node(entry.descriptionNode);
}

// A map of groups: each key to an owned map or list that `fill` fills from its entries.
template <class Owned, class Fill>
void FillGroups(const TableReader& in,
                const RegistryRange& range,
                std::map<wxString, DeepPtr<Owned>>& map,
                Fill&& fill) {
    ForEach(in.tables.groups, range, [&](const RegistryGroup& group) {
        DeepPtr<Owned>& owned = AppendEntry(in, map, group.key);
        // A group marked as not present keeps its key with a null owner, which is different from a
        // present group with no entries. BindGroups passes over the null ones.
        if (group.present) {
            owned = MakeDeep<Owned>();
            fill(group.entries, *owned);
        }
    });
}

// The declaration's own name serves as the map key, so the tables carry no separate key; BindDecls
// looks it up by the same name.
void FillDecls(const TableReader& in, const RegistryRange& range, PropertyMap& map) {
    ForEach(in.tables.decls, range, [&](const RegistryDecl& entry) {
        FillDecl(in, entry, AppendEntry(in, map, entry.name));
    });
}

void FillValueTypes(const TableReader& in, const RegistryRange& range, ValueTypeMap& map) {
    ForEach(in.tables.valueTypes, range, [&](const RegistryValueType& entry) {
        FillValueType(in, entry, AppendEntry(in, map, entry.type));
    });
}

// List entries have no key: their position is what BindNodeList later uses to find the table entry
// for each one.
void FillNodeList(const TableReader& in, const RegistryRange& range, NodeList& list) {
    list.reserve(range.count);
    ForEach(in.tables.nodeLists, range, [&](std::uint32_t node) {
        list.push_back(in.Node(node));
    });
}

void FillPresent(const TableReader& in, const RegistryRange& range, PresentPropertyMap& map) {
    ForEach(in.tables.present, range, [&](const RegistryPresent& entry) {
        // The stored text goes through PresentPropertyKey to become the map key. BindPresent has
        // to build its key the same way, or it would not find the entry.
        map.emplace_hint(map.end(),
                         PresentPropertyKey(in.Text(entry.key)),
                         PresentProperty{in.Node(entry.node), entry.attributeForm});
    });
}

// Turns a three-argument filler into the two-argument one FillGroups calls. `Owned` cannot be
// deduced and must be named by the caller. The reader is captured by reference, so the result must
// not outlive it.
template <class Owned, class Fill> auto GroupFiller(const TableReader& in, Fill fill) {
    return [&in, fill](const RegistryRange& range, Owned& owned) {
        fill(in, range, owned);
    };
}

// Clears nothing: entries are added to whatever the registry holds, so a caller that wants only
// the tables' content has to clear it first. Each member with node pointers that is filled here
// needs its counterpart in BindRegistry.
void FillRegistry(const TableReader& in, const RegistryPart& part, CSchemaRegistry& registry) {
    FillPairs(in, part.namespaceByPrefix, registry.m_namespaceByPrefix);
    FillPairs(in, part.prefixByNamespace, registry.m_prefixByNamespace);
    FillNodes(in, part.schemaNodeByPrefix, registry.m_schemaNodeByPrefix);
    FillNodes(in, part.valueTypeNodeByPrefix, registry.m_valueTypeNodeByPrefix);
    FillGroups(in,
               part.propertiesByPrefix,
               registry.m_propertiesByPrefix,
               GroupFiller<PropertyMap>(in, FillDecls));
    FillGroups(in,
               part.valueTypesByPrefix,
               registry.m_valueTypesByPrefix,
               GroupFiller<ValueTypeMap>(in, FillValueTypes));
    FillPairs(in, part.declaredNamespaces, registry.m_declaredNamespaces);
    FillNodes(in, part.valueTypeNodes, registry.m_valueTypeNodes);
    FillGroups(
        in, part.valueTypeUses, registry.m_valueTypeUses, GroupFiller<NodeList>(in, FillNodeList));
    FillGroups(in,
               part.usedPropertiesByPrefix,
               registry.m_usedPropertiesByPrefix,
               GroupFiller<PresentPropertyMap>(in, FillPresent));
    FillPairs(in, part.propertiesToSet, registry.m_propertiesToSet);
    FillNodes(in, part.unembeddedProperties, registry.m_unembeddedProperties);
    FillNodes(in, part.unembeddedValueTypes, registry.m_unembeddedValueTypes);
    FillPairs(in, part.prefixByValueType, registry.m_prefixByValueType);
    registry.m_rdfRoot = in.Node(part.rdfRoot);
    // This one is a set of texts stored in the pair table: only the key of each pair is used.
    ForEach(in.tables.pairs, part.undefinedValueTypes, [&](const RegistryPair& pair) {
        registry.m_undefinedValueTypes.emplace_hint(
            registry.m_undefinedValueTypes.end(), in.tables.texts + pair.key.offset, pair.key.size);
    });
    FillPairs(in, part.customNamespaces, registry.m_customNamespaces);
}

// A text of the context as the walk left it; one the walk does not write is left alone.
void SetContextText(const TableReader& in, const RegistryText& text, wxString& into) {
    // The marker is a special size, so it stays distinct from size 0, which does overwrite the
    // context's text with an empty one.
    if (text.size != kUntouchedText) {
        into = in.Text(text);
    }
}

// ---- binding: the same tables read again, each pointer that still names the placeholder
// replaced by the node it stands for.

void Bind(const TableReader& in, wxXmlNode*& slot, std::uint32_t index) {
    // The comparison protects pointers that were changed after the filling: a slot set to a real
    // node or to null no longer names the placeholder and keeps its value.
    if (slot == in.placeholder) {
        slot = in.Node(index);
    }
}

// Looks up without inserting, unlike operator[], so binding does not bring back entries that were
// removed since the filling.
template <class Map, class Key> typename Map::mapped_type* Find(Map& map, const Key& key) {
    auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

// Goes by the table's entries, not the map's: one that was removed is skipped, and one added since
// is not visited.
void BindNodes(const TableReader& in, const RegistryRange& range, NodeMap& map) {
    ForEach(in.tables.nodes, range, [&](const RegistryNode& entry) {
        if (wxXmlNode** slot = Find(map, in.Text(entry.key))) {
            Bind(in, *slot, entry.node);
        }
    });
}

// The two pointers are tested separately, so one can be bound while the other, changed in the
// meantime, stays.
void BindDecl(const TableReader& in, const RegistryDecl& entry, CPropertyDecl& decl) {
    Bind(in, decl.m_node, entry.node);
    Bind(in, decl.m_descriptionNode, entry.descriptionNode);
}

void BindDecls(const TableReader& in, const RegistryRange& range, PropertyMap& map) {
    ForEach(in.tables.decls, range, [&](const RegistryDecl& entry) {
        if (CPropertyDecl* decl = Find(map, in.Text(entry.name))) {
            BindDecl(in, entry, *decl);
        }
    });
}

void BindValueTypes(const TableReader& in, const RegistryRange& range, ValueTypeMap& map) {
    ForEach(in.tables.valueTypes, range, [&](const RegistryValueType& entry) {
        CValueTypeDecl* type = Find(map, in.Text(entry.type));
        if (type == nullptr) {
            return;
        }
        Bind(in, type->m_node, entry.node);
        Bind(in, type->m_descriptionNode, entry.descriptionNode);
        // Bounded by both the table's count and the current size: with 4 fields in the table and 3
        // left in the type, only the first 3 are visited.
        for (std::uint32_t i = 0; i < entry.fields.count && i < type->m_fields.size(); ++i) {
            BindDecl(in, in.tables.decls[entry.fields.first + i], type->m_fields[i]);
        }
    });
}

void BindNodeList(const TableReader& in, const RegistryRange& range, NodeList& list) {
    // Pairs by position, within the shorter of the two. An element that no longer names the
    // placeholder is left alone by Bind.
    for (std::uint32_t i = 0; i < range.count && i < list.size(); ++i) {
        Bind(in, list[i], in.tables.nodeLists[range.first + i]);
    }
}

// Only the node is replaced; the attribute-form flag was already final when the entry was filled.
void BindPresent(const TableReader& in, const RegistryRange& range, PresentPropertyMap& map) {
    ForEach(in.tables.present, range, [&](const RegistryPresent& entry) {
        if (PresentProperty* present = Find(map, PresentPropertyKey(in.Text(entry.key)))) {
            Bind(in, present->m_node, entry.node);
        }
    });
}

// Takes the binder with its three arguments directly, so no GroupFiller is needed here. A group
// that is gone or has no owned map or list is skipped.
template <class Owned, class BindEntries>
void BindGroups(const TableReader& in,
                const RegistryRange& range,
                std::map<wxString, DeepPtr<Owned>>& map,
                BindEntries&& bind) {
    ForEach(in.tables.groups, range, [&](const RegistryGroup& group) {
        DeepPtr<Owned>* owned = Find(map, in.Text(group.key));
        if (owned != nullptr && *owned) {
            bind(in, group.entries, **owned);
        }
    });
}

// Covers just the members that hold node pointers; the text maps were complete after FillRegistry.
// A node member left out here would go on naming the placeholder after the tree is built.
void BindRegistry(const TableReader& in, const RegistryPart& part, CSchemaRegistry& registry) {
    BindNodes(in, part.schemaNodeByPrefix, registry.m_schemaNodeByPrefix);
    BindNodes(in, part.valueTypeNodeByPrefix, registry.m_valueTypeNodeByPrefix);
    BindGroups(in, part.propertiesByPrefix, registry.m_propertiesByPrefix, BindDecls);
    BindGroups(in, part.valueTypesByPrefix, registry.m_valueTypesByPrefix, BindValueTypes);
    BindNodes(in, part.valueTypeNodes, registry.m_valueTypeNodes);
    BindGroups(in, part.valueTypeUses, registry.m_valueTypeUses, BindNodeList);
    BindGroups(in, part.usedPropertiesByPrefix, registry.m_usedPropertiesByPrefix, BindPresent);
    BindNodes(in, part.unembeddedProperties, registry.m_unembeddedProperties);
    BindNodes(in, part.unembeddedValueTypes, registry.m_unembeddedValueTypes);
    // The root is a single pointer, not a map entry, so the comparison in Bind is its only
    // protection: a root set anew since the filling is kept.
    Bind(in, registry.m_rdfRoot, part.rdfRoot);
}

} // namespace

// Finds the tables made from exactly these template bytes for this mode, or null when there are
// none, as for a template file whose content differs.
const PrebuiltRegistry* FindPrebuiltRegistry(const std::string& bytes, eFileValidationMode mode) {
    std::uint64_t hash = 0;
    bool hashed = false;
    for (std::size_t i = 0; i < kPrebuiltRegistryCount; ++i) {
        const PrebuiltRegistry& tables = kPrebuiltRegistries[i];
        // Mode and size are compared first because they cost next to nothing; the bytes are hashed
        // only when a candidate passes both.
        if (tables.mode != mode || tables.size != bytes.size()) {
            continue;
        }
        // The hash is worked out at the first candidate and reused for further ones, so the bytes
        // are read through once at most.
        if (!hashed) {
            hash = TemplateBytesHash(bytes);
            hashed = true;
        }
        if (tables.hash == hash) {
            return &tables;
        }
    }
    return nullptr;
}

// Replaces the context's template with one read from the tables, without parsing any XML. The
// nodes follow only if BindTemplateNodes is called.
void FillTemplateFromTables(CPdfaValidationContext& context, const PrebuiltRegistry& tables) {
    // Created before the filling because the registries need the placeholder's address. Moving the
    // unique_ptr at the end moves only ownership, so that address stays valid.
    auto document = std::make_unique<TableTemplateDocument>(tables);
    const TableReader in{tables, &document->m_placeholder};
    context.m_templateRegistry.Clear();
    context.m_requiredPropertiesByPrefix.clear();
    FillRegistry(in, tables.templateRegistry, context.m_templateRegistry);
    // The walk of a template also leaves entries in the document registry bound at the time, so
    // the tables have a part for it. Unlike the template's registry it is not cleared here.
    if (context.m_documentRegistry != nullptr) {
        FillRegistry(in, tables.documentRegistry, *context.m_documentRegistry);
    }
    FillGroups(in,
               tables.requiredPropertiesByPrefix,
               context.m_requiredPropertiesByPrefix,
               GroupFiller<PropertyMap>(in, FillDecls));
    SetContextText(in, tables.packetAbout, context.m_packetAbout);
    SetContextText(in, tables.currentProperty, context.m_currentProperty);
    SetContextText(in, tables.currentField, context.m_currentField);
    // Comes last: the assignment destroys the previous template document, and by now the template
    // registry and the required properties no longer hold pointers into it.
    context.m_pdfaTemplateDoc = std::move(document);
}

// Does nothing for a template that was not taken from tables or whose tree is already built, so it
// can be called before every repairing validation.
void BindTemplateNodes(CPdfaValidationContext& context) {
    auto* document = dynamic_cast<TableTemplateDocument*>(context.m_pdfaTemplateDoc.get());
    if (document == nullptr || document->m_tables == nullptr) {
        return;
    }
    // Taken before m_tables is set to null below, as the binding still reads the tables after
    // that.
    const PrebuiltRegistry& tables = *document->m_tables;
    std::vector<wxXmlNode*> order;
    // `order` receives the tree's nodes so that a node index in the tables is a position in it.
    // Size and hash pick the tree that belongs to these tables.
    std::unique_ptr<wxXmlDocument> tree = PrebuiltTemplateTreeOf(tables.size, tables.hash, &order);
    if (tree == nullptr) {
        return; // the build makes registry tables only beside tree tables
    }
    document->SetVersion(tree->GetVersion());
    document->SetFileEncoding(tree->GetFileEncoding());
    // The nodes move into the existing document instead of a new one replacing it: the placeholder
    // must stay alive at its address while pointers are compared with it. Detaching also keeps
    // `tree` from deleting the nodes `order` names.
    document->SetDocumentNode(tree->DetachDocumentNode());
    // Marks the tree as built, which makes a second call return early and TemplateNodesUnbound
    // answer false.
    document->m_tables = nullptr;
    TableReader in{tables, &document->m_placeholder, &order};
    BindRegistry(in, tables.templateRegistry, context.m_templateRegistry);
    // This is the registry bound now, which may have been cleared or belong to another helper
    // since the filling. Entries that are not found or do not name the placeholder are left as
    // they are.
    if (context.m_documentRegistry != nullptr) {
        BindRegistry(in, tables.documentRegistry, *context.m_documentRegistry);
    }
    BindGroups(
        in, tables.requiredPropertiesByPrefix, context.m_requiredPropertiesByPrefix, BindDecls);
}

// True only between FillTemplateFromTables and a successful BindTemplateNodes. While it holds, the
// template's node pointers may name the placeholder and must not be read as parts of a tree.
bool TemplateNodesUnbound(const CPdfaValidationContext& context) {
    const auto* document =
        dynamic_cast<const TableTemplateDocument*>(context.m_pdfaTemplateDoc.get());
    return document != nullptr && document->m_tables != nullptr;
}

// Names the registry's members one by one, including those the tables do not fill, such as the
// walk records. A member added to the registry has to be added here too, or a registry holding
// only that would count as empty.
bool IsEmptyRegistry(const CSchemaRegistry& r) {
    return r.m_namespaceByPrefix.empty() && r.m_prefixByNamespace.empty() &&
           r.m_schemaNodeByPrefix.empty() && r.m_valueTypeNodeByPrefix.empty() &&
           r.m_propertiesByPrefix.empty() && r.m_valueTypesByPrefix.empty() &&
           r.m_declaredNamespaces.empty() && r.m_valueTypeNodes.empty() &&
           r.m_valueTypeUses.empty() && r.m_usedPropertiesByPrefix.empty() &&
           r.m_walkRecords.empty() && r.m_propertiesToSet.empty() &&
           r.m_unembeddedProperties.empty() && r.m_unembeddedValueTypes.empty() &&
           r.m_valueTypeUsage.empty() && r.m_prefixByValueType.empty() && r.m_rdfRoot == nullptr &&
           r.m_undefinedValueTypes.empty() && r.m_structuredValues.empty() &&
           r.m_customNamespaces.empty() && r.m_customProperties.empty();
}

} // namespace pdfxmp
