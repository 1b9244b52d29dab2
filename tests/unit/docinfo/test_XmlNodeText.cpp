/*
 * Checks how a property's text is read from an XML element and written back to it. Each test
 * parses a small snippet and calls the functions on its root, except the one that passes null.
 * Reads are compared as strings, and most writes by dumping the whole root, so that a lost
 * attribute or a leftover child shows up. Reading and writing have to agree on where a value
 * stands: in a text child, in an rdf:value or in an rdf:resource attribute.
 */
#include "docinfo/XmlNodeText.h"

#include "unit/XmlSnippet.h"

#include <gtest/gtest.h>

namespace {

// A macro and not a constant, because the snippets join it to the neighbouring string literals at
// compile time.
#define RDF_NS "http://www.w3.org/1999/02/22-rdf-syntax-ns#"

// Each snippet is read both ways, so a row also shows which reader must find nothing. An empty
// string stands for that, and an absent value looks the same as an empty one.
struct TextRow {
    const char* name;
    const char* xml;
    const char* nodeText;      // GetNodeText of the root
    const char* firstItemText; // GetFirstItemText of the root
};

// clang-format off
const TextRow kTextRows[] = {
    {"plain text",            "<p>Value</p>",                            "Value", ""},
    {"empty element",         "<p/>",                                    "",      ""},
    {"element before text",   "<p><q>In</q>After</p>",                   "",      ""},
    {"comment before text",   "<p><!--c-->Value</p>",                    "",      ""},
    {"element named text",    "<p><text>In</text></p>",                  "",      ""},
    {"array item",            "<p><rdf:Alt><rdf:li>Item</rdf:li><rdf:li>Second</rdf:li>"
                              "</rdf:Alt></p>",                          "",      "Item"},
    {"container names free",  "<p><rdf:Bag><x>Item</x></rdf:Bag></p>",  "",      "Item"},
    {"item without text",     "<p><rdf:Alt><rdf:li><q>In</q></rdf:li></rdf:Alt></p>", "", ""},
    {"empty container",       "<p><rdf:Seq/></p>",                       "",      ""},
    // A qualified value is read through its rdf:value, in either form.
    {"qualified, Resource form", "<p rdf:parseType=\"Resource\"><rdf:value>V</rdf:value>"
                                 "<q:S>s</q:S></p>",                      "V",     ""},
    {"qualified, nested form",   "<p><rdf:Description><rdf:value>V</rdf:value><q:S>s</q:S>"
                                 "</rdf:Description></p>",                "V",     "V"},
    {"qualified array item",     "<p><rdf:Alt><rdf:li rdf:parseType=\"Resource\">"
                                 "<rdf:value>Item</rdf:value></rdf:li></rdf:Alt></p>", "", "Item"},
    {"structure, no rdf:value",  "<p rdf:parseType=\"Resource\"><q:S>s</q:S></p>", "", ""},
    // A URI may stand in rdf:resource, the element left empty.
    {"URI in rdf:resource",      "<p xmlns:rdf=\"" RDF_NS "\" rdf:resource=\"http://e.org/\"/>",
                                 "http://e.org/", ""},
    {"resource of another namespace", "<p xmlns:r=\"http://e.org/r\" r:resource=\"u\"/>", "", ""},
};
// clang-format on

} // namespace

// For the array item row, GetNodeText meets an element first and gives "", while GetFirstItemText
// goes through rdf:Alt to the first rdf:li and gives "Item"; "Second" is not looked at. Many
// snippets use rdf without declaring it, so LoadXml has to accept unbound prefixes.
TEST(ANodeText, ReadsOnlyAFirstChildThatIsText) {
    for (const TextRow& row : kTextRows) {
        SCOPED_TRACE(row.name);
        auto doc = LoadXml(row.xml);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(pdfxmp::GetNodeText(doc->GetRoot()), row.nodeText);
        EXPECT_EQ(pdfxmp::GetFirstItemText(doc->GetRoot()), row.firstItemText);
    }
}

// Reads give an empty string. The two setters have no result to compare: the test only needs them
// to return without touching the null node.
TEST(ANodeText, IsEmptyAndHarmlessForANullNode) {
    EXPECT_EQ(pdfxmp::GetNodeText(nullptr), "");
    EXPECT_EQ(pdfxmp::GetFirstItemText(nullptr), "");
    EXPECT_EQ(pdfxmp::GetAttributeText(nullptr, "a"), "");
    pdfxmp::SetNodeText(nullptr, "x");
    pdfxmp::SetAttributeText(nullptr, "a", "x");
}

// The first text, the element, the comment and the last text all give way to a single text child,
// while the attribute stays. Replacing only the first text would leave "two" and "three" behind in
// the dump.
TEST(ANodeText, ReplacesMixedContentByOneTextChild) {
    auto doc = LoadXml("<p a=\"1\">one<q>two</q><!--c-->three</p>");
    ASSERT_NE(doc, nullptr);
    pdfxmp::SetNodeText(doc->GetRoot(), "new");
    EXPECT_EQ(Dump(doc->GetRoot()), "<p a=\"1\">new</p>");
    EXPECT_EQ(pdfxmp::GetNodeText(doc->GetRoot()), "new");
}

// In the second row the qualifier comes before rdf:value, so the value must be found by name and
// not by position. Clearing all the children, as happens with mixed content, would lose q:S.
TEST(ANodeText, WritesAQualifiedValueIntoItsRdfValueAndKeepsTheQualifiers) {
    const struct {
        const char* before;
        const char* after;
    } rows[] = {
        {"<p rdf:parseType=\"Resource\"><rdf:value>old</rdf:value><q:S>s</q:S></p>",
         "<p rdf:parseType=\"Resource\"><rdf:value>new</rdf:value><q:S>s</q:S></p>"},
        {"<p><rdf:Description><q:S>s</q:S><rdf:value>old</rdf:value></rdf:Description></p>",
         "<p><rdf:Description><q:S>s</q:S><rdf:value>new</rdf:value></rdf:Description></p>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        auto doc = LoadXml(row.before);
        ASSERT_NE(doc, nullptr);
        pdfxmp::SetNodeText(doc->GetRoot(), "new");
        EXPECT_EQ(Dump(doc->GetRoot()), row.after);
    }
}

// The new URI replaces the attribute's value and the element stays empty. A text child added
// beside rdf:resource would leave the property with two values.
TEST(ANodeText, WritesAUriIntoTheRdfResourceItStandsIn) {
    auto doc = LoadXml("<p xmlns:rdf=\"" RDF_NS "\" rdf:resource=\"http://old/\"/>");
    ASSERT_NE(doc, nullptr);
    pdfxmp::SetNodeText(doc->GetRoot(), "http://new/");
    EXPECT_EQ(Dump(doc->GetRoot()), "<p xmlns:rdf=\"" RDF_NS "\" rdf:resource=\"http://new/\"/>");
}

// There is no child to overwrite here, so the text node has to be created.
TEST(ANodeText, GivesAnEmptyElementItsText) {
    auto doc = LoadXml("<p/>");
    ASSERT_NE(doc, nullptr);
    pdfxmp::SetNodeText(doc->GetRoot(), "new");
    EXPECT_EQ(pdfxmp::GetNodeText(doc->GetRoot()), "new");
}

// The three names differ only in prefix or case, and each must return its own value. The prefix is
// compared as plain text, with no namespace behind it, and a name that is not there gives an empty
// string.
TEST(AnAttributeText, MatchesTheWholeNameExactly) {
    auto doc = LoadXml("<p xmp:Tool=\"a\" Tool=\"b\" xmp:tool=\"c\"/>");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(pdfxmp::GetAttributeText(doc->GetRoot(), "xmp:Tool"), "a");
    EXPECT_EQ(pdfxmp::GetAttributeText(doc->GetRoot(), "Tool"), "b");
    EXPECT_EQ(pdfxmp::GetAttributeText(doc->GetRoot(), "xmp:tool"), "c");
    EXPECT_EQ(pdfxmp::GetAttributeText(doc->GetRoot(), "xap:Tool"), "");
}

// The dump also fixes the order: a changed attribute keeps its place, and a new one goes after the
// last.
TEST(AnAttributeText, ChangesAnAttributeInPlaceOrAppendsANewOne) {
    auto doc = LoadXml("<p a=\"1\" b=\"2\"/>");
    ASSERT_NE(doc, nullptr);
    pdfxmp::SetAttributeText(doc->GetRoot(), "a", "one");
    pdfxmp::SetAttributeText(doc->GetRoot(), "c", "three");
    EXPECT_EQ(Dump(doc->GetRoot()), "<p a=\"one\" b=\"2\" c=\"three\"/>");
}
