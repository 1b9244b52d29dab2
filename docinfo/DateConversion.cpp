// Conversion between PDF date strings (/Info) and XMP dates, and the narrow text helpers they
// are built from. Every function is stateless and never reads outside its text: fields are
// read through bounds-checked helpers, never through operator[] or at().
#include "docinfo/DateConversion.h"

#include "core/TextConversion.h"
#include "host/Platform.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <wx/datetime.h>

#include <cstdio>
#include <limits>
#include <utility>

std::string CMetadataHelperBase::FormatSystemToMetaDate(SYSTEMTIME& time) {
    // "%.4u" pads to four digits and prints a larger year in full.
    char datePart[32];
    char timePart[32];
    std::snprintf(datePart,
                  sizeof datePart,
                  "%.4u-%.2u-%.2u",
                  static_cast<unsigned>(time.wYear),
                  static_cast<unsigned>(time.wMonth),
                  static_cast<unsigned>(time.wDay));
    std::snprintf(timePart,
                  sizeof timePart,
                  "%.2u:%.2u:%.2u",
                  static_cast<unsigned>(time.wHour),
                  static_cast<unsigned>(time.wMinute),
                  static_cast<unsigned>(time.wSecond));
    return std::string(datePart) + "T" + timePart + "Z";
}

namespace pdfxmp {
namespace {

bool IsAtoiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the decimal number at the start of `text` the way atoi does: leading white space and
// one sign are skipped, reading stops at the first non-digit, no digits give 0. Unlike atoi
// it never overflows: a long run of digits saturates at the limits of int.
int ReadDecimal(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsAtoiSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    constexpr long long kLimit = std::numeric_limits<int>::max();
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        if (value <= kLimit) {
            value = value * 10 + (text[pos] - '0');
        }
    }
    if (value > kLimit) {
        value = kLimit;
    }
    return static_cast<int>(negative ? -value : value);
}

// The field of `length` characters at `offset`, read as by atoi; a field that runs past the
// end of the text is shorter, or empty (and then 0).
std::uint16_t ReadField(const std::string& text, std::size_t offset, std::size_t length) {
    if (offset >= text.size()) {
        return 0;
    }
    // A negative field wraps like the unsigned store it stands for; the calendar check then
    // rejects it (the year is kept as read).
    return static_cast<std::uint16_t>(ReadDecimal(text.substr(offset, length)));
}

bool IsLeapYear(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(unsigned month, unsigned year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

// Reads the two decimal digits at `pos` into `value`; false unless both are there.
bool ReadTwoDigits(const std::string& text, std::size_t pos, int* value) {
    auto isDigit = [&text](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    if (!isDigit(pos) || !isDigit(pos + 1)) {
        return false;
    }
    *value = (text[pos] - '0') * 10 + (text[pos + 1] - '0');
    return true;
}

// Reads the zone of a PDF date at `pos`: a sign, two digits of hours, an optional apostrophe,
// optionally two digits of minutes and a closing apostrophe («+02'00'», and the forms without
// apostrophes «+0200» and «+02» that real files contain). `minutesEast` receives the offset
// from UTC in minutes, positive east of Greenwich. False for "Z", for no zone, and for anything
// that does not read as an offset of at most 23 hours and 59 minutes. Like the fields before
// it, the zone is read from its front: what follows a zone that reads is ignored.
bool ReadZoneOffset(const std::string& text, std::size_t pos, int* minutesEast) {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) {
        return false;
    }
    const int sign = text[pos] == '-' ? -1 : 1;
    int hours = 0;
    if (!ReadTwoDigits(text, pos + 1, &hours)) {
        return false;
    }
    pos += 3;
    if (pos < text.size() && text[pos] == '\'') {
        ++pos;
    }
    // Minutes are optional, but a minute field once begun must have both digits.
    int minutes = 0;
    if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' &&
        !ReadTwoDigits(text, pos, &minutes)) {
        return false;
    }
    if (hours > 23 || minutes > 59) {
        return false;
    }
    *minutesEast = sign * (hours * 60 + minutes);
    return true;
}

void StepDayForward(SYSTEMTIME& time) {
    if (++time.wDay <= DaysInMonth(time.wMonth, time.wYear)) {
        return;
    }
    time.wDay = 1;
    if (++time.wMonth > 12) {
        time.wMonth = 1;
        ++time.wYear;
    }
}

void StepDayBack(SYSTEMTIME& time) {
    if (time.wDay > 1) {
        --time.wDay;
        return;
    }
    if (time.wMonth > 1) {
        --time.wMonth;
    } else {
        time.wMonth = 12;
        --time.wYear;
    }
    time.wDay = static_cast<std::uint16_t>(DaysInMonth(time.wMonth, time.wYear));
}

// Turns a calendar-valid local time at `minutesEast` from UTC into the same instant in UTC.
// The offset is under a day, so the date moves by one day at most.
void ShiftToUtc(SYSTEMTIME& time, int minutesEast) {
    // A time whose year lies outside 0..9999, or would leave it, keeps its clock reading: such
    // a year has no four-digit form, and a year read from a negative field has wrapped.
    if (time.wYear > 9999) {
        return;
    }
    constexpr int kMinutesPerDay = 24 * 60;
    SYSTEMTIME shifted = time;
    int minuteOfDay = time.wHour * 60 + time.wMinute - minutesEast;
    if (minuteOfDay < 0) {
        minuteOfDay += kMinutesPerDay;
        StepDayBack(shifted);
    } else if (minuteOfDay >= kMinutesPerDay) {
        minuteOfDay -= kMinutesPerDay;
        StepDayForward(shifted);
    }
    if (shifted.wYear > 9999) {
        return; // stepped back from year 0 (wrapped) or forward from 9999
    }
    shifted.wHour = static_cast<std::uint16_t>(minuteOfDay / 60);
    shifted.wMinute = static_cast<std::uint16_t>(minuteOfDay % 60);
    time = shifted;
}

void ClearExact(bool* exact) {
    if (exact != nullptr) {
        *exact = false;
    }
}

const std::string* PieceAt(const std::vector<std::string>& pieces, std::size_t index) {
    return index < pieces.size() ? &pieces[index] : nullptr;
}

// Appends YYYYMMDD from the date part of an XMP date; a missing month or day becomes "01"
// and a missing year "2011". The components are copied as they stand: the PDF date read
// that follows is what rejects a component of the wrong length.
void AppendDatePart(std::string& result, const std::string& datePart, bool* exact) {
    std::vector<std::string> components;
    std::string used;
    SplitAtFirstDelimiter(components, used, datePart, "-");
    switch (components.size()) {
    case 0:
        result += "20110101";
        break;
    case 1:
        result += components[0] + "0101";
        break;
    case 2:
        result += components[0] + components[1] + "01";
        break;
    default:
        result += components[0] + components[1] + components[2];
        return;
    }
    ClearExact(exact);
}

// Appends HHmmSS from the clock part; a component longer than two characters (a fraction
// such as «09.250») is cut to its first two. Missing minutes or seconds are plain zeros.
void AppendClockPart(std::string& result, const std::string& clockPart, bool* exact) {
    std::vector<std::string> components;
    std::string used;
    SplitAtFirstDelimiter(components, used, clockPart, ":");
    if (components.size() > 3) {
        components.resize(3);
    }
    for (std::string& component : components) {
        if (component.size() > 2) {
            component.resize(2);
            ClearExact(exact);
        }
    }
    static const char* const kPadding[] = {"000000", "0000", "00", ""};
    for (const std::string& component : components) {
        result += component;
    }
    result += kPadding[components.size()];
}

// Appends the zone: "Z", or the sign with HH'mm' from «hh:mm», the hour clamped to 23 and
// the minute to 59. The texts are otherwise copied as they stand.
void AppendZone(std::string& result,
                const std::string& sign,
                const std::string* offsetPart,
                bool* exact) {
    if (offsetPart == nullptr || (sign != "+" && sign != "-")) {
        result += "Z";
        return;
    }
    std::vector<std::string> components;
    std::string used;
    SplitAtFirstDelimiter(components, used, *offsetPart, ":");
    if (components.empty()) {
        result += "Z";
        return;
    }
    std::string hour = components[0];
    if (ReadDecimal(hour) > 23) {
        hour = "23";
        ClearExact(exact);
    }
    std::string minute = components.size() > 1 ? components[1] : std::string("00");
    if (ReadDecimal(minute) > 59) {
        minute = "59";
        ClearExact(exact);
    }
    result += sign + hour + "'" + minute + "'";
}

// Appends clock and zone from the time part «hh:mm:ss[.fff][Z|±hh:mm]».
void AppendTimePart(std::string& result, const std::string& timePart, bool* exact) {
    std::vector<std::string> pieces;
    std::string used;
    SplitAtFirstDelimiter(pieces, used, timePart, "-+Z");
    if (used == "Z" && pieces.size() != 1) {
        ClearExact(exact); // text after the "Z", or nothing before it
    }
    // A time part that opens with its zone designator («Z», «+», «-05:00») holds no clock:
    // its first piece, if any, is the offset. The clock counts as missing ("000000"), and
    // the date is not exact since a time part was given but said nothing of the time.
    const bool clockMissing = !used.empty() && timePart.compare(0, 1, used) == 0;
    if (clockMissing) {
        ClearExact(exact);
        AppendClockPart(result, std::string(), exact);
        AppendZone(result, used, PieceAt(pieces, 0), exact);
        return;
    }
    const std::string* clockPart = PieceAt(pieces, 0);
    AppendClockPart(result, clockPart != nullptr ? *clockPart : std::string(), exact);
    AppendZone(result, used, PieceAt(pieces, 1), exact);
}

// Where the zone of a PDF date (prefix removed) starts: after the seconds, or right after the
// minutes when the date leaves the seconds out («201105060708+02'00'», which PDF allows).
std::size_t ZoneStart(const std::string& text) {
    const bool noSeconds =
        text.size() > 12 && (text[12] == '+' || text[12] == '-' || text[12] == 'Z');
    return noSeconds ? 12 : 14;
}

} // namespace

void TrimBlanks(std::string& text) {
    auto isBlank = [](char c) {
        return static_cast<signed char>(c) <= 32;
    };
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) {
        ++begin;
    }
    std::size_t end = text.size();
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    text = text.substr(begin, end - begin);
}

void SplitAtFirstDelimiter(std::vector<std::string>& pieces,
                           std::string& used,
                           const std::string& input,
                           const char* delimiters) {
    pieces.clear();
    used.clear();
    const std::string set = delimiters != nullptr ? delimiters : "";
    std::string current;
    for (std::size_t pos = 0; pos < input.size(); ++pos) {
        const char c = input[pos];
        const bool splits = used.empty() ? set.find(c) != std::string::npos : c == used[0];
        if (!splits) {
            current += c;
            continue;
        }
        if (used.empty()) {
            used.assign(1, c);
        }
        if (pos != 0) {
            pieces.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) {
        pieces.push_back(current);
    }
}

bool IsValidSystemTime(const SYSTEMTIME& time) {
    if (time.wMonth < 1 || time.wMonth > 12) {
        return false;
    }
    if (time.wDay < 1 || time.wDay > DaysInMonth(time.wMonth, time.wYear)) {
        return false;
    }
    return time.wHour <= 23 && time.wMinute <= 59 && time.wSecond <= 59;
}

bool ParsePdfDate(std::string text, SYSTEMTIME* time) {
    // The length is tested before the prefix goes, so "D:" plus twelve digits is the
    // shortest form read; the seconds field may then be empty.
    if (text.size() < 14 || time == nullptr) {
        return false;
    }
    if (text.compare(0, 2, "D:") == 0) {
        text.erase(0, 2);
    }
    time->wYear = ReadField(text, 0, 4);
    time->wMonth = ReadField(text, 4, 2);
    time->wDayOfWeek = 0;
    time->wDay = ReadField(text, 6, 2);
    time->wHour = ReadField(text, 8, 2);
    time->wMinute = ReadField(text, 10, 2);
    time->wSecond = ReadField(text, 12, 2);
    time->wMilliseconds = 0;
    // The calendar check judges the fields as written; a valid time shifted by a valid offset
    // stays valid. A broken-down time carries no zone, so a date with an offset is turned into
    // the same instant in UTC; an invalid one keeps its fields as read.
    const bool valid = IsValidSystemTime(*time);
    int minutesEast = 0;
    if (valid && ReadZoneOffset(text, ZoneStart(text), &minutesEast)) {
        ShiftToUtc(*time, minutesEast);
    }
    return valid;
}

std::string PdfDateToMetaDate(std::string pdfDate) {
    SYSTEMTIME time;
    if (!ParsePdfDate(std::move(pdfDate), &time)) {
        return std::string();
    }
    // The record holds the instant in UTC, so marking it "Z" keeps the instant.
    return CMetadataHelperBase::FormatSystemToMetaDate(time);
}

std::string MetaDateToPdfDate(std::string metaDate, bool* exact) {
    if (exact != nullptr) {
        *exact = true;
    }
    TrimBlanks(metaDate);
    if (metaDate.size() < 10) {
        ClearExact(exact);
        return std::string();
    }
    if (metaDate.size() == 10) {
        metaDate += "T00:00:00"; // a bare date stands for midnight
    }
    std::vector<std::string> parts;
    std::string used;
    SplitAtFirstDelimiter(parts, used, metaDate, "T");
    const std::string* datePart = PieceAt(parts, 0);
    const std::string* timePart = PieceAt(parts, 1);

    std::string result = "D:";
    AppendDatePart(result, datePart != nullptr ? *datePart : std::string(), exact);
    if (timePart == nullptr) {
        ClearExact(exact);
        return result + "000000Z";
    }
    AppendTimePart(result, *timePart, exact);
    return result;
}

int CheckMetaDate(wxString& value, bool* fixed) {
    // UTF-8 keeps the ASCII of a date as it is; any other character simply fails to read.
    bool exact = true;
    const std::string pdfDate = MetaDateToPdfDate(TextToUtf8Bytes(value), &exact);
    SYSTEMTIME time;
    if (!ParsePdfDate(pdfDate, &time)) {
        return 0;
    }
    if (exact) {
        return 1;
    }
    value = wxString::FromAscii(CMetadataHelperBase::FormatSystemToMetaDate(time).c_str());
    if (fixed != nullptr) {
        *fixed = true;
    }
    return 0;
}

bool IsValidRfc822Date(const wxString& text, SYSTEMTIME* time) {
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseRfc822Date(text, &end) || !parsed.IsValid() || time == nullptr) {
        return false;
    }
    time->wYear = static_cast<std::uint16_t>(parsed.GetYear(wxDateTime::Local));
    return IsValidSystemTime(*time);
}

wxString MakeUuidIdentifier() {
    return wxString("uuid:") + wxString::FromAscii(quill::platform::CreateUniqueStringA().c_str());
}

} // namespace pdfxmp
