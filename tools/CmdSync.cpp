// pdfxmp sync: brings /Info and the XMP packet into agreement with the library's one-call
// pipeline and saves the result.
#include "CommandLine.h"
#include "Commands.h"
#include "Report.h"
#include "WritePipeline.h"

namespace pdfxmp::cli {

namespace {

const char kSyncHelp[] = R"(Usage: pdfxmp sync FILE -o OUT
       pdfxmp sync --in-place FILE...

Brings /Info and the XMP metadata of FILE into agreement: where they disagree the XMP
value wins (an empty one gives way to /Info), dates are normalised, the modification
dates become the current time, a missing document ID is created, and the XMP packet is
rewritten unencoded. Prints what changed.

Options:
  -o, --output=OUT     write the result to OUT (never the input itself; "-" for
                       standard output, the report then goes to standard error)
      --in-place       replace each FILE by the result (written to a temporary file,
                       read back, then renamed over FILE; permissions are kept)
      --json           print JSON instead: one object per file in an array
      --password=PW    password of encrypted files (visible to other users in
                       the process list: prefer the next two)
      --password-file=FILE
                       read the password from the first line of FILE
                       (PDFXMP_PASSWORD in the environment also gives it)
      --force          rewrite a signed file even though its signatures
                       break
  -h, --help           show this help

Exit status: 0 success, 2 a file could not be read or written, or the command line is
wrong. Without --in-place the input is never modified.
)";

} // namespace

int RunSync(int argc, char** argv) {
    static const option kLongOptions[] = {
        {"output", required_argument, nullptr, 'o'},
        {"in-place", no_argument, nullptr, kOptionInPlace},
        {"json", no_argument, nullptr, kOptionJson},
        {"password", required_argument, nullptr, kOptionPassword},
        {"password-file", required_argument, nullptr, kOptionPasswordFile},
        {"force", no_argument, nullptr, kOptionForce},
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
