// Readers of the well-known XMP properties through a field record. Each empties `value` and
// returns true when the property's node exists in the record, whatever its value; the getters
// of CMetadataHelperBase and the /Info matching both read through them.
//
// A property is in attribute form when the entry's node is its owning description; its value
// is then the description's attribute of that property (by namespace and local name, whatever
// its prefix). Otherwise the node is the property element and its value is the element's text,
// or the items of its RDF container.
#pragma once

#include "core/WellKnownProperties.h"

#include <pdfxmp/MetadataNodesToSet.h>

#include <wx/string.h>

#include <string>
#include <vector>

class wxXmlNode;

namespace pdfxmp {

// /Info holds several authors as one text, the items joined by this separator.
inline constexpr const wchar_t* kAuthorSeparator = L"; ";

bool IsAttributeForm(const MetadataNodeEntry& entry);
// The name of the owner description's attribute that carries an attribute-form property: the
// entry's qualified name when the description has that attribute, else the first attribute in
// the property's namespace with its local name, whatever its prefix.
wxString PropertyAttributeName(const MetadataNodeEntry& entry);
// The RDF container of an array property: the property element's first element child when it
// is an rdf container of `shape`; null in any other shape.
wxXmlNode* ArrayContainer(const MetadataNodeEntry& entry, ValueShape shape);
// The items (rdf:li) of that container, in order; empty in any other shape.
std::vector<wxXmlNode*> ArrayItems(const MetadataNodeEntry& entry, ValueShape shape);
// The first item of that container when it is an rdf:li; null in any other shape.
wxXmlNode* FirstArrayItem(const MetadataNodeEntry& entry, ValueShape shape);
// The item a language alternative is read from and written to: the "x-default" one, else the
// first item; for the other array shapes, the first item. Null when there is none.
wxXmlNode* DefaultArrayItem(const MetadataNodeEntry& entry, ValueShape shape);
// What a property holds in place of the shape of its value, as text for a report: the name of
// the element found where the container, its first item or the text should stand ("rdf:Bag"),
// "text" for text beside an array's container, "attribute" for an array in attribute form. Empty
// when the property is absent or has its shape (an empty element or an empty container of the right
// kind counts as the right shape: it can take the value).
std::wstring WrongShapeFound(const MetadataNodeEntry& entry, ValueShape shape);

// Scalar value: the attribute or the element text.
bool ReadScalar(const MetadataNodeEntry& entry, std::wstring& value);
// Text of the default item of an array of `shape` (DefaultArrayItem); empty in any other shape.
bool ReadFirstItem(const MetadataNodeEntry& entry, ValueShape shape, std::wstring& value);
// The texts of all items of an array of `shape`, joined by kAuthorSeparator.
bool ReadJoinedItems(const MetadataNodeEntry& entry, ValueShape shape, std::wstring& value);
// The XMP date as a PDF date string, zone included; empty when it does not convert.
bool ReadDate(const MetadataNodeEntry& entry, std::wstring& value);

// The value of `property` as the getters give it: scalars as they stand, dates as PDF dates,
// a language alternative's "x-default" item (else its first), an ordered or unordered array's
// items joined.
bool ReadProperty(const MetadataNodesToSet& fields,
                  const WellKnownProperty& property,
                  std::wstring& value);

} // namespace pdfxmp
