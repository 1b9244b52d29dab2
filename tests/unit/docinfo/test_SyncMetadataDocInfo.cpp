// The one-call pipeline end to end on in-memory documents: load, parse, match, write back. The
// written stream is read back by a fresh helper, which must find nothing to report.
#include "unit/docinfo/DocInfoTestSupport.h"

#include "fakes/FakePlatform.h"
#include "fakes/WrittenPacket.h"

#include <gtest/gtest.h>

using namespace docinfo_test;

namespace {

// The begin attribute holds U+FEFF as its three UTF-8 bytes. The packet's start is compared byte
// for byte, so the quotes and the single blanks count as well.
const std::string kHeader = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>";
// A hundred blanks of padding, a CR LF and the closing instruction; end='w' marks a packet that
// may be edited in place, for which the padding leaves room. Just the tail of the stream is
// compared, so more padding would match too.
const std::string kTrailer = std::string(100, ' ') + "\r\n<?xpacket end='w'?>";

bool Contains(const std::string& bytes, const std::string& part) {
    return bytes.find(part) != std::string::npos;
}

} // namespace

// The catalog starts without a Metadata entry, so the run has to create the stream, link it and
// fill it. The checks go from the catalog entry to the stream dictionary and then to the bytes
// themselves.
TEST(ASync, GivesADocumentWithoutMetadataTheTemplatePacketWithoutLabel) {
    FakePlatform platform;
    TestDocument doc;
    doc.SetInfo({{"Title", "T"}});

    // A result of 1 does not tell whether anything was written: ChangesNothingWhenRunAgain gets 1
    // from a run that leaves every byte alone.
    EXPECT_EQ(SyncMetadataDocInfo(&doc.db()), 1);

    CPdfItem* entry = doc.catalog()->GetDictionaryItem("Metadata");
    ASSERT_NE(entry, nullptr);
    // The entry is looked at before it is resolved, because PDF requires a stream to be an
    // indirect object: the catalog must hold a reference to it, not the stream itself.
    EXPECT_EQ(entry->GetType(), kPdfReference);
    CPdfStreamObj* stream = doc.metadataStream();
    ASSERT_NE(stream, nullptr);
    CPdfDictionary* dict = stream->GetDictionary();
    auto* subtype = static_cast<CPdfNamedObject*>(dict->GetDictionaryItem("Subtype"));
    auto* type = static_cast<CPdfNamedObject*>(dict->GetDictionaryItem("Type"));
    ASSERT_TRUE(subtype != nullptr && type != nullptr);
    EXPECT_EQ(subtype->GetName(), "XML");
    EXPECT_EQ(type->GetName(), "Metadata");
    // Without a Filter the packet is stored as plain text, so a program that knows nothing of PDF
    // can find it by scanning the file for its header.
    EXPECT_EQ(dict->GetDictionaryItem("Filter"), nullptr);

    WrittenPacket read = ReadWrittenPacket(doc);
    EXPECT_EQ(read.bytes.compare(0, kHeader.size(), kHeader), 0);
    // The sizes are unsigned. For a packet shorter than the trailer the subtraction below would
    // wrap round and substr would throw, so the test has to stop here first.
    ASSERT_GE(read.bytes.size(), kTrailer.size());
    EXPECT_EQ(read.bytes.substr(read.bytes.size() - kTrailer.size()), kTrailer);
    // The absence of a PDF/A label is checked twice: no pdfaid text in the raw bytes, not even an
    // unused namespace declaration, and no label seen by the reader.
    EXPECT_FALSE(Contains(read.bytes, "pdfaid"));
    EXPECT_FALSE(read.pdfa);
}

// Title and Producer differ on the two sides, and /Info has to take over the packet's values. The
// empty DocumentID must be filled and the PDF/A label of part 2, level B has to survive the
// rewrite.
TEST(ASync, LetsThePacketWinWhereItDisagreesWithInfo) {
    FakePlatform platform;
    TestDocument doc;
    doc.SetInfo({{"Title", "Info title"}, {"Producer", "Info producer"}, {"ModDate", "D:2011"}});
    doc.SetMetadata(Packet(Dc(AltItem("dc:title", "Packet title")) +
                           Pdf(Element("pdf:Producer", "Packet producer")) +
                           Xmp(Element("xmp:ModifyDate", "2011-05-06T07:08:09Z")) +
                           XmpMM("<xmpMM:DocumentID/>") + PdfaId("2", "B")));

    EXPECT_EQ(SyncMetadataDocInfo(&doc.db()), 1);

    EXPECT_EQ(InfoBytes(doc, "Title"), std::string("Packet title"));
    EXPECT_EQ(InfoBytes(doc, "Producer"), std::string("Packet producer"));
    // Neither old date is kept. "D:2011" and the packet's 2011-05-06 both give way to the time of
    // the fake clock, in PDF form here and in XMP form in the packet below.
    EXPECT_EQ(InfoBytes(doc, "ModDate"), kNowPdf);
    WrittenPacket read = ReadWrittenPacket(doc);
    EXPECT_EQ(read.title, L"Packet title");
    EXPECT_TRUE(read.pdfa);
    EXPECT_TRUE(Contains(read.bytes, "<xmp:ModifyDate>" + kNowXmp + "</xmp:ModifyDate>"));
    // A FakePlatform numbers its strings from 1, so this also fixes an order: the document
    // identifier is drawn before any other identifier of the run.
    EXPECT_TRUE(Contains(read.bytes, "<xmpMM:DocumentID>uuid:fake-uuid-1</xmpMM:DocumentID>"));
}

// Dates that agree stay as they are written, even without the D: prefix. Otherwise the usable side
// supplies the other: "D:2024" becomes "2024" in the packet, and a packet date replaces
// "yesterday" in /Info. If neither converts, as with 30 February, both stay untouched.
TEST(ASync, NormalisesCreationDatesOnBothSides) {
    struct Row {
        const char* name;
        std::string info;
        std::string xmp;
        // Compared with the stored bytes, not with a decoded date, so a respelling counts as a
        // change. The UTF-16 row expects one: its date comes back as plain bytes.
        std::string infoAfter;
        std::string xmpAfter;
    };
    // clang-format off
    const Row rows[] = {
        {"a PDF date with zone and an XMP date with that offset agree and keep it",
         "D:20110506070809+02'00'", "2011-05-06T07:08:09+02:00",
         "D:20110506070809+02'00'", "2011-05-06T07:08:09+02:00"},
        {"a PDF date without its prefix agrees and is kept", "20110506070809Z",
         "2011-05-06T07:08:09Z", "20110506070809Z", "2011-05-06T07:08:09Z"},
        {"a PDF date of the standard's shortest form against no XMP date", "D:2024", "",
         "D:2024", "2024"},
        {"a UTF-16 PDF date", Utf16("D:20110506070809Z"), "2011-05-06T07:08:09Z",
         "D:20110506070809Z", "2011-05-06T07:08:09Z"},
        {"an unusable date beside a usable packet date", "yesterday", "2011-05-06T07:08:09Z",
         "D:20110506070809Z", "2011-05-06T07:08:09Z"},
        {"an unusable date beside a packet date that does not convert: no date is made up",
         "yesterday", "2011-02-30", "yesterday", "2011-02-30"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own platform and document, so no clock state, identifier or date
        // carries over from the row before.
        FakePlatform platform;
        TestDocument doc;
        doc.SetInfo({{"CreationDate", row.info}});
        doc.SetMetadata(Packet(Xmp(Element("xmp:CreateDate", row.xmp))));

        EXPECT_EQ(SyncMetadataDocInfo(&doc.db()), 1);

        EXPECT_EQ(InfoBytes(doc, "CreationDate"), row.infoAfter);
        WrittenPacket read = ReadWrittenPacket(doc);
        // The element is searched for with its tags: a bare "2024" would also be found at the
        // start of a longer date.
        EXPECT_TRUE(Contains(read.bytes, Element("xmp:CreateDate", row.xmpAfter)));
    }
}

// Most pairs agree from the start. What the first run has to settle is the differing title, the
// Creator that /Info lacks while the packet names a CreatorTool, and the empty DocumentID.
TEST(ASync, ChangesNothingWhenRunAgain) {
    TestDocument doc;
    doc.SetInfo({{"Title", "Info title"},
                 {"Author", "A"},
                 {"CreationDate", "D:20110506070809+02'00'"},
                 {"ModDate", "D:20110506070809Z"},
                 {"Producer", "P"}});
    doc.SetMetadata(
        Packet(Xmp(Element("xmp:CreateDate", "2011-05-06T07:08:09+02:00") +
                   Element("xmp:ModifyDate", "2011-05-06T07:08:09Z") +
                   Element("xmp:MetadataDate", "2011-05-06T07:08:09Z") +
                   Element("xmp:CreatorTool", "Writer")) +
               Dc(Element("dc:format", "application/pdf") + AltItem("dc:title", "Packet title") +
                  SeqItem("dc:creator", "A")) +
               Pdf(Element("pdf:Producer", "P")) +
               XmpMM("<xmpMM:DocumentID/>" + Element("xmpMM:InstanceID", "uuid:instance"))));
    // Holds an outdated stamp that the first run must renew. The test reads it again at the end
    // through this pointer, so it relies on the catalog keeping the very object it is given and on
    // the runs changing it in place.
    auto* pieceInfo = new CPdfDictionary();
    pieceInfo->AddDictionaryItem("LastModified", new CPdfStringObject("D:2011"));
    doc.catalog()->AddDictionaryItem("PieceInfo", pieceInfo);
    const char* keys[] = {"Title", "Author", "CreationDate", "ModDate", "Producer", "Creator"};

    std::string firstBytes;
    std::vector<std::optional<std::string>> firstInfo;
    {
        // The block ends the first fake before the second is installed, so the second run sees
        // just the later clock.
        FakePlatform first;
        ASSERT_EQ(SyncMetadataDocInfo(&doc.db()), 1);
        firstBytes = doc.metadataBytes();
        for (const char* key : keys) {
            // A key that /Info lacks is recorded as an empty optional, so an entry that appears or
            // vanishes in the second run is noticed as well as a changed one.
            firstInfo.push_back(InfoBytes(doc, key));
        }
    }
    // The second run gets a clock in 2027, past the fake's default in 2026. With the same time in
    // both runs, a needless new stamp would write the same bytes and go unseen.
    SYSTEMTIME later = FakePlatform::DefaultNow();
    later.wYear = 2027;
    later.wMonth = 1;
    later.wDay = 2;
    FakePlatform second(later);
    ASSERT_EQ(SyncMetadataDocInfo(&doc.db()), 1);

    // The first run reconciled the title and stamped the change; the second finds both sides in
    // step and leaves every byte as it was, the dates and the instance identifier included.
    EXPECT_TRUE(Contains(firstBytes, Element("xmp:ModifyDate", kNowXmp)));
    // The first run changed the document, so the instance identifier that came with the packet
    // must have been replaced.
    EXPECT_FALSE(Contains(firstBytes, "uuid:instance"));
    EXPECT_EQ(doc.metadataBytes(), firstBytes);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(InfoBytes(doc, keys[i]), firstInfo[i]);
    }
    // Still the time of the first run: a second stamp would carry the date 2 January 2027.
    auto* stamp = static_cast<CPdfStringObject*>(pieceInfo->GetDictionaryItem("LastModified"));
    EXPECT_EQ(stamp->GetBytes(), kNowPdf);
    WrittenPacket read = ReadWrittenPacket(doc);
    EXPECT_EQ(read.title, L"Packet title");
}

namespace {

// The value both sides hold after a run: /Info decoded, the packet read by a fresh helper.
struct BothSides {
    std::wstring info;
    std::wstring xmp;
};

// The getter is a member pointer of the base class, applied to a MatchingHelper, so one function
// serves every property in the table. The key and the getter have to name the same property.
BothSides ReadBothSides(TestDocument& doc,
                        const char* key,
                        bool (CMetadataHelperBase::*getter)(std::wstring&)) {
    MatchingHelper reader(&doc.db(), false);
    // Both strings start empty and the results of the two reads are not looked at. No row expects
    // an empty value, so a read that leaves its string empty shows up as a mismatch.
    BothSides sides;
    reader.GetDocInfoField(key, sides.info, nullptr);
    (reader.*getter)(sides.xmp);
    return sides;
}

} // namespace

// Whatever the values, one run brings both sides to the same value and a second run finds
// nothing to do: the packet and /Info keep every byte.
TEST(ASync, SettlesInOneRun) {
    using Getter = bool (CMetadataHelperBase::*)(std::wstring&);
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> info;
        std::string descriptions;
        const char* key;
        Getter getter;
        std::wstring value; // what both sides hold after the first run
    };
    const std::string dc = "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
    // clang-format off
    const Row rows[] = {
        {"a title /Info alone has reaches the packet", {{"Title", "T"}}, Xmp(""),
         "Title", &CMetadataHelperBase::GetTitle, L"T"},
        {"a leading line end", {{"Title", "\nLine"}}, Xmp(""),
         "Title", &CMetadataHelperBase::GetTitle, L"\nLine"},
        {"a leading carriage return", {{"Subject", "\rLine"}}, Xmp(""),
         "Subject", &CMetadataHelperBase::GetSubject, L"\rLine"},
        {"blanks before a carriage return", {{"Keywords", "a  \r\nb"}}, Xmp(""),
         "Keywords", &CMetadataHelperBase::GetKeywords, L"a  \r\nb"},
        {"characters XML cannot carry", {{"Producer", Utf16("P\x01Q\x1F")}}, Xmp(""),
         "Producer", &CMetadataHelperBase::GetProducer, L"PQ"},
        {"an empty dc:creator container", {{"Author", "A"}},
         Description(dc, "<dc:creator><rdf:Seq/></dc:creator>"),
         "Author", &CMetadataHelperBase::GetAuthor, L"A"},
        {"a packet value only", {}, Pdf(Element("pdf:Producer", "P")),
         "Producer", &CMetadataHelperBase::GetProducer, L"P"},
        {"a title written as a CDATA section is read", {{"Title", "Info title"}},
         Description(dc, "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">"
                         "<![CDATA[XMP <title>]]></rdf:li></rdf:Alt></dc:title>"),
         "Title", &CMetadataHelperBase::GetTitle, L"XMP <title>"},
        {"a qualified title item is read through its rdf:value", {{"Title", "Info title"}},
         Description(dc + " xmlns:xmpidq=\"http://ns.adobe.com/xmp/Identifier/qual/1.0/\"",
                     "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\" rdf:parseType=\"Resource\">"
                     "<rdf:value>XMP title</rdf:value><xmpidq:Scheme>s</xmpidq:Scheme>"
                     "</rdf:li></rdf:Alt></dc:title>"),
         "Title", &CMetadataHelperBase::GetTitle, L"XMP title"},
        {"a qualified producer is read through its rdf:value", {{"Producer", "Info"}},
         Pdf("<pdf:Producer><rdf:Description><rdf:value>P</rdf:value>"
             "<xmpidq:Scheme xmlns:xmpidq=\"http://ns.adobe.com/xmp/Identifier/qual/1.0/\">s"
             "</xmpidq:Scheme></rdf:Description></pdf:Producer>"),
         "Producer", &CMetadataHelperBase::GetProducer, L"P"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakePlatform platform;
        TestDocument doc;
        doc.SetInfo(row.info);
        doc.SetMetadata(Packet(row.descriptions));

        ASSERT_EQ(SyncMetadataDocInfo(&doc.db()), 1);
        BothSides first = ReadBothSides(doc, row.key, row.getter);
        EXPECT_EQ(first.info, row.value);
        EXPECT_EQ(first.xmp, row.value);
        const std::string packet = doc.metadataBytes();
        const std::optional<std::string> info = InfoBytes(doc, row.key);
        const std::optional<std::string> modDate = InfoBytes(doc, "ModDate");

        SYSTEMTIME laterTime = FakePlatform::DefaultNow();
        laterTime.wYear = 2030;
        FakePlatform later(laterTime);
        ASSERT_EQ(SyncMetadataDocInfo(&doc.db()), 1);
        EXPECT_EQ(doc.metadataBytes(), packet);
        EXPECT_EQ(InfoBytes(doc, row.key), info);
        EXPECT_EQ(InfoBytes(doc, "ModDate"), modDate);
    }
}

// The packet built from the template is read back and written again byte for byte: the xpacket
// trailer read with it is wrapper, not content.
TEST(ASync, WritesAPacketBuiltFromTheTemplateTheSameAgain) {
    // Both runs share one platform and one clock time, so this test is about the wrapper and the
    // content, not about dates. A trailer taken for content would be written twice and make the
    // second packet longer.
    FakePlatform platform;
    TestDocument doc;
    doc.SetInfo({{"Title", "T"}, {"Author", "A"}});

    ASSERT_EQ(SyncMetadataDocInfo(&doc.db()), 1);
    const std::string first = doc.metadataBytes();
    ASSERT_EQ(SyncMetadataDocInfo(&doc.db()), 1);

    EXPECT_EQ(doc.metadataBytes(), first);
}

// No processing instruction is written into a packet: one beside the root element, a damaged
// trailer among them, must not leave a line behind that the next write-back drops. Nor may the
// indentation before a property added beside stray text make that text grow, nor the template
// standing in for a packet not understood miss an /Info value.
TEST(ASync, WritesAPacketWithInstructionsOrStrayTextTheSameAgain) {
    const std::string body = XmpBody(Dc(AltItem("dc:title", "T")));
    const std::string header = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>";
    const std::string rows[] = {
        header + "<?app data?>" + body + "<?app more?>\n<?xpacket end='w'?>",
        header + body +
            "\n<?xp\xC2\x80"
            "cket end='w'?>",
        // An instruction among a property's items, and one splitting stray text in two.
        header +
            XmpBody(
                Dc(Element("dc:creator",
                           "<rdf:Seq>\n  <?xpacket end=\"w\"?><rdf:li>A</rdf:li>\n</rdf:Seq>"))) +
            "<?xpacket end='w'?>",
        header + XmpBody(Dc("\n  stray<?app x?>text\n  ")) + "<?xpacket end='w'?>",
        // A description holding text, which gets a property beside it.
        header + XmpBody(Dc("\n  stray\n  ")) + "<?xpacket end='w'?>",
        // A packet not understood (rdf:Bag among the descriptions) whose part read before shows a
        // title of the wrong shape: the template, which stands in, still gets /Info's title.
        header +
            XmpBody(Dc(Element("dc:title",
                               "%<rdf:Alt><rdf:li xml:lang=\"x-default\">X</rdf:li></rdf:Alt>")) +
                    "<rdf:Bag/>") +
            "<?xpacket end='w'?>",
    };
    for (const std::string& packet : rows) {
        SCOPED_TRACE(packet);
        FakePlatform platform;
        TestDocument doc;
        doc.SetInfo({{"Title", "T"}, {"Author", "A"}});
        doc.SetMetadata(packet);
        SyncMetadataDocInfo(&doc.db());
        const std::string first = doc.metadataBytes();
        SyncMetadataDocInfo(&doc.db());
        EXPECT_EQ(doc.metadataBytes(), first);
    }
}
