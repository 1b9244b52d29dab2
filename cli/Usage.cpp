// The --help texts, built from the command and option tables.
#include "Commands.h"
#include "Options.h"
#include "Terminal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pdfxmp::cli {

namespace {

// Puts the help together from fixed texts and the command table, so the command list and its
// column width follow the table. Each printer builds the whole text in one string and hands it to
// Emit, which sends it to the report stream. The raw strings are printed as they stand, line
// breaks included.
const char kMainIntro[] = R"(Usage: pdfxmp COMMAND [OPTIONS] FILE...
       pdfxmp --version | --help

Reads and repairs the XMP metadata of PDF files and keeps it in step with the document
information dictionary (/Info).

Commands:
)";

const char kMainOutro[] = R"(
Run 'pdfxmp COMMAND --help' for a command's options.

Exit status: 0 success; 1 errors found in the metadata (show), something left out
of step (sync: a packet that cannot be read, a field of the wrong shape or an /Info
value that is not text, and with --check a file not in step; regen: a packet that
cannot be read or a field it could not bring into step; set: a packet that cannot
be read or an /Info value that is not text), a file that fails (validate, fix) or a property that is absent (get); 2 a
usage error or a file that could not be read or written.
)";

const char kEnvironment[] = R"(
Environment:
  PDFXMP_PASSWORD         the password, when neither --password nor
                          --password-file gives it
  NO_COLOR                when set and not empty: no colour
)";

} // namespace

void PrintMainUsage() {
    std::string out = kMainIntro;
    std::size_t width = 0;
    for (const CommandRow& command : AllCommands()) {
        // The longest name has to be known before the first line is written.
        width = std::max(width, std::strlen(command.name));
    }
    for (const CommandRow& command : AllCommands()) {
        const std::string name = command.name;
        // With a longest name of 8, "fix" is followed by 7 blanks, so summaries line up two
        // columns past the longest name. The width is never below a name's size, so the difference
        // cannot wrap.
        out += "  " + name + std::string(width + 2 - name.size(), ' ') + command.summary + "\n";
    }
    Emit(out + kMainOutro);
}

void PrintCommandUsage(const CommandRow& command) {
    std::string out =
        std::string("Usage: pdfxmp ") + command.name + " " + command.synopsis + "\n\n";
    out += command.description;
    // kEnvironment ends in a line break, so the "\n" after it makes the blank line before the exit
    // statuses.
    out += "\n" + OptionsHelp(command) + kEnvironment + "\n" + command.exitStatus;
    Emit(out);
}

const char* ProgramVersion() {
    return PDFXMP_CLI_VERSION;
}

} // namespace pdfxmp::cli
