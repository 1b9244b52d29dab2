// Text conversion and JSON output: what reaches a terminal or a JSON reader is valid UTF-8 and
// correctly escaped, whatever the PDF held.
#include "Json.h"
#include "JsonAccess.h"
#include "Text.h"

#include <qpdf/JSON.hh>

#include <gtest/gtest.h>

using namespace pdfxmp::cli;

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

TEST(AUtf8Sanitizer, KeepsValidSequencesAndReplacesEachBadByte) {
    struct Row {
        const char* name;
        std::string input;
        std::string expected;
    };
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

TEST(ATableCell, EscapesControlCharactersAndCutsLongValues) {
    bool cut = false;
    EXPECT_EQ(ForCell("a\nb\tc\x01", 20, &cut), "a\\nb\\tc\\x01");
    EXPECT_FALSE(cut);
    EXPECT_EQ(ForCell("\xC3\xA9\xC3\xA9\xC3\xA9", 2, &cut), "\xC3\xA9\xC3\xA9...");
    EXPECT_TRUE(cut);
    EXPECT_EQ(DisplayWidth("\xC3\xA9x"), 2u);
}

TEST(AJsonString, EscapesWhatJsonRequiresAndKeepsTheRestAsUtf8) {
    struct Row {
        const char* name;
        std::string input;
        std::string expected;
    };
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

    JSON object = Item(JSON::parse(text), 0);
    EXPECT_EQ(Text(Member(object, "name")), "t\xC3\xAFtle \"q\"\n");
    EXPECT_TRUE(Member(object, "none").isNull());
    std::string number;
    ASSERT_TRUE(Item(Member(object, "list"), 0).getNumber(number));
    EXPECT_EQ(number, "-2");
    EXPECT_TRUE(Member(object, "empty").isDictionary());
}
