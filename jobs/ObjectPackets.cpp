// The object packets of validate, fix and show --all.
#include "ObjectPackets.h"

#include "PacketChanges.h"
#include "ReportingHelper.h"

#include <pdfxmp/IssueIds.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace pdfxmp::cli {

namespace {

// Gives the packets of a document's objects the same three treatments: listing, validation and
// repair. Each run starts from the database's walk, loads each packet through a helper of its own,
// and marks what comes out with the place of the object. Validation and repair also share one
// separately loaded copy of the catalog's packet, for the schemas it declares. Repair compares the
// packet's values before and after validation, and reports the difference once the written stream
// has been loaded again.
const char* KindName(ePdfHolderKind kind) {
    switch (kind) {
    case ePdfHolderKind::kImage:
        return "image";
    case ePdfHolderKind::kForm:
        return "form";
    case ePdfHolderKind::kFont:
        return "font";
    case ePdfHolderKind::kAnnotation:
        return "annotation";
    default:
        return "XObject";
    }
}

std::string ObjectName(std::uint32_t number, std::uint16_t generation) {
    return std::to_string(number) + " " + std::to_string(generation);
}

// The document's own packet, parsed afresh: its extension schemas declare properties for the
// packets of the objects too, and the validator may touch what it learns from, so it gets a copy
// of its own. Null when the catalog has no packet that loads.
class DocumentSchemas {
public:
    // Loads once for a whole run. Both users keep this object alive through their loop, because
    // the pointer from Packet() comes from m_reader. A catalog packet that fails to load does not
    // stop the run: the objects are then validated with null.
    explicit DocumentSchemas(IPdfObjectDataBase& db) : m_reader(&db) {
        m_loaded = m_reader.LoadDocumentPacket() != PacketState::kUnusable;
    }
    wxXmlDocument* Packet() {
        return m_loaded ? m_reader.GetLoadedMetadataXmlDocument() : nullptr;
    }

private:
    ReportingHelper m_reader;
    bool m_loaded = false;
};

// A file's metadata streams other than the catalog's may be encoded: only the catalog's must
// be stored unencoded.
void DropFilterFindings(Findings& findings) {
    const std::wstring filter = pdfxmp::msg::kHasFilter;
    findings.erase(std::remove_if(findings.begin(),
                                  findings.end(),
                                  [&](const Finding& f) {
                                      return f.messageId.str() == filter;
                                  }),
                   findings.end());
}

// Loads the packet of `packet`'s stream into `helper`.
template <class Helper> PacketState Load(Helper& helper, const PdfObjectPacket& packet) {
    CPdfReference reference(packet.m_streamNumber, packet.m_streamGeneration);
    return helper.LoadPacket(&reference);
}

// Takes the findings by value so that they can be filtered and moved into `to`; whatever place a
// finding held before is overwritten.
void AppendNamed(Findings found, const std::string& place, Findings& to) {
    DropFilterFindings(found);
    for (Finding& finding : found) {
        finding.object = place;
        to.push_back(std::move(finding));
    }
}

// Null when the number leads to nothing or to something other than a stream, so WriteChecked can
// use the result without further tests.
CPdfIndirectObject* StreamObject(IPdfObjectDataBase& db, const PdfObjectPacket& packet) {
    CPdfIndirectObject* object =
        db.GetIndirectObject(packet.m_streamNumber, packet.m_streamGeneration);
    return object != nullptr && object->GetObject() != nullptr &&
                   object->GetObject()->GetType() == kPdfStream
               ? object
               : nullptr;
}

// Writes the repaired packet into its stream and loads it from there again; when either fails
// the stream gets back what it held. True when the repaired packet is in place.
bool WriteChecked(IPdfObjectDataBase& db, ValidatingHelper& helper, const PdfObjectPacket& packet) {
    CPdfIndirectObject* object = StreamObject(db, packet);
    if (object == nullptr) {
        return false;
    }
    // The copy has to be taken before WriteBack() changes the stream; it is the sole way back if
    // the new packet fails.
    std::unique_ptr<CPdfItem> before = object->GetObject()->Clone();
    // A second helper does the check, so the packet is read from the stream again and not taken
    // from the document `helper` already holds in memory.
    ReportingHelper check(&db);
    if (helper.WriteBack()) {
        const PacketState state = Load(check, packet);
        if (state == PacketState::kParsed || state == PacketState::kLoaded) {
            return true;
        }
    }
    // Reached when the write failed as well as when the reload did. release() gives up the copy,
    // which the indirect object holds from here on.
    object->SetObject(before.release());
    return false;
}

void AppendChanges(std::vector<PacketChange> changes,
                   const std::string& place,
                   FileReport& report) {
    // Created even when `changes` is empty, so a packet that was written back without a change of
    // value still leaves a list, an empty one, in the report.
    if (!report.packetChanges) {
        report.packetChanges.emplace();
    }
    for (PacketChange& change : changes) {
        change.object = place;
        report.packetChanges->push_back(std::move(change));
    }
}

// One object packet repaired: see FixObjectPackets.
void FixOne(IPdfObjectDataBase& db,
            eFileValidationMode mode,
            const PdfObjectPacket& packet,
            wxXmlDocument* documentPacket,
            FileReport& report) {
    const std::string place = PlaceOf(packet);
    ValidatingHelper helper(&db, mode);
    helper.SetFixing(true);
    if (Load(helper, packet) == PacketState::kUnusable) {
        AppendNamed(helper.TakeFindings(), place, report.findings);
        report.warnings.push_back(place + ": its XMP packet cannot be read; it is left as it is");
        return;
    }
    // Must stay ahead of the validation: with fixing on, that edits this same loaded document, and
    // the old values could no longer be read.
    const PacketValues before = ReadPacketValues(helper.GetLoadedMetadataXmlDocument());
    helper.ValidateObjectMetadata(documentPacket);
    Findings found = helper.TakeFindings();
    // Dropped before HasErrors() looks, so that an encoded stream with no other error does not
    // count as one to repair. HasErrors() in turn has to run before the findings are moved away.
    DropFilterFindings(found);
    const bool repair = HasErrors(found);
    AppendNamed(std::move(found), place, report.findings);
    if (!repair) {
        return;
    }
    const PacketValues after = ReadPacketValues(helper.GetLoadedMetadataXmlDocument());
    // The findings are in the report by now and stay there if writing fails; the changes are added
    // only after success, since otherwise the file still holds the old values.
    if (!WriteChecked(db, helper, packet)) {
        report.warnings.push_back(place +
                                  ": its repaired XMP packet does not load again; it is left as "
                                  "it was");
        return;
    }
    AppendChanges(DiffPacketValues(before, after), place, report);
}

} // namespace

std::vector<PdfObjectPacket> FindObjectPackets(IPdfObjectDataBase& db) {
    std::vector<PdfObjectPacket> packets;
    const char* off = std::getenv(kNoObjectPacketsVariable);
    // Only an unset or empty variable leaves the walk on; a value of "0" turns it off like any
    // other text.
    if (off == nullptr || *off == '\0') {
        db.FindObjectPackets(packets);
    }
    return packets;
}

std::string PlaceOf(const PdfObjectPacket& packet) {
    if (packet.m_page == 0) {
        return "object " + ObjectName(packet.m_holderNumber, packet.m_holderGeneration);
    }
    // The steps follow from the page inwards: page 3 with a form Fm0 and an image Im1 in its path
    // gives "page 3, form Fm0, image Im1". An empty path leaves the page alone.
    std::string place = "page " + std::to_string(packet.m_page);
    for (const PdfHolderStep& step : packet.m_path) {
        place += std::string(", ") + KindName(step.m_kind) + " " + step.m_name;
    }
    return place;
}

std::vector<ObjectPacketEntry> ListObjectPackets(IPdfObjectDataBase& db) {
    std::vector<ObjectPacketEntry> entries;
    for (const PdfObjectPacket& packet : FindObjectPackets(db)) {
        ReportingHelper helper(&db);
        const PacketState state = Load(helper, packet);
        // A packet that did not load is listed too, with its state. The second name is the
        // stream's own number, which differs from the holder's in PlaceOf().
        entries.push_back(
            {PlaceOf(packet), ObjectName(packet.m_streamNumber, packet.m_streamGeneration), state});
    }
    return entries;
}

void ValidateObjectPackets(IPdfObjectDataBase& db, eFileValidationMode mode, Findings& findings) {
    // Looked up first so that a document without object packets returns before the catalog's
    // packet is parsed.
    const std::vector<PdfObjectPacket> packets = FindObjectPackets(db);
    if (packets.empty()) {
        return;
    }
    DocumentSchemas schemas(db);
    for (const PdfObjectPacket& packet : packets) {
        ValidatingHelper helper(&db, mode);
        const PacketState state = Load(helper, packet);
        if (state != PacketState::kUnusable) {
            helper.ValidateObjectMetadata(schemas.Packet());
        }
        // Outside the condition, because loading can leave findings as well: an unusable packet is
        // not validated, but what was found while loading it is still reported.
        AppendNamed(helper.TakeFindings(), PlaceOf(packet), findings);
    }
}

void FixObjectPackets(IPdfObjectDataBase& db, eFileValidationMode mode, FileReport& report) {
    const std::vector<PdfObjectPacket> packets = FindObjectPackets(db);
    if (packets.empty()) {
        return;
    }
    DocumentSchemas schemas(db);
    for (const PdfObjectPacket& packet : packets) {
        FixOne(db, mode, packet, schemas.Packet(), report);
    }
}

} // namespace pdfxmp::cli
