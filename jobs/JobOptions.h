// What a job takes besides its file: where and how the result is written, the mode, the
// command's own switches and arguments. The command line fills it from its options (cli/Options.h
// adds what only the program needs); the job layer's API fills it from its own option structs.
#pragma once

#include "CallerWording.h"

#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

struct JobOptions {
    // Filled from --password, --password-file or PDFXMP_PASSWORD, in that order.
    std::optional<std::string> password;
    std::optional<std::string> output;
    bool inPlace = false;
    // With --in-place: keep the original beside the result, under its name plus this suffix.
    std::optional<std::string> backupSuffix;
    // Keep the input's bytes and append the changes as an incremental update.
    bool incremental = false;
    // Rewrite a signed file in full when it cannot take an update, breaking its signatures.
    bool force = false;
    // Rewrite in full even a signed file (which then needs `force`), never as an update; the
    // job API's incremental = false.
    bool fullRewrite = false;
    // Write a full rewrite of a linearized file plain, not linearized again.
    bool noLinearize = false;
    bool removePdfaLabel = false;
    bool preferInfo = false;
    // The validation mode ("1b" ... "3u") of validate and fix.
    std::optional<std::string> mode;
    // Write nothing: --check says (by the exit status) whether the command would change
    // something, --dry-run prints what it would change.
    bool check = false;
    bool dryRun = false;
    // Replace a packet that cannot be read by one built from /Info, dropping its content.
    bool replaceUnreadable = false;
    // show: every property of the packet (--all), or the packet as stored (--raw).
    bool all = false;
    bool raw = false;
    // A command that takes one FILE and then arguments (get and set) has them here.
    std::vector<std::string> arguments;
    // Whose words the messages use where they say what to do (an option, or the API's setting).
    Caller caller = Caller::kCommandLine;
};

} // namespace pdfxmp::cli
