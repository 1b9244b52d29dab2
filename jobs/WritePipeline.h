// The writing commands' pipeline: resolve the target, open, refuse a signed file, snapshot, run
// the command, snapshot again, store the changes into the QPDF document, write it.
#pragma once

#include "JobOptions.h"
#include "Jobs.h"
#include "ReportModel.h"

#include <string>

namespace pdfxmp::cli {

// Runs the writing `command` on `input` and fills `report`. Throws CliError when the file
// cannot be read, the command writes nothing, or the result cannot be written.
void ProcessWriting(const JobRow& command,
                    const std::string& input,
                    const JobOptions& options,
                    FileReport& report);

} // namespace pdfxmp::cli
