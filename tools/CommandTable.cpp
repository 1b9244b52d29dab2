// The command table. Adding a command is a row here and its function (Cmd<Name>.cpp).
#include "Commands.h"

#include <cstring>

namespace pdfxmp::cli {

namespace {

// Only a closing parenthesis followed directly by a double quote ends this raw literal, so the
// quoted exclamation mark inside parentheses is harmless. Line breaks are part of the text: there
// is none at the start and one at the end.
const char kShowDescription[] =
    R"(Shows the document information (/Info) and the XMP metadata of each FILE side
by side: title, author, subject, keywords, creator tool, producer, dates,
document and instance IDs, and the PDF/A identification. Lists what is wrong
with the XMP packet and where /Info and XMP disagree (marked with "!"). Never
changes FILE. "-" reads standard input.
)";

// The options named here are the long names that the sync row of kCommands lists without their
// dashes. Renaming one means changing both places.
const char kSyncDescription[] =
    R"(Brings /Info and the XMP metadata of FILE into agreement. Where they disagree
the XMP value wins (an empty one gives way to /Info; with --prefer-info, /Info
wins); text that is damaged (U+FFFD, bytes that were not UTF-8) never wins
over readable text. A value only one side has is copied to the other (a PDF
2.0 file gets no new /Info keys). What already agrees is kept as it is written.
No date is made up: a creation date neither side can read stays unwritten.
When something changed, the modification dates become the time of the run
(SOURCE_DATE_EPOCH, when set), the packet gets a new instance ID, and a
missing document ID is created; a file already in step is not rewritten (-o
gets a copy of it). An XMP packet that cannot be read is left alone unless
--replace-unreadable is given. Prints what changed. "-" reads standard input.
)";

const char kRegenDescription[] =
    R"(Regenerates the XMP metadata of FILE: the packet is read again, reconciled
with /Info and written back; a file without a packet gets a new one built
from /Info (claiming no PDF/A conformance). A packet that cannot be read is
left alone unless --replace-unreadable is given. Prints the findings and what
changed. "-" reads standard input.
)";

// Belongs to show alone, where status 1 means findings rather than something left out of step as
// in kWriteExit.
const char kShowExit[] =
    R"(Exit status: 0 no errors found, 1 errors were found in the metadata, 2 a file
could not be read or the command line is wrong.
)";

// Shared by the sync and regen rows, so a change of wording reaches both. The --check clause
// concerns sync only, since regen's row does not list that option.
const char kWriteExit[] =
    R"(Exit status: 0 success, 1 something is left out of step (an XMP packet that
cannot be read, a field of the wrong shape; with --check: the file is not in
step), 2 a file could not be read or written, or the command line is wrong.
Without --in-place the input is never modified.
)";

// clang-format off
const std::vector<CommandSpec> kCommands = {
    {"show", "[OPTIONS] FILE...",
     "show /Info and XMP side by side, with the problems found",
     kShowDescription, kShowExit, false, true, false, {}, RunShow},
    {"sync", "FILE -o OUT [OPTIONS]\n       pdfxmp sync --in-place FILE... [OPTIONS]",
     "bring /Info and XMP into agreement",
     kSyncDescription, kWriteExit, true, false, true,
     {"prefer-info", "check", "dry-run", "replace-unreadable"}, RunSync, true},
    {"regen", "FILE -o OUT [OPTIONS]\n       pdfxmp regen --in-place FILE... [OPTIONS]",
     "regenerate the XMP packet, optionally without the PDF/A label",
     kRegenDescription, kWriteExit, true, false, false,
     {"remove-pdfa-label", "prefer-info", "replace-unreadable"}, RunRegen, true},
};
// clang-format on

} // namespace

// Hands out the table itself, not a copy. The vector is built during static initialization, so an
// initializer of a global in another source file must not rely on it being filled.
const std::vector<CommandSpec>& AllCommands() {
    return kCommands;
}

// Compares the whole name, with case: "sync" finds the second row, "Sync" and "syn" find nothing.
// The name must not be null, because strcmp reads it. The returned pointer stays valid until the
// program ends, since the constant table never grows or moves.
const CommandSpec* FindCommand(const char* name) {
    for (const CommandSpec& command : kCommands) {
        if (std::strcmp(command.name, name) == 0) {
            return &command;
        }
    }
    // Null is the answer for an unknown name, so a caller has to test the result before using the
    // row.
    return nullptr;
}

} // namespace pdfxmp::cli
