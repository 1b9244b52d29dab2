// The report model: telling what an operation changed.
#include "ReportModel.h"

#include <cctype>

namespace pdfxmp::cli {

// Pairs rows by index and takes the field from the older row, so both snapshots must list the same
// fields in the same order; a row past the shorter list is not compared.
std::vector<Change> DiffSnapshots(const Snapshot& before, const Snapshot& after) {
    std::vector<Change> changes;
    for (std::size_t i = 0; i < before.rows.size() && i < after.rows.size(); ++i) {
        const FieldRow& was = before.rows[i];
        const FieldRow& now = after.rows[i];
        // A field without an /Info key is compared on its XMP side only; one with a key can yield
        // two changes, /Info first.
        if (was.field->infoKey != nullptr && was.info != now.info) {
            changes.push_back(Change{was.field, true, was.info, now.info});
        }
        if (was.xmp != now.xmp) {
            changes.push_back(Change{was.field, false, was.xmp, now.xmp});
        }
    }
    if (before.pdfa != after.pdfa) {
        // An empty identification becomes no value, so one gained from nothing has no `before` and
        // one lost has no `after`.
        auto label = [](const std::wstring& pdfa) {
            return pdfa.empty() ? std::optional<std::wstring>() : std::optional<std::wstring>(pdfa);
        };
        changes.push_back(Change{nullptr, false, label(before.pdfa), label(after.pdfa)});
    }
    return changes;
}

const char* PacketStateName(PacketState state) {
    switch (state) {
    case PacketState::kAbsent:
        return "absent";
    case PacketState::kUnusable:
        return "unusable";
    case PacketState::kLoaded:
        return "not understood";
    case PacketState::kParsed:
        return "parsed";
    }
    // Reached only by a value outside the enumerators.
    return "absent";
}

bool HasErrors(const Findings& findings) {
    for (const Finding& finding : findings) {
        if (finding.severity >= 2) {
            return true;
        }
    }
    return false;
}

// "PDF/A-2B" for the mode "2b", "PDF/A-4" for the mode "4" (a level without a letter).
std::string VerdictModeTitle(const Verdict& verdict) {
    std::string mode = "PDF/A-" + verdict.mode.substr(0, 1);
    if (verdict.mode.size() > 1) {
        // The cast keeps a negative char out of toupper, where it would be undefined.
        mode += static_cast<char>(std::toupper(static_cast<unsigned char>(verdict.mode.back())));
    }
    return mode;
}

} // namespace pdfxmp::cli
