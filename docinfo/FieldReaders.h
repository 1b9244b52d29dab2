// Readers of the well-known XMP properties through a field record. Each empties `value` and
// returns true when the property's node exists in the record, whatever its value; the getters
// of CMetadataHelperBase and the /Info matching both read through them.
//
// A property is in attribute form when the entry's node is its owning description; its value
// is then the description's attribute of that name. Otherwise the node is the property element
// and its value is the element's text.
#pragma once

#include <pdfxmp/MetadataNodesToSet.h>

#include <wx/string.h>

#include <string>

class wxXmlNode;

namespace pdfxmp {

// The containers of the array-valued properties.
inline constexpr const wchar_t* kTitleContainer = L"rdf:Alt";       // dc:title
inline constexpr const wchar_t* kDescriptionContainer = L"rdf:Alt"; // dc:description
inline constexpr const wchar_t* kCreatorContainer = L"rdf:Seq";     // dc:creator

bool IsAttributeForm(const MetadataNodeEntry& entry);
// The name of the description's attribute that carries an attribute-form property: the
// entry's qualified name, or, for the properties recognised by local name whatever their
// prefix (xmp and xmpMM ones, written "xap:" by older producers), the first attribute with
// the same local name when there is none of the qualified name.
wxString PropertyAttributeName(const MetadataNodeEntry& entry);
// The first item of an array property: the "rdf:li" that is the first child of `container`,
// itself the property element's first child; null in any other shape.
wxXmlNode* FirstArrayItem(const MetadataNodeEntry& entry, const wchar_t* container);

// Scalar value: the attribute or the element text.
bool ReadScalar(const MetadataNodeEntry& entry, std::wstring& value);
// Text of the first item of an array of kind `container`; empty in any other shape.
bool ReadArrayItem(const MetadataNodeEntry& entry, const wchar_t* container, std::wstring& value);
// The XMP date as a PDF date string, zone included; empty when it does not convert.
bool ReadDate(const MetadataNodeEntry& entry, std::wstring& value);

// One reader per property, for tables of properties.
using FieldReader = bool (*)(const MetadataNodesToSet& fields, std::wstring& value);
bool ReadTitle(const MetadataNodesToSet& fields, std::wstring& value);
bool ReadSubject(const MetadataNodesToSet& fields, std::wstring& value);
bool ReadAuthor(const MetadataNodesToSet& fields, std::wstring& value);
bool ReadKeywords(const MetadataNodesToSet& fields, std::wstring& value);
bool ReadCreator(const MetadataNodesToSet& fields, std::wstring& value);
bool ReadProducer(const MetadataNodesToSet& fields, std::wstring& value);
bool ReadDocumentID(const MetadataNodesToSet& fields, std::wstring& value);
bool ReadCreationDate(const MetadataNodesToSet& fields, std::wstring& value);
bool ReadModDate(const MetadataNodesToSet& fields, std::wstring& value);

} // namespace pdfxmp
