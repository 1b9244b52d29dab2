// Conversion between PDF text strings and wide text.
#include <pdfxmp/UnicodeHelper.h>

// Not built yet: a byte-for-byte stand-in until the PDFDocEncoding and UTF-16 conversions land.
std::wstring UnicodeHelper::pdfStringToUnicode(const std::string& bytes) {
    std::wstring text;
    for (unsigned char c : bytes) {
        text += static_cast<wchar_t>(c);
    }
    return text;
}

std::string UnicodeHelper::unicodeStringToAnsiString(const std::wstring& text) {
    std::string bytes;
    for (wchar_t c : text) {
        bytes += static_cast<char>(c);
    }
    return bytes;
}

std::string UnicodeHelper::unicodeStringToPdfUnicodeString(const std::wstring& text) {
    std::string bytes = "\xFE\xFF";
    for (wchar_t c : text) {
        bytes += static_cast<char>((c >> 8) & 0xFF);
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}
