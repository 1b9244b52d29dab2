// The packet XML parser: the same trees as wxXmlDocument::Load, without its limits on size and
// depth.
#include "core/XmlParsing.h"
#include "core/XmlSerialiser.h"
#include "unit/TreeDump.h"
#include "unit/XmlSnippet.h"

#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/mstream.h>

#include <chrono>
#include <string>
#include <vector>

using pdfxmp::ParseXmlBytes;

namespace {

std::string Nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) {
        xml += "<a>";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</a>";
    }
    return xml;
}

} // namespace

TEST(APacketXmlParser, BuildsTheTreesWxXmlDocumentBuilds) {
    const char* const inputs[] = {
        "<?xml version='1.0' encoding='utf-8'?><a>x</a>",
        "<?xml version='1.0' encoding='utf-8'?>\n<a>\n  <b c='1' d=\"2\">text</b>\n"
        "  <!-- comment -->\n</a>\n<?xpacket end='w'?>",
        "<?xml version='1.0'?><a>x &amp; y &#65; &lt;z&gt;</a>",
        "<?xml version='1.0'?><a>t<!--c-->u<?pi data?>v<b/>w</a>",
        "<?xml version='1.0'?><a><![CDATA[ x ]]><b/></a>",
        "<?xml version='1.0'?><!DOCTYPE a SYSTEM \"x.dtd\"><a>x</a>",
        "<?xml version='1.0'?><!DOCTYPE a PUBLIC \"-//X//Y\" \"x.dtd\" "
        "[<!ENTITY e \"hello\">]><a b='&e;'>x&e;y</a>",
        "<a>no declaration</a>",
        "<?xml version='1.0' encoding='UTF-8' standalone='yes'?><a xmlns:x='u' x:y='z'/>",
        "<?xml version='1.0'?><a>caf\xC3\xA9 \xE2\x82\xAC</a>",
        // Names and values in and out of ASCII, long ones before short ones.
        "<?xml version='1.0'?><a long='a long value, longer than what follows'>"
        "<\xC3\xA9t\xC3\xA9 x:\xC3\xBC='\xC3\xB6' xmlns:x='u'>ascii first "
        "\xC3\xA9</\xC3\xA9t\xC3\xA9>"
        "<c d='s'>t</c><?p\xC3\xAF \xC3\xA0?><!-- \xE2\x82\xAC --></a>",
        "<?xml version='1.0'?><a> <b/> x </a>",
        "<?xml version='1.0'?><a attr='&#10;two&#9;words'/>",
        "<?xml version='1.0'?><!-- before --><a/><!-- after -->",
    };
    const bool logging = wxLog::EnableLogging(false);
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        const std::string bytes = input;
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        wxXmlDocument expected(stream, "UTF-8");
        ASSERT_TRUE(expected.IsOk());
        EXPECT_EQ(DumpTree(ParseXmlBytes(bytes).get()), DumpTree(&expected));
    }
    wxLog::EnableLogging(logging);
}

// wxXmlDocument::Load drops white space that comes before a text's first other character in a
// piece of its own (a line end, a character reference); this parser keeps a value's text
// exactly, and drops white space only between elements.
TEST(APacketXmlParser, KeepsTheTextOfALeafElementExactly) {
    struct Row {
        const char* xml;
        const wchar_t* text; // of the root element's first child; null: it has none
    };
    const Row rows[] = {
        {"<a>\nfirst line\nsecond line</a>", L"\nfirst line\nsecond line"},
        {"<a>  \n  indented</a>", L"  \n  indented"},
        {"<a>\r\nline\r\n</a>", L"\nline\n"},
        {"<a>&#xD;x</a>", L"\rx"},
        {"<a>&#xA;x</a>", L"\nx"},
        {"<a>  &#xD;&#xA;x</a>", L"  \r\nx"},
        {"<a>   </a>", L"   "},
        {"<a> &#xD; </a>", L" \r "},
        {"<a>\n  <b/>\n  <c/>\n</a>", nullptr}, // indentation between elements
        // A comment or processing instruction in a value is not part of it: the text around
        // it is joined (the indentation before a leading comment is dropped).
        {"<a>\n  <!-- c -->x</a>", L"x"},
        {"<a>T<!--c-->itle</a>", L"Title"},
        {"<a>T<?pi data?>it<!--c-->le<!--d--></a>", L"Title"},
        // A CDATA section is part of the value's text: one node, read and written like any.
        {"<a><![CDATA[XMP title]]></a>", L"XMP title"},
        {"<a>pre<![CDATA[ in <cdata> ]]>post</a>", L"pre in <cdata> post"},
        {"<a><![CDATA[   ]]></a>", L"   "},
        {"<a><![CDATA[x]]><!--c--><![CDATA[y]]></a>", L"xy"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        const std::unique_ptr<wxXmlDocument> doc = ParseXmlBytes(row.xml);
        ASSERT_NE(doc, nullptr);
        const wxXmlNode* first = doc->GetRoot()->GetChildren();
        if (row.text == nullptr) {
            EXPECT_TRUE(first == nullptr || first->GetType() != wxXML_TEXT_NODE);
            continue;
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetType(), wxXML_TEXT_NODE);
        EXPECT_EQ(first->GetContent().ToStdWstring(), row.text);
        EXPECT_EQ(first->GetNext(), nullptr);
    }
}

// Mixed content holds no value, but the writer's indentation must not make its text grow at
// every rewrite: what an indented rewrite gives reads back as the tree it was written from.
TEST(APacketXmlParser, ReadsAnIndentedRewriteOfMixedContentAsTheTreeItCameFrom) {
    const char* const inputs[] = {
        "<a><c>!  <b/></c></a>",
        "<a><c>\n  x  \n  <b/>y</c></a>",
        "<a><c>x<!--k--><b/></c></a>",
        "<a><c>  <b/>  y  <d/></c></a>",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        const std::unique_ptr<wxXmlDocument> first = ParseXmlBytes(input);
        ASSERT_NE(first, nullptr);
        std::string written;
        ASSERT_TRUE(pdfxmp::AppendXmlUtf8(*first, 2, written));
        const std::unique_ptr<wxXmlDocument> again = ParseXmlBytes(written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Dump(again->GetRoot()), Dump(first->GetRoot())) << written;
    }
}

// A document of a few hundred bytes whose one attribute expands to 256 KB.
std::string EntityExpansionInAnAttribute() {
    std::string xml = "<!DOCTYPE a [<!ENTITY e0 '" + std::string(64, 'x') + "'>";
    for (int level = 1; level <= 3; ++level) {
        std::string sixteen;
        for (int i = 0; i < 16; ++i) {
            sixteen += "&e" + std::to_string(level - 1) + ";";
        }
        xml += "<!ENTITY e" + std::to_string(level) + " '" + sixteen + "'>";
    }
    return xml + "]><a v='&e3;'/>";
}

TEST(APacketXmlParser, RefusesWhatIsNotWellFormed) {
    const std::vector<std::string> inputs = {
        "",
        "<?xml version='1.0'?>",
        "<a>",
        "<a></b>",
        "<a>x</a><b/>",
        std::string("<a>x\0</a>", 9),
        "<a>&undefined;</a>",
        "<a>\xFF</a>",
        // Entities that multiply the document a thousandfold.
        EntityExpansionInAnAttribute(),
    };
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        EXPECT_EQ(ParseXmlBytes(input), nullptr);
    }
}

TEST(APacketXmlParser, SaysWhyItRefusesADocument) {
    using pdfxmp::XmlParseFailure;
    struct Row {
        std::string xml;
        XmlParseFailure::Kind kind;
        std::string detail;
    };
    const std::vector<Row> rows = {
        {"<a xmlns='' xmlns:x='u'><x:b xml:lang='en'/></a>", XmlParseFailure::kNone, ""},
        {"<a xmlns:xml='http://www.w3.org/XML/1998/namespace'/>", XmlParseFailure::kNone, ""},
        {"<a>", XmlParseFailure::kNotWellFormed, ""},
        {Nested(pdfxmp::kMaxXmlDepth + 1), XmlParseFailure::kTooDeep, ""},
        {"<a xmlns:dc=''/>", XmlParseFailure::kNamespaceError, "xmlns:dc=\"\""},
        {"<a xmlns:xmlns='u'/>", XmlParseFailure::kNamespaceError, "xmlns:xmlns=\"u\""},
        {"<a xmlns:xml='u'/>", XmlParseFailure::kNamespaceError, "xmlns:xml=\"u\""},
        {"<a xmlns:x='http://www.w3.org/XML/1998/namespace'/>",
         XmlParseFailure::kNamespaceError,
         "xmlns:x=\"http://www.w3.org/XML/1998/namespace\""},
        {"<a xmlns='http://www.w3.org/2000/xmlns/'/>",
         XmlParseFailure::kNamespaceError,
         "xmlns=\"http://www.w3.org/2000/xmlns/\""},
        {"<a><b:c:d/></a>", XmlParseFailure::kNamespaceError, "b:c:d"},
        {"<a :b='1'/>", XmlParseFailure::kNamespaceError, ":b=\"1\""},
        {"<a b:='1'/>", XmlParseFailure::kNamespaceError, "b:=\"1\""},
        // A fault inside an empty element: nothing of it, nor its end, enters a tree.
        {"<a><b/><c xmlns:p=''/><d/></a>", XmlParseFailure::kNamespaceError, "xmlns:p=\"\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        XmlParseFailure failure;
        const bool parsed = ParseXmlBytes(row.xml, &failure) != nullptr;
        EXPECT_EQ(parsed, row.kind == XmlParseFailure::kNone);
        EXPECT_EQ(failure.kind, row.kind);
        EXPECT_EQ(failure.detail, row.detail);
    }
}

TEST(APacketXmlParser, BoundsTheNesting) {
    EXPECT_NE(ParseXmlBytes(Nested(pdfxmp::kMaxXmlDepth)), nullptr);
    EXPECT_EQ(ParseXmlBytes(Nested(pdfxmp::kMaxXmlDepth + 1)), nullptr);
    // A million unclosed start tags: a tree this deep would overflow the stack when destroyed.
    std::string unclosed;
    for (int i = 0; i < 1'000'000; ++i) {
        unclosed += "<a>";
    }
    EXPECT_EQ(ParseXmlBytes(unclosed), nullptr);
}

TEST(APacketXmlParser, TakesLinearTimeOnLongTextsAndManyAttributes) {
    // Shapes that are quadratic in wxXmlDocument::Load: a text reported in many pieces (short
    // lines, references), an element with very many attributes, one huge attribute value.
    std::string lines;
    while (lines.size() < 4'000'000) {
        lines += std::string(76, 'Q') + "&#xA;\n";
    }
    std::string attributes;
    for (int i = 0; i < 200'000; ++i) {
        attributes += " a" + std::to_string(i) + "='v'";
    }
    const std::vector<std::string> inputs = {
        "<a>" + lines + "</a>",
        "<a" + attributes + "/>",
        "<a v='" + std::string(4'000'000, 'v') + "'/>",
    };
    for (const std::string& input : inputs) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NE(ParseXmlBytes(input), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}
