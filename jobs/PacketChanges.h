// Every value of an XMP packet, by path, and the changes between two packets: what fix lists
// of its repairs. A path is the property's qualified name as written, an array item's index
// in brackets ("dc:subject[2]"), a field or qualifier after a slash ("xmpTPg:MaxPageSize/
// stDim:w", "dc:title[1]/@xml:lang"); an array's own entry holds its kind ("rdf:Bag"), the
// namespace declarations are "xmlns:p" and the descriptions' subjects "rdf:about". Attribute
// and element forms, nested descriptions and rdf:parseType="Resource" give the same paths, so
// that a repair changing only the form changes nothing here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

class wxXmlDocument;

namespace pdfxmp::cli {

using PacketValues = std::map<std::wstring, std::wstring>;

// The values of `document`'s packet (none for a null document or one without rdf:RDF).
PacketValues ReadPacketValues(const wxXmlDocument* document);

// One value a run removed, added or changed.
struct PacketChange {
    std::wstring name;                  // its path
    std::optional<std::wstring> before; // no value: absent
    std::optional<std::wstring> after;  // no value: removed
    // The path it has now when only its prefix changed (a prefix renamed to the preferred one
    // for the same namespace); the value is then the same.
    std::optional<std::wstring> renamed;
};

// The changes from `before` to `after`. A value added under a path that is new itself (the
// fields of a new structure, the items of a new array) is not listed apart from it; a value
// whose property only took another prefix for the same namespace is listed as renamed.
std::vector<PacketChange> DiffPacketValues(const PacketValues& before, const PacketValues& after);

} // namespace pdfxmp::cli
