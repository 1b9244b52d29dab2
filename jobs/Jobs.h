// The jobs, one row each: what a command does to one file, apart from how the command line
// names, documents and shows it (cli/Commands.h adds that). A job is a function that runs on one
// open document and fills the report; the write pipeline (WritePipeline.h) runs a writing one,
// stores its changes and writes the document.
#pragma once

#include <string>

namespace pdfxmp::qpdfhost {
class Document;
} // namespace pdfxmp::qpdfhost

namespace pdfxmp::cli {

using qpdfhost::Document;
struct FileReport;
struct JobOptions;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitError = 2;

struct JobRow {
    const char* name;
    // The document is written to -o OUT or in place after `run`.
    bool writes;
    // Findings of severity 2 give exit status 1.
    bool errorsFail;
    // A writing job that changed nothing leaves the file as it is (-o gets a copy of it)
    // instead of rewriting it.
    bool keepsFileInStep;
    // Runs the job on one open document and fills the report. For a writing job, returns
    // whether the library wrote the metadata.
    bool (*run)(Document& document, const JobOptions& options, FileReport& report);
    // For a writing job: `run` fills report.changes itself, from the snapshots of the helper
    // that does the work, so that the packet is parsed once. Otherwise the pipeline takes the
    // snapshots before and after with helpers of its own.
    bool reportsChanges;
    // The job takes one FILE followed by arguments (JobOptions::arguments), not several files.
    bool takesArguments;
    // For a writing job: checks the document as written (read again from the output when that
    // is a file) and completes the report.
    void (*verify)(Document& written, const JobOptions& options, FileReport& report);
    // A job that works on the file's bytes, never opening it as a document (revert): it is
    // called instead of `run` and the writing pipeline, and writes -o OUT or the file in place
    // itself.
    void (*runOnFile)(const std::string& input, const JobOptions& options, FileReport& report);
};

// The job functions.
bool RunShow(Document& document, const JobOptions& options, FileReport& report);
bool RunSync(Document& document, const JobOptions& options, FileReport& report);
bool RunRegen(Document& document, const JobOptions& options, FileReport& report);
bool RunValidate(Document& document, const JobOptions& options, FileReport& report);
bool RunFix(Document& document, const JobOptions& options, FileReport& report);
void VerifyFix(Document& written, const JobOptions& options, FileReport& report);
bool RunGet(Document& document, const JobOptions& options, FileReport& report);
bool RunSet(Document& document, const JobOptions& options, FileReport& report);
void RunRevert(const std::string& input, const JobOptions& options, FileReport& report);

// The file's exit status after `job` filled `report` without an error: 1 (kExitFindings) for
// findings of severity 2 where the job fails on them, something left out of step, a failed
// verdict or a property asked for that is absent; else 0.
int ExitCodeOf(const JobRow& job, const FileReport& report);

// clang-format off
inline constexpr JobRow kShowJob = {"show", false, true, false, RunShow, false, false, nullptr, nullptr};
inline constexpr JobRow kSyncJob = {"sync", true, false, true, RunSync, true, false, nullptr, nullptr};
inline constexpr JobRow kRegenJob = {"regen", true, false, false, RunRegen, true, false, nullptr, nullptr};
inline constexpr JobRow kValidateJob = {"validate", false, false, false, RunValidate, false, false, nullptr, nullptr};
inline constexpr JobRow kFixJob = {"fix", true, false, true, RunFix, true, false, VerifyFix, nullptr};
inline constexpr JobRow kGetJob = {"get", false, false, false, RunGet, false, true, nullptr, nullptr};
inline constexpr JobRow kSetJob = {"set", true, false, false, RunSet, true, true, nullptr, nullptr};
inline constexpr JobRow kRevertJob = {"revert", true, false, false, nullptr, false, false, nullptr, RunRevert};
// clang-format on

} // namespace pdfxmp::cli
