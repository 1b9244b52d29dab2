// The message catalog: a sentence for every identifier the library can report, with the right
// placeholders, and arguments put in the right places.
#include "MessageCatalog.h"
#include "Text.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>

#include <set>

using namespace pdfxmp::cli;

namespace {

// The placeholder numbers a text uses; -1 for a brace that starts no well-formed placeholder.
std::set<int> Placeholders(const std::string& text) {
    std::set<int> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') {
            // The three characters {, a digit from 1 to 9 and } make a placeholder, so {0} and
            // {12} count as malformed. The test against size() comes first, so a brace near the
            // end of the text is never read past.
            continue;
        }
        bool wellFormed =
            i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}';
        // A set holds a repeated number once: "{2} {1} {2}" gives {1, 2}. A malformed brace adds
        // -1, which no set of arguments contains, so it fails the comparison made further down.
        found.insert(wellFormed ? text[i + 1] - '0' : -1);
    }
    return found;
}

} // namespace

TEST(AMessageCatalog, HasATextForEveryMessageIdentifier) {
    for (const wchar_t* id : pdfxmp::kAllMessageIds) {
        SCOPED_TRACE(ToUtf8(id));
        const MessageText* entry = FindMessageText(id);
        // An assertion, because the next line dereferences the entry; it ends the test, so
        // identifiers after the first missing one are not looked at.
        ASSERT_NE(entry, nullptr);
        EXPECT_GT(std::string(entry->text).size(), 10u);
    }
}

TEST(AMessageCatalog, GivesEachMessageTheArityOfTheLibrarysTable) {
    // The two library tables are read at the same index while only the first gives the bound, so
    // they must have the same length and order.
    for (std::size_t i = 0; i < std::size(pdfxmp::kAllMessageIds); ++i) {
        SCOPED_TRACE(ToUtf8(pdfxmp::kAllMessageIds[i]));
        const MessageText* entry = FindMessageText(pdfxmp::kAllMessageIds[i]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->arity, pdfxmp::kAllMessageArities[i]);
    }
}

TEST(AMessageCatalog, HoldsOnlyTheLibrarysIdentifiersEachOnce) {
    std::set<std::wstring> known(std::begin(pdfxmp::kAllMessageIds),
                                 std::end(pdfxmp::kAllMessageIds));
    std::set<std::wstring> seen;
    for (const MessageText& entry : AllMessageTexts()) {
        SCOPED_TRACE(ToUtf8(entry.messageId));
        EXPECT_EQ(known.count(entry.messageId), 1u);
        // insert() reports false in second for an identifier already met, which is how a duplicate
        // entry is found.
        EXPECT_TRUE(seen.insert(entry.messageId).second);
    }
    // Once each entry is known and none comes twice, equal sizes mean that no identifier of the
    // library is left out.
    EXPECT_EQ(seen.size(), known.size());
}

TEST(AMessageCatalog, UsesEveryArgumentOfEachMessageAndNoOther) {
    for (const MessageText& entry : AllMessageTexts()) {
        SCOPED_TRACE(ToUtf8(entry.messageId));
        // The numbers 1 to arity: arity 2 gives {1, 2}, and arity 0 gives the empty set, so such a
        // text may hold no opening brace at all.
        std::set<int> expected;
        for (int i = 1; i <= entry.arity; ++i) {
            expected.insert(i);
        }
        EXPECT_GE(entry.arity, 0);
        EXPECT_LE(entry.arity, 3);
        EXPECT_EQ(Placeholders(entry.text), expected) << entry.text;
    }
}

TEST(AFindingDescription, PutsTheArgumentsWhereTheSentenceNamesThem) {
    struct Row {
        const char* name;
        const wchar_t* messageId;
        std::vector<std::optional<std::wstring>> args;
        std::string expected;
    };
    // Numbering starts at 1, so args[0] fills {1}. A null argument and one missing from the list
    // both come out as (none), and an unknown identifier is printed itself, followed by its
    // arguments joined by commas.
    const Row rows[] = {
        {"two arguments in order",
         pdfxmp::msg::kDocInfoAndMetadataValuesNotSync,
         {L"Title", L"dc:title"},
         "/Info Title and XMP dc:title disagree."},
        {"arguments used out of order",
         pdfxmp::msg::kProhibitedValue,
         {L"yesterday", L"CreationDate"},
         "/Info CreationDate holds \"yesterday\", which is not a valid date."},
        {"no arguments", pdfxmp::msg::kXMLCorrupted, {}, "The XMP packet is not well-formed XML."},
        {"a null argument",
         pdfxmp::msg::kUnexpectedAttribute,
         {L"foo", std::nullopt},
         "Unexpected attribute foo on (none)."},
        {"too few arguments",
         pdfxmp::msg::kIncorrectFieldValue,
         {L"x"},
         "The value \"x\" of the field (none) of (none) is not allowed."},
        {"non-ASCII text",
         pdfxmp::msg::kIncorrectValue,
         {L"J\u00f6rg \U0001F600", L"dc:creator"},
         "The value \"J\xC3\xB6rg \xF0\x9F\x98\x80\" of dc:creator is not allowed."},
        {"an identifier the catalog does not know",
         L"PDFA_LOG_MSG_Something_New",
         {L"a", std::nullopt},
         "PDFA_LOG_MSG_Something_New: a, (none)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DescribeFinding(row.messageId, row.args), row.expected);
    }
}

TEST(ASeverityName, CallsTwoAnErrorAndOneAWarning) {
    EXPECT_STREQ(SeverityName(2), "error");
    EXPECT_STREQ(SeverityName(1), "warning");
    EXPECT_STREQ(SeverityName(0), "note");
}
