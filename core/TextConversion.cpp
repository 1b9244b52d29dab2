// Conversions between packet bytes (UTF-8) and wide text.
//
// wxMBConvStrictUTF8 rejects malformed and overlong sequences but decodes CESU-style
// surrogates (0xED 0xA0 0x80 gives U+D800), and it asserts when asked to encode a character
// outside Unicode. Both gaps are closed here so that no text produced from packet bytes can
// later make wxWidgets assert (wxStringInputStream encodes its text as UTF-8 again).
#include "core/TextConversion.h"

#include <wx/strconv.h>

namespace pdfxmp {

namespace {

constexpr wchar_t kReplacementCharacter = 0xFFFD;

// A Unicode scalar value: not a surrogate, not above U+10FFFF. With a 16-bit wchar_t the
// surrogates are halves of pairs and left to the converter.
bool IsScalarValue(wchar_t ch) {
    if constexpr (sizeof(wchar_t) < 4) {
        return true;
    }
    const auto value = static_cast<unsigned long>(ch);
    return value < 0xD800 || (value > 0xDFFF && value <= 0x10FFFF);
}

bool AllScalarValues(const std::wstring& text) {
    for (wchar_t ch : text) {
        if (!IsScalarValue(ch)) {
            return false;
        }
    }
    return true;
}

// The ASCII reading of bytes that are not UTF-8. wxString::FromAscii asserts on bytes from
// 0x80 up (and then keeps their value); mapping them to the Latin-1 character of the same
// value gives that result without the assertion, loses no byte, and shows a packet written in
// Latin-1 by mistake as the text that was meant.
wxString BytesAsLatin1(const std::string& bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
    }
    return wxString(text);
}

} // namespace

wxString PacketBytesToText(const std::string& bytes, bool* readAsLatin1) {
    if (readAsLatin1 != nullptr) {
        *readAsLatin1 = false;
    }
    if (bytes.empty()) {
        return wxString();
    }
    const wxMBConvStrictUTF8 converter;
    const std::size_t length = converter.ToWChar(nullptr, 0, bytes.data(), bytes.size());
    std::wstring text(length != wxCONV_FAILED ? length : 0, L'\0');
    if (length == wxCONV_FAILED ||
        converter.ToWChar(&text[0], length, bytes.data(), bytes.size()) == wxCONV_FAILED ||
        !AllScalarValues(text)) {
        if (readAsLatin1 != nullptr) {
            *readAsLatin1 = true;
        }
        return BytesAsLatin1(bytes);
    }
    return wxString(text);
}

std::string TextToUtf8Bytes(const wxString& text) {
    std::wstring wide = text.ToStdWstring();
    for (wchar_t& ch : wide) {
        if (!IsScalarValue(ch)) {
            ch = kReplacementCharacter;
        }
    }
    if (wide.empty()) {
        return std::string();
    }
    const wxMBConvStrictUTF8 converter;
    const std::size_t length = converter.FromWChar(nullptr, 0, wide.data(), wide.size());
    if (length == wxCONV_FAILED) {
        return std::string();
    }
    std::string bytes(length, '\0');
    converter.FromWChar(&bytes[0], length, wide.data(), wide.size());
    return bytes;
}

} // namespace pdfxmp
