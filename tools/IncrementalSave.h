// Saving a document as its input's bytes plus an incremental update: into a new file (-o), or
// appended to the input itself (--in-place), which is then never rewritten.
#pragma once

#include "PdfFile.h"

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace pdfxmp::cli {

// The write(2) an append goes through; tests pass one that fails part way.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t length)>;

// Writes `update` after the input's bytes. With `inPlace` it is appended to `target` (the input),
// else `target` is a new file holding a copy of `input` and the update. Returns false, with
// `reason`, when the file cannot take an update; nothing is written then. Throws CliError when
// writing fails (an in-place file is then as it was).
bool SaveIncrementally(QPDF& qpdf,
                       const std::set<QPDFObjGen>& changed,
                       const std::string& input,
                       const std::string& target,
                       bool inPlace,
                       const SaveOptions& options,
                       std::string& reason);

// Appends `update` to `path`, whose length must still be `expectedLength`, and syncs it to disk.
// On any failure the file is truncated back to `expectedLength` and CliError is thrown.
// Interrupting signals wait until the append is complete or undone.
void AppendUpdate(const std::string& path,
                  std::uint64_t expectedLength,
                  const std::string& update,
                  const WriteFunction& write = ::write);

} // namespace pdfxmp::cli
