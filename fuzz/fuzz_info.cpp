// Fuzz target: /Info strings and dates against a few packet shapes, synced once. After that
// sync /Info and the packet agree, and a second sync changes nothing. Each execution checks one
// of the two, as the input chooses: a second sync costs as much as the first, and checking
// both on every input halved the rate for no new path through the library.
//
// Input: byte 0 picks the packet shape (modulo kShapeCount) and then the check (the quotient's
// lowest bit: 0 agreement, 1 a second sync), byte 1 says which of the first eight keys are stored
// as UTF-16 (their bytes then follow a byte order mark), then for each key of kInfoKeys in order
// a length byte and that many bytes of value; a length of 0 leaves the key out.
//
#include "fuzz/FuzzSupport.h"

#include "fakes/FakePlatform.h"

#include <pdfxmp/UnicodeHelper.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kNamespaces = "xmlns:dc='http://purl.org/dc/elements/1.1/' "
                                "xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
                                "xmlns:pdf='http://ns.adobe.com/pdf/1.3/'";

std::string Description(const std::string& attributes, const std::string& content) {
    return std::string("<rdf:Description rdf:about='' ") + kNamespaces + " " + attributes + ">" +
           content + "</rdf:Description>";
}

constexpr unsigned kShapeCount = 5;

// No packet (the template stands in), one without properties, every property as an element,
// scalars as attributes, and a bare rdf:RDF root.
std::string PacketOfShape(unsigned shape) {
    const std::string arrays =
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>T</rdf:li></rdf:Alt></dc:title>"
        "<dc:creator><rdf:Seq><rdf:li>A</rdf:li></rdf:Seq></dc:creator>"
        "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>S</rdf:li></rdf:Alt>"
        "</dc:description>";
    const std::string elements =
        arrays +
        "<pdf:Keywords>K</pdf:Keywords><xmp:CreatorTool>C</xmp:CreatorTool>"
        "<pdf:Producer>P</pdf:Producer><xmp:CreateDate>2001-02-03T04:05:06Z</xmp:CreateDate>"
        "<xmp:ModifyDate>2002-03-04T05:06:07+01:00</xmp:ModifyDate>";
    switch (shape % kShapeCount) {
    case 0:
        return std::string();
    case 1:
        return WrapPacket(XmpBody(""));
    case 2:
        return WrapPacket(XmpBody(Description("", elements)));
    case 3:
        return WrapPacket(XmpBody(Description("pdf:Producer='P' pdf:Keywords='K' "
                                              "xmp:CreatorTool='C' "
                                              "xmp:CreateDate='2001-02-03T04:05:06Z' "
                                              "xmp:ModifyDate='2002-03-04T05:06:07Z'",
                                              arrays)));
    default:
        return WrapPacket("<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" +
                          Description("", elements) + "</rdf:RDF>");
    }
}

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries InfoEntries(const std::uint8_t* data, std::size_t size) {
    Entries entries;
    const unsigned unicode = size > 1 ? data[1] : 0;
    std::size_t at = 2;
    for (std::size_t k = 0; k < fuzz::kInfoKeyCount && at < size; ++k) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        std::string value(reinterpret_cast<const char*>(data) + at + 1, length);
        if (!value.empty()) {
            entries.emplace_back(fuzz::kInfoKeys[k],
                                 ((unicode >> k) & 1u) != 0 ? "\xFE\xFF" + value : value);
        }
        at += 1 + length;
    }
    return entries;
}

// True when a check-only match still finds /Info and the packet disagreeing. A date that no
// side can read is reported as such and stays as it is (no date is made up for it), so its key
// is not counted.
bool SidesDisagree(TestDocument& doc) {
    fuzz::Helper checker(&doc.db(), fuzz::Helper::Reader{});
    const bool parsed = checker.LoadMetaData(fuzz::MetadataItem(doc)) &&
                        CMetadataHelperBase::ParseMetadata(checker.GetLoadedMetadataXmlDocument(),
                                                           checker.GetMetadataFields(),
                                                           nullptr) != 0;
    checker.MatchDocInfoToMetadata(parsed, false);
    std::vector<std::wstring> unreadable;
    for (const Finding& f : checker.findings) {
        if (f.messageId == pdfxmp::msg::kProhibitedValue && f.args.size() > 1) {
            unreadable.push_back(f.args[1]);
        }
    }
    bool disagree = false;
    for (const Finding& f : checker.findings) {
        if (f.messageId != pdfxmp::msg::kDocInfoAndMetadataValuesNotSync || f.args.empty() ||
            std::find(unreadable.begin(), unreadable.end(), f.args[0]) != unreadable.end()) {
            continue;
        }
        std::fprintf(stderr,
                     "disagreement: %ls %ls\n",
                     f.args[0].c_str(),
                     f.args.size() > 1 ? f.args[1].c_str() : L"");
        disagree = true;
    }
    return disagree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    FakePlatform platform;
    TestDocument doc;
    const Entries entries = InfoEntries(data, size);
    doc.SetInfo(entries);
    const std::string packet = PacketOfShape(data[0]);
    if (!packet.empty()) {
        doc.SetMetadata(packet);
    }
    SyncMetadataDocInfo(&doc.db());
    if ((data[0] / kShapeCount) % 2 == 0) {
        fuzz::Require(!SidesDisagree(doc), "after one sync /Info and XMP agree");
        return 0;
    }
    const fuzz::DocumentState first = fuzz::StateOf(doc);
    SyncMetadataDocInfo(&doc.db());
    fuzz::RequireUnchanged(doc, first, "a second sync changes nothing");
    return 0;
}
