// pdfxmp regen: reloads the packet, reconciles it with /Info and writes a regenerated packet,
// optionally without the PDF/A identification or with /Info preferred.
#include "CommandLine.h"
#include "Commands.h"
#include "Report.h"
#include "WritePipeline.h"

namespace pdfxmp::cli {

namespace {

const char kRegenHelp[] =
    R"(Usage: pdfxmp regen FILE -o OUT [--incremental] [--remove-pdfa-label] [--prefer-info]
       pdfxmp regen --in-place FILE... [--incremental] [--remove-pdfa-label] [--prefer-info]

Regenerates the XMP metadata of FILE: the packet is read again, reconciled with /Info and
written back; a file without a usable packet gets a new one built from /Info (claiming no
PDF/A conformance). Prints the findings and what changed.

Options:
  -o, --output=OUT       write the result to OUT (never the input itself)
      --in-place         replace each FILE by the result (written to a temporary file,
                         read back, then renamed over FILE; permissions are kept)
      --incremental      keep the file's bytes and append the changes as an incremental
                         update (with --in-place: appended to FILE itself); signed files
                         are always written this way, so their signatures stay valid
      --remove-pdfa-label
                         remove the PDF/A identification (pdfaid) from the packet
      --prefer-info      where /Info and XMP disagree, keep the /Info value (without
                         this option the XMP value wins)
      --json             print JSON instead: one object per file in an array
      --password=PW      password of encrypted files
  -h, --help             show this help

Exit status: 0 success, 2 a file could not be read or written, or the command line is
wrong. Without --in-place the input is never modified.
)";

// The helper regen runs with: fixing on, so that the matching writes the chosen values.
class RegenHelper : public ReportingHelper {
public:
    explicit RegenHelper(IPdfObjectDataBase* db) : ReportingHelper(db) {
        SetFixing(true);
    }
};

const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"in-place", no_argument, nullptr, kOptionInPlace},
    {"incremental", no_argument, nullptr, kOptionIncremental},
    {"remove-pdfa-label", no_argument, nullptr, kOptionRemovePdfaLabel},
    {"prefer-info", no_argument, nullptr, kOptionPreferInfo},
    {"json", no_argument, nullptr, kOptionJson},
    {"password", required_argument, nullptr, kOptionPassword},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

} // namespace

int RunRegen(int argc, char** argv) {
    CommonOptions options;
    bool removeLabel = false;
    bool preferInfo = false;
    auto onOther = [&](int code) {
        if (code == kOptionRemovePdfaLabel) {
            removeLabel = true;
            return true;
        }
        if (code == kOptionPreferInfo) {
            preferInfo = true;
            return true;
        }
        return false;
    };
    if (!ParseOptions(argc, argv, ":ho:", kLongOptions, options, onOther)) {
        return kExitError;
    }
    if (options.help) {
        Emit(kRegenHelp);
        return kExitOk;
    }
    if (!CheckOutputChoice(argv[0], options)) {
        return kExitError;
    }
    return RunWriteCommand(options, [&](QpdfDatabase& db, std::vector<Finding>& findings) {
        // The constructor loads the template; RegenMetadata loads the document's packet
        // itself, so its findings reach this helper's callbacks.
        RegenHelper helper(&db);
        bool written = helper.RegenMetadata(removeLabel, preferInfo);
        findings = helper.GetFindings();
        return written;
    });
}

} // namespace pdfxmp::cli
