// Strict UTF-8 conversion between narrow bytes and wide text (one code point per wchar_t, as on
// every platform this library is built for). Used for PDF 2.0 text strings and for file paths.
#pragma once

#include <cstdint>
#include <string>

namespace pdfxmp {

// The Unicode replacement character, given for every malformed sequence.
inline constexpr wchar_t kReplacementChar = 0xFFFD;

// Decodes UTF-8. Each byte of an ill-formed sequence (a stray continuation byte, a truncated or
// overlong sequence, an encoded surrogate, a value above U+10FFFF) becomes U+FFFD, and decoding
// goes on with the next byte. `valid`, when given, is set to false if any sequence was ill-formed.
std::wstring DecodeUtf8(const std::string& bytes, bool* valid = nullptr);

// True when `bytes` are well-formed UTF-8 throughout (by the rules DecodeUtf8 applies).
bool IsValidUtf8(const std::string& bytes);

// Appends the UTF-8 form of the code point `cp`, which must be a Unicode scalar value.
void AppendUtf8(std::uint32_t cp, std::string& out);

// Encodes wide text as UTF-8. A surrogate code point or a value above U+10FFFF cannot be encoded:
// it is written as U+FFFD and `valid`, when given, is set to false.
std::string EncodeUtf8(const std::wstring& text, bool* valid = nullptr);

} // namespace pdfxmp
