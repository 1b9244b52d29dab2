// The well-known XMP properties and their schemas, each described once. Header-only, so that
// the command line (which sees only the library's exported interface) reads the same rows.
//
// Description parsing, the field record, the readers and setters, the /Info matching, the
// property access by name and the command line's field list all read these rows. A rule that
// concerns one property alone still names it where the rule is (the validator's handling of
// xmpMM:InstanceID and pdfaid:part, the /Info matcher's ModDate stamp). A property is recognised
// in a packet by its namespace URI and local name, whatever prefix the packet binds to that URI;
// the preferred prefix is the one the library writes.
#pragma once

#include <pdfxmp/MetadataNodesToSet.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

class wxXmlNode;

namespace pdfxmp {

// The shape of a property's value in RDF.
enum class ValueShape {
    kSimple,  // text, as element content or as an attribute of the description
    kSeq,     // an ordered array, rdf:Seq
    kBag,     // an unordered array, rdf:Bag
    kLangAlt, // a language alternative, rdf:Alt of rdf:li with xml:lang
};

// What the text of a simple value means.
enum class ValueType {
    kText,
    kDate, // an XMP date; /Info holds the same instant as a PDF date
};

struct SchemaDefinition {
    const wchar_t* namespaceUri;
    const wchar_t* preferredPrefix;
    // The prefix older producers bind to the same URI ("xap" for "xmp"), or null. It is also
    // what an undeclared prefix of that name is taken to mean.
    const wchar_t* aliasPrefix;
    // The record's field for the rdf:Description that holds (or is to hold) the schema.
    wxXmlNode* MetadataNodesToSet::*description;
};

// clang-format off
inline constexpr SchemaDefinition kXmpSchema =    {L"http://ns.adobe.com/xap/1.0/",    L"xmp",    L"xap",   &MetadataNodesToSet::m_xmpDescription};
inline constexpr SchemaDefinition kDcSchema =     {L"http://purl.org/dc/elements/1.1/", L"dc",    nullptr,  &MetadataNodesToSet::m_dcDescription};
inline constexpr SchemaDefinition kPdfSchema =    {L"http://ns.adobe.com/pdf/1.3/",    L"pdf",    nullptr,  &MetadataNodesToSet::m_pdfDescription};
inline constexpr SchemaDefinition kXmpMMSchema =  {L"http://ns.adobe.com/xap/1.0/mm/", L"xmpMM",  L"xapMM", &MetadataNodesToSet::m_xmpMMDescription};
inline constexpr SchemaDefinition kPdfaidSchema = {L"http://www.aiim.org/pdfa/ns/id/", L"pdfaid", nullptr,  &MetadataNodesToSet::m_pdfaidDescription};
// clang-format on

inline constexpr const SchemaDefinition* kKnownSchemas[] = {
    &kXmpSchema, &kDcSchema, &kPdfSchema, &kXmpMMSchema, &kPdfaidSchema};

inline constexpr const wchar_t* kRdfNamespace = L"http://www.w3.org/1999/02/22-rdf-syntax-ns#";

struct WellKnownProperty {
    const char* infoKey; // the /Info key (without slash), or null when /Info has none
    const SchemaDefinition* schema;
    const wchar_t* localName;
    ValueShape shape;
    ValueType type;
    MetadataNodeEntry MetadataNodesToSet::*entry;
};

// clang-format off
inline constexpr WellKnownProperty kWellKnownProperties[] = {
    {"CreationDate", &kXmpSchema,   L"CreateDate",   ValueShape::kSimple,  ValueType::kDate, &MetadataNodesToSet::m_createDate},
    {"Creator",      &kXmpSchema,   L"CreatorTool",  ValueShape::kSimple,  ValueType::kText, &MetadataNodesToSet::m_creatorTool},
    {"ModDate",      &kXmpSchema,   L"ModifyDate",   ValueShape::kSimple,  ValueType::kDate, &MetadataNodesToSet::m_modifyDate},
    {nullptr,        &kXmpSchema,   L"MetadataDate", ValueShape::kSimple,  ValueType::kDate, &MetadataNodesToSet::m_metadataDate},
    {"Title",        &kDcSchema,    L"title",        ValueShape::kLangAlt, ValueType::kText, &MetadataNodesToSet::m_title},
    {"Author",       &kDcSchema,    L"creator",      ValueShape::kSeq,     ValueType::kText, &MetadataNodesToSet::m_creator},
    {"Subject",      &kDcSchema,    L"description",  ValueShape::kLangAlt, ValueType::kText, &MetadataNodesToSet::m_description},
    {nullptr,        &kDcSchema,    L"format",       ValueShape::kSimple,  ValueType::kText, &MetadataNodesToSet::m_format},
    {"Keywords",     &kPdfSchema,   L"Keywords",     ValueShape::kSimple,  ValueType::kText, &MetadataNodesToSet::m_keywords},
    {"Producer",     &kPdfSchema,   L"Producer",     ValueShape::kSimple,  ValueType::kText, &MetadataNodesToSet::m_producer},
    {nullptr,        &kXmpMMSchema, L"DocumentID",   ValueShape::kSimple,  ValueType::kText, &MetadataNodesToSet::m_documentID},
    {nullptr,        &kXmpMMSchema, L"InstanceID",   ValueShape::kSimple,  ValueType::kText, &MetadataNodesToSet::m_instanceID},
};
// clang-format on

inline constexpr std::size_t kWellKnownPropertyCount = std::size(kWellKnownProperties);

// The row of a record entry. Every entry of MetadataNodesToSet has one.
constexpr const WellKnownProperty& PropertyOf(MetadataNodeEntry MetadataNodesToSet::*entry) {
    for (const WellKnownProperty& property : kWellKnownProperties) {
        if (property.entry == entry) {
            return property;
        }
    }
    return kWellKnownProperties[0]; // not reached for an entry of the record
}

// The schema whose namespace is `uri`, or null.
inline const SchemaDefinition* FindSchema(std::wstring_view uri) {
    for (const SchemaDefinition* schema : kKnownSchemas) {
        if (uri == schema->namespaceUri) {
            return schema;
        }
    }
    return nullptr;
}

// The property of `uri` and `localName`, or null.
inline const WellKnownProperty* FindProperty(std::wstring_view uri, std::wstring_view localName) {
    for (const WellKnownProperty& property : kWellKnownProperties) {
        if (localName == property.localName && uri == property.schema->namespaceUri) {
            return &property;
        }
    }
    return nullptr;
}

// "prefix:local" with the preferred prefix, made in one allocation: every field record names
// all its entries when it is constructed.
inline std::wstring QualifiedNameOf(const WellKnownProperty& property) {
    const std::wstring_view prefix = property.schema->preferredPrefix;
    const std::wstring_view local = property.localName;
    std::wstring name;
    name.reserve(prefix.size() + 1 + local.size());
    name.append(prefix).append(1, L':').append(local);
    return name;
}

// True when `name` is QualifiedNameOf(property), found without making it.
inline bool IsQualifiedNameOf(std::wstring_view name, const WellKnownProperty& property) {
    const std::wstring_view prefix = property.schema->preferredPrefix;
    const std::wstring_view local = property.localName;
    return name.size() == prefix.size() + 1 + local.size() &&
           name.substr(0, prefix.size()) == prefix && name[prefix.size()] == L':' &&
           name.substr(prefix.size() + 1) == local;
}

// The row of an entry known only by reference (its qualified name tells), or null.
inline const WellKnownProperty* PropertyOfEntry(const MetadataNodeEntry& entry) {
    for (const WellKnownProperty& property : kWellKnownProperties) {
        if (IsQualifiedNameOf(entry.m_qualifiedName, property)) {
            return &property;
        }
    }
    return nullptr;
}

// The local name of the rdf container of an array shape, or null for kSimple.
inline const wchar_t* ContainerLocalName(ValueShape shape) {
    switch (shape) {
    case ValueShape::kSeq:
        return L"Seq";
    case ValueShape::kBag:
        return L"Bag";
    case ValueShape::kLangAlt:
        return L"Alt";
    case ValueShape::kSimple:
        break;
    }
    return nullptr;
}

} // namespace pdfxmp
