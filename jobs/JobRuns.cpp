// The job API's jobs: each runs the job layer's function on the open document, as the command
// line does for one file, and returns its report in standard types.
#include "JobResults.h"
#include "JobState.h"

#include "PacketGuard.h"
#include "Validation.h"

namespace pdfxmp::job {

namespace {

// Runs a job that reads only, with `options`, and fills `result`'s common part.
cli::FileReport RunReading(Document& document,
                           const cli::JobRow& job,
                           const cli::JobOptions& options,
                           JobResult& result) {
    Document::State& state = StateOf(document);
    cli::FileReport report;
    report.input = state.document->Name();
    Guarded(Error::Kind::kOther, [&] {
        job.run(*state.document, options, report);
        report.warnings = state.document->TakeWarnings();
    });
    report.exitCode = cli::ExitCodeOf(job, report);
    FillJobResult(job, report, result);
    return report;
}

void CheckMode(const std::optional<std::string>& mode) {
    if (mode && !cli::ModeByName(*mode)) {
        throw Error(Error::Kind::kBadArgument,
                    "the mode is one of " + cli::ModeNames() + ", not '" + *mode + "'");
    }
}

} // namespace

ShowResult Show(Document& document) {
    cli::JobOptions options;
    options.all = true;
    options.raw = true;
    ShowResult result;
    cli::FileReport report = RunReading(document, cli::kShowJob, options, result);
    if (report.fields) {
        result.fields = FieldsOf(*report.fields, report.findings);
        result.pdfa = ClaimOf(*report.fields);
    }
    if (report.properties) {
        result.properties = PropertiesOf(*report.properties);
    }
    if (report.packet && *report.packet != cli::PacketState::kAbsent) {
        result.raw = report.raw;
    }
    return result;
}

ValidateResult Validate(Document& document, const std::optional<std::string>& mode) {
    CheckMode(mode);
    cli::JobOptions options;
    options.mode = mode;
    ValidateResult result;
    cli::FileReport report = RunReading(document, cli::kValidateJob, options, result);
    if (report.verdict) {
        result.verdict = VerdictOf(*report.verdict);
    }
    return result;
}

} // namespace pdfxmp::job
