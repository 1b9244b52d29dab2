// Dates as the two forms write them, with what each date says and nothing more: the components
// it gives (a year alone up to full seconds) and its offset from UTC when it names one.
//
// A date without an offset is local time at an unknown offset, in /Info as in XMP, so it is
// never turned into UTC; a date with an offset keeps it both ways.
#pragma once

#include <pdfxmp/SystemTime.h>

#include <string>

namespace pdfxmp {

// How many components a date gives, from the year down.
enum class DatePrecision { kYear = 1, kMonth, kDay, kHour, kMinute, kSecond };

struct DateValue {
    // The components given; those not given are month and day 1, hour, minute and second 0.
    SYSTEMTIME time{};
    DatePrecision precision = DatePrecision::kYear;
    bool hasZone = false;
    int minutesEast = 0;  // the offset from UTC, positive east of Greenwich, when hasZone
    std::string fraction; // digits of a fraction of a second (XMP only), without the point
};

// Reads every PDF date form: «D:YYYY» up to «D:YYYYMMDDHHmmSS», the prefix optional, then a
// zone of "Z", «+HH'mm'», «+HH'mm» (PDF 2.0), «+HH», the common non-standard «+HHmm», or none.
// The whole text must be the date (trailing blanks aside); else it is read as an exact XMP
// date without the prefix («2011-05-06T07:08», as some producers write /Info dates). False when
// it is neither, or the components are not a calendar time; `date` is filled either way.
bool ReadPdfDate(const std::string& text, DateValue& date);

// Reads an XMP date: «YYYY», «YYYY-MM», «YYYY-MM-DD», then optionally «Thh:mm», «Thh:mm:ss» or
// «Thh:mm:ss.s...», each with an optional zone "Z" or «±hh:mm». Blanks around it are allowed.
// `exact` (may be null) becomes false when the text is readable only with a repair: an hour
// without minutes, an offset without minutes or out of range (clamped to 23:59), a "T" with
// no time, text after the "Z". False when the text does not read as a calendar date.
bool ReadXmpDate(const std::string& text, DateValue& date, bool* exact);

// «D:» and the components the date gives, then its zone ("Z" for a zero offset, else
// «±HH'mm'»), or no zone.
std::string WritePdfDate(const DateValue& date);
// The nearest XMP date that keeps every component: an hour alone gets ":00" minutes (XMP has
// no hour-only form); a zone is written with a time only ("Z" for a zero offset, else «±hh:mm»).
std::string WriteXmpDate(const DateValue& date);

// Two dates agree when they are the same instant, or, when neither names a zone, the same clock
// reading. A date with a zone never agrees with one without.
bool DatesAgree(const DateValue& a, const DateValue& b);
// The same for two PDF date strings; false unless both read.
bool PdfDatesAgree(const std::string& a, const std::string& b);

} // namespace pdfxmp
