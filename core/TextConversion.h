// Conversions between packet bytes (UTF-8) and wide text.
#pragma once

#include <wx/string.h>

#include <string>

namespace pdfxmp {

// The bytes as text with wxWidgets' strict UTF-8 converter; bytes that are not valid UTF-8
// are taken as ASCII instead.
wxString PacketBytesToText(const std::string& bytes);
// The text as UTF-8 bytes.
std::string TextToUtf8Bytes(const wxString& text);

} // namespace pdfxmp
