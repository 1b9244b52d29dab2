// Option parsing shared by the subcommands (getopt_long, GNU style: options and files in any
// order, "--" ends the options).
#pragma once

#include <getopt.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

// The options every subcommand knows, and the files named.
struct CommonOptions {
    bool help = false;
    bool json = false;
    std::optional<std::string> password;
    std::optional<std::string> output;
    bool inPlace = false;
    bool incremental = false;
    std::vector<std::string> files;
};

// Option codes returned for the long options without a short form.
enum : int {
    kOptionJson = 1000,
    kOptionPassword,
    kOptionInPlace,
    kOptionRemovePdfaLabel,
    kOptionPreferInfo,
    kOptionIncremental,
};

// Parses `argv` with `longOptions` (ending in a zero row) and `shortOptions`. Codes that are not
// common options go to `onOther`; it returns false for a code it does not know. Returns false
// after printing a usage error.
bool ParseOptions(int argc,
                  char** argv,
                  const char* shortOptions,
                  const option* longOptions,
                  CommonOptions& options,
                  const std::function<bool(int)>& onOther);

// Prints "pdfxmp CMD: MESSAGE" and a hint to --help; for usage errors.
void PrintUsageError(const char* command, const std::string& message);

// Checks the output choice of a writing command: exactly one of -o and --in-place, and one file
// with -o. Prints a usage error and returns false otherwise.
bool CheckOutputChoice(const char* command, const CommonOptions& options);

} // namespace pdfxmp::cli
