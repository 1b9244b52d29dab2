/*
 * Checks splitting a qualified XML name at its colon, joining the halves, and testing whether a
 * name is valid without one. The split table also drives the two single-half getters, so all three
 * functions must agree on each input.
 */
#include "core/QualifiedName.h"

#include <gtest/gtest.h>

namespace {

struct SplitRow {
    const char* name;
    const char* input;
    bool hasPrefix;
    const char* prefix;
    const char* local;
};

// clang-format off
const SplitRow kSplitRows[] = {
    {"prefixed name",            "dc:title",      true,  "dc",   "title"},
    {"no colon",                 "title",         false, "",     "title"},
    {"colon first is no prefix", ":title",        false, "",     ":title"},
    {"first colon splits",       "a:b:c",         true,  "a",    "b:c"},
    {"empty local name",         "xmlns:",        true,  "xmlns", ""},
    {"one-letter prefix",        "x:xmpmeta",     true,  "x",    "xmpmeta"},
    {"empty name",               "",              false, "",     ""},
};
// clang-format on

} // namespace

TEST(AQualifiedName, SplitsAtItsFirstColonFromPositionOne) {
    for (const SplitRow& row : kSplitRows) {
        SCOPED_TRACE(row.name);
        // Both outputs start with junk because a split that returns false must still overwrite
        // them: "title" has to leave an empty prefix, not "stale".
        wxString prefix = "stale";
        wxString local = "stale";
        EXPECT_EQ(pdfxmp::SplitQualifiedName(row.input, prefix, local), row.hasPrefix);
        EXPECT_EQ(prefix, row.prefix);
        EXPECT_EQ(local, row.local);
        EXPECT_EQ(pdfxmp::GetNamePrefix(row.input), row.prefix);
        EXPECT_EQ(pdfxmp::GetLocalName(row.input), row.local);
    }
}

TEST(AQualifiedName, SplitsANameIntoItselfAsPrefix) {
    wxString name = "pdf:Producer";
    wxString local;
    // The input doubles as the prefix output, so storing "pdf" before the local name is taken
    // would lose "Producer".
    EXPECT_TRUE(pdfxmp::SplitQualifiedName(name, name, local));
    EXPECT_EQ(name, "pdf");
    EXPECT_EQ(local, "Producer");
}

TEST(AQualifiedName, AlwaysWritesTheColonWhenJoining) {
    EXPECT_EQ(pdfxmp::MakeQualifiedName("dc", "title"), "dc:title");
    // Joining does not undo splitting here: ":title" splits into no prefix and the local name
    // ":title".
    EXPECT_EQ(pdfxmp::MakeQualifiedName("", "title"), ":title");
}

TEST(AnNcName, IsAnXmlNameWithoutAColon) {
    // Digits and hyphens may follow the first character but not be it: "_x-1.y" passes, "1a" and
    // "-a" fail.
    const struct {
        const wchar_t* name;
        bool valid;
    } rows[] = {
        {L"dc", true},
        {L"_x-1.y", true},
        {L"\u00E9t\u00E9", true},
        {L"a\u00B7b", true},
        {L"", false},
        {L"1a", false},
        {L"-a", false},
        {L"a:b", false},
        {L"a b", false},
        {L"\x7F", false},
        {L"a+", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(wxString(row.name).utf8_string());
        EXPECT_EQ(pdfxmp::IsNcName(row.name), row.valid);
    }
}
