// The adapter's error lines: "NAME: REASON", the name made printable.
#pragma once

#include <pdfxmp-qpdf/QpdfDocument.h>

#include <string>
#include <string_view>

namespace pdfxmp::qpdfhost {

// `bytes` with every malformed UTF-8 sequence replaced by U+FFFD.
std::string Printable(std::string_view bytes);
// "standard input" for "-", else the path made printable.
std::string ShownName(const std::string& path);
// Throws Error "NAME: REASON".
[[noreturn]] void
Fail(const std::string& path, const std::string& reason, Error::Kind kind = Error::Kind::kOther);

} // namespace pdfxmp::qpdfhost
