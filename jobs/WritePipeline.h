// The writing commands' pipeline: resolve the target, open, refuse a signed file, snapshot, run
// the command, snapshot again, store the changes into the QPDF document, write it.
#pragma once

#include "JobOptions.h"
#include "Jobs.h"
#include "PdfFile.h"
#include "ReportModel.h"

#include <optional>
#include <string>

namespace pdfxmp::cli {

// Runs the writing `command` on `input` and fills `report`. Throws CliError when the file
// cannot be read, the command writes nothing, or the result cannot be written.
void ProcessWriting(const JobRow& command,
                    const std::string& input,
                    const JobOptions& options,
                    FileReport& report);

// The steps of ProcessWriting, for a caller that opens the document and writes it itself (the
// job API): runs the writing `command` on the open `document` and fills `report` with what
// changed. Returns whether nothing needs writing (the file is in step), or no value when the
// job left the file alone (a packet that cannot be read; report.leftAlone says why). Throws
// CliError when the library wrote no metadata.
std::optional<bool> RunWritingJob(const JobRow& command,
                                  Document& document,
                                  const JobOptions& options,
                                  FileReport& report);

// Where the result for `input` goes: -o OUT (options.output), or the input itself in place.
// Throws CliError for a target that cannot be used.
OutputTarget WritingTarget(const std::string& input, const JobOptions& options);

// Writes what RunWritingJob left to `target` (a copy of the input when `unchanged`), as
// ProcessWriting does; the command's check of the written file is the caller's.
void WriteJobResult(Document& document,
                    const OutputTarget& target,
                    const JobOptions& options,
                    bool unchanged,
                    FileReport& report);

} // namespace pdfxmp::cli
