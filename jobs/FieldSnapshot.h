// The well-known metadata fields of a document, read from /Info and from the parsed packet, for
// showing them side by side and for telling what an operation changed.
#pragma once

#include "ReportingHelper.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <optional>
#include <string>
#include <vector>

namespace pdfxmp {
struct WellKnownProperty;
} // namespace pdfxmp

namespace pdfxmp::cli {

struct FieldDefinition {
    const char* label;   // shown in the table: "creator tool"
    const char* jsonKey; // in --json output: "creatorTool"
    const char* infoKey; // the /Info key, or null when /Info has none for this field
    const char* xmpName; // the XMP property with its preferred prefix
    // The property's row of the library's well-known properties, which gives the two names.
    const WellKnownProperty* property;
    // The library's getter of the value, or null for the fields shown as the packet writes them.
    bool (CMetadataHelperBase::*getter)(std::wstring&);
};

struct FieldRow {
    const FieldDefinition* field = nullptr;
    // No value: the key or property is absent.
    std::optional<std::wstring> info;
    std::optional<std::wstring> xmp;
};

struct Snapshot {
    std::vector<FieldRow> rows;
    // "PDF/A-1B", "PDF/A-4F, 2020" and the like, or empty when the packet claims no PDF/A
    // conformance.
    std::wstring pdfa;
    wchar_t pdfaPart = L' ';
    wchar_t pdfaConformance = L' '; // L' ' also for a level without a letter (PDF/A-4)
    std::wstring pdfaRevision;      // pdfaid:rev as written; empty when absent
};

// The fields in table order.
const std::vector<FieldDefinition>& WellKnownFields();

// Reads /Info through `helper` and the XMP values from its document field record (which is
// empty when no packet was parsed).
Snapshot TakeSnapshot(CMetadataHelperBase& helper);
// As TakeSnapshot, once the record has been filled again from the helper's packet: the setters
// do not record the properties they add, so a record taken after a write would miss them.
Snapshot TakeSnapshotAfterWrite(CMetadataHelperBase& helper);
// The fields as `db` holds them now, read by a helper of its own, which parses the packet.
Snapshot ReadSnapshot(IPdfObjectDataBase* db);

// True when a /Info–XMP finding names the row's /Info key: the two sides disagree, or the /Info
// value is not usable.
bool RowHasFinding(const FieldRow& row, const Findings& findings);

// The text of an XMP property as the packet holds it: element text, the first item of an
// array, or the attribute of the attribute form. No value when the property is absent.
std::optional<std::wstring> RawPropertyText(const MetadataNodeEntry& entry);

} // namespace pdfxmp::cli
