// The option table and the one parse path (getopt_long over the rows a command takes).
#include "Options.h"

#include "Commands.h"
#include "PdfFile.h"
#include "Validation.h"

#include <getopt.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace pdfxmp::cli {

namespace {

std::string SetColor(Options& options, const char* value) {
    const std::pair<const char*, ColorChoice> choices[] = {
        {"auto", ColorChoice::kAuto},
        {"always", ColorChoice::kAlways},
        {"never", ColorChoice::kNever},
    };
    for (const auto& [name, choice] : choices) {
        if (std::strcmp(value, name) == 0) {
            options.color = choice;
            return std::string();
        }
    }
    return std::string("--color takes auto, always or never, not '") + value + "'";
}

std::string SetMode(Options& options, const char* value) {
    if (!ModeByName(value)) {
        return "--mode takes " + ModeNames() + ", not '" + value + "'";
    }
    options.mode = value;
    return std::string();
}

std::string SetBackup(Options& options, const char* value) {
    const std::string suffix = value != nullptr ? value : ".orig";
    if (suffix.empty() || suffix.find('/') != std::string::npos) {
        return "--backup takes a suffix without a slash, such as .orig";
    }
    options.backupSuffix = suffix;
    return std::string();
}

// More workers than this are a typing error rather than a machine.
constexpr unsigned long kMostJobs = 1024;

std::string SetJobs(Options& options, const char* value) {
    const std::string text = value;
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoul(text) > kMostJobs) {
        return "-j takes a number of worker processes from 0 (one per core) to " +
               std::to_string(kMostJobs) + ", not '" + text + "'";
    }
    options.jobs = static_cast<unsigned>(std::stoul(text));
    return std::string();
}

// A number of seconds, decimals allowed (0.5), above zero and below about eleven days.
std::string SetTimeout(Options& options, const char* value) {
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(value, &end);
    if (end == value || *end != '\0' || errno != 0 || !(seconds > 0 && seconds <= 1e6)) {
        return std::string("--timeout takes a number of seconds above 0, not '") + value + "'";
    }
    options.timeout = seconds;
    return std::string();
}

// clang-format off
const std::vector<OptionRow> kOptions = {
    {"output", 'o', "OUT", OptionScope::kWriting,
     "write the result to OUT (never the input itself);\n"
     "\"-\" writes it to standard output, and the report\n"
     "then goes to standard error",
     [](Options& o, const char* v) { o.output = v; return std::string(); }},
    {"in-place", 0, nullptr, OptionScope::kWriting,
     "replace each FILE by the result (written to a\n"
     "temporary file, read back, then renamed over FILE;\n"
     "permissions are kept; revert cuts FILE back instead)",
     [](Options& o, const char*) { o.inPlace = true; return std::string(); }},
    {"output-dir", 0, "DIR", OptionScope::kWriting,
     "write each result under DIR instead: a walked file\n"
     "by its path below the folder walked, a file named\n"
     "or listed by its base name",
     [](Options& o, const char* v) { o.outputDir = v; return std::string(); }},
    {"backup", 0, "[SUFFIX]", OptionScope::kWriting,
     "with --in-place, keep the original beside each file\n"
     "written, named FILE plus SUFFIX (default .orig)",
     SetBackup},
    {"incremental", 0, nullptr, OptionScope::kUpdating,
     "keep the file's bytes and append the changes as an\n"
     "incremental update (with --in-place: appended to\n"
     "FILE itself); signed files are always written this\n"
     "way, so their signatures stay valid",
     [](Options& o, const char*) { o.incremental = true; return std::string(); }},
    {"force", 0, nullptr, OptionScope::kUpdating,
     "rewrite a signed file in full when it cannot take an\n"
     "incremental update, although its signatures break",
     [](Options& o, const char*) { o.force = true; return std::string(); }},
    {"no-linearize", 0, nullptr, OptionScope::kUpdating,
     "write a linearized file that is rewritten in full\n"
     "without linearization (by default it stays\n"
     "linearized)",
     [](Options& o, const char*) { o.noLinearize = true; return std::string(); }},
    {"remove-pdfa-label", 0, nullptr, OptionScope::kListed,
     "remove the PDF/A identification (pdfaid) from the\n"
     "packet",
     [](Options& o, const char*) { o.removePdfaLabel = true; return std::string(); }},
    {"prefer-info", 0, nullptr, OptionScope::kListed,
     "where /Info and XMP disagree, keep the /Info value\n"
     "(without this option the XMP value wins)",
     [](Options& o, const char*) { o.preferInfo = true; return std::string(); }},
    {"mode", 0, "M", OptionScope::kListed,
     "the PDF/A part and conformance: 1b, 1a, 2b, 2a,\n"
     "2u, 3b, 3a, 3u, 4, 4e or 4f",
     SetMode},
    {"check", 0, nullptr, OptionScope::kListed,
     "write nothing; exit 1 when the command would change\n"
     "something, 0 when the file is in step",
     [](Options& o, const char*) { o.check = true; return std::string(); }},
    {"dry-run", 0, nullptr, OptionScope::kListed,
     "print what would change, and write nothing",
     [](Options& o, const char*) { o.dryRun = true; return std::string(); }},
    {"replace-unreadable", 0, nullptr, OptionScope::kListed,
     "replace an XMP packet that cannot be read by one\n"
     "built from /Info; the old packet's content is lost\n"
     "(without this option such a file is left alone)",
     [](Options& o, const char*) { o.replaceUnreadable = true; return std::string(); }},
    {"all", 0, nullptr, OptionScope::kListed,
     "also list every property of the packet by qualified\n"
     "name, with all its items, languages and fields",
     [](Options& o, const char*) { o.all = true; return std::string(); }},
    {"raw", 0, nullptr, OptionScope::kListed,
     "print the XMP packet as stored, decoded from its\n"
     "filters, instead of the table",
     [](Options& o, const char*) { o.raw = true; return std::string(); }},
    {"recursive", 'r', nullptr, OptionScope::kFiles,
     "walk each FILE that is a folder, in name order,\n"
     "for the files named *.pdf (any case); links to\n"
     "folders are not followed",
     [](Options& o, const char*) { o.recursive = true; return std::string(); }},
    {"all-files", 0, nullptr, OptionScope::kFiles,
     "with --recursive, take every regular file, whatever\n"
     "its name",
     [](Options& o, const char*) { o.allFiles = true; return std::string(); }},
    {"files-from", 0, "LIST", OptionScope::kFiles,
     "also process the paths listed in LIST, one per line\n"
     "(\"-\": standard input), after the FILEs given",
     [](Options& o, const char* v) { o.filesFrom = v; return std::string(); }},
    {"null", '0', nullptr, OptionScope::kFiles,
     "the paths of --files-from end with a NUL byte, as\n"
     "find -print0 writes them, instead of a line end",
     [](Options& o, const char*) { o.nulSeparated = true; return std::string(); }},
    {"jobs", 'j', "N", OptionScope::kFiles,
     "process the files in N worker processes (0: one per\n"
     "core); the output and its order are those of one",
     SetJobs},
    {"timeout", 0, "SECONDS", OptionScope::kFiles,
     "give up on a file after SECONDS: it is that file's\n"
     "error and the run goes on (the files are then run\n"
     "in worker processes, with any -j)",
     SetTimeout},
    {"json-lines", 0, nullptr, OptionScope::kEvery,
     "print JSON Lines instead: an object per file as soon\n"
     "as it is done, then one with the summary",
     [](Options& o, const char*) { o.jsonLines = true; return std::string(); }},
    {"csv", 0, nullptr, OptionScope::kListed,
     "print a CSV table instead (RFC 4180): a header row,\n"
     "then a row per file as soon as it is done",
     [](Options& o, const char*) { o.csv = true; return std::string(); }},
    {"json", 0, nullptr, OptionScope::kEvery,
     "print JSON instead: one document, with an object\n"
     "per file (written as each file is done)",
     [](Options& o, const char*) { o.json = true; return std::string(); }},
    {"password", 0, "PW", OptionScope::kEvery,
     "password of encrypted files (other users can see\n"
     "it in the process list: prefer --password-file or\n"
     "PDFXMP_PASSWORD)",
     [](Options& o, const char* v) { o.password = v; return std::string(); }},
    {"password-file", 0, "FILE", OptionScope::kEvery,
     "read the password from the first line of FILE\n"
     "(\"-\": standard input)",
     [](Options& o, const char* v) { o.passwordFile = v; return std::string(); }},
    {"quiet", 'q', nullptr, OptionScope::kEvery,
     "print errors only: the findings of severity error\n"
     "and the verdicts of failing files",
     [](Options& o, const char*) { o.quiet = true; return std::string(); }},
    {"color", 0, "WHEN", OptionScope::kEvery,
     "colour the output: auto (on a terminal, unless\n"
     "NO_COLOR is set or TERM is dumb), always or never",
     SetColor},
    {"help", 'h', nullptr, OptionScope::kEvery,
     "show this help",
     [](Options& o, const char*) { o.help = true; return std::string(); }},
};
// clang-format on

// The option as the user wrote it, for messages: getopt leaves optopt at the short option's
// letter, or 0 for a long option (which then stands at argv[optind - 1]).
std::string OffendingOption(char** argv) {
    if (optopt != 0 && optopt < 256) {
        return std::string("-") + static_cast<char>(optopt);
    }
    return argv[optind - 1];
}

// The getopt tables of the command's options; the code of row i is 1000 + i, or its letter.
struct GetoptTables {
    std::string shortOptions = ":";
    std::vector<option> longOptions;
    std::vector<const OptionRow*> byCode; // index: code - 1000
};

GetoptTables TablesFor(const CommandRow& command) {
    GetoptTables tables;
    for (const OptionRow& row : kOptions) {
        if (!OptionApplies(row, command)) {
            continue;
        }
        int code = 1000 + static_cast<int>(tables.byCode.size());
        tables.byCode.push_back(&row);
        if (row.shortName != 0) {
            tables.shortOptions += row.shortName;
            tables.shortOptions += row.argument != nullptr ? ":" : "";
        }
        const int argument = row.argument == nullptr  ? no_argument
                             : row.argument[0] == '[' ? optional_argument
                                                      : required_argument;
        tables.longOptions.push_back({row.longName, argument, nullptr, code});
    }
    tables.longOptions.push_back({nullptr, 0, nullptr, 0});
    return tables;
}

const OptionRow* OptionOfCode(const GetoptTables& tables, int code) {
    if (code >= 1000 && code - 1000 < static_cast<int>(tables.byCode.size())) {
        return tables.byCode[static_cast<std::size_t>(code - 1000)];
    }
    for (const OptionRow* row : tables.byCode) {
        if (row->shortName == code) {
            return row;
        }
    }
    return nullptr;
}

// Reads one line from standard input. From a terminal it asks for it on standard error and
// does not echo what is typed, so that the password never shows on the screen.
bool ReadStandardInputLine(std::string& line) {
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fputs("Password: ", stderr);
        std::fflush(stderr);
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::getline(std::cin, line);
    const bool read = !std::cin.fail() || std::cin.eof();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return read;
}

// Reads the password from --password-file or PDFXMP_PASSWORD when --password was not given.
std::string ResolvePassword(Options& options) {
    if (options.password) {
        return std::string();
    }
    if (options.passwordFile) {
        const bool fromStandardInput = *options.passwordFile == kStandardStream;
        if (fromStandardInput &&
            std::count(options.files.begin(), options.files.end(), std::string(kStandardStream)) >
                0) {
            return "standard input cannot give both the password and the document";
        }
        std::string line;
        if (fromStandardInput) {
            if (!ReadStandardInputLine(line)) {
                return "cannot read the password from standard input";
            }
        } else {
            // errno says why the open or the read failed (no such file, no permission, a
            // folder).
            errno = 0;
            std::ifstream in(*options.passwordFile, std::ios::binary);
            if (in) {
                std::getline(in, line);
            }
            if (!in && !in.eof()) {
                return "cannot read the password file " + *options.passwordFile + ": " +
                       std::strerror(errno != 0 ? errno : EIO);
            }
        }
        // The first line, without its line end: what `echo PW > FILE` leaves.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        options.password = line;
        return std::string();
    }
    if (const char* fromEnvironment = std::getenv("PDFXMP_PASSWORD")) {
        options.password = std::string(fromEnvironment);
    }
    return std::string();
}

} // namespace

const std::vector<OptionRow>& AllOptions() {
    return kOptions;
}

bool OptionApplies(const OptionRow& option, const CommandRow& command) {
    switch (option.scope) {
    case OptionScope::kEvery:
        return true;
    case OptionScope::kWriting:
        return command.writes;
    case OptionScope::kUpdating:
        return command.writes && command.runOnFile == nullptr;
    case OptionScope::kFiles:
        return !command.takesArguments;
    case OptionScope::kListed:
        for (const char* name : command.ownOptions) {
            if (std::strcmp(name, option.longName) == 0) {
                return true;
            }
        }
        return false;
    }
    return false;
}

bool ParseCommandLine(const CommandRow& command, int argc, char** argv, Options& options) {
    GetoptTables tables = TablesFor(command);
    optind = 1;
    opterr = 0;
    int code = 0;
    while ((code = getopt_long(
                argc, argv, tables.shortOptions.c_str(), tables.longOptions.data(), nullptr)) !=
           -1) {
        if (code == ':') {
            PrintUsageError(command.name, "option " + OffendingOption(argv) + " needs a value");
            return false;
        }
        const OptionRow* row = code == '?' ? nullptr : OptionOfCode(tables, code);
        if (row == nullptr) {
            PrintUsageError(command.name, "unknown option " + OffendingOption(argv));
            return false;
        }
        std::string error = row->apply(options, optarg);
        if (!error.empty()) {
            PrintUsageError(command.name, error);
            return false;
        }
    }
    for (int i = optind; i < argc; ++i) {
        options.files.emplace_back(argv[i]);
    }
    std::string error = ResolvePassword(options);
    if (!error.empty()) {
        PrintUsageError(command.name, error);
        return false;
    }
    return true;
}

std::string OptionsHelp(const CommandRow& command) {
    constexpr std::size_t kHelpColumn = 26;
    std::string out = "Options:\n";
    for (const OptionRow& row : kOptions) {
        if (!OptionApplies(row, command)) {
            continue;
        }
        std::string left =
            row.shortName != 0 ? std::string("  -") + row.shortName + ", " : std::string("      ");
        left += std::string("--") + row.longName;
        if (row.argument != nullptr && row.argument[0] == '[') {
            left += std::string("[=") + (row.argument + 1);
        } else if (row.argument != nullptr) {
            left += std::string("=") + row.argument;
        }
        std::string help = row.help;
        std::string indent(kHelpColumn, ' ');
        for (std::size_t at = help.find('\n'); at != std::string::npos;
             at = help.find('\n', at + 1 + kHelpColumn)) {
            help.insert(at + 1, indent);
        }
        out += left.size() + 2 <= kHelpColumn
                   ? left + std::string(kHelpColumn - left.size(), ' ') + help + "\n"
                   : left + "\n" + indent + help + "\n";
    }
    return out;
}

void PrintUsageError(const char* command, const std::string& message) {
    PrintError(std::string(command) + ": " + message);
    std::fprintf(stderr, "Try 'pdfxmp %s --help'.\n", command);
}

} // namespace pdfxmp::cli
