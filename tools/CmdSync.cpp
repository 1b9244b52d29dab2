// pdfxmp sync: brings /Info and the XMP packet into agreement with the library's one-call
// pipeline; the driver writes the result.
#include "Commands.h"
#include "PdfFile.h"
#include "ReportModel.h"

namespace pdfxmp::cli {

bool RunSync(Document& document, const Options&, FileReport&) {
    // The one-call pipeline reports to the library's own callbacks, which accept every finding
    // silently; sync therefore reports changes, not findings.
    return SyncMetadataDocInfo(&document.Database()) == 1;
}

} // namespace pdfxmp::cli
