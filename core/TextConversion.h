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
wxString PacketBytesToText(const std::string& bytes);
// The text as UTF-8 bytes. Characters that no UTF-8 can carry (lone surrogates, values above
// U+10FFFF) are written as U+FFFD. U+0000 is kept as a NUL byte.
std::string TextToUtf8Bytes(const wxString& text);

} // namespace pdfxmp
