// Text conversions over the library's strict UTF-8 code, and the display rules of a value.
#include "Text.h"

#include "host/Utf8.h"

#include <cstdio>

namespace pdfxmp::cli {

namespace {

constexpr wchar_t kVisibleSpace = 0x2423;

struct Range {
    char32_t first;
    char32_t last;
};

// East Asian Wide and Fullwidth blocks (Unicode's EastAsianWidth W and F), near enough for a
// table: Hangul Jamo, CJK, Hiragana, Katakana, Hangul syllables, compatibility forms, full-width
// forms, emoji, and the supplementary ideograph planes.
constexpr Range kWide[] = {
    {0x1100, 0x115F},
    {0x231A, 0x231B},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

// Combining marks and zero-width characters.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F},
    {0x200B, 0x200F},
    {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},
};

template <std::size_t N> bool InRanges(const Range (&ranges)[N], char32_t c) {
    for (const Range& range : ranges) {
        if (c >= range.first && c <= range.last) {
            return true;
        }
    }
    return false;
}

std::size_t CharWidth(wchar_t c) {
    auto code = static_cast<char32_t>(c);
    if (InRanges(kZeroWidth, code)) {
        return 0;
    }
    return InRanges(kWide, code) ? 2 : 1;
}

// The byte order mark is invisible too: shown escaped, a value holding one can be told apart.
bool IsControl(wchar_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFEFF;
}

std::wstring Escaped(wchar_t c) {
    switch (c) {
    case L'\n':
        return L"\\n";
    case L'\r':
        return L"\\r";
    case L'\t':
        return L"\\t";
    default:
        break;
    }
    wchar_t escaped[8];
    std::swprintf(escaped, 8, c < 0x80 ? L"\\x%02X" : L"\\u%04X", static_cast<unsigned>(c));
    return escaped;
}

} // namespace

std::string ToUtf8(std::wstring_view text) {
    return EncodeUtf8(std::wstring(text));
}

std::string SanitizeUtf8(std::string_view bytes) {
    return EncodeUtf8(DecodeUtf8(std::string(bytes)));
}

std::string ShowValue(std::string_view utf8, std::size_t maxWidth, bool* cut) {
    std::wstring text = DecodeUtf8(std::string(utf8));
    std::size_t lead = text.find_first_not_of(L' ');
    std::size_t trail = text.find_last_not_of(L' ');
    std::wstring out;
    std::size_t width = 0;
    if (cut != nullptr) {
        *cut = false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool edgeSpace = text[i] == L' ' && (lead == std::wstring::npos || i < lead || i > trail);
        std::wstring piece = edgeSpace            ? std::wstring(1, kVisibleSpace)
                             : IsControl(text[i]) ? Escaped(text[i])
                                                  : std::wstring(1, text[i]);
        std::size_t pieceWidth = piece.size() == 1 ? CharWidth(piece[0]) : piece.size();
        if (maxWidth != 0 && width + pieceWidth > maxWidth) {
            out += L"...";
            if (cut != nullptr) {
                *cut = true;
            }
            break;
        }
        out += piece;
        width += pieceWidth;
    }
    return EncodeUtf8(out);
}

std::string EscapeControls(std::string_view utf8) {
    std::wstring text = DecodeUtf8(std::string(utf8));
    std::wstring out;
    for (wchar_t c : text) {
        out += IsControl(c) ? Escaped(c) : std::wstring(1, c);
    }
    return EncodeUtf8(out);
}

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (wchar_t c : DecodeUtf8(std::string(utf8))) {
        width += CharWidth(c);
    }
    return width;
}

} // namespace pdfxmp::cli
