// The job API's Document: the adapter's document opened from a path, standard input or bytes,
// and Save, which writes what the last writing job left.
#include "JobState.h"

#include "JobResults.h"
#include "WritePipeline.h"

#include <utility>

namespace pdfxmp::job {

namespace {

// The job options for writing as `options` say, over those of the job that ran.
cli::JobOptions WritingOptions(cli::JobOptions job, const SaveOptions& options) {
    job.check = false;
    job.dryRun = false;
    job.output = options.path;
    job.inPlace = !options.path;
    job.incremental = options.incremental.value_or(false);
    job.fullRewrite = options.incremental == false;
    job.force = options.force;
    job.noLinearize = !options.keepLinearization;
    job.backupSuffix = options.backupSuffix;
    job.caller = cli::Caller::kLibrary;
    return job;
}

} // namespace

Document::State& StateOf(Document& document) {
    return *document.m_state;
}

Document::Document(std::unique_ptr<State> state) : m_state(std::move(state)) {
}

Document::Document(Document&& other) noexcept = default;
Document& Document::operator=(Document&& other) noexcept = default;
Document::~Document() = default;

Document Document::Open(const std::string& path, const std::optional<std::string>& password) {
    return Guarded(Error::Kind::kOther, [&] {
        auto state = std::make_unique<State>();
        state->document = qpdfhost::Document::Open(path, password);
        state->options.password = password;
        return Document(std::move(state));
    });
}

Document Document::FromBytes(std::string bytes,
                             const std::string& name,
                             const std::optional<std::string>& password) {
    return Guarded(Error::Kind::kOther, [&] {
        auto state = std::make_unique<State>();
        state->document = qpdfhost::Document::OpenMemory(std::move(bytes), name, password);
        state->fromBytes = true;
        state->options.password = password;
        return Document(std::move(state));
    });
}

const std::string& Document::Name() const {
    return m_state->document->Name();
}

const std::string& Document::Path() const {
    return m_state->document->Path();
}

bool Document::IsSigned() const {
    return m_state->document->IsSigned();
}

bool Document::HasChanges() const {
    return m_state->pending != nullptr && !m_state->unchanged;
}

SaveResult Document::Save(const SaveOptions& options) {
    State& state = *m_state;
    if (state.fromBytes && !options.path) {
        throw Error(Error::Kind::kBadArgument,
                    Name() + ": was read from memory and has no file to replace; give a path");
    }
    const cli::JobOptions writing = WritingOptions(state.options, options);
    cli::FileReport report;
    report.input = Name();
    Guarded(Error::Kind::kIo, [&] {
        // The job's own check of what it wrote ran when the job did, on the document in memory.
        cli::WriteJobResult(
            *state.document, cli::WritingTarget(Path(), writing), writing, state.unchanged, report);
    });
    SaveResult result;
    result.output = report.output.value_or(std::string());
    result.unchanged = state.unchanged;
    result.warnings = std::move(report.warnings);
    state.pending = nullptr;
    state.unchanged = true;
    return result;
}

RevertResult Revert(const std::string& path, const SaveOptions& options) {
    cli::JobOptions given = WritingOptions(cli::JobOptions(), options);
    cli::FileReport report;
    report.input = path;
    // A file that cannot be reverted (no update of pdfxmp's at its end) is no I/O failure.
    Guarded(Error::Kind::kOther, [&] {
        cli::RunRevert(path, given, report);
    });
    RevertResult result;
    FillJobResult(cli::kRevertJob, report, result);
    if (report.reverted) {
        result.keptBytes = report.reverted->keptBytes;
        result.removedBytes = report.reverted->removedBytes;
    }
    return result;
}

} // namespace pdfxmp::job
