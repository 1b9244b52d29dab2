// The library's writing pipeline run on a helper of the command line that has loaded the
// catalog's packet: match it with /Info, drop the PDF/A label where asked, write the packet
// back. It does what SyncMetadataDocInfo and RegenMetadata do, step for step, so that the
// fields before and after come from the helper that does the work: the packet is parsed once,
// not once more for each snapshot. On a packet of megabytes the extra parses were most of the
// time and memory of a command.
#pragma once

#include "FieldSnapshot.h"
#include "HeaderChange.h"
#include "ReportModel.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <utility>
#include <vector>

namespace pdfxmp::cli {

// `Helper` is a ReportingHelper (findings recorded). Fixing is on, so that the matching writes
// the chosen values.
template <class Helper> class PipelineHelper : public Helper {
public:
    template <class... Args>
    explicit PipelineHelper(Args&&... args) : Helper(std::forward<Args>(args)...) {
        this->m_doFixing = true;
    }

    // Runs the pipeline on the packet this helper has just loaded (LoadDocumentPacket), parsed
    // when `parsed`; true when the packet was written, `changes` then holding what changed.
    bool
    RunLoaded(bool parsed, bool removePdfaLabel, bool preferDocInfo, std::vector<Change>& changes) {
        CPdfItem* item = MetadataItem();
        // From this helper's own load, parsed or not: its record holds what a reader sees.
        const Snapshot before = TakeSnapshot(*this);
        const bool matched = this->MatchDocInfoForRewrite(parsed, preferDocInfo);
        // A packet built from the template must not claim PDF/A conformance.
        bool labelRemoved = false;
        if (removePdfaLabel || !parsed) {
            labelRemoved = this->DeletePDFALabel(parsed) && parsed;
        }
        CPdfIndirectObject* root = this->m_rootObject;
        const unsigned int rootNumber = root != nullptr ? root->GetObjectNumber() : 0;
        if (!matched || this->ApplyMetadataObject(item, rootNumber, parsed) == nullptr) {
            return false;
        }
        // The packet written is the one parsed; the record is filled from it again. It is read back
        // instead when it was made from the template (it is small), or when the PDF/A label was
        // removed: the record keeps the identification it read, and the packet may hold more.
        const bool readBack = !parsed || labelRemoved;
        changes = DiffSnapshots(
            before, readBack ? ReadSnapshot(this->m_database) : TakeSnapshotAfterWrite(*this));
        if (!parsed) {
            AppendTemplateChanges(*this->m_database, changes);
        }
        return true;
    }

private:
    CPdfItem* MetadataItem() const {
        CPdfIndirectObject* root = this->m_rootObject;
        CPdfItem* catalog = root != nullptr ? root->GetObject() : nullptr;
        if (catalog == nullptr || catalog->GetType() != kPdfDictionary) {
            return nullptr;
        }
        return static_cast<CPdfDictionary*>(catalog)->GetDictionaryItem("Metadata");
    }
};

} // namespace pdfxmp::cli
