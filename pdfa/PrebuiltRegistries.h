// What walking a PDF/A template yields, made at build time (scripts/make-template-registries.cpp
// runs the walk on each template file for each mode that reads it), so that a process that
// validates need neither build the template's tree nor walk it.
//
// A table is taken only for a file whose size and hash are those the build saw, for the mode it
// was made for, and with a validator whose registry is still empty (the walk of a template
// records the template's own properties in it); otherwise the file is read and walked as
// before, so an edited or added template takes effect.
//
// Taken from a table, the template's registry is complete but its node pointers name one
// placeholder node of the template document: nothing reads a template node but the repairs that
// copy declarations into the packet. The tree is built, and the pointers made to name its nodes,
// the first time something needs them (BindTemplateNodes).
#pragma once

#include "pdfa/ValidationContext.h"

#include <pdfxmp/ValidationMode.h>

#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace pdfxmp {

// ---- the tables (written by the generator) ---------------------------------------------------
// A text: where it stands in the table's array of wide characters.
struct RegistryText {
    std::uint32_t offset;
    std::uint32_t size;
};

// A node of the template's tree by its place in document order (that of the tree tables of
// pdfa/PrebuiltTemplates.cpp); kNoRegistryNode for a null pointer.
inline constexpr std::uint32_t kNoRegistryNode = 0xFFFFFFFFU;

inline constexpr std::uint32_t kUntouchedText = 0xFFFFFFFFU;

// A run of entries in one of the arrays.
struct RegistryRange {
    std::uint32_t first;
    std::uint32_t count;
};

struct RegistryPair {
    RegistryText key;
    RegistryText value;
};

struct RegistryNode {
    RegistryText key;
    std::uint32_t node;
};

struct RegistryDecl {
    RegistryText name;
    RegistryText category;
    RegistryText valueType;
    bool predefined;
    bool outOfUse;
    RegistryRange attributes; // pairs
    std::uint32_t node;
    std::uint32_t descriptionNode;
};

struct RegistryValueType {
    RegistryText type;
    RegistryText prefix;
    RegistryText namespaceURI;
    bool predefined;
    bool outOfUse;
    RegistryRange attributes; // pairs
    std::uint32_t node;
    RegistryRange fields; // decls
    std::uint32_t descriptionNode;
};

// A key whose value is an owned map or list: `present` false for a null one.
struct RegistryGroup {
    RegistryText key;
    bool present;
    RegistryRange entries;
};

struct RegistryPresent {
    RegistryText key;
    std::uint32_t node;
    bool attributeForm;
};

// One CSchemaRegistry. Members the walk of a template never fills (the comparisons of
// constraints, value type usage, structured values, custom properties) have no table: the
// generator refuses a template that fills them.
struct RegistryPart {
    RegistryRange namespaceByPrefix;      // pairs
    RegistryRange prefixByNamespace;      // pairs
    RegistryRange schemaNodeByPrefix;     // nodes
    RegistryRange valueTypeNodeByPrefix;  // nodes
    RegistryRange propertiesByPrefix;     // groups of decls
    RegistryRange valueTypesByPrefix;     // groups of value types
    RegistryRange declaredNamespaces;     // pairs
    RegistryRange valueTypeNodes;         // nodes
    RegistryRange valueTypeUses;          // groups of node lists
    RegistryRange usedPropertiesByPrefix; // groups of present entries
    RegistryRange propertiesToSet;        // pairs
    RegistryRange unembeddedProperties;   // nodes
    RegistryRange unembeddedValueTypes;   // nodes
    RegistryRange prefixByValueType;      // pairs
    std::uint32_t rdfRoot;
    RegistryRange undefinedValueTypes; // pairs, keys only
    RegistryRange customNamespaces;    // pairs
};

struct PrebuiltRegistry {
    std::size_t size;
    std::uint64_t hash;
    eFileValidationMode mode;
    bool walked; // what the walk returned
    const wchar_t* texts;
    const RegistryPair* pairs;
    const RegistryNode* nodes;
    const RegistryDecl* decls;
    const RegistryValueType* valueTypes;
    const RegistryGroup* groups;
    const std::uint32_t* nodeLists;
    const RegistryPresent* present;
    RegistryPart templateRegistry;
    // What the walk recorded in the validator's own (empty) registry.
    RegistryPart documentRegistry;
    RegistryRange requiredPropertiesByPrefix; // groups of decls
    // The context's texts as the walk left them; kUntouchedText as the size of one it does not
    // write.
    RegistryText packetAbout;
    RegistryText currentProperty;
    RegistryText currentField;
};

// The tables compiled in (pdfa/PrebuiltRegistryTables.cpp); none in a build without them.
extern const PrebuiltRegistry* const kPrebuiltRegistries;
extern const std::size_t kPrebuiltRegistryCount;

// ---- use ---------------------------------------------------------------------------------------
// The table made of a template file of these bytes for `mode`, or null.
const PrebuiltRegistry* FindPrebuiltRegistry(const std::string& bytes, eFileValidationMode mode);

// Makes the context's template what walking the template of `tables` makes of it: the template
// document (its tree not yet built), the template registry, the required-property lists, and
// what the walk records in the bound validator's registry. The context's template is dropped
// first, as for a walk.
void FillTemplateFromTables(CPdfaValidationContext& context, const PrebuiltRegistry& tables);

// Builds the tree of a template taken from tables and points the template registry, the
// required-property lists and the bound validator's registry at its nodes; nothing to do for a
// template that was read and walked, or whose tree is built already.
void BindTemplateNodes(CPdfaValidationContext& context);

// Whether the cached template was taken from tables and its tree is not built yet.
bool TemplateNodesUnbound(const CPdfaValidationContext& context);

// Whether `registry` holds nothing: a walk of a template into the context bound to it then
// records what its table says.
bool IsEmptyRegistry(const CSchemaRegistry& registry);

} // namespace pdfxmp
