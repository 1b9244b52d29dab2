// Matching of /Info with the packet: reports, the value chosen in each mode, consent, dates and
// the document identifier. Each case loads an in-memory document, runs the matching with fixing
// on and looks at both sides afterwards.
#include "unit/docinfo/DocInfoTestSupport.h"

#include "fakes/FakePlatform.h"

#include <gtest/gtest.h>

#include <pdfxmp/UnicodeHelper.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

using namespace docinfo_test;

namespace {

using Getter = bool (CMetadataHelperBase::*)(std::wstring&);

// What one getter must give after the run. The return value and the text are held apart because
// they can differ: a title in an rdf:Bag and a creation date of 2011-02-30 are both found, yet
// come back as empty text, while a missing property returns false.
struct XmpAfter {
    Getter getter;
    bool found;
    std::wstring value;
};

// One key of /Info after the run, compared as stored bytes and not as decoded text.
// "D:20110506070809Z" and the same date in UTF-16 are therefore different results here, which is
// how the rows prove that a value was kept or rewritten.
struct InfoAfter {
    const char* key;
    // May hold NUL bytes, so a row that needs them gives the length as well. "Rep", U+FFFD, "rt"
    // in UTF-16 is 2 bytes of byte order mark plus 6 characters of 2 bytes, hence 14; without the
    // length the string would end at the first NUL.
    std::optional<std::string> bytes; // nothing: the key is absent
};

// One case of the table: what both sides hold before the run, which side is preferred, and what
// must be seen afterwards. The findings are compared as a whole list, but the three lists after
// them check just what they name, so an empty one there claims nothing about that side.
struct MatchRow {
    const char* name;
    // Pairs of key and raw bytes for /Info. UTF-16 values must come in already encoded, byte order
    // mark included, and leaving a key out means that it is absent.
    std::vector<std::pair<std::string, std::string>> info;
    // One or more description elements, joined by plain concatenation; Load puts them into a
    // packet. A row about a property the packet lacks still passes a description, possibly an
    // empty one such as Xmp("").
    std::string descriptions;
    // Selects the winner when both sides hold usable text. With false the packet wins and the
    // difference is a Mismatch; with true /Info wins and no row expects a Mismatch. In both modes
    // an empty, damaged or unusable value on the preferred side gives way to a good one on the
    // other.
    bool preferDocInfo;
    // Order counts. Where a key yields two findings in comparing mode, the Mismatch comes first
    // and the finding about the value's condition second, as with "yesterday": first the
    // difference from xmp:CreateDate, then the unusable date.
    std::vector<Finding> findings;
    std::vector<InfoAfter> infoAfter;
    // Read through the public getters, so dates appear here in PDF form even though the packet
    // stores the XMP form: 2024-03-01 is expected back as D:20240301, with its precision kept.
    std::vector<XmpAfter> xmpAfter;
    // Needed where the packet has no node to write to: the value then shows up as a request to
    // create the property, and the getter still returns false after the run. Requests a row does
    // not list go unnoticed.
    std::vector<MatchingHelper::Creation> asked; // properties the setters asked to create
};

// The same instant as D:20110506070809Z, which many cases put into /Info to have the two sides
// agree. It is far from the fake clock's 2026-12-23T10:20:30Z, so a stamped date cannot be
// mistaken for one left alone.
const std::string kOldDate = "2011-05-06T07:08:09Z";
// Written without white space between the tags, because the author test below takes the first
// child of dc:creator as the container and walks the children of that as items. A line break in
// here would become a text node in the way.
const std::string kTwoAuthors =
    "<dc:creator><rdf:Seq><rdf:li>Alice</rdf:li><rdf:li>Bob</rdf:li></rdf:Seq></dc:creator>";

// clang-format off
const MatchRow kRows[] = {
    // ---- text keys, comparing mode
    {"a title both sides agree on is left as it is",
     {{"Title", "Report"}}, Dc(AltItem("dc:title", "Report")), false,
     {},
     {{"Title", std::string("Report")}},
     {{&CMetadataHelperBase::GetTitle, true, L"Report"}}, {}},
    {"a differing title is reported and the packet's value wins",
     {{"Title", "A"}}, Dc(AltItem("dc:title", "B")), false,
     {Mismatch(L"Title", L"dc:title")},
     {{"Title", std::string("B")}},
     {{&CMetadataHelperBase::GetTitle, true, L"B"}}, {}},
    {"a title only the packet has is written into /Info",
     {}, Dc(AltItem("dc:title", "B")), false,
     {},
     {{"Title", std::string("B")}},
     {{&CMetadataHelperBase::GetTitle, true, L"B"}}, {}},
    {"an author only the packet has is written into /Info",
     {}, Dc(SeqItem("dc:creator", "C")), false,
     {},
     {{"Author", std::string("C")}},
     {{&CMetadataHelperBase::GetAuthor, true, L"C"}}, {}},
    // ---- several authors: /Info holds them joined by "; "
    {"several authors agree with /Info's joined text",
     {{"Author", "Alice; Bob"}}, Dc(kTwoAuthors), false,
     {},
     {{"Author", std::string("Alice; Bob")}},
     {{&CMetadataHelperBase::GetAuthor, true, L"Alice; Bob"}}, {}},
    {"several authors win over one: /Info gets them all",
     {{"Author", "Alice"}}, Dc(kTwoAuthors), false,
     {Mismatch(L"Author", L"dc:creator")},
     {{"Author", std::string("Alice; Bob")}},
     {{&CMetadataHelperBase::GetAuthor, true, L"Alice; Bob"}}, {}},
    {"document mode: /Info's author becomes the one item of dc:creator",
     {{"Author", "Carol"}}, Dc(kTwoAuthors), true,
     {},
     {{"Author", std::string("Carol")}},
     {{&CMetadataHelperBase::GetAuthor, true, L"Carol"}}, {}},
    {"document mode: /Info's joined authors agree and leave the items as they are",
     {{"Author", "Alice; Bob"}}, Dc(kTwoAuthors), true,
     {},
     {{"Author", std::string("Alice; Bob")}},
     {{&CMetadataHelperBase::GetAuthor, true, L"Alice; Bob"}}, {}},
    {"a subject the packet lacks is reported, kept, and asked for in the packet",
     {{"Subject", "S"}}, Dc(""), false,
     {Mismatch(L"Subject", L"dc:description")},
     {{"Subject", std::string("S")}},
     {{&CMetadataHelperBase::GetSubject, false, L""}},
     {{L"dc:description", L"S"}}},
    {"values that differ only in case are reported",
     {{"Creator", "tool"}}, Xmp(Element("xmp:CreatorTool", "Tool")), false,
     {Mismatch(L"Creator", L"xmp:CreatorTool")},
     {{"Creator", std::string("Tool")}},
     {{&CMetadataHelperBase::GetCreator, true, L"Tool"}}, {}},
    {"values that differ only in a trailing blank are reported",
     {{"Keywords", "a b "}}, Pdf(Element("pdf:Keywords", "a b")), false,
     {Mismatch(L"Keywords", L"pdf:Keywords")},
     {{"Keywords", std::string("a b")}},
     {{&CMetadataHelperBase::GetKeywords, true, L"a b"}}, {}},
    {"an /Info value of blanks reads as empty and gives way to the packet's",
     {{"Producer", "   "}}, Pdf(Element("pdf:Producer", "P")), false,
     {Mismatch(L"Producer", L"pdf:Producer")},
     {{"Producer", std::string("P")}},
     {{&CMetadataHelperBase::GetProducer, true, L"P"}}, {}},
    {"a producer in attribute form is read from its description",
     {{"Producer", "P"}},
     Description("xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" pdf:Producer=\"P\"", ""), false,
     {},
     {{"Producer", std::string("P")}},
     {{&CMetadataHelperBase::GetProducer, true, L"P"}}, {}},
    {"a title held in an rdf:Bag is reported with the kind found, and both sides are left alone",
     {{"Title", "A"}}, Dc("<dc:title><rdf:Bag><rdf:li>B</rdf:li></rdf:Bag></dc:title>"), false,
     {WrongShape(L"Title", L"dc:title", L"rdf:Bag")},
     {{"Title", std::string("A")}},
     {{&CMetadataHelperBase::GetTitle, true, L""}}, {}},
    {"a title written as plain text is the wrong shape, not an empty array",
     {{"Title", "Info title"}}, Dc("<dc:title>Packet title</dc:title>"), false,
     {WrongShape(L"Title", L"dc:title", L"text")},
     {{"Title", std::string("Info title")}}, {}, {}},
    {"text before the container is reported as such",
     {{"Title", "A"}}, Dc("<dc:title>B<rdf:Alt><rdf:li>B</rdf:li></rdf:Alt></dc:title>"), true,
     {WrongShape(L"Title", L"dc:title", L"text")},
     {{"Title", std::string("A")}}, {}, {}},
    {"a title written as plain text is reported as text, and both sides are left alone",
     {{"Title", "A"}}, Dc("<dc:title>B</dc:title>"), true,
     {WrongShape(L"Title", L"dc:title", L"text")},
     {{"Title", std::string("A")}}, {}, {}},
    {"an empty container of the right kind takes the author",
     {{"Author", "A"}}, Dc("<dc:creator><rdf:Seq/></dc:creator>"), false,
     {Mismatch(L"Author", L"dc:creator")},
     {{"Author", std::string("A")}},
     {{&CMetadataHelperBase::GetAuthor, true, L"A"}}, {}},

    // ---- what is written, and how /Info stores it
    {"an unchanged /Info value keeps its bytes, UTF-16 included",
     {{"Title", Utf16("Report")}}, Dc(AltItem("dc:title", "Report")), false,
     {},
     {{"Title", Utf16("Report")}}, {}, {}},
    {"a value PDFDocEncoding cannot hold is written as UTF-16",
     {{"Title", "A"}}, Dc(AltItem("dc:title", "\xCE\xA9")), false,
     {Mismatch(L"Title", L"dc:title")},
     {{"Title", std::string("\xFE\xFF\x03\xA9")}}, {}, {}},
    {"a blank packet value reads as empty, as a blank /Info value does",
     {{"Producer", "P"}},
     Description("xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" pdf:Producer=\"   \"", ""), false,
     {Mismatch(L"Producer", L"pdf:Producer")},
     {{"Producer", std::string("P")}},
     {{&CMetadataHelperBase::GetProducer, true, L"P"}}, {}},
    {"blank on both sides: nothing to report, no key created",
     {{"Producer", "  "}},
     Description("xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" pdf:Producer=\"   \"", ""), false,
     {},
     {{"Producer", std::string("  ")}, {"Keywords", std::nullopt}},
     {{&CMetadataHelperBase::GetProducer, true, L"   "}}, {}},

    // ---- damaged text never wins over readable text
    {"a packet title holding U+FFFD does not overwrite a readable /Info title",
     {{"Title", "Report"}}, Dc(AltItem("dc:title", "Rep\xEF\xBF\xBDrt")), false,
     {Mismatch(L"Title", L"dc:title"), DamagedText(L"Title", L"dc:title")},
     {{"Title", std::string("Report")}},
     {{&CMetadataHelperBase::GetTitle, true, L"Report"}}, {}},
    {"a packet read as Latin-1 does not overwrite a readable /Info title",
     {{"Title", "Report"}}, Dc(AltItem("dc:title", "Rep\xFF\xFEort")), false,
     {Mismatch(L"Title", L"dc:title"), DamagedText(L"Title", L"dc:title")},
     {{"Title", std::string("Report")}},
     {{&CMetadataHelperBase::GetTitle, true, L"Report"}}, {}},
    {"document mode: an /Info title that did not decode does not overwrite the packet's",
     {{"Title", "Rep\x7Fort"}}, Dc(AltItem("dc:title", "Report")), true,
     {DamagedText(L"Title", L"dc:title")},
     {{"Title", std::string("Report")}},
     {{&CMetadataHelperBase::GetTitle, true, L"Report"}}, {}},
    {"damaged text with nothing readable beside it is copied, and the copy reported",
     {}, Dc(AltItem("dc:title", "Rep\xEF\xBF\xBDrt")), false,
     {DamagedTextCopied(L"Title", L"dc:title")},
     {{"Title", std::string("\xFE\xFF\0R\0e\0p\xFF\xFD\0r\0t", 14)}}, {}, {}},
    {"an /Info byte PDFDocEncoding leaves undefined reaches an empty packet reported",
     {{"Author", "Jos\x9F"}}, Pdf(Element("pdf:Producer", "P")), false,
     {Mismatch(L"Author", L"dc:creator"), DamagedTextCopied(L"Author", L"dc:creator")},
     {{"Author", std::string("Jos\x9F")}},
     {{&CMetadataHelperBase::GetAuthor, false, L""}},
     {{L"dc:creator", L"Jos\xFFFD"}}},
    {"a value of nothing but characters XML cannot carry goes from both sides",
     {{"Keywords", "\xFE\xFF\xFF\xFF\xFF\xFE"}}, Pdf(Element("pdf:Producer", "P")), false,
     {Mismatch(L"Keywords", L"pdf:Keywords"), CharactersRemoved(L"Keywords")},
     {{"Keywords", std::nullopt}},
     {{&CMetadataHelperBase::GetKeywords, false, L""}}, {}},
    {"characters XML cannot carry are removed from the value on both sides",
     {{"Title", Utf16("A\x01" "B")}}, Dc(AltItem("dc:title", "X")), true,
     {CharactersRemoved(L"Title")},
     {{"Title", std::string("AB")}},
     {{&CMetadataHelperBase::GetTitle, true, L"AB"}}, {}},

    // ---- creation date, comparing mode
    {"a PDF date with a zone agrees with the XMP date with that offset; neither is rewritten",
     {{"CreationDate", "D:20110506070809+02'00'"}},
     Xmp(Element("xmp:CreateDate", "2011-05-06T07:08:09+02:00")), false,
     {},
     {{"CreationDate", std::string("D:20110506070809+02'00'")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20110506070809+02'00'"}},
     {}},
    {"the same instant under another offset agrees and is not rewritten",
     {{"CreationDate", "D:20110506090809+02'00'"}}, Xmp(Element("xmp:CreateDate", kOldDate)), false,
     {},
     {{"CreationDate", std::string("D:20110506090809+02'00'")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20110506070809Z"}}, {}},
    {"a short /Info date agrees with the XMP date of the same precision",
     {{"CreationDate", "D:20240301"}}, Xmp(Element("xmp:CreateDate", "2024-03-01")), false,
     {},
     {{"CreationDate", std::string("D:20240301")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20240301"}},
     {}},
    {"document mode: a short /Info date with an offset in +HHmm goes to XMP keeping both",
     {{"CreationDate", "D:202403011200+0530"}}, Xmp(Element("xmp:CreateDate", kOldDate)), true,
     {},
     {{"CreationDate", std::string("D:202403011200+0530")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:202403011200+05'30'"}},
     {}},
    {"document mode: a year alone goes to XMP as the year",
     {{"CreationDate", "D:2024"}}, Xmp(Element("xmp:CreateDate", kOldDate)), true,
     {},
     {{"CreationDate", std::string("D:2024")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:2024"}},
     {}},
    {"a PDF date without its D: prefix still agrees and is kept",
     {{"CreationDate", "20110506070809Z"}}, Xmp(Element("xmp:CreateDate", kOldDate)), false,
     {},
     {{"CreationDate", std::string("20110506070809Z")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20110506070809Z"}}, {}},
    {"a PDF date without a zone differs from the XMP date in Z",
     {{"CreationDate", "D:20110506070809"}}, Xmp(Element("xmp:CreateDate", kOldDate)), false,
     {Mismatch(L"CreationDate", L"xmp:CreateDate")},
     {{"CreationDate", std::string("D:20110506070809Z")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20110506070809Z"}}, {}},
    {"an unusable creation date with no packet date is reported, and no date is made up",
     {{"CreationDate", "yesterday"}}, Xmp(""), false,
     {Mismatch(L"CreationDate", L"xmp:CreateDate"), UnusableDate(L"yesterday", L"CreationDate")},
     {{"CreationDate", std::string("yesterday")}},
     {{&CMetadataHelperBase::GetCreationDate, false, L""}}, {}},
    {"no creation date on either side: none is written",
     {{"Title", "T"}}, Xmp("") + Dc(AltItem("dc:title", "U")), false,
     {Mismatch(L"Title", L"dc:title")},
     {{"CreationDate", std::nullopt}},
     {{&CMetadataHelperBase::GetCreationDate, false, L""}}, {}},
    {"an unusable creation date gives way to the packet's date without its own report",
     {{"CreationDate", "yesterday"}}, Xmp(Element("xmp:CreateDate", kOldDate)), false,
     {Mismatch(L"CreationDate", L"xmp:CreateDate")},
     {{"CreationDate", std::string("D:20110506070809Z")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20110506070809Z"}}, {}},
    {"an /Info date in the ISO form is read whole: it agrees and is kept",
     {{"CreationDate", "2011-05-06T07:08:09Z"}}, Xmp(Element("xmp:CreateDate", kOldDate)), false,
     {},
     {{"CreationDate", std::string("2011-05-06T07:08:09Z")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20110506070809Z"}}, {}},
    {"text after a PDF date makes it unusable: it never wins, even with /Info preferred",
     {{"CreationDate", "D:2011-05-06 garbage"}}, Xmp(Element("xmp:CreateDate", kOldDate)), true,
     {UnusableDate(L"D:2011-05-06 garbage", L"CreationDate")},
     {{"CreationDate", std::string("D:20110506070809Z")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20110506070809Z"}}, {}},
    {"an RFC 822 date is not taken for a PDF date",
     {{"CreationDate", "Fri, 06 May 2011 07:08:09 +0000"}}, Xmp(""), false,
     {Mismatch(L"CreationDate", L"xmp:CreateDate"),
      UnusableDate(L"Fri, 06 May 2011 07:08:09 +0000", L"CreationDate")},
     {{"CreationDate", std::string("Fri, 06 May 2011 07:08:09 +0000")}}, {}, {}},
    {"a packet date that does not convert counts as empty; neither side is replaced",
     {{"CreationDate", "D:20110230000000"}}, Xmp(Element("xmp:CreateDate", "2011-02-30")), false,
     {Mismatch(L"CreationDate", L"xmp:CreateDate"),
      UnusableDate(L"D:20110230000000", L"CreationDate")},
     {{"CreationDate", std::string("D:20110230000000")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L""}}, {}},
    {"a creation date only the packet has is written into /Info",
     {}, Xmp(Element("xmp:CreateDate", kOldDate)), false,
     {},
     {{"CreationDate", std::string("D:20110506070809Z")}}, {}, {}},
    {"a UTF-16 creation date is reported, compared as text and rewritten in 8-bit form",
     {{"CreationDate", Utf16("D:20110506070809Z")}}, Xmp(Element("xmp:CreateDate", kOldDate)),
     false,
     {UnicodeDate(L"CreationDate")},
     {{"CreationDate", std::string("D:20110506070809Z")}}, {}, {}},

    // ---- modification date, comparing mode
    {"a UTF-16 modification date is reported and still compared",
     {{"ModDate", Utf16("D:20110506070809Z")}}, Xmp(Element("xmp:ModifyDate", kOldDate)), false,
     {UnicodeDate(L"ModDate")},
     {{"ModDate", kNowPdf}},
     {{&CMetadataHelperBase::GetModDate, true, L"D:20261223102030Z"}}, {}},
    {"an unusable modification date with no packet date is reported",
     {{"ModDate", "yesterday"}}, Xmp(""), false,
     {Mismatch(L"ModDate", L"xmp:ModifyDate"), UnusableDate(L"yesterday", L"ModDate")},
     {{"ModDate", kNowPdf}}, {},
     {{L"xmp:ModifyDate", L"2026-12-23T10:20:30Z"}, {L"xmp:MetadataDate", L"2026-12-23T10:20:30Z"}}},

    // ---- document mode: /Info first, no mismatch reports
    {"document mode: /Info wins without a report",
     {{"Producer", "X"}}, Pdf(Element("pdf:Producer", "Y")), true,
     {},
     {{"Producer", std::string("X")}},
     {{&CMetadataHelperBase::GetProducer, true, L"X"}}, {}},
    {"document mode: an empty /Info value gives way to the packet's",
     {{"Producer", "   "}}, Pdf(Element("pdf:Producer", "Y")), true,
     {},
     {{"Producer", std::string("Y")}},
     {{&CMetadataHelperBase::GetProducer, true, L"Y"}}, {}},
    {"document mode: /Info's creation date wins",
     {{"CreationDate", "D:20200102030405Z"}}, Xmp(Element("xmp:CreateDate", kOldDate)), true,
     {},
     {{"CreationDate", std::string("D:20200102030405Z")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20200102030405Z"}}, {}},
    {"document mode: /Info's date with a negative zone goes to XMP with that zone",
     {{"CreationDate", "D:20111231233000-05'00'"}}, Xmp(Element("xmp:CreateDate", kOldDate)), true,
     {},
     {{"CreationDate", std::string("D:20111231233000-05'00'")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20111231233000-05'00'"}},
     {}},
    {"document mode: an unusable date is still reported, and no date is made up",
     {{"CreationDate", "yesterday"}}, Xmp(""), true,
     {UnusableDate(L"yesterday", L"CreationDate")},
     {{"CreationDate", std::string("yesterday")}},
     {{&CMetadataHelperBase::GetCreationDate, false, L""}}, {}},
    {"document mode: an unusable /Info date gives way to the packet's readable one, reported",
     {{"CreationDate", "yesterday"}}, Xmp(Element("xmp:CreateDate", kOldDate)), true,
     {UnusableDate(L"yesterday", L"CreationDate")},
     {{"CreationDate", std::string("D:20110506070809Z")}},
     {{&CMetadataHelperBase::GetCreationDate, true, L"D:20110506070809Z"}}, {}},
};
// clang-format on

// Loads `descriptions` as the document's packet with `info` as /Info, ready for matching.
struct Loaded {
    // Declared before the helper, so it is destroyed after it: the helper is given a pointer into
    // this document and must not outlive it.
    TestDocument doc;
    std::unique_ptr<MatchingHelper> helper;
};

// Returns the pair on the heap, so the document keeps its address while the result is handed to
// the test and the pointer the helper received stays good. Tests may still change /Info or the
// catalog through the result before they start the matching.
std::unique_ptr<Loaded> Load(const std::vector<std::pair<std::string, std::string>>& info,
                             const std::string& descriptions) {
    auto loaded = std::make_unique<Loaded>();
    loaded->doc.SetInfo(info);
    loaded->doc.SetMetadata(Packet(descriptions));
    // Comes after SetInfo and SetMetadata so that the helper starts out on a document that already
    // has both sides.
    loaded->helper = std::make_unique<MatchingHelper>(&loaded->doc.db(), false);
    // Fixing is switched on here for the tests that use this function; the one test of report-only
    // behaviour switches it off again after loading.
    loaded->helper->m_doFixing = true;
    // Drops whatever was reported while the helper was set up. The tests compare the complete
    // list, so a finding left over from loading would fail them.
    loaded->helper->findings.clear();
    return loaded;
}

// True when the list of requests holds this exact pair of property name and value, at whatever
// position. Other requests do not matter, so a test that wants none at all has to check that the
// list is empty.
bool WasAsked(const MatchingHelper& helper, const MatchingHelper::Creation& creation) {
    return std::find(helper.creations.begin(), helper.creations.end(), creation) !=
           helper.creations.end();
}

// Text of a node in wxWidgets' model: its first child when that is a text node.
std::wstring NodeText(const wxXmlNode* node) {
    // A null node is accepted and reads as empty text. A missing property and an empty element
    // therefore look alike; a test that must tell them apart compares the node pointer with null,
    // as the template test does.
    const wxXmlNode* child = node != nullptr ? node->GetChildren() : nullptr;
    // Looks at the first child alone: an element or comment in front of the text makes the result
    // empty.
    if (child == nullptr || child->GetType() != wxXML_TEXT_NODE) {
        return std::wstring();
    }
    return child->GetContent().ToStdWstring();
}

// Goes down two levels, from the property through its container to the first item: for dc:title
// that is rdf:Alt, then rdf:li, then its text. A gap on the way gives empty text instead of a
// crash, since NodeText takes null.
std::wstring FirstItemText(const wxXmlNode* node) {
    const wxXmlNode* array = node != nullptr ? node->GetChildren() : nullptr;
    return NodeText(array != nullptr ? array->GetChildren() : nullptr);
}

} // namespace

// Runs the whole table. The checks are EXPECT, so one failing row does not hide the results of the
// rows after it, and the trace names the row that failed.
TEST(AMatching, ReportsChoosesAndWritesEachKeyByItsRule) {
    for (const MatchRow& row : kRows) {
        SCOPED_TRACE(row.name);
        // A new fake for each row restarts the clock and the identifiers, which keeps the rows
        // independent of their order.
        FakePlatform platform;
        auto loaded = Load(row.info, row.descriptions);
        MatchingHelper& helper = *loaded->helper;

        // The result must be true in each row, whether or not there was something to report or
        // repair, so it cannot be used to learn if the two sides agreed.
        EXPECT_TRUE(helper.MatchDocInfoToMetadata(true, row.preferDocInfo));

        // Compares number, order and arguments in one go. For "D:20110506090809+02'00'" against
        // 07:08:09Z the list must be empty, because 09:08:09 less two hours is the same instant;
        // "D:20110506070809" without a zone does not count as equal to the same digits in Z.
        EXPECT_EQ(helper.findings, row.findings);
        for (const InfoAfter& expected : row.infoAfter) {
            // An absent key gives nothing, which differs from an empty string. The row whose
            // Keywords are just U+FFFF and U+FFFE relies on this: once both are removed no text is
            // left, and the key itself must be gone.
            EXPECT_EQ(InfoBytes(loaded->doc, expected.key), expected.bytes) << expected.key;
        }
        for (const XmpAfter& expected : row.xmpAfter) {
            std::wstring value;
            // The variable starts empty, so in rows that expect false and empty text this also
            // proves that a failing getter leaves no text behind.
            EXPECT_EQ((helper.*expected.getter)(value), expected.found);
            EXPECT_EQ(value, expected.value);
        }
        for (const MatchingHelper::Creation& creation : row.asked) {
            // Checked as a request, not as a node: for a subject "S" the packet lacks, the
            // evidence is the pair dc:description and "S" in the helper's list.
            EXPECT_TRUE(WasAsked(helper, creation)) << creation;
        }
    }
}

// Sets both sides to the same old date and adds one difference elsewhere, the title. The stamp
// must then reach ModDate, xmp:ModifyDate and xmp:MetadataDate with one and the same second, or
// the next comparison would find them apart.
TEST(AMatching, StampsBothModificationDatesWithOneClockReading) {
    FakePlatform platform;
    auto loaded =
        // The title only /Info holds is the change that gets the document stamped.
        Load({{"Title", "T"}, {"ModDate", "D:20110506070809Z"}},
             Xmp(Element("xmp:ModifyDate", kOldDate) + Element("xmp:MetadataDate", kOldDate)));
    MatchingHelper& helper = *loaded->helper;

    helper.MatchDocInfoToMetadata(true, false);

    // The title is the sole finding. The old dates agree when they are compared, and replacing
    // them afterwards must not be reported as a difference.
    EXPECT_EQ(helper.findings, std::vector<Finding>{Mismatch(L"Title", L"dc:title")});
    EXPECT_EQ(InfoBytes(loaded->doc, "ModDate"), kNowPdf);
    const MetadataNodesToSet* fields = helper.GetMetadataFields();
    EXPECT_EQ(NodeText(fields->m_modifyDate.m_propertyNode), L"2026-12-23T10:20:30Z");
    EXPECT_EQ(NodeText(fields->m_metadataDate.m_propertyNode), L"2026-12-23T10:20:30Z");
}

// Proves when the clock is read. The title's report is answered before the dates are handled, and
// the answer moves the clock from 2026 to 2027; a time taken at the start of the run would put
// 2026 into ModDate.
TEST(AMatching, ReadsTheClockOnlyAfterTheHostHasAnsweredForTheKeysBeforeTheDates) {
    // Optional, so that the consent callback can end the first fake in the middle of the run and
    // put one with a later clock in its place.
    std::optional<FakePlatform> platform;
    platform.emplace();
    auto loaded = Load({{"Title", "A"}, {"ModDate", "D:20110506070809Z"}},
                       Dc(AltItem("dc:title", "B")) + Xmp(Element("xmp:ModifyDate", kOldDate)));
    MatchingHelper& helper = *loaded->helper;
    // The host takes a while to answer the title's report: the clock has moved on meanwhile.
    SYSTEMTIME later = FakePlatform::DefaultNow();
    // Just the date is changed; the time of day stays at the default 10:20:30, which gives the
    // expected D:20270102102030Z.
    later.wYear = 2027;
    later.wMonth = 1;
    later.wDay = 2;
    // Runs inside MatchDocInfoToMetadata, at the moment the title is reported. It captures by
    // reference, so the fake and the later time must live until the run is over, and it returns
    // true because a refusal would stop the stamping under test.
    helper.consent = [&](const Finding&) {
        platform.reset();
        platform.emplace(later);
        return true;
    };

    helper.MatchDocInfoToMetadata(true, false);

    EXPECT_EQ(helper.findings, std::vector<Finding>{Mismatch(L"Title", L"dc:title")});
    // The PDF and the XMP form must both show the later reading, so neither side may use a time
    // taken before the host answered.
    EXPECT_EQ(InfoBytes(loaded->doc, "ModDate"), std::string("D:20270102102030Z"));
    EXPECT_EQ(NodeText(helper.GetMetadataFields()->m_modifyDate.m_propertyNode),
              L"2027-01-02T10:20:30Z");
}

// The modification stamp also covers LastModified in the catalog's PieceInfo dictionary. The title
// that only /Info holds gives the run a reason to write; without a change there would be no stamp
// to look for.
TEST(AMatching, StampsTheCatalogsLastModifiedEntry) {
    FakePlatform platform;
    auto loaded = Load({{"Title", "T"}}, Xmp(""));
    // The test keeps this pointer after handing the dictionary to the catalog and looks through it
    // again once the run is over.
    auto* pieceInfo = new CPdfDictionary();
    pieceInfo->AddDictionaryItem("LastModified", new CPdfStringObject("D:20000101000000Z"));
    loaded->doc.catalog()->AddDictionaryItem("PieceInfo", pieceInfo);

    loaded->helper->MatchDocInfoToMetadata(true, false);

    // Fetched anew from the dictionary, so the check works whether the old string was changed or
    // another was put in its place. The cast relies on the entry still being a string object.
    auto* stamped = static_cast<CPdfStringObject*>(pieceInfo->GetDictionaryItem("LastModified"));
    EXPECT_EQ(stamped->GetBytes(), kNowPdf);
}

// Covers two ways of lacking an identifier, which end differently: a missing property is asked for
// as a creation, while an empty element is already there and is filled in place, so its value can
// be read back with the getter.
TEST(AMatching, GivesADocumentWithoutIdentifierAFreshUuid) {
    FakePlatform platform;
    // Written for another reason (a title only /Info holds), the document gets its identifier.
    auto absent = Load({{"Title", "T"}}, XmpMM(""));
    absent->helper->MatchDocInfoToMetadata(true, false);
    // The document identifier takes the first UUID of the run, ahead of the instance identifier,
    // which is why the number here is 1.
    EXPECT_TRUE(WasAsked(*absent->helper, {L"xmpMM:DocumentID", L"uuid:fake-uuid-1"}));

    // The second half needs a fake of its own: its numbering starts again at 1, so both halves can
    // expect the same identifier.
    FakePlatform again;
    auto empty = Load({{"Title", "T"}}, XmpMM("<xmpMM:DocumentID/>"));
    empty->helper->MatchDocInfoToMetadata(true, false);
    std::wstring id;
    EXPECT_TRUE(empty->helper->GetDocumentID(id));
    EXPECT_EQ(id, L"uuid:fake-uuid-1");
}

// With an empty /Info and a packet holding just the two identifiers there is nothing to reconcile,
// and so no reason to write. Both must survive, since a new instance identifier would claim a
// change that did not happen.
TEST(AMatching, KeepsAnExistingIdentifierAndTheInstanceOfADocumentInStep) {
    FakePlatform platform;
    auto loaded = Load({},
                       XmpMM(Element("xmpMM:DocumentID", "uuid:doc") +
                             Element("xmpMM:InstanceID", "uuid:instance")));
    MatchingHelper& helper = *loaded->helper;

    helper.MatchDocInfoToMetadata(true, false);

    std::wstring id;
    EXPECT_TRUE(helper.GetDocumentID(id));
    EXPECT_EQ(id, L"uuid:doc");
    EXPECT_EQ(NodeText(helper.GetMetadataFields()->m_instanceID.m_propertyNode), L"uuid:instance");
    // Reading the old identifier back is not enough on its own, because a new one could have been
    // asked for beside it; this excludes that.
    EXPECT_FALSE(WasAsked(helper, {L"xmpMM:DocumentID", L"uuid:fake-uuid-1"}));
}

// ---- consent --------------------------------------------------------------------------------

TEST(AMatching, HoldsBackEveryRepairAfterARefusalUntilALaterReportIsAccepted) {
    FakePlatform platform;
    // Three keys for three situations: the author differs and is refused, the title agrees and so
    // asks nothing, the subject differs and is accepted. The refusal stays in force across the
    // title and is lifted by the yes to the subject.
    auto loaded = Load({{"Author", "A1"}, {"Title", "T"}, {"Subject", "S1"}},
                       Dc(SeqItem("dc:creator", "A2") + AltItem("dc:title", "T") +
                          AltItem("dc:description", "S2")));
    MatchingHelper& helper = *loaded->helper;
    helper.consent = [](const Finding& finding) {
        // The first argument of a Mismatch is the /Info key, so this refuses the author's report
        // and accepts the others.
        return finding.args.at(0) != L"Author";
    };

    helper.MatchDocInfoToMetadata(true, false);

    EXPECT_EQ(helper.findings,
              (std::vector<Finding>{Mismatch(L"Author", L"dc:creator"),
                                    Mismatch(L"Subject", L"dc:description")}));
    // The title agreed, so nothing asked again: it is left exactly as it was, 8-bit form.
    EXPECT_EQ(InfoBytes(loaded->doc, "Author"), std::string("A1"));
    EXPECT_EQ(InfoBytes(loaded->doc, "Title"), std::string("T"));
    // The accepted report lifts the hold, so this key is repaired with the packet's value although
    // the author before it was refused.
    EXPECT_EQ(InfoBytes(loaded->doc, "Subject"), std::string("S2"));
    std::wstring author;
    helper.GetAuthor(author);
    // The refusal leaves the packet's author alone as well: the two sides go on disagreeing, A1 in
    // /Info and A2 in the packet.
    EXPECT_EQ(author, L"A2");
}

// Combines a differing title with an unusable modification date. After a refusal of every report,
// the stamp that normally follows must be missing too, since nothing was repaired.
TEST(AMatching, WritesNothingForAHostThatRefusesEveryReport) {
    FakePlatform platform;
    auto loaded = Load({{"Title", "A"}, {"ModDate", "yesterday"}},
                       Dc(AltItem("dc:title", "B")) + Xmp(Element("xmp:MetadataDate", kOldDate)));
    MatchingHelper& helper = *loaded->helper;
    helper.consent = [](const Finding&) {
        return false;
    };

    helper.MatchDocInfoToMetadata(true, false);

    // One finding for the title and two for ModDate: it differs from the packet, which has no
    // xmp:ModifyDate, and "yesterday" is no date. The reports go on after a refusal; just the
    // writing stops.
    EXPECT_EQ(helper.findings.size(), 3u);
    EXPECT_EQ(InfoBytes(loaded->doc, "Title"), std::string("A"));
    EXPECT_EQ(InfoBytes(loaded->doc, "ModDate"), std::string("yesterday"));
    // The date is widened character by character, which is correct because it is plain ASCII.
    EXPECT_EQ(NodeText(helper.GetMetadataFields()->m_metadataDate.m_propertyNode),
              std::wstring(kOldDate.begin(), kOldDate.end()));
    // With consent, the missing xmp:ModifyDate would be asked for here, as the table's row for the
    // same ModDate shows; an empty list proves that the refusal stops requests as well as direct
    // writes.
    EXPECT_TRUE(helper.creations.empty());
}

TEST(AMatching, OnlyReportsWhileFixingIsOff) {
    FakePlatform platform;
    auto loaded = Load({{"Title", "A"}}, Dc(AltItem("dc:title", "B")));
    MatchingHelper& helper = *loaded->helper;
    // Undoes what Load set. No consent function is installed either, so what keeps the title at
    // "A" is this flag and not a refusal.
    helper.m_doFixing = false;

    helper.MatchDocInfoToMetadata(true, false);

    EXPECT_EQ(helper.findings, std::vector<Finding>{Mismatch(L"Title", L"dc:title")});
    EXPECT_EQ(InfoBytes(loaded->doc, "Title"), std::string("A"));
    EXPECT_TRUE(helper.creations.empty());
}

// A refused creation date is the exception to the lasting hold: the modification date after it is
// still stamped. The next test shows the opposite for ModDate, so the two must be kept apart when
// the consent logic changes.
TEST(AMatching, LetsARefusedCreationDateHoldBackOnlyItsOwnRepair) {
    FakePlatform platform;
    auto loaded = Load({{"CreationDate", "yesterday"}, {"ModDate", "D:20110506070809Z"}}, Xmp(""));
    MatchingHelper& helper = *loaded->helper;
    helper.consent = [](const Finding&) {
        return false;
    };

    helper.MatchDocInfoToMetadata(true, true);

    // The packet has no modification date, but with /Info preferred that difference is not
    // reported. One question is asked in the run, and its refusal must not reach ModDate.
    EXPECT_EQ(helper.findings, std::vector<Finding>{UnusableDate(L"yesterday", L"CreationDate")});
    EXPECT_EQ(InfoBytes(loaded->doc, "CreationDate"), std::string("yesterday"));
    // Stamped with the clock, although the host refused the one report it was given.
    EXPECT_EQ(InfoBytes(loaded->doc, "ModDate"), kNowPdf);
}

// ModDate is handled before Producer, and its refusal lasts. The differing producer raises no
// report when /Info is preferred, so there is no later question whose acceptance could lift the
// hold.
TEST(AMatching, LetsARefusedModificationDateHoldBackTheLaterRepairs) {
    FakePlatform platform;
    auto loaded = Load({{"ModDate", "yesterday"}, {"Producer", "P"}},
                       Xmp("") + Pdf(Element("pdf:Producer", "Q")));
    MatchingHelper& helper = *loaded->helper;
    helper.consent = [](const Finding&) {
        return false;
    };

    helper.MatchDocInfoToMetadata(true, true);

    EXPECT_EQ(helper.findings, std::vector<Finding>{UnusableDate(L"yesterday", L"ModDate")});
    EXPECT_EQ(InfoBytes(loaded->doc, "ModDate"), std::string("yesterday"));
    EXPECT_EQ(InfoBytes(loaded->doc, "Producer"), std::string("P"));
    std::wstring producer;
    helper.GetProducer(producer);
    // This is the check that carries the test. /Info's "P" would stay the same in either case, but
    // without the hold it would have replaced the packet's "Q".
    EXPECT_EQ(producer, L"Q");
}

// ---- template mode ----------------------------------------------------------------------------

namespace {

// A helper over a document without /Metadata whose template is tests/data/docinfo's, which
// holds every well-known property with a placeholder value and a PDF/A identification.
std::unique_ptr<MatchingHelper> TemplateHelper(TestDocument& doc) {
    // The caller keeps the document and must let it live longer than the helper, which is given a
    // pointer to its database. The tests declare the document first, so it is destroyed last.
    auto helper = std::make_unique<MatchingHelper>(&doc.db(), nullptr);
    std::wstring path = wxString(PDFXMP_TEST_DATA "/docinfo/template_full.xml").ToStdWstring();
    // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and cannot
    // be used in a function that returns one. After a failed load the test is marked as failed but
    // runs on.
    EXPECT_TRUE(helper->LoadMetadataTemplate(path.c_str()));
    helper->m_doFixing = true;
    helper->findings.clear();
    return helper;
}

} // namespace

// Passing false as the first argument makes the run fill the template instead of comparing with a
// packet. /Info is then the sole source, so the placeholders are overwritten or removed, and none
// of them may find its way into /Info.
TEST(AMatching, FillsTheTemplateFromInfoAloneEmptyValuesIncluded) {
    FakePlatform platform;
    TestDocument doc;
    doc.SetInfo({{"Title", "T"}, {"Producer", "P"}, {"CreationDate", "D:20110506070809+02'00'"}});
    auto helper = TemplateHelper(doc);

    helper->MatchDocInfoToMetadata(false, false);

    // The placeholders differ from /Info's values, but they are no statement about this document,
    // so no Mismatch is reported.
    EXPECT_TRUE(helper->findings.empty());
    const MetadataNodesToSet* t = helper->GetTemplateMetadataFields();
    EXPECT_EQ(FirstItemText(t->m_title.m_propertyNode), L"T");
    EXPECT_EQ(NodeText(t->m_producer.m_propertyNode), L"P");
    // The date keeps its offset of two hours and is not converted to UTC; converted, it would read
    // 05:08:09Z.
    EXPECT_EQ(NodeText(t->m_createDate.m_propertyNode), L"2011-05-06T07:08:09+02:00");
    EXPECT_EQ(NodeText(t->m_modifyDate.m_propertyNode), L"2026-12-23T10:20:30Z");
    EXPECT_EQ(NodeText(t->m_metadataDate.m_propertyNode), L"2026-12-23T10:20:30Z");
    EXPECT_EQ(NodeText(t->m_documentID.m_propertyNode), L"uuid:fake-uuid-1");
    // What /Info lacks is removed from the template, placeholders and all.
    EXPECT_EQ(t->m_creator.m_propertyNode, nullptr);
    // The node pointer is compared, not the text, because an emptied element would read the same
    // as a removed one.
    EXPECT_EQ(t->m_description.m_propertyNode, nullptr);
    EXPECT_EQ(t->m_creatorTool.m_propertyNode, nullptr);
    EXPECT_EQ(t->m_keywords.m_propertyNode, nullptr);
    EXPECT_EQ(InfoBytes(doc, "Title"), std::string("T"));
    EXPECT_EQ(InfoBytes(doc, "CreationDate"), std::string("D:20110506070809+02'00'"));
    // The template has a placeholder author, so this makes sure that nothing flows back from the
    // template into /Info.
    EXPECT_EQ(InfoBytes(doc, "Author"), std::nullopt);
}

// The unusable creation date is the one thing reported, and the host refuses it. The rest of the
// template is filled all the same: the refusal holds back this date and neither the title nor the
// modification stamp.
TEST(AMatching, ReportsOnlyUnusableDatesInTemplateMode) {
    FakePlatform platform;
    TestDocument doc;
    doc.SetInfo({{"Title", "T"}, {"CreationDate", "yesterday"}});
    auto helper = TemplateHelper(doc);
    helper->consent = [](const Finding&) {
        return false;
    };

    helper->MatchDocInfoToMetadata(false, false);

    EXPECT_EQ(helper->findings, std::vector<Finding>{UnusableDate(L"yesterday", L"CreationDate")});
    const MetadataNodesToSet* t = helper->GetTemplateMetadataFields();
    // Still the template's placeholder: after the refusal the node is neither filled nor removed,
    // unlike the node of a key that /Info lacks.
    EXPECT_EQ(NodeText(t->m_createDate.m_propertyNode), L"2000-01-01T00:00:00Z");
    EXPECT_EQ(InfoBytes(doc, "CreationDate"), std::string("yesterday"));
    EXPECT_EQ(FirstItemText(t->m_title.m_propertyNode), L"T");
    EXPECT_EQ(NodeText(t->m_modifyDate.m_propertyNode), L"2026-12-23T10:20:30Z");
}

// GetAuthor joins the items with "; " and so cannot show how many there are; this test walks the
// nodes to see the items themselves. Text that equals the joined form leaves two items, and other
// text that wins becomes one item, even "Carol; Dave", which is not split at the separator.
TEST(AMatching, KeepsSeveralAuthorsAsItemsAndReplacesThemByOneWhenInfoWins) {
    struct Row {
        const char* author;
        bool preferDocInfo;
        std::vector<std::wstring> items;
    };
    const Row rows[] = {
        {"Alice; Bob", false, {L"Alice", L"Bob"}},
        {"Alice", false, {L"Alice", L"Bob"}},
        {"Alice; Bob", true, {L"Alice", L"Bob"}},
        {"Carol; Dave", true, {L"Carol; Dave"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.author) + (row.preferDocInfo ? ", /Info preferred" : ""));
        FakePlatform platform;
        auto loaded = Load({{"Author", row.author}}, Dc(kTwoAuthors));
        loaded->helper->MatchDocInfoToMetadata(true, row.preferDocInfo);
        const wxXmlNode* creator = loaded->helper->GetMetadataFields()->m_creator.m_propertyNode;
        // ASSERT, because the loop below goes through this node at once and a null here would
        // crash the test program.
        ASSERT_NE(creator, nullptr);
        std::vector<std::wstring> items;
        // The first child of dc:creator is the rdf:Seq, and its children are the items. This holds
        // when /Info's author has replaced the items too, since the new single item stands in a
        // container as well.
        for (const wxXmlNode* li = creator->GetChildren()->GetChildren(); li != nullptr;
             li = li->GetNext()) {
            items.push_back(NodeText(li));
        }
        EXPECT_EQ(items, row.items);
    }
}

// ---- what a run stamps ------------------------------------------------------------------------

TEST(AMatching, StampsTheChangeAndRenewsTheInstanceOnlyWhenSomethingChanged) {
    // One document before the run and the stamps expected after it. The packet has the same old
    // dates in each row, so a row varies just the title, /Info's ModDate and the document
    // identifier.
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> info;
        std::string packetTitle;
        // Empty stands for a document without an identifier. That alone must not cause a write,
        // but the gap is filled once something else does.
        std::string documentID;
        // Covers ModDate, xmp:ModifyDate and xmp:MetadataDate together, because they must move as
        // one or not at all.
        bool stamped;
        // The number in a new identifier shows the order of creation: an existing document
        // identifier leaves the first UUID to the instance, while a missing one takes the first
        // itself and the instance gets the second.
        std::wstring instanceID;
        std::wstring documentIDAfter;
    };
    // The same instant as kOldDate, so rows that use it start with dates that agree. "D:2012" in
    // another row disagrees with the packet's 2011, and that alone is enough for a stamp.
    const std::string oldPdf = "D:20110506070809Z";
    // clang-format off
    const Row rows[] = {
        {"in step: nothing moves", {{"Title", "T"}, {"ModDate", oldPdf}}, "T", "uuid:doc",
         false, L"uuid:instance", L"uuid:doc"},
        {"a title to reconcile: stamped, a new instance", {{"Title", "A"}, {"ModDate", oldPdf}}, "T",
         "uuid:doc", true, L"uuid:fake-uuid-1", L"uuid:doc"},
        {"a missing document ID alone is no reason to write: nothing moves",
         {{"Title", "T"}, {"ModDate", oldPdf}}, "T", "", false, L"uuid:instance", L""},
        {"a missing document ID is created when the document is written anyway",
         {{"Title", "A"}, {"ModDate", oldPdf}}, "T", "", true, L"uuid:fake-uuid-2",
         L"uuid:fake-uuid-1"},
        {"modification dates that disagree: stamped", {{"Title", "T"}, {"ModDate", "D:2012"}}, "T",
         "uuid:doc", true, L"uuid:fake-uuid-1", L"uuid:doc"},
        {"a modification date /Info lacks: stamped on both sides", {{"Title", "T"}}, "T",
         "uuid:doc", true, L"uuid:fake-uuid-1", L"uuid:doc"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakePlatform platform;
        auto loaded = Load(
            row.info,
            Dc(AltItem("dc:title", row.packetTitle)) +
                Xmp(Element("xmp:ModifyDate", kOldDate) + Element("xmp:MetadataDate", kOldDate)) +
                XmpMM(Element("xmpMM:DocumentID", row.documentID) +
                      Element("xmpMM:InstanceID", "uuid:instance")));
        MatchingHelper& helper = *loaded->helper;

        helper.MatchDocInfoToMetadata(true, false);

        const MetadataNodesToSet* fields = helper.GetMetadataFields();
        // For an unstamped row this is the value /Info started with, so a new row that expects no
        // stamp has to use the old date for ModDate.
        const std::string modDate = row.stamped ? kNowPdf : "D:20110506070809Z";
        const std::string xmpDate = row.stamped ? kNowXmp : kOldDate;
        EXPECT_EQ(InfoBytes(loaded->doc, "ModDate"), modDate);
        EXPECT_EQ(NodeText(fields->m_modifyDate.m_propertyNode), wxString(xmpDate).ToStdWstring());
        EXPECT_EQ(NodeText(fields->m_metadataDate.m_propertyNode),
                  wxString(xmpDate).ToStdWstring());
        EXPECT_EQ(NodeText(fields->m_instanceID.m_propertyNode), row.instanceID);
        std::wstring id;
        // The result is not checked, because one row ends without an identifier and expects the
        // text to stay empty.
        helper.GetDocumentID(id);
        EXPECT_EQ(id, row.documentIDAfter);
    }
}

// Decides when keys that only the packet has may be added to /Info. A 2.0 in either the header or
// the catalog forbids it, as does a claim of PDF/A-4; an empty header counts like an older
// version. Keys /Info already has are reconciled regardless.
TEST(AMatching, AddsNoKeyToTheInfoOfAPdf20File) {
    struct Row {
        const char* header;
        // Does not simply override the header here: 2.0 in the header with 1.7 in the catalog
        // still counts as 2.0, and so does the reverse.
        const char* catalogVersion; // null: none
        bool keysAdded;
        const char* part = nullptr; // the packet's PDF/A claim; null: none
        // Passed on as the first argument of the matching. With false the packet's claim must have
        // no effect, even though the document still contains that packet.
        bool parsed = true;         // false: the packet was not understood
    };
    const Row rows[] = {
        {"1.7", nullptr, true},
        {"", nullptr, true},
        {"2.0", nullptr, false},
        {"1.7", "2.0", false},
        {"2.0", "1.7", false},
        // A claim of PDF/A-4, whose /Info may hold ModDate alone, whatever the version says;
        // its /Info Producer is named (and reconciled as any key /Info has).
        {"1.7", nullptr, false, "4"},
        {"1.7", nullptr, true, "2"},
        // A packet not understood is replaced by the template: its claim goes with it.
        {"1.7", nullptr, true, "4", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.header) + " / " +
                     (row.catalogVersion ? row.catalogVersion : "-"));
        FakePlatform platform;
        // Built by hand instead of with Load, because the header and catalog versions have to be
        // in place before the helper is made. The helper member of this object stays null and a
        // local one is used.
        auto loaded = std::make_unique<Loaded>();
        loaded->doc.db().SetHeaderVersion(row.header);
        if (row.catalogVersion != nullptr) {
            loaded->doc.catalog()->AddDictionaryItem("Version",
                                                     new CPdfNamedObject(row.catalogVersion));
        }
        // /Info starts with the producer alone. The packet has another producer, which tests
        // reconciling, and a title and an author that /Info lacks, which test adding.
        loaded->doc.SetInfo({{"Producer", "P"}});
        const std::string claim = row.part != nullptr ? PdfaId(row.part, "F") : std::string();
        loaded->doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T") + SeqItem("dc:creator", "A")) +
                                       Pdf(Element("pdf:Producer", "Q")) + claim));
        MatchingHelper helper(&loaded->doc.db(), false);
        helper.m_doFixing = true;

        helper.MatchDocInfoToMetadata(row.parsed, false);

        // Searches for one message instead of comparing the list, since the rows also produce
        // others, such as the differing producer, and the findings are not cleared before the run
        // here.
        const bool named = std::any_of(helper.findings.begin(), helper.findings.end(), [](auto& f) {
            return f.messageId == std::wstring(pdfxmp::msg::kDocInfoKeyNotAllowed) &&
                   f.args == std::vector<std::wstring>{L"Producer"};
        });
        EXPECT_EQ(named, row.parsed && row.part != nullptr && std::string(row.part) == "4");
        if (!row.parsed) {
            // Stamped as any file whose packet claims nothing: the next sync then finds
            // nothing to add.
            EXPECT_TRUE(InfoBytes(loaded->doc, "ModDate").has_value());
            // The checks below expect the packet's values in /Info, which makes no sense for a
            // packet that was not understood.
            continue;
        }

        // A key /Info has is reconciled in any version.
        EXPECT_EQ(InfoBytes(loaded->doc, "Producer"), std::string("Q"));
        const std::optional<std::string> title =
            row.keysAdded ? std::optional<std::string>("T") : std::nullopt;
        const std::optional<std::string> author =
            row.keysAdded ? std::optional<std::string>("A") : std::nullopt;
        EXPECT_EQ(InfoBytes(loaded->doc, "Title"), title);
        EXPECT_EQ(InfoBytes(loaded->doc, "Author"), author);
    }
}

// A value of another type is neither compared nor replaced. Reading it as empty text would let the
// packet's value overwrite it, so it must be reported by type, without a Mismatch, and stay in
// place.
TEST(AMatching, ReportsAnInfoValueThatIsNoTextStringWithItsTypeAndLeavesTheKeyAlone) {
    struct Row {
        const char* key;
        // A function and not a ready object, so that the item is made when its row runs and goes
        // straight into that row's dictionary.
        std::function<CPdfItem*()> make;
        std::wstring type;
    };
    const Row rows[] = {
        {"Title",
         [] {
             return new CPdfNumericObject(7LL);
         },
         L"number"},
        {"Title",
         [] {
             return new CPdfNamedObject("Report");
         },
         L"name"},
        {"Author",
         [] {
             return new CPdfArray();
         },
         L"array"},
        {"CreationDate",
         [] {
             return new CPdfDictionary();
         },
         L"dictionary"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        FakePlatform platform;
        auto loaded =
            Load({{"Producer", "P"}},
                 Dc(AltItem("dc:title", "B") + SeqItem("dc:creator", "C")) +
                     Xmp(Element("xmp:CreateDate", kOldDate)) + Pdf(Element("pdf:Producer", "P")));
        // Added after loading because SetInfo takes strings, and these values are deliberately
        // other kinds of object.
        loaded->doc.info()->AddDictionaryItem(row.key, row.make());
        MatchingHelper& helper = *loaded->helper;

        helper.MatchDocInfoToMetadata(true, false);

        EXPECT_EQ(helper.findings,
                  std::vector<Finding>{NotText(wxString(row.key).ToStdWstring(), row.type)});
        CPdfItem* item = loaded->doc.info()->GetDictionaryItem(row.key);
        ASSERT_NE(item, nullptr);
        // Checks the type and not the value: a repair would have put a string here.
        EXPECT_NE(item->GetType(), kPdfString);
        std::wstring title;
        std::wstring author;
        std::wstring created;
        helper.GetTitle(title);
        helper.GetAuthor(author);
        helper.GetCreationDate(created);
        // The packet must be untouched as well: these three values are those it was loaded with,
        // whichever of the keys the row spoiled.
        EXPECT_EQ(title, L"B");
        EXPECT_EQ(author, L"C");
        EXPECT_EQ(created, L"D:20110506070809Z");
    }
}

// A key whose value is null is no key: the packet's value goes into /Info.
TEST(AMatching, TakesANullInfoValueForAnAbsentKey) {
    FakePlatform platform;
    auto loaded = Load({}, Dc(AltItem("dc:title", "B")));
    loaded->doc.info()->AddDictionaryItem("Title", new CPdfNullObject());
    MatchingHelper& helper = *loaded->helper;

    helper.MatchDocInfoToMetadata(true, false);

    // Treated like the table's case of a title that only the packet has: the value is copied
    // without a finding. A null must not be reported as a value of the wrong type either.
    EXPECT_TRUE(helper.findings.empty());
    EXPECT_EQ(InfoBytes(loaded->doc, "Title"), std::string("B"));
}

// PDF/A-1 allows no string longer than 65,535 bytes; elsewhere a longer text is valid and kept.
TEST(AMatching, CutsALongTextAtACharacterBoundaryOnlyInAPdfA1Document) {
    struct Row {
        const char* name;
        std::string part; // of the pdfaid identification; empty: none
        // Counted in wchar_t units, with a character beyond U+FFFF as one of them, so that row
        // needs a wchar_t wide enough for 0x1F600.
        std::wstring subject;
        // In 8-bit form 65535 characters fit. In UTF-16 the mark takes 2 bytes, and 65533 / 2
        // gives 32766. In the emoji row mark and omega take 4 bytes, and 65531 / 4 gives 16382
        // pairs, with the omega 16383 characters. The omega matters: it leaves 3 spare bytes,
        // enough for half a surrogate pair, so a cut that ignores pairs would show.
        std::size_t keptCharacters; // 0: not cut
    };
    const Row rows[] = {
        {"PDF/A-1, PDFDocEncoding", "1", std::wstring(70000, L'a'), 65535},
        {"PDF/A-1, UTF-16 (two bytes each, after the byte order mark)",
         "1",
         std::wstring(40000, L'\u03A9'),
         32766},
        {"PDF/A-1, a character beyond U+FFFF is not split",
         "1",
         L"\u03A9" + std::wstring(40000, static_cast<wchar_t>(0x1F600)),
         16383},
        {"PDF/A-1, short enough", "1", std::wstring(65535, L'a'), 0},
        {"PDF/A-2: not cut", "2", std::wstring(70000, L'a'), 0},
        {"no PDF/A: not cut", "", std::wstring(70000, L'a'), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakePlatform platform;
        TestDocument doc;
        doc.SetInfo({{"Subject", UnicodeHelper::unicodeStringToAnsiString(row.subject)}});
        // The packet has no dc:description, so /Info's subject is the value kept, and it is asked
        // for in the packet. That lets one run show the cut on both sides.
        doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T")) +
                               (row.part.empty() ? std::string() : PdfaId(row.part, "B"))));
        MatchingHelper helper(&doc.db(), false);
        helper.m_doFixing = true;
        helper.findings.clear();

        helper.MatchDocInfoToMetadata(true, false);

        const std::size_t kept = row.keptCharacters != 0 ? row.keptCharacters : row.subject.size();
        std::wstring info;
        helper.GetDocInfoField("Subject", info, nullptr);
        EXPECT_EQ(info, row.subject.substr(0, kept));
        // The limit counts stored bytes, byte order mark included, so it is checked on the raw
        // string and not on the decoded text. Rows that are not cut get a bound that holds for any
        // size.
        EXPECT_LE(InfoBytes(doc, "Subject")->size(), row.keptCharacters != 0 ? 65535u : SIZE_MAX);
        const bool cut = row.keptCharacters != 0;
        // Counted instead of compared as a list, because the subject missing from the packet adds
        // a Mismatch of its own. A cut must be reported once, and a text of exactly 65535 bytes
        // not at all.
        EXPECT_EQ(std::count(helper.findings.begin(), helper.findings.end(), TextCut(L"Subject")),
                  cut ? 1 : 0);
        // The packet must be given the shortened text too; with the full text there, the two sides
        // would differ again at the next matching.
        EXPECT_TRUE(WasAsked(helper, {L"dc:description", row.subject.substr(0, kept)}));
    }
}
