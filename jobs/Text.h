// Text conversions of the command line: wide text (the library's) to UTF-8 (the terminal's and
// JSON's), and how a value is shown in a line of text.
#pragma once

#include <string>
#include <string_view>

namespace pdfxmp::cli {

// UTF-8 of `text`; code points that are not Unicode scalar values become U+FFFD.
std::string ToUtf8(std::wstring_view text);
// `bytes` with every malformed UTF-8 sequence replaced by U+FFFD, so that file names and other
// outside bytes can be printed and put into JSON safely.
std::string SanitizeUtf8(std::string_view bytes);

// A value as a line of text shows it: control characters written as \n, \r, \t or \xNN (C1
// controls as \u0085 and the like), leading and trailing spaces as U+2423 OPEN BOX, malformed
// UTF-8 as U+FFFD; cut to `maxWidth` columns with "..." appended (0: never cut). `cut`, when
// given, tells whether it was cut.
std::string ShowValue(std::string_view utf8, std::size_t maxWidth, bool* cut);
// Control characters escaped as ShowValue does; spaces and width left alone. For sentences
// that carry values.
std::string EscapeControls(std::string_view utf8);

// The columns a terminal gives valid UTF-8: two for East Asian wide and full-width characters,
// none for combining marks, one for the rest.
std::size_t DisplayWidth(std::string_view utf8);

} // namespace pdfxmp::cli
