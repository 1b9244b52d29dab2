// What happened to one file, apart from how it is shown: the model the text and JSON renderings
// read. A command fills the parts it has; a part it does not have stays empty (no value).
#pragma once

#include "FieldSnapshot.h"
#include "PacketChanges.h"
#include "ReportingHelper.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

// One value that an operation changed.
struct Change {
    Change() = default;
    Change(const FieldDefinition* field_,
           bool inInfo_,
           std::optional<std::wstring> before_,
           std::optional<std::wstring> after_,
           const char* kind_ = nullptr,
           std::string name_ = std::string())
        : field(field_), inInfo(inInfo_), before(std::move(before_)), after(std::move(after_)),
          kind(kind_), name(std::move(name_)) {
    }

    // Null for the PDF/A identification, and for a change `kind` names.
    const FieldDefinition* field = nullptr;
    bool inInfo = false; // the /Info side, else the XMP side
    std::optional<std::wstring> before;
    std::optional<std::wstring> after;
    // With no field: "property" (another XMP property, `name` its qualified name), "packet"
    // (the xpacket wrapper, `name` the part of it) or "dictionary" (an /Info that was no
    // dictionary and was replaced by one, `name` "Info"); null for the PDF/A identification.
    const char* kind = nullptr;
    std::string name;
};

std::vector<Change> DiffSnapshots(const Snapshot& before, const Snapshot& after);

// "absent", "unusable", "not understood" or "parsed".
const char* PacketStateName(PacketState state);

// The outcome of a validation.
struct Verdict {
    std::string mode;                  // "2b"
    const char* modeSource = "";       // "option", "file" or "default"
    bool passed = false;               // no finding of severity 2 remains
    std::optional<std::string> reason; // why it failed without a finding (no packet)
};

// "PDF/A-2B" for the verdict's mode.
std::string VerdictModeTitle(const Verdict& verdict);

// A property read or written by name.
struct PropertyValue {
    std::string name;
    // A simple value, UTF-8 (dates as PDF dates).
    std::optional<std::string> value;
    // A list, a language alternative or a structure: its form and every item. A property with
    // neither a value nor a form is absent.
    std::optional<ePropertyForm> form;
    std::vector<PropertyItem> items;
    bool Present() const {
        return value || form;
    }
};

// A packet of an object of the document (a page's, an image's): where it is and what it gave.
struct ObjectPacketEntry {
    std::string object; // "page 3, image Im1", or "object 12 0"
    std::string stream; // the metadata stream's object: "33 0"
    PacketState packet = PacketState::kAbsent;
};

// revert: the bytes kept (the file as it was before the update) and those removed.
struct Reverted {
    std::uint64_t keptBytes = 0;
    std::uint64_t removedBytes = 0;
};

struct FileReport {
    std::string input;                 // as named on the command line
    std::optional<std::string> output; // a writing command's target, as named
    std::optional<PacketState> packet;
    std::optional<Snapshot> fields;
    Findings findings;
    std::optional<std::vector<Change>> changes; // a writing command's changes
    // fix: every value of the packet that the run removed, added or changed.
    std::optional<std::vector<PacketChange>> packetChanges;
    // The file is to be written even though no value changed (fix: an error was found, which a
    // packet written again may mend, as a damaged wrapper).
    bool rewrite = false;
    // A writing command found nothing to reconcile: the file is in step and was not rewritten
    // (with -o the output is a copy of the input's bytes).
    bool inStep = false;
    // Why the file was left as it is (an XMP packet that cannot be read); nothing is written.
    std::optional<std::string> leftAlone;
    // A packet that could not be read was replaced: what was lost with it.
    std::optional<std::string> droppedPacket;
    // Something is left out of step, or would change under --check: exit status 1.
    bool unresolved = false;
    std::vector<std::string> warnings;
    std::optional<std::string> error; // the file could not be processed
    int exitCode = 0;
    // validate and fix: the verdict (for fix, of the written file) and what remains in it.
    std::optional<Verdict> verdict;
    std::optional<Findings> remaining;
    // show --raw: the packet as stored (no value: not asked for).
    std::optional<std::string> raw;
    // get and set: the properties named, with their values; show --all: every property.
    std::optional<std::vector<PropertyValue>> properties;
    // show --all: the packets of the document's objects.
    std::optional<std::vector<ObjectPacketEntry>> objectPackets;
    std::optional<Reverted> reverted;
};

// True when a finding of severity 2 was made.
bool HasErrors(const Findings& findings);

} // namespace pdfxmp::cli
