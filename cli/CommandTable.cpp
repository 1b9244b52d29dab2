// The command table. Adding a command is a row here and its function (Cmd<Name>.cpp).
#include "Commands.h"

#include <cstring>

namespace pdfxmp::cli {

namespace {

// These help texts are raw strings, so line breaks and quotes are kept as typed. The text starts
// right after the opening parenthesis, which avoids a blank first line, and ends with a line break
// of its own. It may not hold a closing parenthesis directly followed by a double quote, as that
// ends the literal. The --all and --raw named here are refused together with --csv by
// CheckInputOptions.
const char kShowDescription[] =
    R"(Shows the document information (/Info) and the XMP metadata of each FILE side
by side: title, author, subject, keywords, creator tool, producer, dates,
document and instance IDs, and the PDF/A identification. Lists what is wrong
with the XMP packet and where /Info and XMP disagree (marked with "!"). With
--all, every property of the packet follows, by qualified name with all its
items, languages and fields (name/field); with --raw, the packet itself is
printed as stored, decoded from its filters. Never changes FILE. "-" reads
standard input.
)";

// --check and --dry-run, which this command's row also lists, reverse the rule for targets:
// TargetProblem then refuses -o, --in-place and --output-dir, while a normal run must give exactly
// one of them.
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

// Several inputs need --in-place or --output-dir: TargetProblem accepts -o OUT only for a single
// named file without --recursive or --files-from, since one output cannot hold several documents.
const char kRegenDescription[] =
    R"(Regenerates the XMP metadata of FILE: the packet is read again, reconciled
with /Info and written back; a file without a packet gets a new one built
from /Info (claiming no PDF/A conformance). A packet that cannot be read is
left alone unless --replace-unreadable is given. Prints the findings and what
changed. "-" reads standard input.
)";

// The one-line form depends on the count known beforehand, not on the files found: KnownTotal is 0
// under --recursive or --files-from and the driver asks for that form whenever the total is not 1,
// so a folder with one PDF still gets a single line.
const char kValidateDescription[] =
    R"(Checks the XMP metadata of each FILE against the PDF/A metadata rules of one
part and conformance (--mode), or of the file's own PDF/A identification, or
PDF/A-2B when it has none; the report says which was used. Every finding is
listed with the clause of ISO 19005 it comes from. A file fails when a finding
of severity 2 remains, and when it has no XMP packet. In the PDF/A-1 modes
/Info is compared with the packet too (PDF/A-1 requires the two to agree) and
/Info strings longer than 65535 bytes are errors; in the PDF/A-4 modes /Info
may stand only beside a catalog /PieceInfo and hold ModDate alone, and the
packet must be UTF-8. Nothing is repaired or
written. With several files, one line per file gives the verdict and the
number of findings (--json gives them all); a progress bar goes to standard
error when that is a terminal.
)";

// OutcomeOf counts the files of a writing command as written, in step or out of step, even when
// the report carries a verdict; passes and fails are kept for commands that do not write.
const char kFixDescription[] =
    R"(Repairs the XMP metadata of FILE for the PDF/A part and conformance --mode:
validates with every repair made (missing PDF/A identification and required
properties added, attribute forms and wrong shapes rewritten, schemas
declared), brings /Info into step with the repaired packet and writes the
file. A file without a packet gets a new one built from /Info; one whose
packet cannot be read is left alone unless --replace-unreadable is given. The
written file is then validated again and what remains is printed. Properties
of unknown namespaces are kept and declared, arrays keep every item, and every
packet value removed, added or changed is listed. A file with nothing to
repair is left as it is (-o gets a copy of its bytes).
)";

// SplitArguments separates FILE from the names: "get a.pdf dc:title pdf:Producer" leaves a.pdf as
// the only file and the other two as arguments. With --csv each argument becomes a column, and a
// value of several items stays in one cell.
const char kGetDescription[] =
    R"(Prints the value of each XMP property NAME of FILE: a qualified name such as
dc:title or xmp:CreateDate (a bare local name finds the first schema that has
it). A list gives every item, a language alternative every language (with
--json: an array of strings, and an object keyed by language), a structure
every field; the dates xmp:CreateDate, xmp:ModifyDate and xmp:MetadataDate are
printed as PDF date strings. Never changes FILE.
)";

// The assignments arrive as arguments after FILE, split off before the checks run, so -o OUT still
// sees one input file. When nothing follows FILE, CheckFiles ends the run with a usage error.
const char kSetDescription[] =
    R"(Writes XMP properties of FILE. NAME=VALUE replaces the whole value (a list
then holds VALUE alone), NAME+=VALUE appends an item to a list, NAME-=VALUE
removes the items equal to VALUE, NAME[lang]=VALUE sets the item of one
language of a language alternative such as dc:title. A missing property is
created in the shape PDF/A declares for it, and an empty VALUE deletes it.
Dates are given as PDF date strings (D:20240301120000+01'00') or as XMP dates.
NAME must be an XML qualified name whose prefix is known or declared in the
packet. A property that /Info mirrors (dc:title, dc:creator, dc:description,
pdf:Keywords, xmp:CreatorTool, pdf:Producer, xmp:CreateDate, xmp:ModifyDate)
is written to /Info too, so the two stay in step; when something changed, the
modification dates become the time of the run (SOURCE_DATE_EPOCH, when set)
and the packet gets a new instance ID, as sync does. An XMP packet that cannot
be read is left alone unless --replace-unreadable is given. Prints what
changed.
)";

const char kRevertDescription[] =
    R"(Removes the last incremental update that pdfxmp appended to FILE (sync, regen,
fix or set writing an incremental update, or on a signed file), giving back the file as it
was before that update, byte for byte: a signature it carried is valid again.
The bytes kept are checked first to be those the update was appended to. A file
whose last update another program appended, or that was changed after pdfxmp's
update, is refused and left as it is. Run it again to remove the update before.
)";

// There is no status 1 here: a file without an update to remove is an error, and one such file
// makes the whole run end with 2 even if the others succeeded.
const char kRevertExit[] =
    R"(Exit status: 0 the update was removed, 2 the file has no update of pdfxmp's to
remove, could not be read or written, or the command line is wrong. Without
--in-place the input is never modified.
)";

// Over several files the worst status wins: results of 0, 1 and 2 end the run with 2, so a 2 does
// not rule out that other files failed validation.
const char kValidateExit[] =
    R"(Exit status: 0 every file passes, 1 a file fails, 2 a file could not be read or
the command line is wrong.
)";

// Status 1 still means that a file was written. The driver's summary counts it as outOfStep rather
// than written, unless the report says it was already in step.
const char kFixExit[] =
    R"(Exit status: 0 the written file passes, 1 findings of severity 2 remain in it,
2 the file could not be read or written, or the command line is wrong. Without
--in-place the input is never modified.
)";

const char kGetExit[] =
    R"(Exit status: 0 every property was found, 1 a property is absent, 2 the file
could not be read or the command line is wrong.
)";

// The codes in these texts are also the indexes of the driver's three m_statuses counters, so a
// new code needs that array and Run::Finish changed as well.
const char kShowExit[] =
    R"(Exit status: 0 no errors found, 1 errors were found in the metadata, 2 a file
could not be read or the command line is wrong.
)";

// Unlike kWriteExit this says nothing of --check, which the regen row does not list.
const char kRegenExit[] =
    R"(Exit status: 0 success, 1 something is left out of step (an XMP packet that
cannot be read was left alone, a field that could not be brought into step),
2 a file could not be read or written, or the command line is wrong. Without
--in-place the input is never modified.
)";

// Only the sync row uses this text, because of its --check clause; a writing command without that
// option needs its own.
const char kWriteExit[] =
    R"(Exit status: 0 success, 1 something is left out of step (an XMP packet that
cannot be read, a field of the wrong shape; with --check: the file is not in
step), 2 a file could not be read or written, or the command line is wrong.
Without --in-place the input is never modified.
)";

// A value that cannot be written counts as an error (2), whereas an /Info value that is not text
// only leaves the file out of step (1).
const char kSetExit[] =
    R"(Exit status: 0 success, 1 something is left out of step (an XMP packet that
cannot be read, an /Info value that is not text), 2 a file could not be read
or written, a value cannot be written, or the command line is wrong. Without
--in-place the input is never modified.
)";

// clang-format off
const std::vector<CommandRow> kCommands = {
    {kShowJob, "[OPTIONS] FILE...",
     "show /Info and XMP side by side, with the problems found",
     kShowDescription, kShowExit, {"all", "raw", "csv"}},
    {kSyncJob, "FILE -o OUT [OPTIONS]\n       pdfxmp sync --in-place FILE... [OPTIONS]",
     "bring /Info and XMP into agreement",
     kSyncDescription, kWriteExit, {"prefer-info", "check", "dry-run", "replace-unreadable"}},
    {kRegenJob, "FILE -o OUT [OPTIONS]\n       pdfxmp regen --in-place FILE... [OPTIONS]",
     "regenerate the XMP packet, optionally without the PDF/A label",
     kRegenDescription, kRegenExit, {"remove-pdfa-label", "prefer-info", "replace-unreadable"}},
    {kValidateJob, "[--mode M] [OPTIONS] FILE...",
     "check the metadata against the PDF/A rules",
     kValidateDescription, kValidateExit, {"mode", "csv"}},
    {kFixJob, "FILE --mode M (-o OUT | --in-place) [OPTIONS]",
     "repair the metadata for a PDF/A part and conformance",
     kFixDescription, kFixExit, {"mode", "replace-unreadable"}},
    {kGetJob, "[OPTIONS] FILE NAME...",
     "print XMP properties by name",
     kGetDescription, kGetExit, {"csv"}},
    {kSetJob, "FILE NAME=VALUE... (-o OUT | --in-place) [OPTIONS]",
     "write XMP properties by name, keeping /Info in step",
     kSetDescription, kSetExit, {"replace-unreadable"}},
    {kRevertJob, "FILE (-o OUT | --in-place) [OPTIONS]",
     "remove the last incremental update pdfxmp appended",
     kRevertDescription, kRevertExit, {}},
};
// clang-format on

} // namespace

// The rows come in table order. The vector is filled during static initialization, so initializers
// of globals in other source files must not rely on it.
const std::vector<CommandRow>& AllCommands() {
    return kCommands;
}

// `name` must be a NUL-terminated string, not null. The pointer returned stays valid for the rest
// of the run, as the table is const and its rows never move.
const CommandRow* FindCommand(const char* name) {
    // The reference matters: a copy of the row would die with the iteration and leave the caller a
    // dangling pointer.
    for (const CommandRow& command : kCommands) {
        // Compares the characters, not the pointers, and wants the whole name in the same case:
        // "sync" is found, "Sync" and "syn" are not.
        if (std::strcmp(command.name, name) == 0) {
            return &command;
        }
    }
    return nullptr;
}

} // namespace pdfxmp::cli
