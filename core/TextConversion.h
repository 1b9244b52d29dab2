// Conversions between packet bytes (UTF-8) and wide text.
//
// Both directions are total: every byte string gives a text and every text gives bytes, so
// packet bytes from a damaged document can always be shown in a report or handed to the XML
// parser. Neither conversion asserts, throws or stops at a NUL.
#pragma once

#include <wx/string.h>

#include <string>

namespace pdfxmp {

// The bytes as text with wxWidgets' strict UTF-8 converter. Bytes that are not valid UTF-8
// (including encoded surrogates, which the converter lets through) are taken as ASCII instead,
// each byte from 0x80 up standing for the Latin-1 character of the same value. NUL bytes are
// kept as U+0000 characters.
// `readAsLatin1` (may be null) tells whether that fallback was taken.
wxString PacketBytesToText(const std::string& bytes, bool* readAsLatin1 = nullptr);
// The text as UTF-8 bytes. Characters that no UTF-8 can carry (lone surrogates, values above
// U+10FFFF) are written as U+FFFD. U+0000 is kept as a NUL byte.
std::string TextToUtf8Bytes(const wxString& text);

// The file encoding a parsed packet is given when its bytes were not UTF-8 and were read as
// Latin-1: its non-ASCII text may not be what the writer meant. (Serialisation always writes
// UTF-8, whatever a document's file encoding says.)
inline constexpr const wchar_t* kLatin1Reading = L"ISO-8859-1";

} // namespace pdfxmp
