// pdfxmp regen: reloads the packet, reconciles it with /Info and writes a regenerated packet,
// optionally without the PDF/A identification or with /Info preferred; the driver writes the
// result.
#include "Commands.h"
#include "Options.h"
#include "HeaderChange.h"
#include "PacketGuard.h"
#include "PdfFile.h"
#include "PipelineHelper.h"
#include "ReportModel.h"

#include <algorithm>

namespace pdfxmp::cli {

bool RunRegen(Document& document, const Options& options, FileReport& report) {
    // The helper loads the template and then the packet, once: the guard looks at what the load
    // found, and the pipeline goes on from there. A value only /Info holds is added to the
    // packet, by the validator's property creation.
    PipelineHelper<PropertyCreatingHelper> helper(&document.Database());
    const PacketState state = helper.LoadDocumentPacket();
    if (!GuardUnreadablePacket(document, state, helper.GetFindings(), options, report)) {
        return false;
    }
    std::vector<Change> changes;
    bool written = helper.RunLoaded(
        state == PacketState::kParsed, options.removePdfaLabel, options.preferInfo, changes);
    report.findings = helper.GetFindings();
    // A field regen cannot bring into step is left as it is and named, and the run exits 1, as
    // for sync.
    report.unresolved =
        std::any_of(report.findings.begin(), report.findings.end(), LeavesFieldOutOfStep);
    if (written) {
        AppendHeaderChange(report.findings, changes);
        report.changes = std::move(changes);
    }
    return written;
}

} // namespace pdfxmp::cli
