// Rendering of results: the field table, findings, changes; as text for a terminal (coloured
// only when it is one and NO_COLOR is not set) or as JSON.
#pragma once

#include "FieldSnapshot.h"
#include "Json.h"
#include "ReportingHelper.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

// ANSI colours, or nothing.
struct Style {
    bool color = false;
    const char* Red() const {
        return color ? "\033[31m" : "";
    }
    const char* Yellow() const {
        return color ? "\033[33m" : "";
    }
    const char* Bold() const {
        return color ? "\033[1m" : "";
    }
    const char* Dim() const {
        return color ? "\033[2m" : "";
    }
    const char* Reset() const {
        return color ? "\033[0m" : "";
    }
};

// Colour when `stream` is a terminal and NO_COLOR is unset or empty.
Style StyleFor(std::FILE* stream);

// One line per finding: "  error: <sentence>".
void PrintFindings(std::string& out, const std::vector<Finding>& findings, const Style& style);
void WriteFindingsJson(JsonWriter& json, const std::vector<Finding>& findings);

// The /Info and XMP values side by side; rows named by a /Info–XMP finding are marked "!".
// `packet` says what became of the packet.
void PrintFieldTable(std::string& out,
                     const Snapshot& snapshot,
                     const std::vector<Finding>& findings,
                     const char* packet,
                     const Style& style);
void WriteFieldsJson(JsonWriter& json,
                     const Snapshot& snapshot,
                     const std::vector<Finding>& findings);
void WritePdfaJson(JsonWriter& json, const Snapshot& snapshot);

// One value that an operation changed.
struct Change {
    const FieldDefinition* field = nullptr; // null for the PDF/A identification
    bool inInfo = false;                    // the /Info side, else the XMP side
    std::optional<std::wstring> before;
    std::optional<std::wstring> after;
};

std::vector<Change> DiffSnapshots(const Snapshot& before, const Snapshot& after);
void PrintChanges(std::string& out, const std::vector<Change>& changes, const Style& style);
void WriteChangesJson(JsonWriter& json, const std::vector<Change>& changes);

// "pdfxmp: error: ..." and "pdfxmp: warning: ..." on standard error.
void PrintError(const std::string& message);
void PrintWarning(const std::string& message);

// Writes `text` to the report stream: standard output, or standard error while the document
// itself goes to standard output.
void Emit(const std::string& text);
void SetReportStream(std::FILE* stream);
std::FILE* ReportStream();

} // namespace pdfxmp::cli
