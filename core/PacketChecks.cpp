// The checks of the XMP packet wrapper around the XML of a metadata stream: the xpacket
// header with its attributes, the trailer and the padding between them. A packet written in
// UTF-16 or UTF-32 is decoded to UTF-8 first. The header is then replaced by an XML
// declaration so that the XML parser reads the packet as UTF-8.
//
// The packet is untrusted bytes: every offset is range-checked before use, every search is one
// forward pass, and the packet is rewritten by a single replace of its beginning, so that a
// packet of several megabytes is checked in linear time.
#include <pdfxmp/MetadataHelperBase.h>

#include "core/IssueSink.h"
#include "core/PacketEncoding.h"
#include "core/TextConversion.h"
#include "core/TextSplitting.h"

#include <pdfxmp/IssueIds.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pdfxmp::detail::IssueSink;
namespace check = pdfxmp::check;
namespace message = pdfxmp::message;
using pdfxmp::eSeverity;
using pdfxmp::kSeverityError;
using pdfxmp::kSeverityWarning;

constexpr std::size_t kNotFound = std::string::npos;
// The header's "?>" must begin within the first 100 bytes of the packet.
constexpr std::size_t kHeaderSearchLimit = 100;
// A misplaced header is shown in its report by at most this many bytes.
constexpr std::size_t kShownHeaderLength = 100;
constexpr std::string_view kPacketId = "W5M0MpCehiHzreSzNTczkc9d";
// The only non-empty value of `begin`: the UTF-8 byte-order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kXmlDeclaration = "<?xml version='1.0' encoding='utf-8'?>";
// Writers leave room for in-place edits: at least 1000 bytes between the body and the
// trailer, holding a run of 91 spaces.
constexpr std::size_t kMinimumPadding = 1000;
constexpr std::size_t kPaddingRun = 91;
// A padding length that no minimum can fail (no trailer to end it).
constexpr std::size_t kUnlimitedPadding = std::string::npos;
constexpr char kQuotes[] = "'\"";

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> Split(const std::string& input, const char* delimiters) {
    std::vector<std::string> pieces;
    std::string used;
    pdfxmp::SplitAtFirstDelimiter(pieces, used, input, delimiters);
    return pieces;
}

void Report(CMetadataHelperBase& helper, eSeverity severity, pdfxmp::MessageId<0> id) {
    IssueSink::Report(helper, severity, check::kXMPPacketStructure, id);
}

// Reports a finding whose one argument is packet bytes, shown as text.
void ReportWithBytes(CMetadataHelperBase& helper,
                     const wchar_t* checkId,
                     pdfxmp::MessageId<1> id,
                     const std::string& bytes,
                     eSeverity severity = kSeverityError) {
    const std::wstring text = pdfxmp::PacketBytesToText(bytes).ToStdWstring();
    IssueSink::Report(helper, severity, checkId, id, text.c_str());
}

// The packet's first `length` bytes. A cut that falls inside a UTF-8 sequence drops the
// sequence's first bytes too, so that the beginning still reads as UTF-8 text.
std::string PacketBeginning(const std::string& packet, std::size_t length) {
    length = std::min(length, packet.size());
    for (int dropped = 0; dropped < 3 && length > 0 && length < packet.size() &&
                          (static_cast<unsigned char>(packet[length]) & 0xC0) == 0x80;
         ++dropped) {
        --length;
    }
    return packet.substr(0, length);
}

// ---- missing or misplaced header ------------------------------------------------------------

// Reports the header as missing and returns how many leading bytes to drop so that the packet
// starts with the x:xmpmeta element. `located` becomes false when there is no such element;
// everything up to the first "?>" (all of it when there is none) is dropped then.
std::size_t CutAtMissingHeader(CMetadataHelperBase& helper,
                               const std::string& packet,
                               std::size_t p,
                               bool& located) {
    const std::size_t shown =
        p != kNotFound && p + 2 < kShownHeaderLength ? p + 2 : kShownHeaderLength;
    ReportWithBytes(helper,
                    check::kXMPPacketStructure,
                    message::kIncorrectOrMissingXMPpacketHeader,
                    PacketBeginning(packet, shown));
    const std::size_t q = packet.find("x:xmpmeta");
    if (q == kNotFound) {
        located = false;
        return p == kNotFound ? packet.size() : p;
    }
    return q >= 1 ? q - 1 : 0;
}

// ---- header attributes ----------------------------------------------------------------------

struct HeaderWords {
    bool ok = true;
    bool targetWrong = false;
    bool beginSeen = false;
    bool idSeen = false;
    std::string unexpected; // names of unexpected attributes, separated by one space
};

void CheckBeginWord(CMetadataHelperBase& helper, const std::string& word, HeaderWords& words) {
    words.beginSeen = true;
    if (words.idSeen) {
        words.ok = false;
        Report(helper, kSeverityError, message::kIncorrect_order_begin_id_in_packet);
    }
    // No PDF/A rule constrains this value and many real files carry a damaged one (a byte
    // order mark read as Latin-1 or Windows-1251 and encoded again): worth a warning only. A
    // packet written again gets the canonical value.
    const std::vector<std::string> pieces = Split(word, kQuotes);
    if (pieces.size() >= 2 && !pieces[1].empty() && pieces[1] != kByteOrderMark) {
        words.ok = false;
        ReportWithBytes(
            helper, check::kXMPPacketStructure, message::kNotUTF8, pieces[1], kSeverityWarning);
    }
}

void CheckIdWord(CMetadataHelperBase& helper, const std::string& word, HeaderWords& words) {
    words.idSeen = true;
    const std::vector<std::string> pieces = Split(word, kQuotes);
    if (pieces.size() >= 2 && pieces[1] != kPacketId) {
        words.ok = false;
        const std::wstring expected(kPacketId.begin(), kPacketId.end());
        IssueSink::Report(helper,
                          kSeverityError,
                          check::kXMPPacketStructure,
                          message::kIncorrectPacketID,
                          expected.c_str());
    }
}

void NoteUnexpectedWord(const std::string& word, HeaderWords& words) {
    words.ok = false;
    const std::vector<std::string> pieces = Split(word, "=");
    if (!words.unexpected.empty()) {
        words.unexpected += ' ';
    }
    words.unexpected += pieces.size() >= 2 ? pieces[0] : word;
}

void CheckAttributeWord(CMetadataHelperBase& helper, const std::string& word, HeaderWords& words) {
    if (StartsWith(word, "begin")) {
        CheckBeginWord(helper, word, words);
    } else if (StartsWith(word, "id")) {
        CheckIdWord(helper, word, words);
    } else {
        NoteUnexpectedWord(word, words);
    }
}

// Walks the words between "<?" and "?>". The first word must be the target "xpacket"; the scan
// stops at any other.
HeaderWords ScanHeaderWords(CMetadataHelperBase& helper, const std::string& inside) {
    HeaderWords words;
    bool targetSeen = false;
    for (const std::string& word : Split(inside, " ")) {
        if (word.empty()) {
            words.ok = false; // two spaces in a row
        } else if (targetSeen) {
            CheckAttributeWord(helper, word, words);
        } else if (word == "xpacket") {
            targetSeen = true;
        } else {
            words.targetWrong = true;
            return words;
        }
    }
    return words;
}

// XMP requires both `begin` and `id` on the header, so a missing one is reported even when the
// header has no other fault: a host checking PDF/A conformance wants to know.
void ReportHeaderSummary(CMetadataHelperBase& helper, const HeaderWords& words) {
    if (!words.targetWrong && words.ok && words.beginSeen && words.idSeen) {
        return;
    }
    if (!words.unexpected.empty()) {
        ReportWithBytes(helper,
                        check::kXMPPacketAttributes,
                        message::kUsedUnexpectedAttributes,
                        words.unexpected);
    }
    if (!words.beginSeen) {
        IssueSink::Report(helper,
                          kSeverityError,
                          check::kXMPPacketStructure,
                          message::kNoXMPpacketAtribute,
                          L"begin");
    }
    if (!words.idSeen) {
        IssueSink::Report(helper,
                          kSeverityError,
                          check::kXMPPacketStructure,
                          message::kNoXMPpacketAtribute,
                          L"id");
    }
}

// Checks a well-placed header that begins at `start` and whose "?>" stands at `p`; returns the
// offset just after the header.
std::size_t CheckHeader(CMetadataHelperBase& helper,
                        const std::string& packet,
                        std::size_t start,
                        std::size_t p) {
    const std::string inside =
        p >= start + 2 ? packet.substr(start + 2, p - start - 2) : std::string();
    ReportHeaderSummary(helper, ScanHeaderWords(helper, inside));
    return p + 2;
}

// The length of one line break (CR, LF or CR LF) standing before "<?xpacket", else 0. Writers
// that put the packet on a line of its own leave one there; it is no fault of the header.
std::size_t LineBreakBeforeHeader(const std::string& packet) {
    std::size_t length = 0;
    if (StartsWith(packet, "\r\n")) {
        length = 2;
    } else if (StartsWith(packet, "\n") || StartsWith(packet, "\r")) {
        length = 1;
    }
    return length > 0 && packet.compare(length, 9, "<?xpacket") == 0 ? length : 0;
}

// ---- trailer and padding --------------------------------------------------------------------

bool HasSpaceRun(std::string_view text, std::size_t length) {
    std::size_t run = 0;
    for (char ch : text) {
        run = ch == ' ' ? run + 1 : 0;
        if (run >= length) {
            return true;
        }
    }
    return false;
}

// Checks a trailer that begins with "<?": the xpacket target and its `end` value. A read-only
// packet is legal but worth a mild report; a trailer without quotes is not examined further.
void CheckTrailerText(CMetadataHelperBase& helper, const std::string& trailer) {
    if (trailer.compare(2, 7, "xpacket") != 0) {
        Report(helper, kSeverityError, message::kIncorrectTrailer);
        return;
    }
    const std::vector<std::string> pieces = Split(trailer, kQuotes);
    if (pieces.size() < 2) {
        return;
    }
    const bool endAttribute = EndsWith(pieces[0], "end=");
    if (endAttribute && pieces[1] == "r") {
        Report(helper, kSeverityWarning, message::kReadOnlyTrailer);
    } else if (!endAttribute || pieces[1] != "w") {
        Report(helper, kSeverityError, message::kIncorrectTrailer);
    }
}

// Checks the trailer in the text after the body's end tag and returns the padding length (the
// bytes before the trailer).
std::size_t CheckTrailer(CMetadataHelperBase& helper, std::string_view tail) {
    if (tail.empty()) {
        Report(helper, kSeverityError, message::kIncorrectTrailer);
        return 0;
    }
    const std::size_t t = tail.find("<?");
    if (t == kNotFound) {
        Report(helper, kSeverityError, message::kIncorrectTrailer);
        return kUnlimitedPadding;
    }
    if (t > 0) {
        CheckTrailerText(helper, std::string(tail.substr(t)));
    }
    return t;
}

// The offset just after the start tag of `name` when that tag closes itself (`<name .../>`),
// else kNotFound. Quoted attribute values may hold '>' and are stepped over.
std::size_t AfterSelfClosedTag(const std::string& packet, std::string_view name) {
    const std::string open = "<" + std::string(name);
    std::size_t i = packet.find(open);
    if (i == kNotFound) {
        return kNotFound;
    }
    for (i += open.size(); i < packet.size() && packet[i] != '>'; ++i) {
        if (packet[i] == '"' || packet[i] == '\'') {
            i = packet.find(packet[i], i + 1);
            if (i == kNotFound) {
                return kNotFound;
            }
        }
    }
    return i < packet.size() && packet[i - 1] == '/' ? i + 1 : kNotFound;
}

// Where the text after the body begins: after the end tag name of the root element and the one
// character after it (its '>'), or after the root's start tag when the root closes itself.
// kNotFound when neither x:xmpmeta nor a bare rdf:RDF ends the body.
std::size_t BodyEnd(const std::string& packet) {
    for (std::string_view name : {std::string_view("x:xmpmeta"), std::string_view("rdf:RDF")}) {
        const std::size_t end = packet.find("/" + std::string(name));
        if (end != kNotFound) {
            return end + name.size() + 2;
        }
        const std::size_t selfClosed = AfterSelfClosedTag(packet, name);
        if (selfClosed != kNotFound) {
            return selfClosed;
        }
    }
    return kNotFound;
}

void CheckTrailerAndPadding(CMetadataHelperBase& helper, const std::string& packet) {
    const std::size_t tailStart = BodyEnd(packet);
    if (tailStart == kNotFound) {
        Report(helper, kSeverityError, message::kIncorrectTrailer);
        return;
    }
    const std::string_view tail =
        tailStart < packet.size() ? std::string_view(packet).substr(tailStart) : std::string_view();
    const std::size_t padding = CheckTrailer(helper, tail);
    if (padding < kMinimumPadding || !HasSpaceRun(tail, kPaddingRun)) {
        Report(helper, kSeverityWarning, message::kNoOrIncorrectPad);
    }
}

} // namespace

bool CMetadataHelperBase::CheckPacketProperties(std::string& packet) {
    // The wrapper is checked on the packet as UTF-8, whatever encoding it was written in.
    const pdfxmp::PacketEncoding encoding = pdfxmp::DetectPacketEncoding(packet);
    if (encoding != pdfxmp::PacketEncoding::kUtf8) {
        packet = pdfxmp::DecodePacketToUtf8(packet, encoding);
    } else if (StartsWith(packet, kByteOrderMark)) {
        // UTF-8 is decoded in place: a copy would double what loading a large packet holds.
        packet.erase(0, kByteOrderMark.size());
    }
    const std::size_t start = LineBreakBeforeHeader(packet);
    const std::size_t p = packet.find("?>", start);
    const bool wellPlaced =
        p != kNotFound && p <= start + kHeaderSearchLimit && packet.compare(start, 2, "<?") == 0;
    bool located = true;
    const std::size_t headerEnd = wellPlaced ? CheckHeader(*this, packet, start, p)
                                             : CutAtMissingHeader(*this, packet, p, located);
    packet.replace(0, headerEnd, kXmlDeclaration);
    CheckTrailerAndPadding(*this, packet);
    return located;
}
