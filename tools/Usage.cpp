// The program's overall usage text.
#include "Commands.h"
#include "Report.h"

namespace pdfxmp::cli {

namespace {

// A raw string, so line breaks and quotes print exactly as laid out here. The text starts right
// after the opening parenthesis to avoid a blank first line.
const char kMainHelp[] = R"(Usage: pdfxmp COMMAND [OPTIONS] FILE...

Reads and repairs the XMP metadata of PDF files and keeps it in step with the document
information dictionary (/Info).

Commands:
  show FILE...                     show /Info and XMP side by side, with the problems found
  sync FILE (-o OUT | --in-place)  bring /Info and XMP into agreement
  regen FILE (-o OUT | --in-place) [--remove-pdfa-label] [--prefer-info]
                                   regenerate the XMP packet

Run 'pdfxmp COMMAND --help' for a command's options.

Exit status: 0 success, 1 errors found in the metadata (show), 2 a usage error or a file
that could not be read or written.
)";

} // namespace

// Goes through Emit, so the text follows whichever report stream is set.
void PrintMainUsage() {
    Emit(kMainHelp);
}

// Callers get a bare pointer, so the macro must expand to a string that outlives the call.
const char* ProgramVersion() {
    return PDFXMP_CLI_VERSION;
}

} // namespace pdfxmp::cli
