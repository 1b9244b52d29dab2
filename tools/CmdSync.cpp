// pdfxmp sync: brings /Info and the XMP packet into agreement as the library's one-call
// pipeline (SyncMetadataDocInfo) does, on a helper whose snapshots give the changes; the driver
// writes the result.
#include "Commands.h"
#include "PdfFile.h"
#include "PipelineHelper.h"

namespace pdfxmp::cli {

bool RunSync(Document& document, const Options&, FileReport& report) {
    // The findings go to the library's own callbacks, which accept them silently; sync
    // therefore reports changes, not findings.
    PipelineHelper<CMetadataHelperBase> helper(&document.Database(), nullptr);
    std::vector<Change> changes;
    if (!helper.Run(false, false, changes)) {
        return false;
    }
    report.changes = std::move(changes);
    return true;
}

} // namespace pdfxmp::cli
