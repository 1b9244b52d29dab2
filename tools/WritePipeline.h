// The pipeline shared by the writing subcommands: open, adapt, snapshot, run the library's
// operation, snapshot again, write the changes back into the QPDF document, save, report.
#pragma once

#include "CommandLine.h"
#include "QpdfDatabase.h"
#include "ReportingHelper.h"

#include <functional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

// Runs the library on the document; returns whether it wrote a metadata stream. Findings it
// collected go to `findings`.
using MetadataOperation = std::function<bool(QpdfDatabase& db, std::vector<Finding>& findings)>;

// Processes every file of `options` with `operation` and prints the results (text or JSON).
// Returns the exit code.
int RunWriteCommand(const CommonOptions& options, const MetadataOperation& operation);

} // namespace pdfxmp::cli
