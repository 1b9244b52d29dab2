// What a rewrite changed in the packet beyond the values an operation set: the xpacket wrapper,
// and text that the writer cannot store as it was read.
#pragma once

#include "ReportModel.h"

#include <optional>
#include <string>
#include <vector>

class IPdfObjectDataBase;

namespace pdfxmp::cli {

// The packet written again carries the canonical begin value: a change of kind "packet" when
// the findings of its load say the old one was another.
void AppendHeaderChange(const Findings& findings, std::vector<Change>& changes);

// What the load read otherwise than written, which a packet written again stores as read: a
// value whose bytes were not UTF-8 (read as U+FFFD) and a value that held an entity reference
// (never expanded, read as nothing), each a change of kind "property" that the load's findings
// name, from what was written (the bytes as \xNN, the reference) to what is stored.
void AppendReadingChanges(const Findings& findings, std::vector<Change>& changes);

// The type of the trailer's /Info when it is an object but no dictionary ("array", "number"),
// else no value. Such an /Info counts as none: a command that writes /Info puts a new dictionary
// in its place.
std::optional<std::wstring> NonDictionaryInfo(IPdfObjectDataBase& db);

// A change of kind "dictionary" (/Info, from the old object's type to "dictionary") when /Info was
// `replaced` (NonDictionaryInfo before the run) and is a dictionary now.
void AppendInfoReplacement(IPdfObjectDataBase& db,
                           const std::optional<std::wstring>& replaced,
                           std::vector<Change>& changes);

// The values a packet built from the template holds of itself rather than from /Info (its
// dc:format "application/pdf"), which no field of the table shows: each a change of kind
// "property" from absent, so that the change list names every value the write added. `db`'s
// packet is the one built; the fields and the PDF/A identification are left to the snapshots.
void AppendTemplateChanges(IPdfObjectDataBase& db, std::vector<Change>& changes);

// AppendHeaderChange and AppendReadingChanges: what every rewrite of a loaded packet changes
// besides its values.
void AppendRewriteChanges(const Findings& findings, std::vector<Change>& changes);

} // namespace pdfxmp::cli
