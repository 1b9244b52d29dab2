// The command table. Adding a command is a row here and its function (Cmd<Name>.cpp).
#include "Commands.h"

#include <cstring>

namespace pdfxmp::cli {

namespace {

const char kShowDescription[] =
    R"(Shows the document information (/Info) and the XMP metadata of each FILE side
by side: title, author, subject, keywords, creator tool, producer, dates,
document and instance IDs, and the PDF/A identification. Lists what is wrong
with the XMP packet and where /Info and XMP disagree (marked with "!"). Never
changes FILE. "-" reads standard input.
)";

const char kSyncDescription[] =
    R"(Brings /Info and the XMP metadata of FILE into agreement: where they disagree
the XMP value wins (an empty one gives way to /Info), dates are normalised,
the modification dates become the current time, a missing document ID is
created, and the XMP packet is rewritten unencoded. Prints what changed. "-"
reads standard input.
)";

const char kRegenDescription[] =
    R"(Regenerates the XMP metadata of FILE: the packet is read again, reconciled
with /Info and written back; a file without a usable packet gets a new one
built from /Info (claiming no PDF/A conformance). Prints the findings and what
changed. "-" reads standard input.
)";

const char kShowExit[] =
    R"(Exit status: 0 no errors found, 1 errors were found in the metadata, 2 a file
could not be read or the command line is wrong.
)";

const char kWriteExit[] =
    R"(Exit status: 0 success, 2 a file could not be read or written, or the command
line is wrong. Without --in-place the input is never modified.
)";

// clang-format off
const std::vector<CommandSpec> kCommands = {
    {"show", "[OPTIONS] FILE...",
     "show /Info and XMP side by side, with the problems found",
     kShowDescription, kShowExit, false, true, {}, RunShow},
    {"sync", "FILE -o OUT [OPTIONS]\n       pdfxmp sync --in-place FILE... [OPTIONS]",
     "bring /Info and XMP into agreement",
     kSyncDescription, kWriteExit, true, false, {}, RunSync},
    {"regen", "FILE -o OUT [OPTIONS]\n       pdfxmp regen --in-place FILE... [OPTIONS]",
     "regenerate the XMP packet, optionally without the PDF/A label",
     kRegenDescription, kWriteExit, true, false, {"remove-pdfa-label", "prefer-info"}, RunRegen},
};
// clang-format on

} // namespace

const std::vector<CommandSpec>& AllCommands() {
    return kCommands;
}

const CommandSpec* FindCommand(const char* name) {
    for (const CommandSpec& command : kCommands) {
        if (std::strcmp(command.name, name) == 0) {
            return &command;
        }
    }
    return nullptr;
}

} // namespace pdfxmp::cli
