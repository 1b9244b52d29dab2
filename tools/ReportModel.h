// What happened to one file, apart from how it is shown: the model the text and JSON renderings
// read. A command fills the parts it has; a part it does not have stays empty (no value).
#pragma once

#include "FieldSnapshot.h"
#include "ReportingHelper.h"

#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

// One value that an operation changed.
struct Change {
    const FieldDefinition* field = nullptr; // null for the PDF/A identification
    bool inInfo = false;                    // the /Info side, else the XMP side
    std::optional<std::wstring> before;
    std::optional<std::wstring> after;
};

std::vector<Change> DiffSnapshots(const Snapshot& before, const Snapshot& after);

// "absent", "unusable", "not understood" or "parsed".
const char* PacketStateName(PacketState state);

struct FileReport {
    std::string input;                 // as named on the command line
    std::optional<std::string> output; // a writing command's target, as named
    std::optional<PacketState> packet;
    std::optional<Snapshot> fields;
    std::vector<Finding> findings;
    std::optional<std::vector<Change>> changes; // a writing command's changes
    std::vector<std::string> warnings;
    std::optional<std::string> error; // the file could not be processed
    int exitCode = 0;
};

// True when a finding of severity 2 was made.
bool HasErrors(const std::vector<Finding>& findings);

} // namespace pdfxmp::cli
