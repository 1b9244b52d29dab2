// The driver every command shares: checks the files and the output choice, opens each file,
// runs the command's function (or the writing pipeline), prints warnings and errors, renders
// each file's report as text or adds it to the JSON document, and ends with one summary line
// when several files were given.
#include "Commands.h"
#include "FileRun.h"
#include "InputWalk.h"
#include "Options.h"
#include "OutputDir.h"
#include "PdfFile.h"
#include "Progress.h"
#include "RunOutput.h"
#include "TextReport.h"

#include <algorithm>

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
enum class Outcome { kClean, kWithErrors, kWritten, kInStep, kOutOfStep, kPasses, kFails, kFailed };
constexpr int kOutcomeCount = 8;

Outcome OutcomeOf(const CommandRow& command, const FileReport& report) {
    if (report.error) {
        return Outcome::kFailed;
    }
    if (report.verdict && !command.writes) {
        return report.verdict->passed ? Outcome::kPasses : Outcome::kFails;
    }
    if (command.writes) {
        return report.inStep          ? Outcome::kInStep
               : report.exitCode != 0 ? Outcome::kOutOfStep
                                      : Outcome::kWritten;
    }
    return report.exitCode == 0 ? Outcome::kClean : Outcome::kWithErrors;
}

RunSummary SummaryOf(const int (&counts)[kOutcomeCount], int exitStatus) {
    const char* keys[kOutcomeCount] = {
        "clean", "withErrors", "written", "inStep", "outOfStep", "passes", "fails", "failed"};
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

std::string SummaryLine(const int (&counts)[kOutcomeCount]) {
    const char* words[kOutcomeCount] = {"without errors",
                                        "with errors",
                                        "written",
                                        "in step",
                                        "left out of step",
                                        "passes",
                                        "fails",
                                        "could not be processed"};
    std::string line;
    int total = 0;
    for (int outcome = 0; outcome < kOutcomeCount; ++outcome) {
        total += counts[outcome];
        if (counts[outcome] > 0) {
            line +=
                (line.empty() ? "" : ", ") + std::to_string(counts[outcome]) + " " + words[outcome];
        }
    }
    return std::to_string(total) + (total == 1 ? " file" : " files") + (line.empty() ? "" : ": ") +
           line + "\n";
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

// Warnings (unless quiet) and the error on standard error.
void PrintDiagnostics(const FileReport& report, const Options& options) {
    if (!options.quiet) {
        for (const std::string& warning : report.warnings) {
            PrintWarning(warning);
        }
    }
    if (report.error) {
        PrintError(*report.error);
    }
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

void PrintText(const FileReport& report, const Options& options, bool oneLineEach, bool& first) {
    if (options.quiet) {
        // Errors only: the metadata's errors and the verdicts of failing files.
        Emit(RenderQuiet(report, StyleFor(ReportStream())));
    } else if (report.error) {
        // The report names every file, so that a report kept in a file misses none.
        Emit("failed: " + *report.error + "\n");
    } else if (oneLineEach && report.verdict) {
        Emit(RenderVerdictLine(report, StyleFor(ReportStream())));
    } else {
        Emit((first || !report.fields ? "" : "\n") + RenderText(report, StyleFor(ReportStream())));
        first = false;
    }
}

} // namespace

int RunCommand(const CommandRow& command, const Options& given) {
    Options options = SplitArguments(command, given);
    if (!CheckFiles(command, options)) {
        return kExitError;
    }
    ChooseStreams(command, options);
    std::unique_ptr<RunOutput> output = MakeRunOutput(command, options);
    InputWalk walk(options);
    std::optional<OutputPlacer> placer;
    if (options.outputDir) {
        placer.emplace(*options.outputDir);
    }
    int statuses[3] = {0, 0, 0};
    int outcomes[kOutcomeCount] = {};
    bool first = true;
    const std::size_t known = walk.KnownTotal();
    Progress progress(known, options.quiet);
    // With several files a verdict is one line each; the findings are for one file or --json.
    const bool oneLineEach = known != 1;
    std::size_t done = 0;
    InputEntry entry;
    while (walk.Next(entry)) {
        progress.Step(entry.path);
        // Only a run that knows its count can tell its last file.
        SetLastDocumentOfRun(known != 0 && ++done == known);
        FileReport report = ProcessEntry(command, entry, options, placer ? &*placer : nullptr);
        progress.Clear();
        ++statuses[report.exitCode];
        ++outcomes[static_cast<int>(OutcomeOf(command, report))];
        PrintDiagnostics(report, options);
        if (output) {
            output->Add(report);
        } else {
            PrintText(report, options, oneLineEach, first);
        }
    }
    progress.Clear();
    const int status = statuses[2] > 0 ? kExitError : statuses[1] > 0 ? kExitFindings : kExitOk;
    if (output) {
        output->Finish(SummaryOf(outcomes, status));
    } else if (oneLineEach && !options.quiet) {
        Emit(SummaryLine(outcomes));
    }
    return status;
}

} // namespace pdfxmp::cli
