// pdfxmp regen: reloads the packet, reconciles it with /Info and writes a regenerated packet,
// optionally without the PDF/A identification or with /Info preferred; the driver writes the
// result.
#include "Commands.h"
#include "Options.h"
#include "PacketGuard.h"
#include "PdfFile.h"
#include "ReportModel.h"

namespace pdfxmp::cli {

namespace {

// The helper regen runs with: fixing on, so that the matching writes the chosen values.
class RegenHelper : public ReportingHelper {
public:
    explicit RegenHelper(IPdfObjectDataBase* db) : ReportingHelper(db) {
        SetFixing(true);
    }
};

} // namespace

bool RunRegen(Document& document, const Options& options, FileReport& report) {
    ReportingHelper probe(&document.Database());
    if (!GuardUnreadablePacket(document, probe.LoadDocumentPacket(), probe, options, report)) {
        return false;
    }
    // The constructor loads the template; RegenMetadata loads the document's packet itself, so
    // its findings reach this helper's callbacks.
    RegenHelper helper(&document.Database());
    bool written = helper.RegenMetadata(options.removePdfaLabel, options.preferInfo);
    report.findings = helper.GetFindings();
    return written;
}

} // namespace pdfxmp::cli
