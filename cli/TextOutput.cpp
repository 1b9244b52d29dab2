// The text report of a run: each file's report (or its verdict line, with several files), a
// blank line between two full reports, and a last line that sums up how the files fared.
#include "Options.h"
#include "ReportModel.h"
#include "RunOutput.h"
#include "Terminal.h"
#include "TextReport.h"

#include <cstring>

namespace pdfxmp::cli {

namespace {

// The words of the summary line for each outcome's key.
const char* OutcomeWords(const char* key) {
    const std::pair<const char*, const char*> words[] = {
        {"clean", "without errors"},
        {"withErrors", "with errors"},
        {"written", "written"},
        {"toWrite", "to be written"},
        {"inStep", "in step"},
        {"outOfStep", "left out of step"},
        {"passes", "passes"},
        {"fails", "fails"},
        {"failed", "could not be processed"},
    };
    for (const auto& [outcome, text] : words) {
        if (std::strcmp(outcome, key) == 0) {
            return text;
        }
    }
    return key;
}

std::string SummaryLine(const RunSummary& summary) {
    std::string line;
    for (const auto& [key, count] : summary.outcomes) {
        line += (line.empty() ? "" : ", ") + std::to_string(count) + " " + OutcomeWords(key);
    }
    return std::to_string(summary.files) + (summary.files == 1 ? " file" : " files") +
           (line.empty() ? "" : ": ") + line + "\n";
}

class TextOutput : public RunOutput {
public:
    TextOutput(const Options& options, bool oneLineEach)
        : m_quiet(options.quiet), m_oneLineEach(oneLineEach) {
    }

    void Render(const FileReport& report, FileOutput& out) const override {
        const Style style = StyleFor(ReportStream());
        if (m_quiet) {
            // Errors only: the metadata's errors and the verdicts of failing files.
            out.record = RenderQuiet(report, style);
        } else if (report.error) {
            // The report names every file, so that a report kept in a file misses none.
            out.record = "failed: " + *report.error + "\n";
        } else if (m_oneLineEach && report.verdict) {
            out.record = RenderVerdictLine(report, style);
        } else {
            out.record = RenderText(report, style);
            out.spacing = report.fields ? Spacing::kFullSetApart : Spacing::kFull;
        }
    }

    void Print(const FileOutput& out) override {
        Emit((out.spacing == Spacing::kFullSetApart && !m_firstFull ? "\n" : "") + out.record);
        m_firstFull = m_firstFull && out.spacing == Spacing::kNone;
    }

    void Finish(const RunSummary& summary) override {
        if (m_oneLineEach && !m_quiet) {
            Emit(SummaryLine(summary));
        }
    }

private:
    bool m_quiet;
    bool m_oneLineEach;
    bool m_firstFull = true;
};

} // namespace

std::unique_ptr<RunOutput> MakeTextOutput(const Options& options, bool oneLineEach) {
    return std::make_unique<TextOutput>(options, oneLineEach);
}

} // namespace pdfxmp::cli
