// The validation the command line runs: the mode to validate in, the run itself with every
// finding recorded, and the verdict.
#pragma once

#include "ReportModel.h"

#include <pdfxmp/ValidationMode.h>

#include <optional>
#include <string>

namespace pdfxmp::qpdfhost {
class Document;
} // namespace pdfxmp::qpdfhost

namespace pdfxmp::cli {

// The mode a --mode value names, in any case ("1b", "2B" ...), or none.
std::optional<eFileValidationMode> ModeByName(const std::string& name);
// Every mode name, for messages: "1b, 1a, ... or 3u".
std::string ModeNames();
const char* ModeName(eFileValidationMode mode);
// "PDF/A-2B" and the like.
std::string ModeTitle(eFileValidationMode mode);

// The mode of the document's own PDF/A identification: its part, and its conformance when that
// part has it (else B), from its parsed field record; `found` tells whether the document had
// one. 2b when it has none.
eFileValidationMode ModeOfFields(const MetadataNodesToSet& fields, bool& found);

// Validates the document's packet with fixing off and the final required-property step, and
// (in the PDF/A-1 modes, which require /Info and the packet to agree) compares /Info with the
// packet and checks the length of /Info strings. The mode is `given` (--mode), or else the one
// of the document's own identification, read from the same parse that is validated; the
// verdict says which ("option", "file" or "default"). The findings are appended to `findings`;
// the result is the verdict. The packets of the document's objects are validated in the same
// mode (ObjectPackets.h), and their errors fail the file too.
Verdict ValidateDocument(qpdfhost::Document& document,
                         std::optional<eFileValidationMode> given,
                         Findings& findings);

} // namespace pdfxmp::cli
