// Packet bytes to text and back: strict UTF-8 with its ASCII (Latin-1) fallback.
#include "core/TextConversion.h"
#include "host/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pdfxmp::PacketBytesToText;
using pdfxmp::TextToUtf8Bytes;

// The fallback covers the whole text, not single bytes: once any sequence is invalid, every byte
// becomes the character of the same value.
TEST(APacketBytesToTextConversion, ReadsUtf8StrictlyAndFallsBackToLatin1) {
    struct Row {
        const char* name;
        std::string bytes;
        std::wstring text;
    };
    // In C3 A9 FF the first two bytes alone would be one character, but FF is never valid UTF-8,
    // so three Latin-1 characters result. Overlong forms and encoded surrogates count as invalid
    // too.
    const std::vector<Row> rows = {
        {"empty", "", L""},
        {"ASCII", "<x:xmpmeta/>", L"<x:xmpmeta/>"},
        {"two- and three-byte characters", "caf\xC3\xA9 \xE2\x82\xAC", L"caf\u00E9 \u20AC"},
        {"a four-byte character", "\xF0\x9F\x98\x80", L"\U0001F600"},
        {"a NUL is kept", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {"a lone continuation byte", "caf\xA9", L"caf\u00A9"},
        {"a truncated sequence at the end", "ab\xC3", L"ab\u00C3"},
        {"an overlong slash", "\xC0\xAF", L"\u00C0\u00AF"},
        {"an encoded surrogate", "\xED\xA0\x80", L"\u00ED\u00A0\u0080"},
        {"one bad byte makes the whole text Latin-1", "\xC3\xA9\xFF", L"\u00C3\u00A9\u00FF"},
        {"a value above U+10FFFF", "\xF4\x90\x80\x80", L"\u00F4\u0090\u0080\u0080"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Text read through the fallback cannot give its bytes back: a lone A9 is read as U+00A9
        // and written as C2 A9.
        EXPECT_EQ(PacketBytesToText(row.bytes).ToStdWstring(), row.text);
        // The loader hands bytes that pass IsValidUtf8 to the parser without this round trip:
        // they must be exactly the bytes it gives back.
        EXPECT_EQ(pdfxmp::IsValidUtf8(row.bytes),
                  TextToUtf8Bytes(PacketBytesToText(row.bytes)) == row.bytes);
    }
}

// Writing never falls back to Latin-1; each value that UTF-8 cannot carry becomes U+FFFD, the
// bytes EF BF BD.
TEST(ATextToUtf8Conversion, WritesUtf8AndReplacesWhatUtf8CannotCarry) {
    struct Row {
        const char* name;
        std::wstring text;
        std::string bytes;
    };
    // The z after 0x110000 shows that conversion goes on past a replaced value. The NUL row needs
    // explicit lengths on both sides, or both strings would stop at "a".
    const std::vector<Row> rows = {
        {"empty", L"", ""},
        {"characters of every length",
         L"a\u00E9\u20AC\U0001F600",
         "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a NUL is kept", std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
        {"a lone surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)), "\xEF\xBF\xBD"},
        {"a value above U+10FFFF",
         std::wstring(1, static_cast<wchar_t>(0x110000)) + L"z",
         "\xEF\xBF\xBDz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextToUtf8Bytes(wxString(row.text)), row.bytes);
    }
}
