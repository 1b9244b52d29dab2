// The check that keeps the writing commands from dropping a packet they cannot read.
#include "PacketGuard.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cctype>

namespace pdfxmp::cli {

namespace {

// The character that follows `name` in `text` past the markup between a name and its value
// (">", "=", quotes, white space), or 0.
char ValueAfter(const std::string& text, const char* name) {
    // Only the first occurrence of the name counts; a later one is not tried if nothing useful
    // follows it.
    std::size_t at = text.find(name);
    if (at == std::string::npos) {
        return 0;
    }
    at += std::char_traits<char>::length(name);
    // Both forms end at the same character: from `pdfaid:part="2"` the loop skips `="`, from
    // `<pdfaid:part>2<` it skips `>`, and either gives '2'. An empty element gives the '<' of its
    // end tag, which callers must reject.
    while (at < text.size() &&
           (text[at] == '>' || text[at] == '=' || text[at] == '"' || text[at] == '\'' ||
            std::isspace(static_cast<unsigned char>(text[at])))) {
        ++at;
    }
    return at < text.size() ? text[at] : 0;
}

} // namespace

// The decoded content of the catalog's /Metadata stream, or empty.
std::string StoredPacket(Document& document) {
    try {
        QPDFObjectHandle metadata = document.Qpdf().getRoot().getKey("/Metadata");
        if (!metadata.isStream()) {
            return std::string();
        }
        // Generalized decoding undoes general-purpose filters such as Flate; a stream that cannot
        // be decoded throws and ends as an empty string below.
        std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_generalized);
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } catch (std::exception&) {
        return std::string();
    }
}

std::string ScanPdfaClaim(const std::string& packet) {
    const char part = ValueAfter(packet, "pdfaid:part");
    // This also rejects the 0 of a missing name, so a conformance letter without a part makes no
    // claim.
    if (part < '1' || part > '9') {
        return std::string();
    }
    // A lower-case letter is accepted: part '2' with 'b' gives "PDF/A-2B". A missing or unknown
    // letter leaves "PDF/A-2".
    const char conformance = static_cast<char>(
        std::toupper(static_cast<unsigned char>(ValueAfter(packet, "pdfaid:conformance"))));
    std::string claim = std::string("PDF/A-") + part;
    if (conformance == 'A' || conformance == 'B' || conformance == 'U' || conformance == 'E' ||
        conformance == 'F') {
        claim += conformance;
    }
    return claim;
}

bool GuardUnreadablePacket(Document& document,
                           PacketState state,
                           const Findings& findings,
                           const JobOptions& options,
                           FileReport& report) {
    // Other states return before the stored stream is read, with the report untouched.
    if (state != PacketState::kUnusable && state != PacketState::kLoaded) {
        return true;
    }
    const std::string claim = ScanPdfaClaim(StoredPacket(document));
    const std::string what =
        std::string("the XMP packet ") +
        (state == PacketState::kUnusable ? "cannot be read"
                                         : "has a structure that is not understood") +
        (claim.empty() ? "" : " (it identifies the file as " + claim + ")");
    // This branch only records the loss; replacing the packet is left to the caller, and
    // `findings` is not copied to the report.
    if (options.replaceUnreadable) {
        report.droppedPacket =
            what + "; it was replaced by one built from /Info, and all its content was dropped" +
            (claim.empty() ? "" : ", its " + claim + " identification included");
        return true;
    }
    report.findings = findings;
    report.leftAlone = what + "; nothing was written (" +
                       PhraseFor(Phrase::kReplaceUnreadable, options.caller) + ")";
    report.unresolved = true;
    return false;
}

} // namespace pdfxmp::cli
