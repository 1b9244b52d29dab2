// Narrow-text trimming and splitting, used by the packet checks and the date conversions.
#pragma once

#include <string>
#include <vector>

namespace pdfxmp {

// Removes leading and trailing blanks: bytes whose value, read as a signed 8-bit number, is 32
// or less (control characters, the space, and every byte from 0x80 up).
void TrimBlanks(std::string& text);

// Cuts `input` at the first character of `delimiters` that occurs in it, and from then on only
// at that same character. A cut at offset 0 yields nothing; any later cut yields the piece
// before it, even when empty; a non-empty rest is the last piece. `used` receives the
// delimiter met, or stays empty.
void SplitAtFirstDelimiter(std::vector<std::string>& pieces,
                           std::string& used,
                           const std::string& input,
                           const char* delimiters);

} // namespace pdfxmp
