// pdfxmp regen: reloads the packet, reconciles it with /Info and writes a regenerated packet,
// optionally without the PDF/A identification or with /Info preferred; the driver writes the
// result.
#include "Commands.h"
#include "Options.h"
#include "PacketGuard.h"
#include "PdfFile.h"
#include "PipelineHelper.h"
#include "ReportModel.h"

namespace pdfxmp::cli {

bool RunRegen(Document& document, const Options& options, FileReport& report) {
    ReportingHelper probe(&document.Database());
    if (!GuardUnreadablePacket(document, probe.LoadDocumentPacket(), probe, options, report)) {
        return false;
    }
    // The helper loads the template; the packet is loaded by the pipeline, so that its findings
    // reach this helper's callbacks. A value only /Info holds is added to the packet, by the
    // validator's property creation.
    PipelineHelper<PropertyCreatingHelper> helper(&document.Database());
    std::vector<Change> changes;
    bool written = helper.Run(options.removePdfaLabel, options.preferInfo, changes);
    report.findings = helper.GetFindings();
    if (written) {
        report.changes = std::move(changes);
    }
    return written;
}

} // namespace pdfxmp::cli
