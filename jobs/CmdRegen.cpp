// pdfxmp regen: reloads the packet, reconciles it with /Info and writes a regenerated packet,
// optionally without the PDF/A identification or with /Info preferred; the driver writes the
// result.
#include "HeaderChange.h"
#include "JobOptions.h"
#include "Jobs.h"
#include "PacketGuard.h"
#include "PdfFile.h"
#include "PipelineHelper.h"
#include "ReportModel.h"

#include <algorithm>

namespace pdfxmp::cli {

namespace {

// PDF/A-1 files also name their part in /Info (/GTS_PDFA1Version), which readers such as
// pdfinfo and exiftool report as the file's conformance: removing the label removes that
// claim too, and the change list says so.
void RemoveInfoPdfaVersion(CMetadataHelperBase& helper, std::vector<Change>& changes) {
    const char* const key = "GTS_PDFA1Version";
    std::wstring version;
    if (!helper.GetDocInfoField(key, version, nullptr) || version.empty()) {
        return;
    }
    helper.SetDocInfoField(key, std::wstring(), true);
    changes.push_back({nullptr, true, version, std::nullopt, "pdfa", key});
}

} // namespace

bool RunRegen(Document& document, const JobOptions& options, FileReport& report) {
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
    if (written && options.removePdfaLabel) {
        RemoveInfoPdfaVersion(helper, changes);
    }
    if (written) {
        AppendRewriteChanges(report.findings, changes);
        report.changes = std::move(changes);
    }
    return written;
}

} // namespace pdfxmp::cli
