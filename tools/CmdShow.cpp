// pdfxmp show: the /Info and XMP values of a file side by side, with the findings of loading
// the packet and of comparing it with /Info. Nothing is changed and nothing is written.
#include "Commands.h"
#include "PdfFile.h"
#include "ReportModel.h"

namespace pdfxmp::cli {

bool RunShow(Document& document, const Options&, FileReport& report) {
    ReportingHelper helper(&document.Database());
    report.packet = helper.LoadDocumentPacket();
    if (report.packet == PacketState::kParsed) {
        // Fixing is off: this compares and reports, and writes nothing.
        helper.MatchDocInfoToMetadata(true, false);
    }
    report.fields = TakeSnapshot(helper);
    report.findings = helper.GetFindings();
    return true;
}

} // namespace pdfxmp::cli
