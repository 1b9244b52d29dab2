// Opening a PDF with libqpdf: from a path, from standard input ("-") or from anything else that
// cannot seek (a FIFO, /dev/stdin), which is read into memory first.
//
// Every failure is a CliError whose text is one line naming the file and the reason. qpdf's own
// warnings are never printed by qpdf: they are collected and handed back as lines.
#pragma once

#include "QpdfDatabase.h"

#include <qpdf/QPDF.hh>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pdfxmp::cli {

class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name that stands for standard input and output on the command line.
inline constexpr const char* kStandardStream = "-";

// An open document and the library's view of it. Not movable: the database refers to the QPDF
// object, and qpdf reads a file taken from a stream in place from `bytes`.
struct Document {
    std::string path;  // as given on the command line
    std::string shown; // for messages: the path made printable, or "standard input"
    std::string bytes; // the whole file, when it was read from a stream
    QPDF qpdf;
    std::unique_ptr<QpdfDatabase> db;
    std::vector<std::string> warnings;
};

// Opens `path` ("-" for standard input) with `password` (none: the empty user password).
// A damaged file that qpdf recovers is opened, and the recovery is described in `warnings`.
std::unique_ptr<Document> OpenDocument(const std::string& path,
                                       const std::optional<std::string>& password);

// Moves qpdf's collected warnings into the document's warnings, as one summary line per batch.
void CollectWarnings(Document& document);

// `path` for messages: "standard input" for "-", else the path with malformed UTF-8 replaced.
std::string ShownName(const std::string& path);

// Throws "NAME: REASON".
[[noreturn]] void Fail(const std::string& path, const std::string& reason);

} // namespace pdfxmp::cli
