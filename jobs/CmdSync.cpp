// pdfxmp sync: brings /Info and the XMP packet into agreement with the steps of the
// library's one-call pipeline, on one helper whose snapshots give the changes; the driver
// writes the result. A packet it cannot read is left alone unless --replace-unreadable is
// given.
#include "HeaderChange.h"
#include "JobOptions.h"
#include "Jobs.h"
#include "PacketGuard.h"
#include "PdfFile.h"
#include "PipelineHelper.h"

#include <pdfxmp/IssueIds.h>

#include <algorithm>

namespace pdfxmp::cli {

namespace {

// The findings of the matching that a run of sync reports: what it could not reconcile or had
// to alter. Disagreements it repaired show as changes instead, and the packet's own faults are
// the business of show.
bool ReportedBySync(const Finding& finding) {
    const wchar_t* const reported[] = {
        msg::kProhibitedValue,
        msg::kDocInfoMangledTextKept,
        msg::kDocInfoMangledTextCopied,
        msg::kDocInfoCharactersRemoved,
        msg::kDocInfoTextCut,
        msg::kDocInfoWrongValueShape,
        msg::kDocInfoValueNotText,
        msg::kDocInfoKeyNotAllowed,
    };
    return std::any_of(std::begin(reported), std::end(reported), [&](const wchar_t* id) {
        return finding.messageId == id;
    });
}

class SyncHelper : public ReportingHelper {
public:
    explicit SyncHelper(IPdfObjectDataBase* db) : ReportingHelper(db) {
        SetFixing(true);
    }
};

} // namespace

bool RunSync(Document& document, const JobOptions& options, FileReport& report) {
    SyncHelper helper(&document.Database());
    const PacketState state = helper.LoadDocumentPacket();
    if (!GuardUnreadablePacket(document, state, helper.GetFindings(), options, report)) {
        return false;
    }
    // The steps of the library's one-call sync, with the findings kept. A parsed packet is
    // matched and written back as it was loaded (read once); otherwise the template stands in
    // and claims no PDF/A conformance.
    // The fields before come from this helper's load, parsed or not, and the fields after from
    // it as well when its packet was written back; a packet built from the template is read
    // back from the document.
    bool written = false;
    std::vector<Change> changes;
    const Snapshot before = TakeSnapshot(helper);
    if (state == PacketState::kParsed) {
        helper.MatchDocInfoToMetadata(true, options.preferInfo);
        written = helper.ApplyMetadataObject();
        changes = DiffSnapshots(before, TakeSnapshotAfterWrite(helper));
    } else {
        written = helper.RegenMetadata(false, options.preferInfo);
        changes = DiffSnapshots(before, ReadSnapshot(&document.Database()));
        if (written) {
            AppendTemplateChanges(document.Database(), changes);
        }
    }
    if (written) {
        if (state == PacketState::kParsed) {
            AppendReadingChanges(helper.GetFindings(), changes);
        }
        report.changes = std::move(changes);
    }
    for (const Finding& finding : helper.GetFindings()) {
        if (ReportedBySync(finding)) {
            report.findings.push_back(finding);
            report.unresolved = report.unresolved || LeavesFieldOutOfStep(finding);
        }
    }
    return written;
}

} // namespace pdfxmp::cli
