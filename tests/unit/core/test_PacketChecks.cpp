// The xpacket wrapper checks: header, attributes, trailer and padding, and the rewriting of
// the header into an XML declaration.
#include "unit/core/PacketFindings.h"

#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace packet_test;

namespace {

// One packet with the outcome expected from CheckPacketProperties. The constructor's default
// arguments let a row stop after its findings, which then means that the body is located and the
// rewritten text is not compared. An empty findings list demands that nothing is reported.
struct CheckRow {
    CheckRow(std::string name_,
             std::string packet_,
             std::vector<Finding> findings_,
             bool located_ = true,
             std::string rewrittenStart_ = std::string())
        : name(std::move(name_)), packet(std::move(packet_)), findings(std::move(findings_)),
          located(located_), rewrittenStart(std::move(rewrittenStart_)) {
    }
    std::string name;
    std::string packet;
    std::vector<Finding> findings;
    // The value CheckPacketProperties must return. It is false in the rows that have neither a
    // header nor an x:xmpmeta element; a bare rdf:RDF behind a proper header still counts as
    // located.
    bool located;
    // When not empty: what the rewritten packet must begin with.
    std::string rewrittenStart;
};

// Widens byte by byte without decoding, so it fits ASCII only: a two-byte UTF-8 character would
// come out as two wide characters.
std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// Left open, without its "?>", so that a test can put a gap of chosen length before the end. It is
// 48 bytes long.
const std::string kBareHeader = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'";
const std::string kBody = XmpBody("");

// A header without byte-order mark whose "?>" begins at offset `p` (spaces fill the gap).
std::string HeaderEndingAt(std::size_t p) {
    // For p = 100 this adds 100 - 48 = 52 spaces, and "?>" takes offsets 100 and 101. p must be at
    // least 48, because the subtraction is unsigned and would wrap around to a huge count.
    return kBareHeader + Spaces(p - kBareHeader.size()) + "?>";
}

void RunRows(const std::vector<CheckRow>& rows) {
    TestDocument doc;
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new helper for each row, because findings collect in the helper and would otherwise
        // carry over into the next comparison.
        RecordingHelper helper(&doc.db(), false);
        // The check rewrites the string it is given, so it works on a copy and the row stays as
        // written.
        std::string packet = row.packet;
        EXPECT_EQ(helper.CheckPacketProperties(packet), row.located);
        // Compares whole lists, so the order and the number of findings matter as well as their
        // kind.
        EXPECT_EQ(helper.findings, row.findings);
        if (!row.rewrittenStart.empty()) {
            // substr stops at the end of a shorter packet, so a result that is too short fails the
            // comparison instead of throwing.
            EXPECT_EQ(packet.substr(0, row.rewrittenStart.size()), row.rewrittenStart);
        }
    }
}

} // namespace

TEST(APacketHeader, IsCheckedAttributeByAttribute) {
    // Twice the 1000 bytes that the padding check asks for, so no padding finding mixes with those
    // about the header.
    const std::string pad = Spaces(2000);
    RunRows({
        {"written as the library writes packets",
         WrapPacket(kBody),
         {},
         true,
         kDeclaration + "\n<x:xmpmeta"},
        {"double quotes and an empty begin",
         Packet("<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>", pad, kTrailer),
         {}},
        {"a blank before ?>",
         Packet("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d' ?>", pad, kTrailer),
         {}},
        {"two spaces between attributes are no finding on their own",
         Packet("<?xpacket begin=''  id='W5M0MpCehiHzreSzNTczkc9d'?>", pad, kTrailer),
         {}},
        {"id before begin",
         Packet("<?xpacket id='W5M0MpCehiHzreSzNTczkc9d' begin=''?>", pad, kTrailer),
         {WrongOrder()}},
        {"begin that is not the byte-order mark, then an unexpected attribute",
         Packet("<?xpacket begin='x' id='W5M0MpCehiHzreSzNTczkc9d' bytes='1'?>", pad, kTrailer),
         {NotUtf8(L"x"), UnexpectedAttributes(L"bytes")}},
        {"begin holding bytes that are not UTF-8 is shown byte by byte",
         Packet("<?xpacket begin='\xFE\xFF' id='W5M0MpCehiHzreSzNTczkc9d'?>", pad, kTrailer),
         {NotUtf8(L"\u00FE\u00FF")}},
        {"a byte order mark read as Latin-1 and encoded again",
         Packet("<?xpacket begin='\xC3\xAF\xC2\xBB\xC2\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>",
                pad,
                kTrailer),
         {NotUtf8(L"\u00EF\u00BB\u00BF")}},
        {"a byte order mark read as Windows-1251 and encoded again",
         Packet("<?xpacket begin='\xD0\xBF\xC2\xBB\xD1\x97' id='W5M0MpCehiHzreSzNTczkc9d'?>",
                pad,
                kTrailer),
         {NotUtf8(L"\u043F\u00BB\u0457")}},
        {"identifier differing in its last character",
         Packet("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9e'?>", pad, kTrailer),
         {WrongPacketId()}},
        {"unexpected attributes are listed in order, valueless ones by their whole word",
         Packet("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d' bytes='1' standalone "
                "encoding=\"UTF-8\"?>",
                pad,
                kTrailer),
         {UnexpectedAttributes(L"bytes standalone encoding")}},
        {"a missing id is reported on an otherwise faultless header",
         Packet("<?xpacket begin=''?>", pad, kTrailer),
         {MissingAttribute(L"id")}},
        {"a missing begin is reported on an otherwise faultless header",
         Packet("<?xpacket id='W5M0MpCehiHzreSzNTczkc9d'?>", pad, kTrailer),
         {MissingAttribute(L"begin")}},
        {"faults and missing attributes together",
         Packet("<?xpacket begin='x'?>", pad, kTrailer),
         {NotUtf8(L"x"), MissingAttribute(L"id")}},
        {"a processing instruction other than xpacket",
         Packet("<?xml version='1.0'?>", pad, kTrailer),
         {MissingAttribute(L"begin"), MissingAttribute(L"id")},
         true,
         kDeclaration + "<x:xmpmeta"},
        {"an instruction without any word",
         Packet("<?"
                "?>",
                pad,
                kTrailer),
         {MissingAttribute(L"begin"), MissingAttribute(L"id")}},
        {"an instruction that closes at once",
         Packet("<?>", pad, kTrailer),
         {MissingAttribute(L"begin"), MissingAttribute(L"id")}},
    });
}

// The limit applies to where "?>" begins: offset 100 is accepted and 101 is not.
TEST(APacketHeader, MustEndWithinTheFirstHundredBytes) {
    const std::string pad = Spaces(2000);
    // Kept in variables because the expected finding quotes the first hundred bytes of the same
    // packet.
    const std::string late = Packet(HeaderEndingAt(101), pad, kTrailer);
    const std::string noHeader = Packet("", pad, kTrailer);
    // One line break before the header, be it LF, CR or CR LF, is passed over and not counted:
    // "\n" plus a header ending at 100 has its "?>" at packet offset 101 and is still accepted.
    // When the header is missing, the finding shows the text up to and including a "?>" near the
    // start, as with "junk?>", otherwise the first hundred bytes or the whole of a shorter packet.
    // The rewritten packet then starts with the declaration directly followed by the body, so the
    // text in front is dropped.
    RunRows({
        {"?> at offset 100",
         Packet(HeaderEndingAt(100), pad, kTrailer),
         {},
         true,
         kDeclaration + "<x:xmpmeta"},
        {"a line feed before the header",
         Packet("\n" + kBareHeader + "?>", pad, kTrailer),
         {},
         true,
         kDeclaration + "<x:xmpmeta"},
        {"a carriage return and line feed before the header",
         Packet("\r\n" + kBareHeader + "?>", pad, kTrailer),
         {},
         true,
         kDeclaration + "<x:xmpmeta"},
        {"a carriage return before the header",
         Packet("\r" + kBareHeader + "?>", pad, kTrailer),
         {},
         true,
         kDeclaration + "<x:xmpmeta"},
        {"a line break before a header ending at offset 100 of its own",
         Packet("\n" + HeaderEndingAt(100), pad, kTrailer),
         {},
         true,
         kDeclaration + "<x:xmpmeta"},
        {"two line breaks before the header are more than a writer leaves",
         Packet("\n\n" + kBareHeader + "?>", pad, kTrailer),
         {MissingHeader(Wide("\n\n" + kBareHeader + "?>"))},
         true,
         kDeclaration + "<x:xmpmeta"},
        {"?> at offset 101",
         late,
         {MissingHeader(Wide(late.substr(0, 100)))},
         true,
         kDeclaration + "<x:xmpmeta"},
        {"no header: the first hundred bytes are shown",
         noHeader,
         {MissingHeader(Wide(noHeader.substr(0, 100)))},
         true,
         kDeclaration + "<x:xmpmeta"},
        {"text before the body up to a short ?> is shown in full",
         Packet("junk?>\n", pad, kTrailer),
         {MissingHeader(L"junk?>")},
         true,
         kDeclaration + "<x:xmpmeta"},
        {"no header and no x:xmpmeta",
         Packet("", pad, kTrailer, kBareRdf),
         {MissingHeader(Wide(Packet("", pad, kTrailer, kBareRdf).substr(0, 100))), BadTrailer()},
         false},
        {"nothing but text",
         "plain text",
         {MissingHeader(L"plain text"), BadTrailer()},
         false,
         kDeclaration},
        {"an empty packet", "", {MissingHeader(L""), BadTrailer()}, false, kDeclaration},
    });
}

TEST(APacketHeader, IsShownWithoutACharacterCutInTwo) {
    std::string body = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:note=\"";
    // The opening part is 44 bytes long, so 55 letters fill it up to 99. The two bytes of the
    // accented character then lie at offsets 99 and 100, on either side of the limit.
    body += std::string(99 - body.size(), 'a') + "\xC3\xA9\">" + kBareRdf + "</x:xmpmeta>";
    ASSERT_EQ(static_cast<unsigned char>(body[100]), 0xA9); // the limit falls inside "é"
    // A hundred bytes would end on the lone first half of the character, so 99 are expected. These
    // are all ASCII, as Wide needs.
    RunRows({{"a two-byte character at the limit",
              Packet("", Spaces(2000), kTrailer, body),
              {MissingHeader(Wide(body.substr(0, 99)))}}});
}

// Trailer and padding are judged separately: a missing trailer after 2000 spaces gives one
// finding, while an end tag with nothing behind it gives two, the trailer's first.
TEST(APacketTrailer, IsCheckedAfterTheBody) {
    const std::string pad = Spaces(2000);
    // A body without an end, whether the end tag is absent or the start tag never closes, gives
    // only the trailer finding and none about padding. Finding the end of a self-closed root means
    // skipping quoted values: in x:xmptk="a>b" the '>' does not end the tag, and in x='> the quote
    // stays open, so the tag never ends.
    RunRows({
        {"read-only trailer after 2000 spaces",
         Packet(kHeader, pad, "<?xpacket end='r'?>"),
         {ReadOnlyTrailer()}},
        {"trailer with double quotes", Packet(kHeader, pad, "<?xpacket end=\"w\"?>"), {}},
        {"unknown end value", Packet(kHeader, pad, "<?xpacket end='x'?>"), {BadTrailer()}},
        {"attribute other than end", Packet(kHeader, pad, "<?xpacket ends='w'?>"), {BadTrailer()}},
        {"instruction other than xpacket", Packet(kHeader, pad, "<?xml end='w'?>"), {BadTrailer()}},
        {"trailer without quotes is not examined", Packet(kHeader, pad, "<?xpacket end=w?>"), {}},
        {"no trailer after the padding", Packet(kHeader, pad, ""), {BadTrailer()}},
        {"nothing after the end tag", Packet(kHeader, "", ""), {BadTrailer(), NoPadding()}},
        {"no end tag of the body",
         kHeader + "<x:xmpmeta xmlns:x='adobe:ns:meta/'>",
         {BadTrailer()}},
        {"a bare rdf:RDF body", WrapPacket(kBareRdf), {}},
        // A root that closes itself has no end tag; the trailer follows its start tag.
        {"a self-closed x:xmpmeta", WrapPacket("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"), {}},
        {"a self-closed rdf:RDF",
         WrapPacket("<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' />"),
         {}},
        {"a self-closed root with '>' in an attribute",
         WrapPacket("<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk=\"a>b\"/>"),
         {}},
        {"a self-closed root without padding",
         kHeader + "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>" + kTrailer,
         {NoPadding()}},
        {"a root start tag that never ends", kHeader + "<x:xmpmeta x='>", {BadTrailer()}},
    });
}

// Two conditions are tested apart from each other: the total, where 999 bytes fail and 1000 pass,
// and an unbroken run of spaces within it.
TEST(APacketPadding, NeedsAThousandBytesWithARunOfSpaces) {
    std::string shortRuns;
    // Each turn adds 91 bytes, so the loop stops after 22 turns at 2002 bytes. The total is ample,
    // and only the length of the runs can cause the finding.
    while (shortRuns.size() < 2000) {
        shortRuns += Spaces(90) + "\n";
    }
    // A run of 90 spaces is too short and one of 1000 is enough; these rows do not fix the limit
    // between them. The line feeds reach the total of 1000 bytes but contain no space at all.
    RunRows({
        {"trailer directly after the body", Packet(kHeader, "", kTrailer), {NoPadding()}},
        {"999 spaces", Packet(kHeader, Spaces(999), kTrailer), {NoPadding()}},
        {"1000 spaces", Packet(kHeader, Spaces(1000), kTrailer), {}},
        {"2000 bytes in runs of 90 spaces", Packet(kHeader, shortRuns, kTrailer), {NoPadding()}},
        {"1000 bytes of line ends",
         Packet(kHeader, std::string(1000, '\n'), kTrailer),
         {NoPadding()}},
    });
}
