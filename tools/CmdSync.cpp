// pdfxmp sync: brings /Info and the XMP packet into agreement as the library's one-call
// pipeline (SyncMetadataDocInfo) does; the driver writes the result.
//
// The steps run here on one helper rather than through the one-call function, so that the
// fields before and after come from the helper that does the work: the packet is parsed once,
// not once more for each snapshot. On a packet of megabytes the extra parses were most of the
// time and memory of a sync.
#include "Commands.h"
#include "FieldSnapshot.h"
#include "PdfFile.h"
#include "ReportModel.h"

namespace pdfxmp::cli {

namespace {

// Fixing on; every finding goes to the base callbacks, which accept it, as in the one-call
// pipeline.
class SyncHelper : public CMetadataHelperBase {
public:
    explicit SyncHelper(IPdfObjectDataBase* db) : CMetadataHelperBase(db, nullptr) {
        m_doFixing = true;
    }

    // The one-call pipeline's steps; true when the packet was written. `changes` gets what the
    // sync changed.
    bool Run(std::vector<Change>& changes) {
        CPdfItem* item = MetadataItem();
        const bool parsed = item != nullptr && LoadMetaData(item) &&
                            ParseMetadata(m_metadataDoc, &m_metadataFields, nullptr) != 0;
        // Without a parsed packet the fields before are /Info's alone, as a reader sees them.
        const Snapshot before = parsed ? TakeSnapshot(*this) : ReadSnapshot(m_database);
        const bool matched = MatchDocInfoToMetadata(parsed, false);
        if (!parsed) {
            // A packet built from the template must not claim PDF/A conformance.
            DeletePDFALabel(false);
        }
        const unsigned int rootNumber =
            m_rootObject != nullptr ? m_rootObject->GetObjectNumber() : 0;
        if (!matched || ApplyMetadataObject(item, rootNumber, parsed) == nullptr) {
            return false;
        }
        // The packet written is the one parsed, and the record points into it; a packet made
        // from the template is read back instead (it is small).
        changes = DiffSnapshots(before, parsed ? TakeSnapshot(*this) : ReadSnapshot(m_database));
        return true;
    }

private:
    CPdfItem* MetadataItem() const {
        CPdfItem* catalog = m_rootObject != nullptr ? m_rootObject->GetObject() : nullptr;
        if (catalog == nullptr || catalog->GetType() != kPdfDictionary) {
            return nullptr;
        }
        return static_cast<CPdfDictionary*>(catalog)->GetDictionaryItem("Metadata");
    }
};

} // namespace

bool RunSync(Document& document, const Options&, FileReport& report) {
    // The findings go to the library's own callbacks, which accept them silently; sync
    // therefore reports changes, not findings.
    SyncHelper helper(&document.Database());
    std::vector<Change> changes;
    if (!helper.Run(changes)) {
        return false;
    }
    report.changes = std::move(changes);
    return true;
}

} // namespace pdfxmp::cli
