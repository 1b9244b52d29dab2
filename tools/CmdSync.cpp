// pdfxmp sync: brings /Info and the XMP packet into agreement with the library's one-call
// pipeline and saves the result.
#include "CommandLine.h"
#include "Commands.h"
#include "Report.h"
#include "WritePipeline.h"

namespace pdfxmp::cli {

namespace {

const char kSyncHelp[] = R"(Usage: pdfxmp sync FILE -o OUT [--incremental]
       pdfxmp sync --in-place FILE... [--incremental]

Brings /Info and the XMP metadata of FILE into agreement: where they disagree the XMP
value wins (an empty one gives way to /Info), dates are normalised, the modification
dates become the current time, a missing document ID is created, and the XMP packet is
rewritten unencoded. Prints what changed.

Options:
  -o, --output=OUT     write the result to OUT (never the input itself)
      --in-place       replace each FILE by the result (written to a temporary file,
                       read back, then renamed over FILE; permissions are kept)
      --incremental    keep the file's bytes and append the changes as an incremental
                       update (with --in-place: appended to FILE itself); signed files
                       are always written this way, so their signatures stay valid
      --json           print JSON instead: one object per file in an array
      --password=PW    password of encrypted files
  -h, --help           show this help

Exit status: 0 success, 2 a file could not be read or written, or the command line is
wrong. Without --in-place the input is never modified.
)";

} // namespace

int RunSync(int argc, char** argv) {
    static const option kLongOptions[] = {
        {"output", required_argument, nullptr, 'o'},
        {"in-place", no_argument, nullptr, kOptionInPlace},
        {"incremental", no_argument, nullptr, kOptionIncremental},
        {"json", no_argument, nullptr, kOptionJson},
        {"password", required_argument, nullptr, kOptionPassword},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    CommonOptions options;
    if (!ParseOptions(argc, argv, ":ho:", kLongOptions, options, [](int) {
            return false;
        })) {
        return kExitError;
    }
    if (options.help) {
        Emit(kSyncHelp);
        return kExitOk;
    }
    if (!CheckOutputChoice(argv[0], options)) {
        return kExitError;
    }
    return RunWriteCommand(options, [](QpdfDatabase& db, std::vector<Finding>&) {
        // The one-call pipeline reports to the library's own callbacks, which accept every
        // finding silently; sync therefore reports changes, not findings.
        return SyncMetadataDocInfo(&db) == 1;
    });
}

} // namespace pdfxmp::cli
