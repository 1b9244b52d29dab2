// The declarations the validator knows: what a PDF/A template predefines, or what a document
// declares in its own extension schemas, plus what the property walk gathers about the
// document. Registries point into the XML tree they were read from and never own its nodes;
// the maps they own are copied deeply.
#pragma once

#include "pdfa/DeepPtr.h"

#include <wx/string.h>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class wxXmlNode;

namespace pdfxmp {

using TextMap = std::map<wxString, wxString>;

// One declared property of a schema, or one field of a value type.
struct CPropertyDecl {
    wxString m_name;
    wxString m_category;  // empty for fields
    wxString m_valueType; // normalised
    bool m_predefined = true;
    bool m_outOfUse = false;     // status "prohibited" or "deprecated"
    TextMap m_attributes;        // the other pdfaValidate attributes, own and inherited
    wxXmlNode* m_node = nullptr; // the declaring rdf:li
    wxXmlNode* m_descriptionNode = nullptr;
};

// One declared value type.
struct CValueTypeDecl {
    wxString m_type; // normalised
    wxString m_prefix;
    wxString m_namespaceURI;
    bool m_predefined = true;
    bool m_outOfUse = false;
    TextMap m_attributes;
    wxXmlNode* m_node = nullptr;
    std::vector<CPropertyDecl> m_fields;
    wxXmlNode* m_descriptionNode = nullptr;
};

// A comparison constraint met during the walk: recorded, not evaluated.
struct PendingComparison {
    // 0 unknown, 1 ">", 2 "<", 3 "==", 4 ">=", 5 "<=", 6 "!="
    unsigned m_operator = 0;
    wxString m_value;
    wxString m_reference;
    wxXmlNode* m_node = nullptr;
};

// A property found in the document: the node that holds it, and whether it was written as an
// attribute of its description.
struct PresentProperty {
    wxXmlNode* m_node = nullptr;
    bool m_attributeForm = false;
};

// A property of a namespace no schema declares, as the packet holds it: what a declaration
// made for it must say (its array kind, 0 for a simple value, and for a structure its fields).
struct CustomProperty {
    unsigned m_arrayKind = 0;
    bool m_langAlt = false;
    bool m_structured = false;
    std::map<wxString, unsigned> m_fields; // qualified field name to its array kind
};

// A structured value met in the document: its property and the fields seen in it.
struct StructuredValue {
    wxString m_property;
    std::set<wxString> m_fields;
};

using PropertyMap = std::map<wxString, CPropertyDecl>;
using ValueTypeMap = std::map<wxString, CValueTypeDecl>;
// Keyed by the local name in UTF-8 (PresentPropertyKey): a packet of a few hundred thousand
// properties has as many entries, and a short name then needs no allocation of its own. The
// order is that of the wide names, code point by code point.
using PresentPropertyMap = std::map<std::string, PresentProperty>;
using NodeList = std::vector<wxXmlNode*>;
using NodeMap = std::map<wxString, wxXmlNode*>;

class CSchemaRegistry {
public:
    // Empties every map, set and list and deletes every owned map.
    void Clear();

    TextMap m_namespaceByPrefix;
    TextMap m_prefixByNamespace;
    NodeMap m_schemaNodeByPrefix;
    NodeMap m_valueTypeNodeByPrefix;
    // An absent (null) map is a schema entry that declared no property or no value type.
    std::map<wxString, DeepPtr<PropertyMap>> m_propertiesByPrefix;
    std::map<wxString, DeepPtr<ValueTypeMap>> m_valueTypesByPrefix;
    TextMap m_declaredNamespaces; // template registry only
    // Base type name to its declaring node; null: referenced but not validly declared.
    NodeMap m_valueTypeNodes;
    // Whole normalised value type text to the nodes that declare or use it, in the order met.
    std::map<wxString, DeepPtr<NodeList>> m_valueTypeUses;
    std::map<wxString, DeepPtr<PresentPropertyMap>> m_usedPropertiesByPrefix;
    std::list<PendingComparison> m_walkRecords;
    TextMap m_propertiesToSet;
    NodeMap m_unembeddedProperties;
    NodeMap m_unembeddedValueTypes;
    std::map<wxString, DeepPtr<NodeMap>> m_valueTypeUsage;
    TextMap m_prefixByValueType;
    wxXmlNode* m_rdfRoot = nullptr;
    std::set<wxString> m_undefinedValueTypes;
    std::map<const wxXmlNode*, StructuredValue> m_structuredValues;
    // Namespaces of the packet that no schema declares, kept by a repair that declares them
    // (prefix to URI), and their properties as met (qualified name to shape).
    TextMap m_customNamespaces;
    std::map<wxString, CustomProperty> m_customProperties;
};

// The key of the local name `local` in a PresentPropertyMap, and back. A name of the packet
// holds only Unicode scalar values; anything else would read as U+FFFD.
std::string PresentPropertyKey(const wxString& local);
wxString PresentPropertyName(const std::string& key);

// The entry of `key` in `map`; null when `map` is null or holds no such key.
template <class Map, class Key>
const typename Map::mapped_type* FindEntry(const Map* map, const Key& key) {
    if (map == nullptr) {
        return nullptr;
    }
    auto found = map->find(key);
    return found != map->end() ? &found->second : nullptr;
}

// The properties `registry` declares under `prefix`; null when it has none or is null.
inline const PropertyMap* PropertiesOfPrefix(const CSchemaRegistry* registry,
                                             const wxString& prefix) {
    if (registry == nullptr) {
        return nullptr;
    }
    const DeepPtr<PropertyMap>* properties = FindEntry(&registry->m_propertiesByPrefix, prefix);
    return properties != nullptr ? properties->get() : nullptr;
}

// The declaration of `prefix`:`local` in `registry`, or null.
inline const CPropertyDecl*
FindPropertyDecl(const CSchemaRegistry* registry, const wxString& prefix, const wxString& local) {
    return FindEntry(PropertiesOfPrefix(registry, prefix), local);
}

} // namespace pdfxmp
