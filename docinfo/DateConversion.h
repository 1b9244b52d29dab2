// Conversion between PDF date strings (/Info) and XMP dates, calendar checks, and the narrow
// text helpers they are built from. Stateless; every conversion is forgiving and says through
// its result (or an `exact` flag) whether the input was complete and well formed.
#pragma once

#include <pdfxmp/SystemTime.h>

#include <wx/string.h>

#include <string>
#include <vector>

namespace pdfxmp {

// Removes leading and trailing blanks: bytes whose value, read as a signed 8-bit number, is 32
// or less (control characters, the space, and every byte from 0x80 up).
void TrimBlanks(std::string& text);

// Cuts `input` at the first character of `delimiters` that occurs in it, and from then on only
// at that same character. A cut at offset 0 yields nothing; any later cut yields the piece
// before it, even when empty; a non-empty rest is the last piece. `used` receives the
// delimiter met, or stays empty.
void SplitAtFirstDelimiter(std::vector<std::string>& pieces,
                           std::string& used,
                           const std::string& input,
                           const char* delimiters);

// Month, day, hour, minute and second form a real calendar time (the year is not checked).
bool IsValidSystemTime(const SYSTEMTIME& time);

// Reads «D:YYYYMMDDHHmmSS[zone]» (prefix optional, seconds optional) and returns the calendar
// check of the fields as written. A zone «±HH'mm'» (apostrophes and minutes optional) of at
// most 23 hours 59 minutes turns a valid time into the same instant in UTC, unless that
// would take the year out of 0..9999; "Z", no zone or an unreadable one leave the clock
// reading as it is. The fields are stored even when the calendar check fails (unshifted);
// nothing is stored when the text is shorter than 14 characters.
bool ParsePdfDate(std::string text, SYSTEMTIME* time);

// The XMP date («YYYY-MM-DDThh:mm:ssZ», the instant in UTC) of a PDF date, or empty when it
// does not read.
std::string PdfDateToMetaDate(std::string pdfDate);

// The PDF date («D:YYYYMMDDHHmmSS» + "Z" or «±HH'mm'») of an XMP date, or empty when fewer
// than ten characters remain after trimming. `exact` (may be null) becomes false when anything
// had to be supplied, cut or clamped. The date components are copied unchecked, so the result
// may still fail ParsePdfDate.
std::string MetaDateToPdfDate(std::string metaDate, bool* exact);

// 1 when `value` is a valid XMP date as it stands (an offset is kept then). A date that reads
// but is not exact is rewritten in the normal «...Z» form, the instant converted to UTC,
// `fixed` set true, and 0 returned; a date that does not read gives 0 and is left alone.
int CheckMetaDate(wxString& value, bool* fixed);

// RFC 822 fallback for /Info dates. On a successful parse stores only the year (in the local
// time zone) into `time` and returns the calendar check of the whole record, whose other
// fields are whatever the caller left in it; on a failed parse returns false and leaves
// `time` alone.
bool IsValidRfc822Date(const wxString& text, SYSTEMTIME* time);

// "uuid:" followed by a fresh unique string of the platform layer.
wxString MakeUuidIdentifier();

} // namespace pdfxmp
