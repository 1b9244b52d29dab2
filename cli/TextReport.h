// The text rendering of a file's report, for a terminal or a log: a header line naming the file
// (and its output), then what the command has: the field table, the findings, the changes.
#pragma once

#include "ReportModel.h"
#include "Terminal.h"

#include <string>

namespace pdfxmp::cli {

std::string RenderText(const FileReport& report, const Style& style);
// One line: the file, its verdict and the number of errors and warnings (for several files).
std::string RenderVerdictLine(const FileReport& report, const Style& style);
// What -q prints of a file: its findings of severity 2 and, when it fails, its verdict, under
// the file's name; empty when there are none.
std::string RenderQuiet(const FileReport& report, const Style& style);

// How every absent value is shown: an absent /Info key, XMP property or PDF/A identification.
inline constexpr const char* kAbsentText = "(absent)";

} // namespace pdfxmp::cli
