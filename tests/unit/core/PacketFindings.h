// Shorthands for the findings of the packet-wrapper checks and of loading, and the pieces of
// which test packets are built.
#pragma once

#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"

#include <pdfxmp/IssueIds.h>

#include <string>
#include <vector>

namespace packet_test {

// Builds the findings that tests expect and the text of the packets that provoke them. Each
// shorthand fixes a severity, a check id and a message id and hands them to Make, which fills a
// Finding. Finding's equality compares those three and the arguments, so a shorthand matches a
// recorded finding only when all four agree. The string constants below are the pieces that Packet
// joins into a whole packet.
inline Finding Make(int severity,
                    const wchar_t* checkId,
                    const wchar_t* messageId,
                    std::vector<std::wstring> args = {}) {
    Finding finding;
    finding.severity = severity;
    finding.checkId = checkId;
    finding.messageId = messageId;
    // Left out, the list is empty, and such a finding does not equal a recorded one that carries
    // arguments.
    finding.args = std::move(args);
    return finding;
}

inline Finding MissingHeader(const std::wstring& beginning) {
    return Make(pdfxmp::kSeverityError,
                pdfxmp::check::kXMPPacketStructure,
                pdfxmp::msg::kIncorrectOrMissingXMPpacketHeader,
                {beginning});
}
inline Finding WrongOrder() {
    return Make(pdfxmp::kSeverityError,
                pdfxmp::check::kXMPPacketStructure,
                pdfxmp::msg::kIncorrect_order_begin_id_in_packet);
}
// A begin value other than the byte order mark or nothing is worth a warning only.
inline Finding NotUtf8(const std::wstring& value) {
    return Make(pdfxmp::kSeverityWarning,
                pdfxmp::check::kXMPPacketStructure,
                pdfxmp::msg::kNotUTF8,
                {value});
}
// The argument is the id that kHeader carries, not the wrong one found in the packet, so the
// caller has nothing to pass.
inline Finding WrongPacketId() {
    return Make(pdfxmp::kSeverityError,
                pdfxmp::check::kXMPPacketStructure,
                pdfxmp::msg::kIncorrectPacketID,
                {L"W5M0MpCehiHzreSzNTczkc9d"});
}
inline Finding MissingAttribute(const std::wstring& name) {
    return Make(pdfxmp::kSeverityError,
                pdfxmp::check::kXMPPacketStructure,
                pdfxmp::msg::kNoXMPpacketAtribute,
                {name});
}
// Filed under kXMPPacketAttributes, unlike the other packet findings here. All the names travel as
// one argument, so the caller must spell the whole string as it is reported.
inline Finding UnexpectedAttributes(const std::wstring& names) {
    return Make(pdfxmp::kSeverityError,
                pdfxmp::check::kXMPPacketAttributes,
                pdfxmp::msg::kUsedUnexpectedAttributes,
                {names});
}
inline Finding BadTrailer() {
    return Make(
        pdfxmp::kSeverityError, pdfxmp::check::kXMPPacketStructure, pdfxmp::msg::kIncorrectTrailer);
}
inline Finding ReadOnlyTrailer() {
    return Make(pdfxmp::kSeverityWarning,
                pdfxmp::check::kXMPPacketStructure,
                pdfxmp::msg::kReadOnlyTrailer);
}
inline Finding NoPadding() {
    return Make(pdfxmp::kSeverityWarning,
                pdfxmp::check::kXMPPacketStructure,
                pdfxmp::msg::kNoOrIncorrectPad);
}
inline Finding WrongReference() {
    return Make(
        pdfxmp::kSeverityError, pdfxmp::check::kObjectCorrect, pdfxmp::msg::kWrongReference);
}
inline Finding HasFilter() {
    return Make(pdfxmp::kSeverityError, pdfxmp::check::kObjectCorrect, pdfxmp::msg::kHasFilter);
}
inline Finding XmlCorrupted() {
    return Make(pdfxmp::kSeverityError, pdfxmp::check::kXMLCorrect, pdfxmp::msg::kXMLCorrupted);
}
// The limit is expected as text, so a change to the reported number must be repeated here.
inline Finding XmlTooDeep() {
    return Make(pdfxmp::kSeverityError,
                pdfxmp::check::kXMLCorrect,
                pdfxmp::msg::kXMLNestedTooDeep,
                {L"256"});
}
inline Finding XmlNamespaceError(const std::wstring& fault) {
    return Make(pdfxmp::kSeverityError,
                pdfxmp::check::kXMLCorrect,
                pdfxmp::msg::kXMLNamespaceError,
                {fault});
}

// The begin value is the three UTF-8 bytes of the byte order mark U+FEFF. The quote after \xBF
// ends the escape; a hex digit there would be read as part of it.
inline const std::string kHeader = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>";
inline const std::string kTrailer = "<?xpacket end='w'?>";
inline const std::string kDeclaration = "<?xml version='1.0' encoding='utf-8'?>";
// Has no x:xmpmeta around it, unlike the body Packet uses by default.
inline const std::string kBareRdf =
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"></rdf:RDF>";

inline std::string Spaces(std::size_t count) {
    return std::string(count, ' ');
}

// header + body + padding + trailer, the body being an empty x:xmpmeta unless given.
inline std::string Packet(const std::string& header,
                          const std::string& padding,
                          const std::string& trailer,
                          const std::string& body = std::string()) {
    // Nothing is put between the pieces: Packet(kHeader, Spaces(3), kTrailer) has exactly three
    // spaces between the default body and the trailer. An empty body selects the default, so a
    // packet without one must be joined by hand.
    return header + (body.empty() ? XmpBody("") : body) + padding + trailer;
}

} // namespace packet_test
