// The driver every command shares: checks the files and the output choice, opens each file,
// runs the command's function (or the writing pipeline), renders its warnings, errors and
// report, prints them in input order (the files processed here or in worker processes, -j),
// and ends with the summary.
#include "Commands.h"
#include "FileRun.h"
#include "InputWalk.h"
#include "Options.h"
#include "OutputDir.h"
#include "PdfFile.h"
#include "Progress.h"
#include "RunOutput.h"
#include "Terminal.h"
#include "WorkerPool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace pdfxmp::cli {

namespace {

// What is wrong with a writing command's choice of target (-o, --in-place, --output-dir,
// --backup), or null.
const char* TargetProblem(const Options& options) {
    const int targets =
        int(options.output.has_value()) + int(options.inPlace) + int(options.outputDir.has_value());
    if (options.check || options.dryRun) {
        return targets > 0 || options.backupSuffix
                   ? "--check and --dry-run write nothing: give no -o OUT, --in-place or "
                     "--output-dir"
                   : nullptr;
    }
    if (options.output && options.inPlace) {
        return "give either -o OUT or --in-place, not both";
    }
    if (targets > 1) {
        return "give one of -o OUT, --in-place and --output-dir DIR";
    }
    if (targets == 0) {
        return "give -o OUT, or --in-place to rewrite the input, or --output-dir DIR";
    }
    if (options.backupSuffix && !options.inPlace) {
        return "--backup goes with --in-place";
    }
    if (options.output && (options.files.size() != 1 || options.recursive || options.filesFrom)) {
        return "-o OUT takes exactly one input file; use --in-place for several";
    }
    return nullptr;
}

bool CheckFiles(const CommandRow& command, const Options& options) {
    if (!CheckInputOptions(command, options)) {
        return false;
    }
    if (options.files.empty() && !options.filesFrom) {
        PrintUsageError(command.name, "no input file given");
        return false;
    }
    if (command.takesArguments && options.arguments.empty()) {
        PrintUsageError(command.name, "give FILE and then what to read or write");
        return false;
    }
    if (std::count(options.files.begin(), options.files.end(), kStandardStream) > 1) {
        PrintUsageError(command.name, "standard input (\"-\") can be named only once");
        return false;
    }
    if (!command.writes) {
        return true;
    }
    const char* problem = TargetProblem(options);
    if (problem != nullptr) {
        PrintUsageError(command.name, problem);
        return false;
    }
    return true;
}

// How one file fared, in the words its own line uses: the summary counts files by them.
enum class Outcome {
    kClean,
    kWithErrors,
    kWritten,
    kToWrite,
    kInStep,
    kOutOfStep,
    kPasses,
    kFails,
    kFailed
};
constexpr int kOutcomeCount = 9;

Outcome OutcomeOf(const CommandRow& command, const Options& options, const FileReport& report) {
    if (report.error) {
        return Outcome::kFailed;
    }
    if (report.verdict && !command.writes) {
        return report.verdict->passed ? Outcome::kPasses : Outcome::kFails;
    }
    if (command.writes) {
        return report.inStep          ? Outcome::kInStep
               : report.exitCode != 0 ? Outcome::kOutOfStep
               : options.dryRun       ? Outcome::kToWrite
                                      : Outcome::kWritten;
    }
    return report.exitCode == 0 ? Outcome::kClean : Outcome::kWithErrors;
}

RunSummary SummaryOf(const int (&counts)[kOutcomeCount], int exitStatus) {
    const char* keys[kOutcomeCount] = {"clean",
                                       "withErrors",
                                       "written",
                                       "toWrite",
                                       "inStep",
                                       "outOfStep",
                                       "passes",
                                       "fails",
                                       "failed"};
    RunSummary summary;
    summary.exitStatus = exitStatus;
    for (int outcome = 0; outcome < kOutcomeCount; ++outcome) {
        summary.files += static_cast<std::size_t>(counts[outcome]);
        if (counts[outcome] > 0) {
            summary.outcomes.emplace_back(keys[outcome], counts[outcome]);
        }
    }
    return summary;
}

// The document goes to standard output: the report goes to standard error.
void ChooseStreams(const CommandRow& command, const Options& options) {
    SetColorChoice(options.color);
    if (!command.writes) {
        return;
    }
    qpdfhost::InstallInterruptCleanup();
    if (!options.inPlace && options.output == std::string(kStandardStream)) {
        SetReportStream(stderr);
    }
}

// Warnings (unless quiet) and the error, for standard error.
std::string Diagnostics(const FileReport& report, const Options& options) {
    std::string lines;
    if (!options.quiet) {
        for (const std::string& warning : report.warnings) {
            lines += WarningLine(warning);
        }
    }
    if (report.error) {
        lines += ErrorLine(*report.error);
    }
    return lines;
}

// A command that takes arguments reads the first name as its FILE and the rest as arguments.
Options SplitArguments(const CommandRow& command, const Options& given) {
    Options options = given;
    if (command.takesArguments && !options.files.empty()) {
        options.arguments.assign(options.files.begin() + 1, options.files.end());
        options.files.resize(1);
    }
    return options;
}

// The report of an input the walk could not read (a folder that cannot be listed), or of the
// file processed. With --output-dir, the file's target is set as its -o OUT.
FileReport ProcessEntry(const CommandRow& command,
                        const InputEntry& entry,
                        Options& options,
                        const OutputPlacer* placer) {
    std::optional<std::string> error = entry.error;
    if (!error && placer != nullptr) {
        try {
            options.output = placer->Place(entry);
        } catch (CliError& e) {
            error = e.what();
        }
    }
    if (!error) {
        return ProcessFile(command, entry.path, options);
    }
    FileReport report;
    report.input = entry.path;
    report.error = *error;
    report.exitCode = kExitError;
    return report;
}

// One run over the command's inputs. Each file is processed into what is printed of it, here or
// in a worker process (with the same code), and printed here in input order: the run's output,
// its summary and its exit status are the same whichever way.
class Run : public PoolWork {
public:
    Run(const CommandRow& command, const Options& options)
        : m_command(command), m_options(options), m_walk(m_options), m_known(m_walk.KnownTotal()),
          m_progress(m_known, options.quiet) {
        // With several files a verdict is one line each; the findings are for one file or --json.
        m_output = MakeRunOutput(command, options);
        if (!m_output) {
            m_output = MakeTextOutput(options, m_known != 1);
        }
        if (options.outputDir) {
            m_placer.emplace(*options.outputDir);
        }
    }

    void ProcessAll() {
        const unsigned workers = m_options.jobs == 0 ? CoreCount() : m_options.jobs;
        // A timeout needs a worker to stop; a single file gains nothing from more than one.
        if (m_options.timeout || (workers > 1 && m_known != 1)) {
            RunInWorkers(*this, PoolSettings{workers, m_options.timeout});
            return;
        }
        InputEntry entry;
        for (std::uint64_t index = 0; m_walk.Next(entry); ++index) {
            Awaiting(entry);
            Print(Process(entry, index));
        }
    }

    int Finish() {
        m_progress.Clear();
        const int status = m_statuses[2] > 0   ? kExitError
                           : m_statuses[1] > 0 ? kExitFindings
                                               : kExitOk;
        m_output->Finish(SummaryOf(m_outcomes, status));
        return status;
    }

    bool Next(InputEntry& entry) override {
        return m_walk.Next(entry);
    }

    // What a file's processing writes: its target under --output-dir, else the file itself.
    std::string ConflictKey(const InputEntry& entry) override {
        if (!m_command.writes || m_options.check || m_options.dryRun || entry.error) {
            return std::string();
        }
        if (m_options.outputDir) {
            return "out:" + entry.relative;
        }
        struct stat st {};
        if (stat(entry.path.c_str(), &st) == 0) {
            return "in:" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
        }
        return "path:" + entry.path;
    }

    FileOutput Process(const InputEntry& entry, std::uint64_t index) override {
        // Only a run that knows its count can tell its last file.
        SetLastDocumentOfRun(m_known != 0 && index + 1 == m_known);
        return Rendered(ProcessEntry(m_command, entry, m_options, m_placer ? &*m_placer : nullptr));
    }

    FileOutput Failed(const InputEntry& entry, const std::string& reason) override {
        FileReport report;
        report.input = entry.path;
        report.error = FileMessage(entry.path, reason);
        report.exitCode = kExitError;
        return Rendered(report);
    }

    void Awaiting(const InputEntry& entry) override {
        m_progress.Step(entry.path);
    }

    void Print(const FileOutput& output) override {
        m_progress.Clear();
        ++m_statuses[output.exitCode];
        ++m_outcomes[output.outcome];
        if (!output.diagnostics.empty()) {
            std::fflush(ReportStream());
            std::fputs(output.diagnostics.c_str(), stderr);
        }
        m_output->Print(output);
    }

private:
    FileOutput Rendered(const FileReport& report) const {
        FileOutput output;
        output.exitCode = report.exitCode;
        output.outcome = static_cast<int>(OutcomeOf(m_command, m_options, report));
        output.diagnostics = Diagnostics(report, m_options);
        m_output->Render(report, output);
        return output;
    }

    const CommandRow& m_command;
    Options m_options;
    InputWalk m_walk;
    std::size_t m_known;
    Progress m_progress;
    std::unique_ptr<RunOutput> m_output;
    std::optional<OutputPlacer> m_placer;
    int m_statuses[3] = {0, 0, 0};
    int m_outcomes[kOutcomeCount] = {};
};

} // namespace

int RunCommand(const CommandRow& command, const Options& given) {
    Options options = SplitArguments(command, given);
    if (!CheckFiles(command, options)) {
        return kExitError;
    }
    ChooseStreams(command, options);
    Run run(command, options);
    run.ProcessAll();
    return run.Finish();
}

} // namespace pdfxmp::cli
