// Reading, writing and comparing PDF and XMP dates. Every read is bounds-checked: a position
// past the end of the text reads as "no digit".
#include "docinfo/DateForms.h"

#include "docinfo/DateConversion.h"

#include <cstdio>

namespace pdfxmp {

namespace {

bool IsDigit(const std::string& text, std::size_t pos) {
    return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}

// Reads `count` digits at `pos` into `value` and moves `pos` past them; false (nothing moved)
// unless all are there.
bool ReadDigits(const std::string& text, std::size_t& pos, std::size_t count, int& value) {
    int result = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsDigit(text, pos + i)) {
            return false;
        }
        result = result * 10 + (text[pos + i] - '0');
    }
    value = result;
    pos += count;
    return true;
}

bool ReadChar(const std::string& text, std::size_t& pos, char ch) {
    if (pos < text.size() && text[pos] == ch) {
        ++pos;
        return true;
    }
    return false;
}

void ClearExact(bool* exact) {
    if (exact != nullptr) {
        *exact = false;
    }
}

std::uint16_t Field(int value) {
    return static_cast<std::uint16_t>(value);
}

// The PDF zone at `pos`, which it moves past the zone: "Z" (with the "00'00'" some writers add
// after it), or a sign, two digits of hours, then optionally an apostrophe or a colon, two
// digits of minutes and a closing apostrophe. False for no zone and for one that does not read
// as at most 23 hours and 59 minutes.
bool ReadPdfZone(const std::string& text, std::size_t& pos, DateValue& date) {
    if (ReadChar(text, pos, 'Z')) {
        int ignored = 0;
        if (ReadDigits(text, pos, 2, ignored) && ReadChar(text, pos, '\'') &&
            ReadDigits(text, pos, 2, ignored)) {
            ReadChar(text, pos, '\'');
        }
        date.hasZone = true;
        date.minutesEast = 0;
        return true;
    }
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) {
        return false;
    }
    const int sign = text[pos++] == '-' ? -1 : 1;
    int hours = 0;
    int minutes = 0;
    if (!ReadDigits(text, pos, 2, hours)) {
        return false;
    }
    if (!ReadChar(text, pos, '\'')) {
        ReadChar(text, pos, ':');
    }
    // Minutes are optional, but a minute field once begun must have both digits.
    if (IsDigit(text, pos) && !ReadDigits(text, pos, 2, minutes)) {
        return false;
    }
    ReadChar(text, pos, '\'');
    if (hours > 23 || minutes > 59) {
        return false;
    }
    date.hasZone = true;
    date.minutesEast = sign * (hours * 60 + minutes);
    return true;
}

// True when only blanks follow `pos`.
bool OnlyBlanksFrom(const std::string& text, std::size_t pos) {
    for (; pos < text.size(); ++pos) {
        if (text[pos] != ' ' && text[pos] != '\t' && text[pos] != '\r' && text[pos] != '\n' &&
            text[pos] != '\0') {
            return false;
        }
    }
    return true;
}

// The XMP zone at `pos` to the end of the text. Clears `exact` for what needs a repair.
bool ReadXmpZone(const std::string& text, std::size_t pos, DateValue& date, bool* exact) {
    if (pos >= text.size()) {
        return true;
    }
    if (ReadChar(text, pos, 'Z')) {
        date.hasZone = true;
        if (pos != text.size()) {
            ClearExact(exact); // text after the "Z"
        }
        return true;
    }
    if (text[pos] != '+' && text[pos] != '-') {
        return false;
    }
    const int sign = text[pos++] == '-' ? -1 : 1;
    int hours = 0;
    int minutes = 0;
    if (!ReadDigits(text, pos, 2, hours)) {
        return false;
    }
    if (!ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, minutes)) {
        ClearExact(exact); // «+05»: the minutes are supplied
    }
    if (hours > 23 || minutes > 59) {
        ClearExact(exact);
        hours = hours > 23 ? 23 : hours;
        minutes = minutes > 59 ? 59 : minutes;
    }
    if (pos != text.size()) {
        return false;
    }
    date.hasZone = true;
    date.minutesEast = sign * (hours * 60 + minutes);
    return true;
}

// The time part of an XMP date, after its "T".
bool ReadXmpTime(const std::string& text, std::size_t pos, DateValue& date, bool* exact) {
    int value = 0;
    if (pos == text.size()) {
        ClearExact(exact); // a "T" and nothing after it
        return true;
    }
    if (!ReadDigits(text, pos, 2, value)) {
        return false;
    }
    date.time.wHour = Field(value);
    date.precision = DatePrecision::kHour;
    if (!ReadChar(text, pos, ':')) {
        ClearExact(exact); // an hour alone: XMP gives minutes with it
        return ReadXmpZone(text, pos, date, exact);
    }
    if (!ReadDigits(text, pos, 2, value)) {
        return false;
    }
    date.time.wMinute = Field(value);
    date.precision = DatePrecision::kMinute;
    if (ReadChar(text, pos, ':')) {
        if (!ReadDigits(text, pos, 2, value)) {
            return false;
        }
        date.time.wSecond = Field(value);
        date.precision = DatePrecision::kSecond;
        if (ReadChar(text, pos, '.')) {
            while (IsDigit(text, pos)) {
                date.fraction += text[pos++];
            }
        }
    }
    return ReadXmpZone(text, pos, date, exact);
}

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Seconds of the clock reading since 1970-01-01T00:00:00 at the same offset.
long long ClockSeconds(const SYSTEMTIME& t) {
    const long long days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
    return ((days * 24 + t.wHour) * 60 + t.wMinute) * 60 + t.wSecond;
}

std::string Digits(unsigned value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*u", width, value);
    return buffer;
}

std::string Offset(int minutesEast, const char* separator, const char* end) {
    const unsigned magnitude = static_cast<unsigned>(minutesEast < 0 ? -minutesEast : minutesEast);
    return std::string(minutesEast < 0 ? "-" : "+") + Digits(magnitude / 60, 2) + separator +
           Digits(magnitude % 60, 2) + end;
}

// Some producers write /Info dates in the XMP (ISO 8601) form, "2011-05-06T07:08": read
// whole, such a date is taken as written. Only an exact XMP date without the PDF prefix counts.
bool ReadIsoDate(const std::string& text, DateValue& date);

bool AtLeast(const DateValue& date, DatePrecision precision) {
    return static_cast<int>(date.precision) >= static_cast<int>(precision);
}

} // namespace

bool ReadPdfDate(const std::string& text, DateValue& date) {
    date = DateValue{};
    date.time.wMonth = 1;
    date.time.wDay = 1;
    std::size_t pos = text.compare(0, 2, "D:") == 0 ? 2 : 0;
    int value = 0;
    if (!ReadDigits(text, pos, 4, value)) {
        return false;
    }
    date.time.wYear = Field(value);
    std::uint16_t* fields[] = {&date.time.wMonth,
                               &date.time.wDay,
                               &date.time.wHour,
                               &date.time.wMinute,
                               &date.time.wSecond};
    for (std::uint16_t* field : fields) {
        if (!ReadDigits(text, pos, 2, value)) {
            break;
        }
        *field = Field(value);
        date.precision = static_cast<DatePrecision>(static_cast<int>(date.precision) + 1);
    }
    // The whole text must be the date: "D:2011-05-06 garbage" is not the year 2011 in a zone
    // five hours west. A zone, when anything follows the components, must read, and only
    // blanks may follow it.
    if (!OnlyBlanksFrom(text, pos) &&
        !(ReadPdfZone(text, pos, date) && OnlyBlanksFrom(text, pos))) {
        return ReadIsoDate(text, date);
    }
    return IsValidSystemTime(date.time);
}

bool ReadXmpDate(const std::string& input, DateValue& date, bool* exact) {
    if (exact != nullptr) {
        *exact = true;
    }
    std::string text = input;
    TrimBlanks(text);
    date = DateValue{};
    date.time.wMonth = 1;
    date.time.wDay = 1;
    std::size_t pos = 0;
    int value = 0;
    if (!ReadDigits(text, pos, 4, value)) {
        return false;
    }
    date.time.wYear = Field(value);
    std::uint16_t* fields[] = {&date.time.wMonth, &date.time.wDay};
    for (std::uint16_t* field : fields) {
        if (!ReadChar(text, pos, '-')) {
            break;
        }
        if (!ReadDigits(text, pos, 2, value)) {
            return false;
        }
        *field = Field(value);
        date.precision = static_cast<DatePrecision>(static_cast<int>(date.precision) + 1);
    }
    bool read = pos == text.size();
    if (date.precision == DatePrecision::kDay && ReadChar(text, pos, 'T')) {
        read = ReadXmpTime(text, pos, date, exact);
    }
    return read && IsValidSystemTime(date.time);
}

std::string WritePdfDate(const DateValue& date) {
    const SYSTEMTIME& t = date.time;
    const unsigned fields[] = {t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    std::string out = "D:" + Digits(t.wYear, 4);
    for (int i = 0; i + 1 < static_cast<int>(date.precision); ++i) {
        out += Digits(fields[i], 2);
    }
    if (date.hasZone) {
        out += date.minutesEast == 0 ? std::string("Z") : Offset(date.minutesEast, "'", "'");
    }
    return out;
}

std::string WriteXmpDate(const DateValue& date) {
    const SYSTEMTIME& t = date.time;
    std::string out = Digits(t.wYear, 4);
    if (AtLeast(date, DatePrecision::kMonth)) {
        out += "-" + Digits(t.wMonth, 2);
    }
    if (AtLeast(date, DatePrecision::kDay)) {
        out += "-" + Digits(t.wDay, 2);
    }
    if (!AtLeast(date, DatePrecision::kHour)) {
        return out; // a zone goes with a time only
    }
    out += "T" + Digits(t.wHour, 2) + ":" + Digits(t.wMinute, 2);
    if (AtLeast(date, DatePrecision::kSecond)) {
        out += ":" + Digits(t.wSecond, 2);
        if (!date.fraction.empty()) {
            out += "." + date.fraction;
        }
    }
    if (date.hasZone) {
        out += date.minutesEast == 0 ? std::string("Z") : Offset(date.minutesEast, ":", "");
    }
    return out;
}

bool DatesAgree(const DateValue& a, const DateValue& b) {
    if (a.hasZone != b.hasZone) {
        return false;
    }
    const long long offsetA = a.hasZone ? a.minutesEast * 60LL : 0;
    const long long offsetB = b.hasZone ? b.minutesEast * 60LL : 0;
    return ClockSeconds(a.time) - offsetA == ClockSeconds(b.time) - offsetB;
}

bool PdfDatesAgree(const std::string& a, const std::string& b) {
    DateValue first;
    DateValue second;
    return ReadPdfDate(a, first) && ReadPdfDate(b, second) && DatesAgree(first, second);
}

namespace {

bool ReadIsoDate(const std::string& text, DateValue& date) {
    bool exact = true;
    DateValue iso;
    if (text.compare(0, 2, "D:") == 0 || !ReadXmpDate(text, iso, &exact) || !exact) {
        return false;
    }
    date = iso;
    return true;
}

} // namespace

} // namespace pdfxmp
