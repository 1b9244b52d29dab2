// pdfxmp validate and pdfxmp fix: the PDF/A metadata rules of one mode checked, and for fix
// repaired, /Info brought into step with the repaired packet, and the written file checked again.
#include "FieldSnapshot.h"
#include "HeaderChange.h"
#include "JobOptions.h"
#include "Jobs.h"
#include "ObjectPackets.h"
#include "PacketChanges.h"
#include "PacketGuard.h"
#include "PdfFile.h"
#include "ReportModel.h"
#include "Validation.h"
#include "core/PdfaModes.h"

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace pdfxmp::cli {

bool RunValidate(Document& document, const JobOptions& options, FileReport& report) {
    std::optional<eFileValidationMode> given;
    if (options.mode) {
        given = ModeByName(*options.mode);
    }
    report.verdict = ValidateDocument(document, given, report.findings);
    return true;
}

namespace {

// What makes two findings the same report; ordered, so that merging the findings of the two
// validations is a lookup per finding rather than a search of all the others (a packet of tens
// of thousands of language items gives as many findings).
using FindingKey = std::tuple<int, std::wstring, std::wstring, FindingArgs>;

FindingKey KeyOf(const Finding& finding) {
    return {finding.severity, finding.checkId, finding.messageId, finding.args};
}

// Appends to `findings` those of `more` it does not hold yet, in their order.
void MergeFindings(Findings& findings, Findings more) {
    std::set<FindingKey> known;
    for (const Finding& finding : findings) {
        known.insert(KeyOf(finding));
    }
    for (Finding& finding : more) {
        if (known.insert(KeyOf(finding)).second) {
            findings.push_back(std::move(finding));
        }
    }
}

} // namespace

bool RunFix(Document& document, const JobOptions& options, FileReport& report) {
    if (!options.mode) {
        throw CliError("fix needs --mode M: the part and conformance to repair for (" +
                       ModeNames() + ")");
    }
    const eFileValidationMode mode = *ModeByName(*options.mode);
    ValidatingHelper helper(&document.Database(), mode);
    helper.SetFixing(true);
    PacketState state = helper.LoadDocumentPacket();
    // A packet that cannot be read is not replaced by one built from /Info unless asked. One
    // that loads but is not understood is repaired in place, which loses nothing.
    if (state == PacketState::kUnusable &&
        !GuardUnreadablePacket(document, state, helper.GetFindings(), options, report)) {
        return false;
    }
    // The fields before and after come from this helper, so the packet is parsed once.
    const Snapshot before = TakeSnapshot(helper);
    const PacketValues valuesBefore = ReadPacketValues(helper.GetLoadedMetadataXmlDocument());
    if (state == PacketState::kAbsent || state == PacketState::kUnusable) {
        // A new packet from /Info; the repairs below give it the mode's identification.
        helper.RegenMetadata(false, false);
        state = helper.LoadDocumentPacket();
    }
    if (state == PacketState::kAbsent || state == PacketState::kUnusable) {
        Fail(document.Path(), "no XMP packet could be made for it");
    }
    helper.ValidateMetadata(true);
    helper.MatchDocInfoToMetadata(true, false);
    Findings findings = helper.TakeFindings();
    // A part that deprecates /Info (PDF/A-4): the matching has copied into the packet what only
    // /Info held, so the keys can go, and /Info with them where it may not stand.
    if (*PdfaModeOf(mode).infoModDateOnlyClause != L'\0') {
        helper.CheckDocInfoRules(mode, true);
        MergeFindings(findings, helper.TakeFindings());
    }
    // The matching may add properties (a new instance ID, the metadata date) that need
    // repairs of their own, such as an embedded schema in PDF/A-1.
    helper.ValidateMetadata(true);
    MergeFindings(findings, helper.TakeFindings());
    report.findings = std::move(findings);
    if (!helper.WriteBack()) {
        return false;
    }
    report.changes = DiffSnapshots(before, TakeSnapshotAfterWrite(helper));
    AppendRewriteChanges(report.findings, *report.changes);
    report.packetChanges =
        DiffPacketValues(valuesBefore, ReadPacketValues(helper.GetLoadedMetadataXmlDocument()));
    FixObjectPackets(document.Database(), mode, report);
    // A file that passes, whose values no repair changed, is left as it is.
    report.rewrite = HasErrors(report.findings);
    return true;
}

void VerifyFix(Document& written, const JobOptions& options, FileReport& report) {
    Findings remaining;
    report.verdict = ValidateDocument(written, ModeByName(*options.mode), remaining);
    report.remaining = std::move(remaining);
}

} // namespace pdfxmp::cli
