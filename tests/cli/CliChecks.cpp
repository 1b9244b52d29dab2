// Reading written files back through the adapter and the library.
#include "CliChecks.h"

#include "CliRunner.h"
#include "PdfBuilder.h"
#include "PdfFile.h"
#include "ReportingHelper.h"
#include "Text.h"

using namespace pdfxmp::cli;

// Reopens a written PDF through the adapter, loads its packet, compares /Info with it when it
// parsed, and flattens the collected findings to text that tests can compare.
std::vector<std::string> FindingsOnReading(const std::string& file) {
    QPDF qpdf;
    qpdf.setSuppressWarnings(true);
    qpdf.processFile(file.c_str());
    QpdfDatabase db(qpdf);
    ReportingHelper helper(&db);
    std::vector<std::string> lines;
    if (helper.LoadDocumentPacket() != PacketState::kParsed) {
        lines.push_back("packet not parsed");
    } else {
        helper.MatchDocInfoToMetadata(true, false);
    }
    // Runs after a failed parse too, so the loading findings follow the "packet not parsed" line.
    // Arguments "a" and null under the id "x" give "x(a, null)".
    for (const Finding& finding : helper.GetFindings()) {
        std::string line = ToUtf8(finding.messageId) + "(";
        for (std::size_t i = 0; i < finding.args.size(); ++i) {
            line += (i == 0 ? "" : ", ") + (finding.args[i] ? ToUtf8(*finding.args[i]) : "null");
        }
        lines.push_back(line + ")");
    }
    return lines;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void CopySample(const std::string& name, const std::string& target) {
    WriteFile(target, ReadFile(CliDataPath(name)));
}
