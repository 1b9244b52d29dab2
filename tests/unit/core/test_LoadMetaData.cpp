// Loading of the /Metadata stream: resolving the item, the filter report, reading the content,
// parsing, and what survives a failed load.
#include "unit/core/PacketFindings.h"

#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"

#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <chrono>
#include <string>
#include <vector>

using namespace packet_test;

namespace {

const std::string kDc = "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";

std::string FormatDescription(const std::string& format) {
    return Description(kDc, "<dc:format>" + format + "</dc:format>");
}

// The first element named `name` below `node`, depth first, or null.
wxXmlNode* FindElement(wxXmlNode* node, const wxString& name) {
    // A null node runs the loop zero times and gives null, which lets callers pass the root of a
    // document that may not exist. The node itself is not compared, only what lies below it, and
    // the name has to match with its prefix.
    for (wxXmlNode* child = node != nullptr ? node->GetChildren() : nullptr; child != nullptr;
         child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name) {
            return child;
        }
        // Descends before moving to the next sibling, which makes the result the first match in
        // document order.
        if (wxXmlNode* found = FindElement(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The warning that dc:format lost the entity reference `reference`, which is never expanded.
std::vector<Finding> DroppedReference(const wchar_t* reference) {
    return {{pdfxmp::kSeverityWarning,
             pdfxmp::check::kXMLCorrect,
             pdfxmp::message::kEntityReferenceDropped.text,
             {L"dc:format", reference}}};
}

std::string Repeated(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

// A document and a helper bound to it before any /Metadata exists, so that every load is the
// test's own.
class LoadMetaDataTest : public ::testing::Test {
protected:
    // Looked up at every call, since the entry does not exist until a test has stored a packet.
    CPdfItem* MetadataItem() {
        return doc.catalog()->GetDictionaryItem("Metadata");
    }
    // The packet has to be stored before the item is fetched. The result is that of LoadMetaData;
    // findings pile up in the helper until a test clears them.
    bool Load(const std::string& packet) {
        doc.SetMetadata(packet);
        return helper.LoadMetaData(MetadataItem());
    }
    // Loads a good packet and forgets its (empty) findings.
    wxXmlDocument* LoadGoodPacket() {
        // EXPECT, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(Load(WrapPacket(XmpBody(FormatDescription("application/pdf")))));
        helper.findings.clear();
        // The helper owns this document. After another load the pointer may serve only for
        // comparing addresses, unless a copy of the helper keeps the document alive.
        return helper.GetLoadedMetadataXmlDocument();
    }
    // "(none)" stands for no document or no dc:format element, so it differs from an element that
    // is empty. A dc:format written as an attribute is not found here.
    wxString FormatValue() {
        wxXmlDocument* xml = helper.GetLoadedMetadataXmlDocument();
        wxXmlNode* format = FindElement(xml != nullptr ? xml->GetRoot() : nullptr, "dc:format");
        return format != nullptr ? format->GetNodeContent() : wxString("(none)");
    }

    // Has to be declared before the helper, which takes a pointer to its database: members are
    // built in this order and destroyed in the reverse one.
    TestDocument doc;
    RecordingHelper helper{&doc.db(), false};
};

} // namespace

TEST_F(LoadMetaDataTest, LoadsAPacketWrittenAsTheLibraryWritesItWithoutFindings) {
    EXPECT_TRUE(Load(WrapPacket(XmpBody(FormatDescription("application/pdf")))));
    EXPECT_EQ(helper.findings, std::vector<Finding>{});
    ASSERT_NE(helper.GetLoadedMetadataXmlDocument(), nullptr);
    EXPECT_EQ(helper.GetLoadedMetadataXmlDocument()->GetRoot()->GetName(), "x:xmpmeta");
    EXPECT_EQ(FormatValue(), "application/pdf");
    // The helper remembers the stream itself, also when the load started from the /Metadata entry.
    EXPECT_EQ(helper.m_metadataObject, doc.metadataStream());
}

TEST_F(LoadMetaDataTest, LoadsADirectStreamItem) {
    doc.SetMetadata(WrapPacket(XmpBody("")));
    EXPECT_TRUE(helper.LoadMetaData(doc.metadataStream()));
    EXPECT_EQ(helper.m_metadataObject, doc.metadataStream());
}

// The good load before it sets m_metadataObject, so the null at the end shows that the failed load
// cleared it.
TEST_F(LoadMetaDataTest, ReportsANullItemAsAWrongReference) {
    LoadGoodPacket();
    EXPECT_FALSE(helper.LoadMetaData(nullptr));
    EXPECT_EQ(helper.findings, std::vector<Finding>{WrongReference()});
    EXPECT_EQ(helper.m_metadataObject, nullptr);
}

// After this failure the two members belong to different loads: m_metadataObject is already the
// wrong object, while the XML document is still the earlier one.
TEST_F(LoadMetaDataTest, ReportsAnObjectThatIsNotAStreamAndKeepsThePreviousDocument) {
    wxXmlDocument* previous = LoadGoodPacket();
    // Puts a dictionary under number 3, the object that the /Metadata entry leads to.
    doc.db().AddObject(3, new CPdfDictionary());
    EXPECT_FALSE(helper.LoadMetaData(MetadataItem()));
    EXPECT_EQ(helper.findings, std::vector<Finding>{WrongReference()});
    EXPECT_EQ(helper.m_metadataObject, doc.db().GetIndirectObject(3)->GetObject());
    EXPECT_EQ(helper.GetLoadedMetadataXmlDocument(), previous);
}

TEST_F(LoadMetaDataTest, FailsSilentlyOnAReferenceToNothingAndChangesNothing) {
    wxXmlDocument* previous = LoadGoodPacket();
    CPdfItem* stream = helper.m_metadataObject;
    // No object 99 exists in this document. Unlike a null item, such a reference gives no finding
    // and leaves even m_metadataObject alone.
    CPdfReference dangling(99, 0);
    EXPECT_FALSE(helper.LoadMetaData(&dangling));
    EXPECT_EQ(helper.findings, std::vector<Finding>{});
    EXPECT_EQ(helper.m_metadataObject, stream);
    EXPECT_EQ(helper.GetLoadedMetadataXmlDocument(), previous);
}

// Nothing is parsed when no XMP is located, so the old document stays. The next test is the
// counterpart: there the XMP is located but its XML is broken, and the old document is gone by
// then.
TEST_F(LoadMetaDataTest, KeepsThePreviousDocumentWhenNoXmpIsLocated) {
    wxXmlDocument* previous = LoadGoodPacket();
    const std::string packet = "no xmp here";
    EXPECT_FALSE(Load(packet));
    EXPECT_EQ(helper.findings, (std::vector<Finding>{MissingHeader(L"no xmp here"), BadTrailer()}));
    EXPECT_EQ(helper.GetLoadedMetadataXmlDocument(), previous);
}

TEST_F(LoadMetaDataTest, DropsThePreviousDocumentWhenTheNewXmlIsCorrupted) {
    LoadGoodPacket();
    // The inner start tag is never closed, while the packet around it is sound, so corrupted XML
    // is the only finding.
    EXPECT_FALSE(Load(WrapPacket(XmpBody("<rdf:Description>"))));
    EXPECT_EQ(helper.findings, std::vector<Finding>{XmlCorrupted()});
    EXPECT_EQ(helper.GetLoadedMetadataXmlDocument(), nullptr);
}

// The record points into the document that a reload destroys, so the load must empty it. The
// pointer from GetMetadataFields itself stays usable, and the qualified names, which do not depend
// on a document, survive.
TEST_F(LoadMetaDataTest, EmptiesTheFieldRecordThatPointedIntoTheReplacedDocument) {
    wxXmlDocument* previous = LoadGoodPacket();
    MetadataNodesToSet* fields = helper.GetMetadataFields();
    fields->m_rdfNode = previous->GetRoot()->GetChildren();
    fields->m_title.m_ownerDescription = fields->m_rdfNode;
    EXPECT_TRUE(Load(WrapPacket(XmpBody(""))));
    EXPECT_EQ(fields->m_rdfNode, nullptr);
    EXPECT_EQ(fields->m_title.m_ownerDescription, nullptr);
    EXPECT_EQ(fields->m_title.m_qualifiedName, L"dc:title");
}

// The copy shares the document with the helper it was made from. As the old document is still
// alive during the reload, the new one cannot have the same address, which makes the comparison of
// pointers reliable.
TEST_F(LoadMetaDataTest, LeavesACopysDocumentAliveWhenReloading) {
    wxXmlDocument* shared = LoadGoodPacket();
    CMetadataHelperBase copy(helper);
    EXPECT_TRUE(Load(WrapPacket(XmpBody(""))));
    EXPECT_NE(helper.GetLoadedMetadataXmlDocument(), shared);
    ASSERT_EQ(copy.GetLoadedMetadataXmlDocument(), shared);
    // Reads through the old pointer, which is valid only because the copy still holds the
    // document.
    EXPECT_EQ(FindElement(shared->GetRoot(), "dc:format")->GetNodeContent(), "application/pdf");
}

TEST_F(LoadMetaDataTest, ReportsAFilterAndChecksTheDecodedContentAllTheSame) {
    CPdfStreamObj* stream = doc.SetMetadata(WrapPacket(XmpBody(FormatDescription("x"))));
    stream->GetDictionary()->AddDictionaryItem("Filter", new CPdfNamedObject("FlateDecode"));
    // The content is plain text although the dictionary now names FlateDecode. The import flag
    // marks it as decoded already, so the value "x" is read as it lies.
    stream->setStreamImportInfo(true, nullptr); // decoded content placed by the host
    // Refusing the filter finding must not stop the load: the host's answer has no influence on
    // the result here.
    helper.consent = [](const Finding&) {
        return false;
    };
    EXPECT_TRUE(helper.LoadMetaData(MetadataItem()));
    EXPECT_EQ(helper.findings, std::vector<Finding>{HasFilter()});
    EXPECT_EQ(FormatValue(), "x");
}

TEST_F(LoadMetaDataTest, DecodesAFlateStreamAndChecksItsPacket) {
    // The second argument stores the packet deflated, so here the filter entry and the bytes agree
    // and the content has to be decoded first.
    doc.SetMetadata(WrapPacket(XmpBody(FormatDescription("deflated"))), true);
    EXPECT_TRUE(helper.LoadMetaData(MetadataItem()));
    EXPECT_EQ(helper.findings, std::vector<Finding>{HasFilter()});
    EXPECT_EQ(FormatValue(), "deflated");
}

// The bytes are a plain packet labelled FlateDecode, without the import flag of the test above.
// Decoding yields nothing, and apart from the filter finding the result is that of an empty
// stream.
TEST_F(LoadMetaDataTest, TakesAStreamThatDoesNotDecodeAsAnEmptyPacket) {
    CPdfStreamObj* stream = doc.SetMetadata(WrapPacket(XmpBody("")));
    stream->GetDictionary()->AddDictionaryItem("Filter", new CPdfNamedObject("FlateDecode"));
    EXPECT_FALSE(helper.LoadMetaData(MetadataItem()));
    EXPECT_EQ(helper.findings,
              (std::vector<Finding>{HasFilter(), MissingHeader(L""), BadTrailer()}));
    EXPECT_EQ(helper.GetLoadedMetadataXmlDocument(), nullptr);
}

// Content a host placed in memory is checked and parsed where it lies; afterwards the stream
// must hold exactly the bytes it held before, whatever the check rewrote on its way.
TEST_F(LoadMetaDataTest, LeavesContentTheHostPlacedAsItWas) {
    const std::string body = XmpBody(FormatDescription("kept"));
    // The cases differ in what precedes the body: a plain header, a byte order mark, a header with
    // a bytes attribute, or no header at all. The last one is empty.
    const std::string cases[] = {
        WrapPacket(body),
        "\xEF\xBB\xBF" + WrapPacket(body),
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d' bytes='1234'?>" + body +
            "<?xpacket end='w'?>",
        body, // no header: the check cuts nothing it cannot give back
        "",
    };
    for (const std::string& packet : cases) {
        CPdfStreamObj* stream = doc.SetMetadata(packet);
        stream->setStreamImportInfo(true, nullptr);
        // The result is not checked, because the empty packet fails while the others load; what
        // counts is the state of the stream afterwards.
        helper.LoadMetaData(MetadataItem());
        EXPECT_EQ(stream->GetContentBytes(), packet);
        EXPECT_EQ(stream->GetContentState(), kStreamContentAsStored);
        EXPECT_TRUE(stream->GetImportFlag());
        // The empty packet has no value to read, and a failed load may leave the document of the
        // case before it in place.
        if (!packet.empty()) {
            EXPECT_EQ(FormatValue(), "kept") << packet.substr(0, 40);
        }
    }
}

// The import flag is still set from the first content, yet the bytes added later are the ones to
// be read. Had "stale bytes" been taken, the missing header would have been reported.
TEST_F(LoadMetaDataTest, ReadsContentTheLibraryReplacedThroughTheStream) {
    CPdfStreamObj* stream = doc.SetMetadata("stale bytes");
    stream->setStreamImportInfo(true, nullptr);
    stream->ResetStream();
    const std::string packet = WrapPacket(XmpBody(FormatDescription("replaced")));
    stream->AddToStream(packet.data(), packet.size());
    stream->SetContentState(kStreamContentReplaced);
    EXPECT_TRUE(helper.LoadMetaData(MetadataItem()));
    EXPECT_EQ(helper.findings, std::vector<Finding>{});
    EXPECT_EQ(FormatValue(), "replaced");
}

// Bytes that are not UTF-8: a packet in another 8-bit encoding reads as Latin-1, one that is
// UTF-8 but for broken sequences keeps its UTF-8 and reads each broken byte as U+FFFD, naming
// the value (read as Latin-1, "\xF4\x90\x80\x80" became four characters a rewrite stored).
TEST_F(LoadMetaDataTest, ReadsBytesThatAreNotUtf8AsLatin1OrAsDamagedUtf8) {
    // The finding names the property and spells the broken bytes out as text: the doubled
    // backslash in the rows is a real backslash, so the two bytes E2 82 are reported as the eight
    // characters \xE2\x82.
    const auto broken = [](const wchar_t* property, const wchar_t* bytes) {
        return std::vector<Finding>{{pdfxmp::kSeverityWarning,
                                     pdfxmp::check::kXMLCorrect,
                                     pdfxmp::message::kValueNotUTF8.text,
                                     {property, bytes}}};
    };
    // Each broken byte gives one U+FFFD: F4 90 80 80 becomes four of them, ED A0 80 three, E2 82
    // two. The single E9 of the first row reads as a Latin-1 letter and causes no finding.
    struct Row {
        const char* name;
        std::string description;
        std::wstring format;
        std::vector<Finding> findings;
    };
    // clang-format off
    const Row rows[] = {
        {"Latin-1 text", FormatDescription("caf\xE9"), L"caf\u00E9", {}},
        {"a code point above U+10FFFF", FormatDescription("caf\xF4\x90\x80\x80"),
         L"caf\uFFFD\uFFFD\uFFFD\uFFFD", broken(L"dc:format", L"\\xF4\\x90\\x80\\x80")},
        {"a character cut beside good UTF-8", FormatDescription("M\xC3\xBCller \xE2\x82"),
         L"M\u00FCller \uFFFD\uFFFD", broken(L"dc:format", L"\\xE2\\x82")},
        {"an attribute value names its attribute",
         Description(kDc + " dc:format=\"\xED\xA0\x80\"", ""),
         L"\uFFFD\uFFFD\uFFFD", broken(L"dc:format", L"\\xED\\xA0\\x80")},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One helper serves all rows, so findings of the row before have to go first.
        helper.findings.clear();
        EXPECT_TRUE(Load(WrapPacket(XmpBody(row.description))));
        EXPECT_EQ(helper.findings, row.findings);
        wxXmlDocument* xml = helper.GetLoadedMetadataXmlDocument();
        ASSERT_NE(xml, nullptr);
        wxXmlNode* description = FindElement(xml->GetRoot(), "rdf:Description");
        ASSERT_NE(description, nullptr);
        // FormatValue finds only the element form; the last row writes dc:format as an attribute
        // of the description, which is read here instead.
        const wxString value =
            FormatValue() != "(none)" ? FormatValue() : description->GetAttribute("dc:format");
        EXPECT_EQ(value, wxString(row.format));
    }
}

// The finding about the broken XML is reported after the parser is done, so the host's callback
// already sees the logging state the caller had chosen.
TEST_F(LoadMetaDataTest, SwitchesLoggingOffOnlyWhileParsing) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "logging on" : "logging off");
        // EnableLogging returns the previous setting, which is put back at the end of the round.
        // The checks in between are EXPECTs, so none of them can leave before that.
        const bool before = wxLog::EnableLogging(enabled);
        // Starts as the opposite of the expected value, so a callback that never runs fails the
        // test too.
        bool duringReport = !enabled;
        helper.consent = [&duringReport](const Finding&) {
            duringReport = wxLog::IsEnabled();
            return true;
        };
        EXPECT_FALSE(Load(WrapPacket(XmpBody("<unclosed>"))));
        EXPECT_EQ(helper.findings.size(), 1u);
        EXPECT_EQ(duringReport, enabled);
        EXPECT_EQ(wxLog::IsEnabled(), enabled);
        wxLog::EnableLogging(before);
        helper.findings.clear();
    }
}

TEST_F(LoadMetaDataTest, FailsCleanlyOnBadInput) {
    struct Row {
        std::string name;
        std::string packet;
        std::vector<Finding> findings;
    };
    // Long enough to count as padding, so the row with a NUL after it is reported for the NUL
    // alone.
    const std::string pad = Spaces(2000);
    // Strings with NUL bytes are given a length, since a literal alone would end at the first NUL.
    // For the UTF-16 row that is 24: two bytes of byte order mark and eleven characters of two
    // bytes. The findings are compared in order, the packet's own before those of the XML. Nesting
    // is limited by depth alone: 300 levels are refused even though every element is closed.
    const std::vector<Row> rows = {
        {"an empty stream", "", {MissingHeader(L""), BadTrailer()}},
        {"a packet that is only a header", kHeader, {BadTrailer(), XmlCorrupted()}},
        {"a NUL byte inside the body",
         WrapPacket(XmpBody(FormatDescription(std::string("a\0b", 3)))),
         {XmlCorrupted()}},
        {"a NUL byte in the padding",
         Packet(kHeader, pad + std::string(1, '\0'), kTrailer),
         {XmlCorrupted()}},
        {"a truncated element",
         kHeader + "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF><rdf:Descr",
         {BadTrailer(), XmlCorrupted()}},
        {"an unterminated comment", WrapPacket(XmpBody("<!-- never closed")), {XmlCorrupted()}},
        {"mismatched end tags", WrapPacket(XmpBody("<a></b>")), {XmlCorrupted()}},
        {"an undefined entity",
         WrapPacket(XmpBody(FormatDescription("&undefined;"))),
         {XmlCorrupted()}},
        {"a UTF-16 packet that is only a header",
         std::string("\xFE\xFF\0<\0?\0x\0p\0a\0c\0k\0e\0t\0?\0>", 24),
         {MissingAttribute(L"begin"), MissingAttribute(L"id"), BadTrailer(), XmlCorrupted()}},
        // Too deep is said as such, with the limit, whether or not the rest is well-formed.
        {"a million unclosed start tags",
         kHeader + "<x:xmpmeta>" + Repeated("<a>", 1'000'000),
         {BadTrailer(), XmlTooDeep()}},
        {"nesting deeper than any packet needs",
         WrapPacket(XmpBody(Repeated("<a>", 300) + Repeated("</a>", 300))),
         {XmlTooDeep()}},
        // Well-formed XML that no namespace-aware reader can resolve: read through, it would be
        // written back with a second declaration of the same prefix.
        {"a prefix bound to the empty namespace",
         WrapPacket(XmpBody(Description("xmlns:dc=\"\"", "<dc:format>f</dc:format>"))),
         {XmlNamespaceError(L"xmlns:dc=\"\"")}},
        {"a name with two colons",
         WrapPacket(XmpBody(Description(kDc, "<dc:format:x>f</dc:format:x>"))),
         {XmlNamespaceError(L"dc:format:x")}},
        {"an entity bomb in an attribute",
         ReadTestData("core/packet_entity_bomb_attribute.xmp"),
         {XmlCorrupted()}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new helper for each row: with a shared one, the document of an earlier load could
        // remain and the null check at the end would mean nothing.
        RecordingHelper fresh(&doc.db(), false);
        doc.SetMetadata(row.packet);
        EXPECT_FALSE(fresh.LoadMetaData(MetadataItem()));
        EXPECT_EQ(fresh.findings, row.findings);
        EXPECT_EQ(fresh.GetLoadedMetadataXmlDocument(), nullptr);
    }
}

TEST_F(LoadMetaDataTest, NeitherExpandsAnEntityBombInContentNorFails) {
    const std::string packet = ReadTestData("core/packet_entity_bomb_content.xmp");
    // Separates a test file that could not be read from a packet that failed to load.
    ASSERT_FALSE(packet.empty());
    EXPECT_TRUE(Load(packet));
    // In element content the reference is dropped with a warning and the load succeeds. The same
    // kind of bomb in an attribute value makes the XML corrupted, as a row of the test above
    // shows.
    EXPECT_EQ(helper.findings, DroppedReference(L"&j;"));
    EXPECT_LT(FormatValue().length(), 100u);
}

TEST_F(LoadMetaDataTest, NeverFetchesAnExternalEntity) {
    const std::string packet = ReadTestData("core/packet_external_entity.xmp");
    ASSERT_FALSE(packet.empty());
    EXPECT_TRUE(Load(packet));
    EXPECT_EQ(helper.findings, DroppedReference(L"&passwd;"));
    // The reference stood between the two words. They now touch, so neither the reference nor
    // anything it names entered the value.
    EXPECT_EQ(FormatValue(), "beforeafter");
}

TEST_F(LoadMetaDataTest, LoadsAPacketOfSeveralMegabytesInLinearTime) {
    // A long value in short lines, as a thumbnail is written, and a long padding made of runs
    // one space too short, the worst case for a naive search of the space run.
    std::string value;
    // Each line is 77 characters, so the loop stops after 51,949 lines with 4,000,073 characters.
    while (value.size() < 4'000'000) {
        value += std::string(76, 'Q') + "\n";
    }
    std::string padding;
    // Lines of 91 characters, 43,957 in all. Despite four million bytes this counts as no padding,
    // since no single run is long enough; hence the NoPadding finding.
    while (padding.size() < 4'000'000) {
        padding += Spaces(90) + "\n";
    }
    const std::string packet =
        Packet(kHeader, padding, kTrailer, XmpBody(FormatDescription(value)));
    // Only storing and loading the packet are timed, not building it. The steady clock is not
    // moved by changes of the system time.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Load(packet));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(helper.findings, std::vector<Finding>{NoPadding()});
    // Bytes and characters can be compared directly because the value is pure ASCII. Equal lengths
    // also show that the line breaks were kept.
    EXPECT_EQ(FormatValue().length(), value.size());
    // A wide bound for slow machines that still catches quadratic work: four million squared is 16
    // million million steps.
    EXPECT_LT(elapsed, std::chrono::seconds(20));
}
