// The program's commands, one row each. A command is a row in the table (CommandTable.cpp) and
// a function that runs it on one open document; the driver opens each file, runs the function,
// writes the document for a writing command, and renders the report.
#pragma once

#include <string>
#include <vector>

namespace pdfxmp::qpdfhost {
class Document;
} // namespace pdfxmp::qpdfhost

namespace pdfxmp::cli {

using qpdfhost::Document;
struct FileReport;
struct Options;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;
inline constexpr int kExitError = 2;

struct CommandRow {
    const char* name;
    const char* synopsis;    // the usage lines after "pdfxmp NAME "
    const char* summary;     // its line in the program's --help
    const char* description; // its --help text before the options
    const char* exitStatus;  // its --help text after the options
    // The driver writes the document to -o OUT or in place after `run`.
    bool writes;
    // Findings of severity 2 give exit status 1.
    bool errorsFail;
    // A writing command that changed nothing leaves the file as it is (-o gets a copy of it)
    // instead of rewriting it.
    bool keepsFileInStep;
    // Long names of the kListed options the command takes.
    std::vector<const char*> ownOptions;
    // Runs the command on one open document and fills the report. For a writing command,
    // returns whether the library wrote the metadata.
    bool (*run)(Document& document, const Options& options, FileReport& report);
    // For a writing command: `run` fills report.changes itself, from the snapshots of the helper
    // that does the work, so that the packet is parsed once. Otherwise the driver takes the
    // snapshots before and after with helpers of its own.
    bool reportsChanges = false;
    // The command takes one FILE followed by arguments (Options::arguments), not several files.
    bool takesArguments = false;
    // For a writing command: checks the document as written (read again from the output when
    // that is a file) and completes the report.
    void (*verify)(Document& written, const Options& options, FileReport& report) = nullptr;
    // A command that works on the file's bytes, never opening it as a document (revert): the
    // driver calls this instead of `run` and the writing pipeline. It writes -o OUT or the
    // file in place itself.
    void (*runOnFile)(const std::string& input,
                      const Options& options,
                      FileReport& report) = nullptr;
};

const std::vector<CommandRow>& AllCommands();
// The command named `name`, or null.
const CommandRow* FindCommand(const char* name);

// The command functions.
bool RunShow(Document& document, const Options& options, FileReport& report);
bool RunSync(Document& document, const Options& options, FileReport& report);
bool RunRegen(Document& document, const Options& options, FileReport& report);
bool RunValidate(Document& document, const Options& options, FileReport& report);
bool RunFix(Document& document, const Options& options, FileReport& report);
void VerifyFix(Document& written, const Options& options, FileReport& report);
bool RunGet(Document& document, const Options& options, FileReport& report);
bool RunSet(Document& document, const Options& options, FileReport& report);
void RunRevert(const std::string& input, const Options& options, FileReport& report);

// Processes every file of `options` with `command`, prints the results and returns the exit
// status: the highest of the files'.
int RunCommand(const CommandRow& command, const Options& options);

// The program's own --help text, a command's, and the version.
void PrintMainUsage();
void PrintCommandUsage(const CommandRow& command);
const char* ProgramVersion();

} // namespace pdfxmp::cli
