// Option parsing shared by the subcommands.
#include "CommandLine.h"

#include <cstdio>

namespace pdfxmp::cli {

namespace {

// The option as the user wrote it, for messages: getopt leaves optopt at the short option's
// letter, or 0 for a long option (which then stands at argv[optind - 1]).
std::string OffendingOption(char** argv) {
    // For a long option that lacks its value, getopt may leave the option's own code here, such as
    // 1001 for kOptionPassword. The bound of 256 keeps such a code from being cast to a letter, so
    // the name is taken from argv instead.
    if (optopt != 0 && optopt < 256) {
        return std::string("-") + static_cast<char>(optopt);
    }
    return argv[optind - 1];
}

} // namespace

bool ParseOptions(int argc,
                  char** argv,
                  const char* shortOptions,
                  const option* longOptions,
                  CommonOptions& options,
                  const std::function<bool(int)>& onOther) {
    // getopt keeps its position in globals, so a second call would otherwise go on where the last
    // one stopped.
    optind = 1;
    // Silences getopt's own messages; the cases below print theirs through PrintUsageError.
    opterr = 0;
    int code = 0;
    while ((code = getopt_long(argc, argv, shortOptions, longOptions, nullptr)) != -1) {
        switch (code) {
        case 'h':
            options.help = true;
            break;
        case kOptionJson:
            options.json = true;
            break;
        case kOptionPassword:
            // Copies the value and needs it non-null, so the option's row must require an
            // argument. The last of several wins.
            options.password = optarg;
            break;
        case 'o':
            options.output = optarg;
            break;
        case kOptionInPlace:
            options.inPlace = true;
            break;
        case kOptionIncremental:
            options.incremental = true;
            break;
        // getopt returns ':' only when shortOptions asks for it with a leading colon; otherwise a
        // missing value arrives as '?'.
        case ':':
            PrintUsageError(argv[0], "option " + OffendingOption(argv) + " needs a value");
            return false;
        case '?':
            PrintUsageError(argv[0], "unknown option " + OffendingOption(argv));
            return false;
        default:
            // A code such as kOptionPreferInfo (1004) lands here. The callback can still read
            // optarg, because getopt has not moved on yet.
            if (!onOther(code)) {
                PrintUsageError(argv[0], "unknown option " + OffendingOption(argv));
                return false;
            }
        }
    }
    // By now getopt_long has moved the file names behind the options, so they are argv[optind]
    // onwards. They are appended: names already in options.files stay.
    for (int i = optind; i < argc; ++i) {
        options.files.emplace_back(argv[i]);
    }
    return true;
}

void PrintUsageError(const char* command, const std::string& message) {
    std::fprintf(stderr, "pdfxmp %s: %s\n", command, message.c_str());
    std::fprintf(stderr, "Try 'pdfxmp %s --help'.\n", command);
}

bool CheckOutputChoice(const char* command, const CommonOptions& options) {
    if (options.files.empty()) {
        PrintUsageError(command, "no input file given");
        return false;
    }
    if (options.output && options.inPlace) {
        PrintUsageError(command, "give either -o OUT or --in-place, not both");
        return false;
    }
    if (!options.output && !options.inPlace) {
        PrintUsageError(command, "give -o OUT, or --in-place to rewrite the input");
        return false;
    }
    // The empty list was turned away above, so this means two or more files.
    if (options.output && options.files.size() != 1) {
        PrintUsageError(command, "-o OUT takes exactly one input file; use --in-place for several");
        return false;
    }
    return true;
}

} // namespace pdfxmp::cli
