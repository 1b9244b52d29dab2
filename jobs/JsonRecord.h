// A file's record in the JSON outputs: the members of its object, written from the report
// model. The command line's --json and JSON Lines and the job layer's results share it, so that
// every front end emits the same keys. docs/pdfxmp-output.schema.json describes it; the format
// goes up whenever a member changes meaning or goes away (adding a member keeps it).
#pragma once

#include "Json.h"
#include "ReportModel.h"

namespace pdfxmp::cli {

inline constexpr int kJsonFormat = 2;

// The members of one file's object (between its braces).
void WriteFileMembers(JsonWriter& json, const FileReport& report);

} // namespace pdfxmp::cli
