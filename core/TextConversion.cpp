// Conversions between packet bytes (UTF-8) and wide text.
#include "core/TextConversion.h"

namespace pdfxmp {

// Not built yet: a plain conversion until the strict converter with its fallback lands.
wxString PacketBytesToText(const std::string& bytes) {
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

std::string TextToUtf8Bytes(const wxString& text) {
    return std::string(text.utf8_str());
}

} // namespace pdfxmp
