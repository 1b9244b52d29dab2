// Text conversion and JSON output: what reaches a terminal or a JSON reader is valid UTF-8 and
// correctly escaped, whatever the PDF held.
#include "FieldSnapshot.h"
#include "Json.h"
#include "JsonAccess.h"
#include "Text.h"
#include "TextReport.h"

#include <qpdf/JSON.hh>

#include <gtest/gtest.h>

using namespace pdfxmp::cli;

// Checks how text is converted, measured, escaped and written, from single strings up to a nested
// JSON document and a rendered report. The string tests walk a table of inputs and expected bytes,
// with SCOPED_TRACE telling which row failed. Input that is no valid character must come out as
// U+FFFD, the bytes EF BF BD, in ToUtf8, SanitizeUtf8, ShowValue and JsonQuote alike. JsonQuote
// then serves as the reference for the writer, whose nested output is read back through qpdf's
// JSON parser. The last test compares a whole text report, where display width and value escaping
// meet.
TEST(AUtf8Conversion, EncodesEveryPlaneAndReplacesWhatIsNoCharacter) {
    struct Row {
        const char* name;
        std::wstring input;
        std::string expected;
    };
    const Row rows[] = {
        {"ASCII", L"Title", "Title"},
        {"two-byte", L"\u00e9", "\xC3\xA9"},
        {"three-byte", L"\u20ac", "\xE2\x82\xAC"},
        {"four-byte", L"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)), "\xEF\xBF\xBD"},
        {"beyond Unicode", std::wstring(1, static_cast<wchar_t>(0x110000)), "\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToUtf8(row.input), row.expected);
    }
}

// The number of replacements matters as well as their presence: C0 AF must give two and ED A0 80
// three, so a malformed sequence is not folded into a single mark.
TEST(AUtf8Sanitizer, KeepsValidSequencesAndReplacesEachBadByte) {
    struct Row {
        const char* name;
        std::string input;
        std::string expected;
    };
    // A sequence that lacks its last byte counts as bad from its first byte on: "ab" followed by
    // E2 82 gives two replacements, while "ab" itself is kept.
    const Row rows[] = {
        {"valid mix", "a\xC3\xA9\xF0\x9F\x98\x80", "a\xC3\xA9\xF0\x9F\x98\x80"},
        {"Latin-1 byte", "caf\xE9", "caf\xEF\xBF\xBD"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SanitizeUtf8(row.input), row.expected);
    }
}

TEST(AShownValue, EscapesControlsMarksEdgeSpacesAndCutsByDisplayWidth) {
    struct Row {
        const char* name;
        std::string input;
        // Zero means no limit, so those rows come back whole.
        std::size_t maxWidth;
        std::string expected;
        bool cut;
    };
    // E2 90 A3 is the visible mark for a space. It replaces leading and trailing spaces, not the
    // two between "two" and "words". The dots come on top of the limit: "abcdef" at width 4 keeps
    // four columns and then adds "...". An escape is kept whole or dropped: at width 5 two "\n"
    // escapes take four columns and a third would need six, so the cut falls after the second.
    const Row rows[] = {
        {"plain", "Title", 0, "Title", false},
        {"line ends and tab", "a\nb\r\tc", 0, "a\\nb\\r\\tc", false},
        {"other controls", "a\x01\x7f", 0, "a\\x01\\x7F", false},
        {"C1 control", "a\xC2\x85", 0, "a\\u0085", false},
        {"edge spaces",
         "  two  words ",
         0,
         "\xE2\x90\xA3\xE2\x90\xA3two  words\xE2\x90\xA3",
         false},
        {"only spaces", "  ", 0, "\xE2\x90\xA3\xE2\x90\xA3", false},
        {"cut", "abcdef", 4, "abcd...", true},
        {"wide characters count double",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
         4,
         "\xE6\x97\xA5\xE6\x9C\xAC...",
         true},
        {"escape counts its width", "\n\n\n", 5, "\\n\\n...", true},
        {"malformed UTF-8", "caf\xE9", 0, "caf\xEF\xBF\xBD", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as the opposite of the expected value, so the row fails if ShowValue leaves the
        // flag unset, whether or not the text is cut.
        bool cut = !row.cut;
        EXPECT_EQ(ShowValue(row.input, row.maxWidth, &cut), row.expected);
        EXPECT_EQ(cut, row.cut);
    }
}

TEST(ADisplayWidth, CountsWideCharactersDoubleAndCombiningMarksNot) {
    struct Row {
        std::string input;
        std::size_t width;
    };
    // Bytes, code points and columns differ here: "J\xC3\xB6rg" is five bytes but four columns,
    // and "e" with its accent is two code points but one column.
    const Row rows[] = {
        {"abc", 3},
        {"J\xC3\xB6rg", 4},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 4}, // CJK
        {"\xED\x95\x9C", 2},             // Hangul syllable
        {"\xEF\xBC\xA1", 2},             // full-width A
        {"e\xCC\x81", 1},                // e and a combining acute
        {"\xF0\x9F\x98\x80", 2},         // emoji
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(DisplayWidth(row.input), row.width);
    }
}

TEST(AJsonString, EscapesWhatJsonRequiresAndKeepsTheRestAsUtf8) {
    struct Row {
        const char* name;
        std::string input;
        std::string expected;
    };
    // JSON requires escapes for the quote, the backslash and the characters below 0x20, so 0x7F
    // and the slash pass unchanged. The row with a zero byte gives its length of 3, because a
    // string built from the bare literal would end before that byte.
    const Row rows[] = {
        {"plain", "abc", "\"abc\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"named controls", "\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {"other controls", std::string("\x01\x1f\x00", 3), "\"\\u0001\\u001f\\u0000\""},
        {"delete and slash stay", "\x7f/", "\"\x7f/\""},
        {"non-ASCII stays UTF-8", "J\xC3\xB6rg", "\"J\xC3\xB6rg\""},
        {"malformed UTF-8 replaced", "\xFF", "\"\xEF\xBF\xBD\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JsonQuote(row.input), row.expected);
    }
}

// The writer takes a shortcut for plain ASCII; whatever the text and its width, it writes what
// JsonQuote gives.
TEST(AJsonWriter, WritesEveryStringAsJsonQuoteQuotesIt) {
    // The texts sit on both sides of what may be copied unchanged: 0x1F needs an escape, while
    // space, tilde and 0x7F do not. The empty string, the zero character and the lone surrogate
    // cover the ends of the range.
    const std::wstring texts[] = {L"abc",
                                  L"",
                                  L"a\"b",
                                  L"a\\b",
                                  L"tab\there",
                                  L"\x1f",
                                  L"\x7f",
                                  L"~ }",
                                  L"J\u00f6rg",
                                  std::wstring(1, L'\0'),
                                  std::wstring(1, static_cast<wchar_t>(0xD800)),
                                  L"\U0001F600"};
    for (const std::wstring& text : texts) {
        // Both overloads are held against this one UTF-8 form. For the lone surrogate it already
        // holds U+FFFD, so the wide overload has to make the same replacement by itself.
        const std::string utf8 = ToUtf8(text);
        SCOPED_TRACE(utf8);
        for (const bool wide : {false, true}) {
            std::string out;
            JsonWriter json(out);
            if (wide) {
                json.String(text);
            } else {
                json.String(std::string_view(utf8));
            }
            // The output is compared with nothing closed or flushed first: the writer must have
            // put the string into `out` by the time String returns.
            EXPECT_EQ(out, JsonQuote(utf8)) << (wide ? "wide" : "UTF-8");
        }
        // A key is only valid inside an object, so the test looks for the quoted key with its
        // colon and value and leaves the layout around it open.
        std::string keyed;
        JsonWriter json(keyed);
        json.BeginObject();
        json.Key(utf8);
        json.Null();
        json.EndObject();
        EXPECT_NE(keyed.find(JsonQuote(utf8) + ": null"), std::string::npos) << keyed;
    }
}

TEST(AJsonWriter, WritesNestedValuesThatParseBack) {
    std::string text;
    JsonWriter json(text);
    json.BeginArray();
    json.BeginObject();
    json.Key("name");
    json.String(std::wstring(L"t\u00eftle \"q\"\n"));
    json.Key("none");
    json.OptionalString(std::nullopt);
    json.Key("list");
    json.BeginArray();
    json.Number(-2);
    json.Bool(true);
    json.EndArray();
    json.Key("empty");
    json.BeginObject();
    json.EndObject();
    json.EndObject();
    json.EndArray();

    // Parsing with qpdf checks commas, colons and nesting without fixing the white space the
    // writer chooses.
    JSON object = Item(JSON::parse(text), 0);
    EXPECT_EQ(Text(Member(object, "name")), "t\xC3\xAFtle \"q\"\n");
    EXPECT_TRUE(Member(object, "none").isNull());
    // getNumber hands back the number as text, so the comparison is with "-2" and not with an
    // integer.
    std::string number;
    ASSERT_TRUE(Item(Member(object, "list"), 0).getNumber(number));
    EXPECT_EQ(number, "-2");
    EXPECT_TRUE(Member(object, "empty").isDictionary());
}

// The text report as lines: columns in line whatever the characters' width, values escaped, an
// absent value shown one way.
TEST(ATextReport, AlignsByDisplayWidthEscapesValuesAndShowsAbsenceOneWay) {
    const std::vector<FieldDefinition>& fields = WellKnownFields();
    auto field = [&](const char* jsonKey) {
        for (const FieldDefinition& definition : fields) {
            if (std::string(definition.jsonKey) == jsonKey) {
                return &definition;
            }
        }
        // The cast gives both returns the same pointer type, which the lambda's deduced return
        // type requires.
        return static_cast<const FieldDefinition*>(nullptr);
    };
    Snapshot snapshot;
    // The widest /Info value sets the column: "line\r\nbreak" takes 13 columns once escaped, and
    // two spaces follow. The three CJK characters take 6 columns and so get 9 spaces, which puts
    // "Nihon" at the same column as "x". The documentID row expects a blank under /Info, not
    // "(absent)".
    snapshot.rows = {
        {field("title"), std::wstring(L"\u65e5\u672c\u8a9e"), std::wstring(L"Nihon")},
        {field("author"), std::wstring(L"  J\u00f6rg "), std::nullopt},
        {field("subject"), std::wstring(L"line\r\nbreak"), std::wstring(L"x")},
        {field("documentID"), std::nullopt, std::wstring(L"uuid:1")},
    };
    FileReport report;
    report.input = "in.pdf";
    report.fields = snapshot;
    report.packet = PacketState::kParsed;
    // The second change has no field definition and is expected under the label "PDF/A
    // identification". In the first, the true flag goes with the "/Info" label.
    report.changes = std::vector<Change>{{field("title"), true, std::wstring(L"a"), std::nullopt},
                                         {nullptr, false, std::wstring(L"PDF/A-1B"), std::nullopt}};
    const std::string expected = "in.pdf\n"
                                 "   field          /Info          XMP\n"
                                 "   title          \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
                                 "         Nihon\n"
                                 "   author         \xE2\x90\xA3\xE2\x90\xA3J\xC3\xB6rg\xE2\x90\xA3"
                                 "        (absent)\n"
                                 "   subject        line\\r\\nbreak  x\n"
                                 "   document ID                   uuid:1\n"
                                 "   PDF/A          (absent)\n"
                                 "   packet         parsed\n"
                                 "  /Info Title: \"a\" -> (absent)\n"
                                 "  PDF/A identification: \"PDF/A-1B\" -> (absent)\n";
    // The expected text has no terminal sequences, so a default Style must add none.
    EXPECT_EQ(RenderText(report, Style()), expected);
}
