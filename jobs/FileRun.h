// One file through its job, as the command line runs each file it is given.
#pragma once

#include "JobOptions.h"
#include "Jobs.h"
#include "ReportModel.h"

#include <string>

namespace pdfxmp::cli {

// Runs `command` on the file `input`: a writing job through the write pipeline (ProcessWriting),
// revert on the file's bytes, any other on the document opened. The report holds the file's exit
// status, and its error when it could not be processed; nothing is thrown for a file.
FileReport ProcessFile(const JobRow& command, const std::string& input, const JobOptions& options);

} // namespace pdfxmp::cli
