// PDF text strings to wide text and back: PDFDocEncoding, UTF-16BE and UTF-8 forms.
#include <pdfxmp/UnicodeHelper.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeRow {
    const char* name;
    // Rows with zero bytes pass an explicit length, as a plain literal would end at the first
    // zero. Literals are split where a hex escape would otherwise swallow a following letter such
    // as A.
    std::string bytes;
    std::wstring text;
};

// clang-format off
const DecodeRow kDecodeRows[] = {
    {"plain ASCII", "Report 2011", L"Report 2011"},
    {"tab, line feed and carriage return", "a\tb\nc\rd", L"a\tb\nc\rd"},
    {"accents 0x18 to 0x1F", "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F",
     L"\u02D8\u02C7\u02C6\u02D9\u02DD\u02DB\u02DA\u02DC"},
    {"bullet, dagger, ellipsis, dashes", "\x80\x81\x82\x83\x84\x85",
     L"\u2022\u2020\u2021\u2026\u2014\u2013"},
    {"florin to quote marks", "\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91",
     L"\u0192\u2044\u2039\u203A\u2212\u2030\u201E\u201C\u201D\u2018\u2019\u201A"},
    {"trademark, ligatures and Latin letters", "\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E",
     L"\u2122\uFB01\uFB02\u0141\u0152\u0160\u0178\u017D\u0131\u0142\u0153\u0161\u017E"},
    {"euro sign at 0xA0", "\xA0", L"\u20AC"},
    {"Latin-1 range", "\xA1\xAC\xAE\xE9\xFF", L"\u00A1\u00AC\u00AE\u00E9\u00FF"},
    {"undefined codes 0x7F, 0x9F, 0xAD", "a\x7F" "b\x9F" "c\xAD", L"a\uFFFDb\uFFFDc\uFFFD"},
    {"undefined control codes", std::string("\x00\x01\x0B\x17", 4), L"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"empty", "", L""},
    {"UTF-16 byte order mark alone", "\xFE\xFF", L""},
    {"UTF-16 text", std::string("\xFE\xFF\x00T\x00\xE9\x20\xAC", 8), L"T\u00E9\u20AC"},
    {"UTF-16 surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), L"\U0001F600"},
    {"UTF-16 odd byte count", std::string("\xFE\xFF\x00" "A\x00", 5), L"A\uFFFD"},
    {"UTF-16 high surrogate at the end", std::string("\xFE\xFF\x00" "A\xD8\x3D", 6), L"A\uFFFD"},
    {"UTF-16 high surrogate before a letter", std::string("\xFE\xFF\xD8\x3D\x00" "A", 6), L"\uFFFDA"},
    {"UTF-16LE text, as some Windows producers write it", std::string("\xFF\xFE" "T\x00\xE9\x00\xAC\x20", 8),
     L"T\u00E9\u20AC"},
    {"UTF-16LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), L"\U0001F600"},
    {"UTF-16 lone low surrogate", std::string("\xFE\xFF\xDE\x00\x00" "A", 6), L"\uFFFDA"},
    {"UTF-16 language mark dropped",
     std::string("\xFE\xFF\x00\x1B\x00" "e\x00" "n\x00\x1B\x00" "H\x00" "i", 14), L"Hi"},
    {"UTF-16 language and country mark dropped",
     std::string("\xFE\xFF\x00\x1B\x00" "e\x00" "n\x00" "U\x00" "S\x00\x1B\x00" "H", 16), L"H"},
    // The standard form: the codes as single bytes, two letters to a code unit.
    {"UTF-16 language escape in bytes dropped",
     std::string("\xFE\xFF\x00\x1B" "en" "\x00\x1B\x00" "H\x00" "i", 12), L"Hi"},
    {"UTF-16 language and country escape in bytes dropped",
     std::string("\xFE\xFF\x00" "A\x00\x1B" "enUS" "\x00\x1B\x00" "B", 14), L"AB"},
    {"UTF-16 escape holding a character that is no letter stays",
     std::string("\xFE\xFF\x00\x1B" "e1" "\x00\x1B", 8), L"\x1B\u6531\x1B"},
    {"UTF-8 text behind its byte order mark", "\xEF\xBB\xBF" "caf\xC3\xA9 \xF0\x9F\x98\x80",
     L"caf\u00E9 \U0001F600"},
    {"UTF-8 ill-formed sequences", "\xEF\xBB\xBF" "a\xC3" "b\xED\xA0\x80",
     L"a\uFFFDb\uFFFD\uFFFD\uFFFD"},
};
// clang-format on

struct EncodeRow {
    const char* name;
    std::wstring text;
    // Holds either PDFDocEncoding bytes or, when those cannot carry the text, UTF-16BE behind the
    // mark FE FF.
    std::string ansi;
};

// clang-format off
const EncodeRow kEncodeRows[] = {
    {"ASCII stays as it is", L"Plain title", "Plain title"},
    {"PDFDocEncoding specials", L"\u2022\u2014\u20AC\u0152\u02DC\u00E9",
     "\x80\x84\xA0\x96\x1F\xE9"},
    {"empty text", L"", ""},
    {"character outside PDFDocEncoding gives the Unicode form", L"A\u4E2D",
     std::string("\xFE\xFF\x00" "A\x4E\x2D", 6)},
    {"no-break space is not in PDFDocEncoding", L"\u00A0",
     std::string("\xFE\xFF\x00\xA0", 4)},
    {"control character gives the Unicode form", L"a\u0001",
     std::string("\xFE\xFF\x00" "a\x00\x01", 6)},
    {"text that would read as a UTF-16 byte order mark", L"\u00FE\u00FFx",
     std::string("\xFE\xFF\x00\xFE\x00\xFF\x00" "x", 8)},
    {"text that would read as a UTF-16LE byte order mark", L"\u00FF\u00FEx",
     std::string("\xFE\xFF\x00\xFF\x00\xFE\x00" "x", 8)},
    {"text that would read as a UTF-8 byte order mark", L"\u00EF\u00BB\u00BF",
     std::string("\xFE\xFF\x00\xEF\x00\xBB\x00\xBF", 8)},
};
// clang-format on

} // namespace

// Decoding has no failure result: undefined codes and damaged sequences become U+FFFD in the text,
// and the rest is still read.
TEST(APdfTextString, DecodesEachEncodingForm) {
    for (const auto& row : kDecodeRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UnicodeHelper::pdfStringToUnicode(row.bytes), row.text);
    }
}

// PDFDocEncoding is preferred, but fitting characters are not enough. U+00FE U+00FF would become
// the bytes FE FF, which a reader takes for a UTF-16 mark, so such text is written in the Unicode
// form as well.
TEST(APdfTextString, EncodesAsPdfDocEncodingUnlessACharacterWouldBeLost) {
    for (const auto& row : kEncodeRows) {
        SCOPED_TRACE(row.name);
        std::string bytes = UnicodeHelper::unicodeStringToAnsiString(row.text);
        EXPECT_EQ(bytes, row.ansi);
        // Decoding the result must return the original text, whichever form was chosen.
        EXPECT_EQ(UnicodeHelper::pdfStringToUnicode(bytes), row.text);
    }
}

TEST(APdfTextString, RoundTripsEveryDefinedPdfDocEncodingByte) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        // Built with a count so that code 0 gives a string of one byte, not an empty one.
        std::string byte(1, static_cast<char>(code));
        std::wstring text = UnicodeHelper::pdfStringToUnicode(byte);
        // An assertion that stops the test, since text[0] is read next. It also states that one
        // byte gives exactly one character, defined or not.
        ASSERT_EQ(text.size(), 1u);
        // Undefined codes share U+FFFD, so the original byte cannot be recovered from it and the
        // way back is skipped.
        if (text[0] != 0xFFFD) {
            EXPECT_EQ(UnicodeHelper::unicodeStringToAnsiString(text), byte);
        }
    }
}

TEST(APdfTextString, WritesTheUnicodeFormWithSurrogatePairs) {
    // Even empty text gets the byte order mark, so the result is two bytes and not an empty
    // string.
    EXPECT_EQ(UnicodeHelper::unicodeStringToPdfUnicodeString(L""), "\xFE\xFF");
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00. With the mark, two plain characters and this pair, that makes ten bytes.
    EXPECT_EQ(UnicodeHelper::unicodeStringToPdfUnicodeString(L"A\u20AC\U0001F600"),
              std::string("\xFE\xFF\x00"
                          "A\x20\xAC\xD8\x3D\xDE\x00",
                          10));
    // A lone surrogate or a value beyond Unicode cannot be written as UTF-16.
    std::wstring bad = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)};
    // Both bad values become U+FFFD, written FF FD, and the letter before them is kept. Two bytes
    // for the mark and two for each of the three characters make eight.
    EXPECT_EQ(UnicodeHelper::unicodeStringToPdfUnicodeString(bad),
              std::string("\xFE\xFF\x00"
                          "a\xFF\xFD\xFF\xFD",
                          8));
}
