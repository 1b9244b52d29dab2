// Text conversions of the command line: wide text (the library's) to UTF-8 (the terminal's and
// JSON's), and the small escapes used when a value is shown in a table row.
#pragma once

#include <string>
#include <string_view>

namespace pdfxmp::cli {

// UTF-8 of `text`; code points that are not Unicode scalar values become U+FFFD.
std::string ToUtf8(std::wstring_view text);
// `bytes` with every malformed UTF-8 sequence replaced by U+FFFD, so that file names and other
// outside bytes can be printed and put into JSON safely.
std::string SanitizeUtf8(std::string_view bytes);
// One table cell: control characters written as \n, \t, \xNN, and cut after `maxChars` code
// points with "..." appended. `cut` tells whether it was cut.
std::string ForCell(std::string_view utf8, std::size_t maxChars, bool* cut);
// Number of code points in valid UTF-8 (the width a terminal gives it, near enough).
std::size_t DisplayWidth(std::string_view utf8);

} // namespace pdfxmp::cli
