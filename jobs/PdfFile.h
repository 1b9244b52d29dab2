// The command line's view of the qpdf adapter (libpdfxmp-qpdf): its document, targets and
// errors under the names the command line uses, and opening with the command line's hints.
#pragma once

#include "CallerWording.h"

#include <pdfxmp-qpdf/QpdfDocument.h>

#include <memory>
#include <optional>
#include <string>

namespace pdfxmp::cli {

using CliError = qpdfhost::Error;
using qpdfhost::Document;
using qpdfhost::FileMode;
using qpdfhost::kStandardStream;
using qpdfhost::OutputTarget;
using qpdfhost::PendingFile;
using qpdfhost::QpdfDatabase;
using qpdfhost::SaveOptions;

// Opens `path` ("-" for standard input) with `password`; an error for a missing password says
// how to give one.
std::unique_ptr<Document> OpenDocument(const std::string& path,
                                       const std::optional<std::string>& password);

// The documents of a run are freed as soon as they are done with, except the last file's: the
// process exits right after it, and the system takes back its memory at once, where taking
// qpdf's objects apart one by one costs about a fifth of the sync of a 2 MB file. RunCommand
// says which file is the last; Retire ends the life of each document.
void SetLastDocumentOfRun(bool last);
void Retire(std::unique_ptr<Document> document);

// Throws when `target` is the file `input` (under any name), saying in `caller`'s words how to
// rewrite the input instead.
void CheckNotInput(const std::string& input, const OutputTarget& target, Caller caller);

// Throws CliError "NAME: REASON", the name as the adapter shows it, of `kind`.
[[noreturn]] void Fail(const std::string& path,
                       const std::string& reason,
                       CliError::Kind kind = CliError::Kind::kOther);
// The message Fail throws.
std::string FileMessage(const std::string& path, const std::string& reason);

} // namespace pdfxmp::cli
