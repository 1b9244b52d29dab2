// The job API's jobs: each runs the job layer's function on the open document, as the command
// line does for one file, and returns its report in standard types.
#include "JobResults.h"
#include "JobState.h"

#include "PropertyEdits.h"
#include "Validation.h"
#include "WritePipeline.h"

namespace pdfxmp::job {

namespace {

// Sets `to` from the report's part `from`, converted, when the report has it.
template <class From, class To, class Convert>
void TakePart(const std::optional<From>& from, To& to, Convert convert) {
    if (from) {
        to = convert(*from);
    }
}

// Runs a job that reads only, with `options`, and fills `result`'s common part.
cli::FileReport
RunReading(Document& document, const cli::JobRow& job, cli::JobOptions options, JobResult& result) {
    options.caller = cli::Caller::kLibrary;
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
    options.caller = cli::Caller::kLibrary;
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
    TakePart(report.changes, result.changes, ChangesOf);
    result.inStep = report.inStep;
    result.droppedPacket = report.droppedPacket;
    return report;
}

// The switches of a writing job that its caller sets.
struct ChangeSwitches {
    bool removePdfaLabel;
    bool preferInfo;
    bool replaceUnreadable;
};

cli::JobOptions OptionsOf(const ChangeSwitches& switches) {
    cli::JobOptions given;
    given.removePdfaLabel = switches.removePdfaLabel;
    given.preferInfo = switches.preferInfo;
    given.replaceUnreadable = switches.replaceUnreadable;
    return given;
}

ChangeResult RunChange(Document& document, const cli::JobRow& job, const ChangeSwitches& switches) {
    ChangeResult result;
    RunWriting(document, job, OptionsOf(switches), result);
    return result;
}

void CheckMode(const std::optional<std::string>& mode) {
    if (mode && !cli::ModeByName(*mode)) {
        throw Error(Error::Kind::kBadArgument,
                    "the mode is one of " + cli::ModeNames() + ", not '" + *mode + "'");
    }
}

// Why set's argument for `edit` would not read back as that edit, or empty when it does. A
// name or language that set's argument forms would read otherwise (a name that ends in '-' reads
// as NAME-=VALUE, the removal of an item) is refused rather than edit another property.
std::string WhyNotAnEdit(const PropertyEdit& edit) {
    if (edit.value.has_value() == edit.list.has_value()) {
        return "the edit of '" + edit.name + "' gives neither or both of a value and a list";
    }
    if (!cli::IsPropertyName(edit.name)) {
        return "'" + edit.name + "' is not a property name (an XML qualified name, prefix:name)";
    }
    if (edit.language && !edit.list) {
        return cli::IsLanguageTag(*edit.language)
                   ? std::string()
                   : "'" + *edit.language + "' is not a language tag";
    }
    if (edit.name.back() == '-') {
        return "'" + edit.name + "' ends in '-' and cannot be set by name";
    }
    return std::string();
}

// The arguments of set for `edits`: NAME=VALUE, NAME[LANG]=VALUE, and a whole list as its first
// item replacing the value and the others appended (an empty list deletes the property).
std::vector<std::string> SetArguments(Document& document, const std::vector<PropertyEdit>& edits) {
    std::vector<std::string> arguments;
    for (const PropertyEdit& edit : edits) {
        if (const std::string why = WhyNotAnEdit(edit); !why.empty()) {
            throw Error(Error::Kind::kBadArgument, document.Name() + ": " + why);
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

ShowResult Show(Document& document, const ShowOptions& asked) {
    cli::JobOptions options;
    options.all = true;
    options.raw = asked.raw;
    ShowResult result;
    cli::FileReport report = RunReading(document, cli::kShowJob, options, result);
    if (report.fields) {
        result.fields = FieldsOf(*report.fields, report.findings);
        result.pdfa = ClaimOf(*report.fields);
    }
    TakePart(report.properties, result.properties, PropertiesOf);
    if (report.objectPackets) {
        for (const cli::ObjectPacketEntry& entry : *report.objectPackets) {
            result.objectPackets.push_back(
                {entry.object, entry.stream, cli::PacketStateName(entry.packet)});
        }
    }
    if (asked.raw && report.packet && *report.packet != cli::PacketState::kAbsent) {
        result.raw = report.raw;
    }
    return result;
}

ValidateResult Validate(Document& document, const std::optional<std::string>& mode) {
    CheckMode(mode);
    cli::JobOptions options;
    options.mode = mode;
    ValidateResult result;
    const cli::FileReport report = RunReading(document, cli::kValidateJob, options, result);
    TakePart(report.verdict, result.verdict, VerdictOf);
    return result;
}

ChangeResult Sync(Document& document, const SyncOptions& options) {
    return RunChange(
        document, cli::kSyncJob, {false, options.preferInfo, options.replaceUnreadable});
}

ChangeResult Regen(Document& document, const RegenOptions& options) {
    return RunChange(document,
                     cli::kRegenJob,
                     {options.removePdfaLabel, options.preferInfo, options.replaceUnreadable});
}

FixResult Fix(Document& document, const std::string& mode, bool replaceUnreadable) {
    CheckMode(mode);
    cli::JobOptions given = OptionsOf({false, false, replaceUnreadable});
    given.mode = mode;
    FixResult result;
    const cli::FileReport report = RunWriting(document, cli::kFixJob, given, result);
    TakePart(report.packetChanges, result.packetChanges, PacketChangesOf);
    TakePart(report.verdict, result.verdict, VerdictOf);
    TakePart(report.remaining, result.remaining, FindingsOf);
    return result;
}

PropertiesResult Get(Document& document, const std::vector<std::string>& names) {
    if (names.empty()) {
        throw Error(Error::Kind::kBadArgument, document.Name() + ": no property named");
    }
    cli::JobOptions options;
    options.arguments = names;
    PropertiesResult result;
    TakePart(RunReading(document, cli::kGetJob, options, result).properties,
             result.properties,
             PropertiesOf);
    return result;
}

PropertiesResult
Set(Document& document, const std::vector<PropertyEdit>& edits, bool replaceUnreadable) {
    cli::JobOptions options = OptionsOf({false, false, replaceUnreadable});
    options.arguments = SetArguments(document, edits);
    PropertiesResult result;
    TakePart(RunWriting(document, cli::kSetJob, options, result).properties,
             result.properties,
             PropertiesOf);
    return result;
}

} // namespace pdfxmp::job
