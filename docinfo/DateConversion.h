// Conversion between PDF date strings (/Info) and XMP dates, calendar checks, and the narrow
// text helpers they are built from. Stateless; every conversion is forgiving and says through
// its result (or an `exact` flag) whether the input was complete and well formed.
#pragma once

#include "core/TextSplitting.h"

#include <pdfxmp/SystemTime.h>

#include <wx/string.h>

#include <string>

namespace pdfxmp {

// Month, day, hour, minute and second form a real calendar time (the year is not checked).
bool IsValidSystemTime(const SYSTEMTIME& time);

// Reads a PDF date of any form («D:YYYY» up to full seconds, with or without a zone; see
// ReadPdfDate) into `time` as the clock reading it gives, with month and day 1 and the time 0
// where the date stops early. The offset is not applied: a broken-down time carries no zone.
// Returns the calendar check; the fields are stored either way.
bool ParsePdfDate(std::string text, SYSTEMTIME* time);

// The nearest XMP date of a PDF date, keeping its components and its offset («D:2024» gives
// "2024", «D:202403011200+01'00'» gives "2024-03-01T12:00+01:00"), or empty when it does not
// read.
std::string PdfDateToMetaDate(std::string pdfDate);

// The PDF date of an XMP date, keeping its components and its offset ("2024-03" gives
// «D:202403», a date without a zone stays without one), or empty when it does not read.
// `exact` (may be null) becomes false when anything had to be supplied, cut or clamped (a
// fraction of a second is cut).
std::string MetaDateToPdfDate(std::string metaDate, bool* exact);

// 1 when `value` is a valid XMP date as it stands ("2024" and "2024-03" included). A date that
// reads only with a repair (see ReadXmpDate) is rewritten in its normal form, keeping its
// offset, `fixed` set true, and 0 returned; a date that does not read gives 0 and is left
// alone.
int CheckMetaDate(wxString& value, bool* fixed);

// RFC 822 fallback for /Info dates. On a successful parse stores only the year (in the local
// time zone) into `time` and returns the calendar check of the whole record, whose other
// fields are whatever the caller left in it; on a failed parse returns false and leaves
// `time` alone.
bool IsValidRfc822Date(const wxString& text, SYSTEMTIME* time);

// "uuid:" followed by a fresh unique string of the platform layer.
wxString MakeUuidIdentifier();

} // namespace pdfxmp
