// The program's options, declared once: each is a row {long name, short letter, argument,
// scope, help, how it applies}. Every command parses with the same function over the rows that
// apply to it, and its --help lists the same rows, so the two cannot drift.
#pragma once

#include "JobOptions.h"
#include "Terminal.h"

#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

struct CommandRow;

// The parsed command line of one command: what the job takes, and how the program finds its
// files and shows the results.
struct Options : JobOptions {
    bool help = false;
    bool json = false;
    bool quiet = false;
    ColorChoice color = ColorChoice::kAuto;
    std::optional<std::string> passwordFile;
    // Write each result under this folder, by its path below the folder walked or its base name.
    std::optional<std::string> outputDir;
    std::vector<std::string> files;
    // Inputs besides `files`: folders among them walked (--recursive; every regular file with
    // --all-files, else those named *.pdf), and the paths listed in a file (--files-from, NUL-
    // separated with -0).
    bool recursive = false;
    bool allFiles = false;
    std::optional<std::string> filesFrom;
    bool nulSeparated = false;
    // Output written file by file: a JSON object per line (--json-lines), or a CSV table.
    bool jsonLines = false;
    bool csv = false;
    // The worker processes that run the files (-j; 0: one per core), and how long a worker may
    // take over one file (--timeout, in seconds).
    unsigned jobs = 1;
    std::optional<double> timeout;
};

enum class OptionScope {
    kEvery,    // every command takes it
    kWriting,  // every command that writes a document
    kUpdating, // every command that writes a document it changed (not revert)
    kListed,   // the commands that list it by name
    kFiles,    // the commands that take several files (not get and set)
};

struct OptionRow {
    const char* longName;
    char shortName; // 0: none
    // The value's name in --help; null for a flag; in brackets ("[SUFFIX]") for a value that may
    // be left out (given as --name=VALUE only).
    const char* argument;
    OptionScope scope;
    const char* help; // lines after the first are indented under it
    // Takes the option (and its value); returns an error text, empty when all is well.
    std::string (*apply)(Options& options, const char* value);
};

const std::vector<OptionRow>& AllOptions();
bool OptionApplies(const OptionRow& option, const CommandRow& command);

// Parses `argv` (argv[0] is the command's name) for `command`: GNU style, options and files in
// any order, "--" ends the options. Prints a usage error and returns false when it is wrong.
bool ParseCommandLine(const CommandRow& command, int argc, char** argv, Options& options);

// The "Options:" part of the command's --help.
std::string OptionsHelp(const CommandRow& command);

// Prints "pdfxmp: error: CMD: MESSAGE" and a hint to --help; for usage errors.
void PrintUsageError(const char* command, const std::string& message);

} // namespace pdfxmp::cli
