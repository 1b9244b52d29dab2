// The interned texts of findings: one pooled string per distinct text, whatever it was made
// from, so that equality by identity is equality of the texts.
#include "InternedText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using pdfxmp::cli::InternedText;

TEST(AnInternedText, IsEqualToTheSameTextWhereverItCameFrom) {
    const std::wstring built = std::wstring(L"V_Meta") + L"SchemaEmbedding";
    const wchar_t* const null = nullptr;
    struct Row {
        const char* name;
        InternedText a;
        InternedText b;
        bool equal;
    };
    const Row rows[] = {
        {"literal and built string",
         InternedText(L"V_MetaSchemaEmbedding"),
         InternedText(built),
         true},
        {"view of a longer text",
         InternedText(std::wstring_view(L"abcdef", 3)),
         InternedText(L"abc"),
         true},
        {"null and empty", InternedText(null), InternedText(L""), true},
        {"default and empty", InternedText(), InternedText(std::wstring()), true},
        {"different texts", InternedText(L"a"), InternedText(L"b"), false},
        {"a prefix", InternedText(L"abc"), InternedText(L"ab"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a == row.b, row.equal);
        EXPECT_EQ(row.a != row.b, !row.equal);
        EXPECT_EQ(row.a.str() == row.b.str(), row.equal);
    }
    EXPECT_TRUE(InternedText(L"abc") == L"abc");
    EXPECT_FALSE(InternedText(L"") == null);
    EXPECT_TRUE(InternedText(L"abc") == std::wstring(L"abc"));
    EXPECT_TRUE(InternedText(null).empty());
}

// Findings are ordered by their texts (merging two validations' findings relies on it), not by
// where the pool put them.
TEST(AnInternedText, OrdersByItsText) {
    const std::set<InternedText> texts = {
        InternedText(L"zeta"), InternedText(L"alpha"), InternedText(L"mu"), InternedText(L"alpha")};
    std::wstring joined;
    for (const InternedText& text : texts) {
        joined += text.str() + L" ";
    }
    EXPECT_EQ(joined, L"alpha mu zeta ");
}
