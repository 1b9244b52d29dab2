// The job API's jobs: each runs the job layer's function on the open document, as the command
// line does for one file, and returns its report in standard types.
#include "JobResults.h"
#include "JobState.h"

#include "Validation.h"
#include "WritePipeline.h"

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

// Runs a writing job on the document, which then holds its changes until Save; fills the common
// part and the changes of `result`. A packet the job left alone is an error: nothing changed.
cli::FileReport RunWriting(Document& document,
                           const cli::JobRow& job,
                           cli::JobOptions options,
                           ChangeResult& result) {
    Document::State& state = StateOf(document);
    options.password = state.options.password;
    cli::FileReport report;
    report.input = state.document->Name();
    const std::optional<bool> unchanged = Guarded(Error::Kind::kOther, [&] {
        return cli::RunWritingJob(job, *state.document, options, report);
    });
    if (!unchanged) {
        throw Error(Error::Kind::kUnreadablePacket, report.input + ": " + *report.leftAlone);
    }
    state.unchanged = state.unchanged && *unchanged;
    state.pending = &job;
    state.options = options;
    if (job.verify != nullptr) {
        // The report of the metadata as it will be written, read from the document in memory.
        Guarded(Error::Kind::kOther, [&] {
            job.verify(*state.document, options, report);
        });
    }
    report.exitCode = cli::ExitCodeOf(job, report);
    FillJobResult(job, report, result);
    if (report.changes) {
        result.changes = ChangesOf(*report.changes);
    }
    result.inStep = report.inStep;
    result.droppedPacket = report.droppedPacket;
    return report;
}

void CheckMode(const std::optional<std::string>& mode) {
    if (mode && !cli::ModeByName(*mode)) {
        throw Error(Error::Kind::kBadArgument,
                    "the mode is one of " + cli::ModeNames() + ", not '" + *mode + "'");
    }
}

// The arguments of set for `edits`: NAME=VALUE, NAME[LANG]=VALUE, and a whole list as its first
// item replacing the value and the others appended (an empty list deletes the property).
std::vector<std::string> SetArguments(Document& document, const std::vector<PropertyEdit>& edits) {
    std::vector<std::string> arguments;
    for (const PropertyEdit& edit : edits) {
        if (edit.value.has_value() == edit.list.has_value()) {
            throw Error(Error::Kind::kBadArgument,
                        document.Name() + ": the edit of '" + edit.name +
                            "' gives neither or both of a value and a list");
        }
        if (edit.list) {
            const std::vector<std::string>& items = *edit.list;
            arguments.push_back(edit.name + "=" + (items.empty() ? std::string() : items.front()));
            for (std::size_t i = 1; i < items.size(); ++i) {
                arguments.push_back(edit.name + "+=" + items[i]);
            }
        } else if (edit.language) {
            arguments.push_back(edit.name + "[" + *edit.language + "]=" + *edit.value);
        } else {
            arguments.push_back(edit.name + "=" + *edit.value);
        }
    }
    if (arguments.empty()) {
        throw Error(Error::Kind::kBadArgument, document.Name() + ": no property to set");
    }
    return arguments;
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

ChangeResult Sync(Document& document, const SyncOptions& options) {
    cli::JobOptions given;
    given.preferInfo = options.preferInfo;
    given.replaceUnreadable = options.replaceUnreadable;
    ChangeResult result;
    RunWriting(document, cli::kSyncJob, given, result);
    return result;
}

ChangeResult Regen(Document& document, const RegenOptions& options) {
    cli::JobOptions given;
    given.removePdfaLabel = options.removePdfaLabel;
    given.preferInfo = options.preferInfo;
    given.replaceUnreadable = options.replaceUnreadable;
    ChangeResult result;
    RunWriting(document, cli::kRegenJob, given, result);
    return result;
}

FixResult Fix(Document& document, const std::string& mode, bool replaceUnreadable) {
    CheckMode(mode);
    cli::JobOptions given;
    given.mode = mode;
    given.replaceUnreadable = replaceUnreadable;
    FixResult result;
    cli::FileReport report = RunWriting(document, cli::kFixJob, given, result);
    if (report.packetChanges) {
        result.packetChanges = PacketChangesOf(*report.packetChanges);
    }
    if (report.verdict) {
        result.verdict = VerdictOf(*report.verdict);
    }
    if (report.remaining) {
        result.remaining = FindingsOf(*report.remaining);
    }
    return result;
}

PropertiesResult Get(Document& document, const std::vector<std::string>& names) {
    if (names.empty()) {
        throw Error(Error::Kind::kBadArgument, document.Name() + ": no property named");
    }
    cli::JobOptions options;
    options.arguments = names;
    PropertiesResult result;
    cli::FileReport report = RunReading(document, cli::kGetJob, options, result);
    if (report.properties) {
        result.properties = PropertiesOf(*report.properties);
    }
    return result;
}

PropertiesResult
Set(Document& document, const std::vector<PropertyEdit>& edits, bool replaceUnreadable) {
    cli::JobOptions options;
    options.arguments = SetArguments(document, edits);
    options.replaceUnreadable = replaceUnreadable;
    PropertiesResult result;
    cli::FileReport report = RunWriting(document, cli::kSetJob, options, result);
    if (report.properties) {
        result.properties = PropertiesOf(*report.properties);
    }
    return result;
}

} // namespace pdfxmp::job
