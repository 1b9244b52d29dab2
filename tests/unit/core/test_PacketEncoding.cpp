// Packets written in UTF-16 and UTF-32: detection, decoding, the wrapper checks on the decoded
// text, the values read, and the packet written back as UTF-8.
#include "core/PacketEncoding.h"

#include "unit/core/PacketFindings.h"

#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"
#include "host/Utf8.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace packet_test;
using pdfxmp::PacketEncoding;

namespace {

// One combination the tests loop over; `name` only labels a failure through SCOPED_TRACE.
struct EncodingCase {
    const char* name;
    PacketEncoding encoding;
    bool leadingBom;
};

// UTF-16 and UTF-32, in both byte orders, with and without a mark. UTF-8 has no row because Encode
// has no branch for it: kUtf8 would leave `big` and `wide` false and come out as UTF-16LE.
const EncodingCase kEncodings[] = {
    {"UTF-16BE with a byte order mark", PacketEncoding::kUtf16BE, true},
    {"UTF-16BE without a byte order mark", PacketEncoding::kUtf16BE, false},
    {"UTF-16LE with a byte order mark", PacketEncoding::kUtf16LE, true},
    {"UTF-16LE without a byte order mark", PacketEncoding::kUtf16LE, false},
    {"UTF-32BE with a byte order mark", PacketEncoding::kUtf32BE, true},
    {"UTF-32BE without a byte order mark", PacketEncoding::kUtf32BE, false},
    {"UTF-32LE with a byte order mark", PacketEncoding::kUtf32LE, true},
    {"UTF-32LE without a byte order mark", PacketEncoding::kUtf32LE, false},
};

// Appends the low `size` bytes of `unit`, one per pass, by shifting the wanted byte down. For
// 0xD834 with size 2, big-endian shifts by 8 then 0 and gives D8 34; little-endian shifts by 0
// then 8 and gives 34 D8.
void AppendUnit(std::string& out, std::uint32_t unit, std::size_t size, bool bigEndian) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t shift = 8 * (bigEndian ? size - 1 - i : i);
        out.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
}

// `text` written in `encoding`, as a writer of that encoding would: U+FEFF in front when asked.
std::string Encode(const std::wstring& text, PacketEncoding encoding, bool leadingBom) {
    const bool big = encoding == PacketEncoding::kUtf16BE || encoding == PacketEncoding::kUtf32BE;
    const bool wide = encoding == PacketEncoding::kUtf32BE || encoding == PacketEncoding::kUtf32LE;
    std::string out;
    // The mark is added as a character, not as fixed bytes, so the loop below gives it the right
    // width and byte order: FE FF for UTF-16BE, FF FE 00 00 for UTF-32LE.
    const std::wstring all = leadingBom ? L"\uFEFF" + text : text;
    for (wchar_t ch : all) {
        const auto value = static_cast<std::uint32_t>(ch);
        if (wide) {
            AppendUnit(out, value, 4, big);
        } else if (value >= 0x10000) {
            // A value beyond 16 bits becomes a surrogate pair, high half first. U+1D11E less
            // 0x10000 is 0xD11E; its upper bits give 0xD800 + 0x34 = 0xD834 and its low ten bits
            // 0xDC00 + 0x11E = 0xDD1E. Where wchar_t has 16 bits the string already holds the
            // pair, and each half takes the last branch unchanged.
            AppendUnit(out, 0xD800 + ((value - 0x10000) >> 10), 2, big);
            AppendUnit(out, 0xDC00 + ((value - 0x10000) & 0x3FF), 2, big);
        } else {
            AppendUnit(out, value, 2, big);
        }
    }
    return out;
}

// The creator mixes ASCII, two-byte characters and one outside the 16-bit range, so UTF-16 needs a
// surrogate pair for it. The author checks compare this exact text, and part 1 with conformance B
// backs the IsPDFA1b check.
const std::string kDescriptions =
    "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
    "<dc:creator><rdf:Seq><rdf:li>Zoë Ångström 𝄞</rdf:li></rdf:Seq></dc:creator>"
    "</rdf:Description>"
    "<rdf:Description rdf:about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/' pdf:Producer='P'/>"
    "<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/' "
    "pdfaid:part='1' pdfaid:conformance='B'/>";

// The packet the library would write, as wide text (the `begin` attribute holds U+FEFF).
std::wstring PacketText() {
    return pdfxmp::DecodeUtf8(WrapPacket(XmpBody(kDescriptions)));
}

// Puts packet bytes into a fresh document, then loads and parses them. `doc` must stay declared
// before `helper`: the helper is built with the address of the document's database, and members
// are constructed in declaration order and destroyed in reverse.
struct Loaded {
    TestDocument doc;
    RecordingHelper helper{&doc.db(), false};
    bool loaded = false;

    // Both members are built before this body runs, so the helper first meets a document without
    // metadata. The packet is set afterwards and loaded explicitly.
    explicit Loaded(const std::string& bytes) {
        doc.SetMetadata(bytes);
        // Drops whatever was recorded during construction, so that `findings` holds only what
        // loading and parsing this packet reports.
        helper.findings.clear();
        CPdfItem* item = doc.catalog()->GetDictionaryItem("Metadata");
        // Parsing runs only when the load succeeded, and `loaded` becomes true only when the parse
        // also returns exactly 1. Tests must therefore check `loaded` before they trust the values
        // read.
        loaded = helper.LoadMetaData(item) &&
                 CMetadataHelperBase::ParseMetadata(helper.GetLoadedMetadataXmlDocument(),
                                                    helper.GetMetadataFields(),
                                                    nullptr) == 1;
    }
};

} // namespace

TEST(APacketEncoding, IsToldByTheByteOrderMarkOrThePatternOfTheHeader) {
    const std::wstring text = PacketText();
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pdfxmp::DetectPacketEncoding(Encode(text, c.encoding, c.leadingBom)), c.encoding);
    }
    EXPECT_EQ(pdfxmp::DetectPacketEncoding(WrapPacket(XmpBody(""))), PacketEncoding::kUtf8);
    // No header: the pattern of the x:xmpmeta element tells.
    EXPECT_EQ(
        pdfxmp::DetectPacketEncoding(Encode(L"<x:xmpmeta/>", PacketEncoding::kUtf16LE, false)),
        PacketEncoding::kUtf16LE);
    // UTF-8 is the default answer: empty input and text with no recognisable pattern both give it,
    // rather than an error.
    EXPECT_EQ(pdfxmp::DetectPacketEncoding(""), PacketEncoding::kUtf8);
    EXPECT_EQ(pdfxmp::DetectPacketEncoding("no xmp here"), PacketEncoding::kUtf8);
}

// The expected text has no mark in front, so the decoder must drop a leading U+FEFF. It must not
// drop every one: the U+FEFF inside the `begin` attribute is part of `text` and has to survive.
TEST(APacketEncoding, DecodesToTheSameUtf8WhateverTheEncoding) {
    const std::wstring text = PacketText();
    const std::string utf8 = pdfxmp::EncodeUtf8(text);
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pdfxmp::DecodePacketToUtf8(Encode(text, c.encoding, c.leadingBom), c.encoding),
                  utf8);
    }
}

TEST(APacketEncoding, ReplacesWhatIsNoCharacterAndDropsAnIncompleteLastUnit) {
    struct Row {
        const char* name;
        // Rows containing zero bytes pass an explicit length, since a plain literal would end at
        // its first NUL.
        std::string bytes;
        PacketEncoding encoding;
        std::string expected;
    };
    // In the first row D8 00 00 41 reads as the units D800 and 0041. The second is no low
    // surrogate, so only D800 turns into U+FFFD (EF BF BD) and the A must not be swallowed with
    // it. The UTF-32 bytes 00 11 00 00 are 0x110000, one past the last code point. Leftover bytes
    // too few for a unit vanish without a replacement character.
    const Row rows[] = {
        {"unpaired high surrogate",
         std::string("\xD8\x00\x00\x41", 4),
         PacketEncoding::kUtf16BE,
         "\xEF\xBF\xBD"
         "A"},
        {"lone low surrogate",
         std::string("\x00\xDC\x41\x00", 4),
         PacketEncoding::kUtf16LE,
         "\xEF\xBF\xBD"
         "A"},
        {"value above U+10FFFF",
         std::string("\x00\x11\x00\x00", 4),
         PacketEncoding::kUtf32BE,
         "\xEF\xBF\xBD"},
        {"odd trailing byte", std::string("\x41\x00\x42", 3), PacketEncoding::kUtf16LE, "A"},
        {"three trailing bytes of UTF-32",
         std::string("\x41\x00\x00\x00\x42\x00\x00", 7),
         PacketEncoding::kUtf32LE,
         "A"},
        {"a UTF-8 byte order mark in front is dropped",
         "\xEF\xBB\xBF<a/>",
         PacketEncoding::kUtf8,
         "<a/>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pdfxmp::DecodePacketToUtf8(row.bytes, row.encoding), row.expected);
    }
}

TEST(APacketEncoding, PacketsInEveryEncodingLoadWithoutFindingsAndReadTheSameValues) {
    const std::wstring text = PacketText();
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(c.name);
        // Each pass gets its own document and helper, so no finding or value carries over from the
        // previous encoding.
        Loaded loaded(Encode(text, c.encoding, c.leadingBom));
        EXPECT_TRUE(loaded.loaded);
        EXPECT_EQ(loaded.helper.findings, std::vector<Finding>{});
        std::wstring author;
        EXPECT_TRUE(loaded.helper.GetAuthor(author));
        EXPECT_EQ(author, L"Zoë Ångström 𝄞");
        EXPECT_TRUE(loaded.helper.IsPDFA1b());
    }
}

TEST(APacketEncoding, CorpusPacketsInUtf16AndUtf32AreRead) {
    for (const char* file : {"packet_utf16le_nobom.xmp",
                             "packet_utf16be_bom.xmp",
                             "packet_utf32le_nobom.xmp",
                             "packet_utf32be_bom.xmp"}) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadTestData(std::string("core/") + file);
        // ASSERT leaves the whole test, not just this pass, so the remaining files are not tried
        // after an empty read.
        ASSERT_FALSE(bytes.empty());
        Loaded loaded(bytes);
        EXPECT_TRUE(loaded.loaded);
        // These packets carry no padding; nothing else is wrong with them.
        EXPECT_EQ(loaded.helper.findings, std::vector<Finding>{NoPadding()});
        // Reused for all three reads. The expected strings differ, so a getter that left the old
        // value in place would fail its comparison.
        std::wstring value;
        EXPECT_TRUE(loaded.helper.GetAuthor(value));
        EXPECT_EQ(value, L"veraPDF Consortium");
        EXPECT_TRUE(loaded.helper.GetProducer(value));
        // The trailing space is part of the value; trimming it while reading would break this
        // check.
        EXPECT_EQ(value, L"veraPDF Test Builder 1.0 ");
        EXPECT_TRUE(loaded.helper.GetCreationDate(value));
        // The date is expected in PDF form: 10 March 2015, 17:19:21, one hour ahead of UTC.
        EXPECT_EQ(value, L"D:20150310171921+01'00'");
        EXPECT_TRUE(loaded.helper.IsPDFA1b());
    }
}

// Follows a UTF-16LE packet without a mark through a sync, checks the bytes written, then loads
// those bytes again as a new document.
TEST(APacketEncoding, ASyncKeepsAUtf16PacketAndWritesItBackAsUtf8) {
    TestDocument doc;
    doc.SetMetadata(Encode(PacketText(), PacketEncoding::kUtf16LE, false));
    ASSERT_EQ(SyncMetadataDocInfo(&doc.db()), 1);
    const std::string written = doc.metadataBytes();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The header must hold U+FEFF as the UTF-8 bytes EF BB BF.
    EXPECT_EQ(written.rfind("<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>", 0),
              0u);
    // The creator's text spelled out as UTF-8 bytes; the last four, F0 9D 84 9E, are U+1D11E,
    // which arrived as a surrogate pair.
    EXPECT_NE(written.find("Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m \xF0\x9D\x84\x9E"),
              std::string::npos);
    EXPECT_NE(written.find("pdfaid:part"), std::string::npos);
    EXPECT_NE(written.find("pdf:Producer"), std::string::npos);

    Loaded again(written);
    EXPECT_TRUE(again.loaded);
    EXPECT_EQ(again.helper.findings, std::vector<Finding>{});
}
