// The program's commands, one row each: a job (jobs/Jobs.h) with the name, usage and help the
// command line gives it. The driver opens each file, runs the job, writes the document for a
// writing command, and renders the report.
#pragma once

#include "Jobs.h"

#include <vector>

namespace pdfxmp::cli {

struct Options;

struct CommandRow : JobRow {
    const char* synopsis;    // the usage lines after "pdfxmp NAME "
    const char* summary;     // its line in the program's --help
    const char* description; // its --help text before the options
    const char* exitStatus;  // its --help text after the options
    // Long names of the kListed options the command takes.
    std::vector<const char*> ownOptions;
};

const std::vector<CommandRow>& AllCommands();
// The command named `name`, or null.
const CommandRow* FindCommand(const char* name);

// Processes every file of `options` with `command`, prints the results and returns the exit
// status: the highest of the files'.
int RunCommand(const CommandRow& command, const Options& options);

// The program's own --help text, a command's, and the version.
void PrintMainUsage();
void PrintCommandUsage(const CommandRow& command);
const char* ProgramVersion();

} // namespace pdfxmp::cli
