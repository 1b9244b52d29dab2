/*
 * Runs the date helpers over tables of inputs and expected outputs, from trimming and splitting
 * text up to whole conversions between PDF and XMP dates. Most tests loop over rows and give
 * SCOPED_TRACE the row's name, so a failure tells which input broke. The conversions are tied
 * together as a round trip: a PDF date goes to its XMP form, that form goes back, and the two PDF
 * dates must then agree. The repair of XMP dates, the RFC 822 fallback and the identifier helper
 * are tested apart from that trip. No state is shared between tests.
 */
#include "docinfo/DateConversion.h"
#include "docinfo/DateForms.h"

#include "fakes/FakePlatform.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pdfxmp;

namespace {

// Builds a time from plain numbers without checking them, so the tables can hold impossible times
// such as month 13. Each value is cut to 16 bits, which makes 65535 the largest that arrives
// unchanged.
SYSTEMTIME MakeTime(unsigned year,
                    unsigned month,
                    unsigned day,
                    unsigned hour = 0,
                    unsigned minute = 0,
                    unsigned second = 0) {
    // The day of the week and the milliseconds are not assigned below and keep what the type's own
    // default initialisation gives them.
    SYSTEMTIME t;
    t.wYear = static_cast<std::uint16_t>(year);
    t.wMonth = static_cast<std::uint16_t>(month);
    t.wDay = static_cast<std::uint16_t>(day);
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    return t;
}

} // namespace

// ---- TrimBlanks ------------------------------------------------------------------------------

TEST(ATrimBlanks, RemovesControlSpaceAndHighBytesAtBothEndsOnly) {
    struct Row {
        const char* name;
        std::string input;
        std::string expected;
    };
    // The border lies between byte 32, which goes, and byte 33, which stays. Bytes with the high
    // bit set go too, so only the x is left of \xC3\xA9x\xA0\xFF, and a text that starts or ends
    // with a non-ASCII letter loses that letter. The NUL row passes its length, 3, because a
    // string built from the bare literal would end at the first NUL and be empty.
    const Row rows[] = {
        {"empty", "", ""},
        {"only blanks", " \t\r\n", ""},
        {"spaces and tab", "  2011-05-06\t", "2011-05-06"},
        {"inner blanks stay", " a b\tc ", "a b\tc"},
        {"high bytes count as blank", "\xC3\xA9x\xA0\xFF", "x"},
        {"NUL counts as blank", std::string("\0x\0", 3), "x"},
        {"only high bytes", "\x80\xFE", ""},
        {"byte 33 is kept", "!x!", "!x!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Trimming happens in place and the rows are const, so each row works on a copy.
        std::string text = row.input;
        TrimBlanks(text);
        EXPECT_EQ(text, row.expected);
    }
}

// ---- SplitAtFirstDelimiter -------------------------------------------------------------------

TEST(ASplitAtFirstDelimiter, CutsOnlyAtTheFirstDelimiterMet) {
    struct Row {
        const char* name;
        std::string input;
        const char* delimiters;
        std::vector<std::string> pieces;
        std::string used;
    };
    // The first character of the input found in the delimiter set becomes the only delimiter. In
    // 10-05+03-01 that is the minus, so the plus stays inside 05+03. Empty pieces depend on their
    // place: a cut at offset 0 yields none, an empty rest after the last cut is dropped, and those
    // in between stay. For ZZ the first cut yields nothing, the second yields one empty piece and
    // the empty rest is dropped.
    const Row rows[] = {
        {"sign splits the zone off", "10:20:30+05:30", "-+Z", {"10:20:30", "05:30"}, "+"},
        {"trailing Z", "10:20:30Z", "-+Z", {"10:20:30"}, "Z"},
        {"inner empty piece kept", "a::b", ":", {"a", "", "b"}, ":"},
        {"cut at offset 0 yields nothing", ":a", ":", {"a"}, ":"},
        {"trailing cut yields no empty rest", "a:", ":", {"a"}, ":"},
        {"later cuts yield empty pieces", "a::", ":", {"a", ""}, ":"},
        {"other delimiters become ordinary", "10-05+03-01", "-+Z", {"10", "05+03", "01"}, "-"},
        {"no delimiter", "abc", ":", {"abc"}, ""},
        {"empty input", "", ":", {}, ""},
        {"only the delimiter", "Z", "-+Z", {}, "Z"},
        {"delimiter twice at the start", "ZZ", "-+Z", {""}, "Z"},
        {"no delimiters given", "a:b", "", {"a:b"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both outputs start with old content, so the rows that expect no pieces or no delimiter
        // also prove that the call clears what the caller passed in.
        std::vector<std::string> pieces{"stale"};
        std::string used = "stale";
        SplitAtFirstDelimiter(pieces, used, row.input, row.delimiters);
        EXPECT_EQ(pieces, row.pieces);
        EXPECT_EQ(used, row.used);
    }
}

// ---- IsValidSystemTime -----------------------------------------------------------------------

TEST(ACalendarCheck, AcceptsRealTimesAndRejectsImpossibleOnes) {
    struct Row {
        const char* name;
        SYSTEMTIME time;
        bool valid;
    };
    // Each limit is tried from its wrong side, and the day limit follows the month and the leap
    // year rule: 1900 divides by 100 but not by 400 and has no 29 February, while 2000 divides by
    // 400 and has one. The year has no lower limit here, and second 60 is refused although UTC
    // writes leap seconds that way.
    const Row rows[] = {
        {"ordinary", MakeTime(2011, 5, 6, 7, 8, 9), true},
        {"year 0 passes", MakeTime(0, 1, 1), true},
        {"last moment of a day", MakeTime(2011, 12, 31, 23, 59, 59), true},
        {"month 0", MakeTime(2011, 0, 1), false},
        {"month 13", MakeTime(2011, 13, 1), false},
        {"day 0", MakeTime(2011, 1, 0), false},
        {"31 January", MakeTime(2011, 1, 31), true},
        {"32 January", MakeTime(2011, 1, 32), false},
        {"31 April", MakeTime(2011, 4, 31), false},
        {"31 June", MakeTime(2011, 6, 31), false},
        {"31 September", MakeTime(2011, 9, 31), false},
        {"31 November", MakeTime(2011, 11, 31), false},
        {"30 November", MakeTime(2011, 11, 30), true},
        {"29 February of a common year", MakeTime(2011, 2, 29), false},
        {"28 February of a common year", MakeTime(2011, 2, 28), true},
        {"29 February of a leap year", MakeTime(2012, 2, 29), true},
        {"30 February of a leap year", MakeTime(2012, 2, 30), false},
        {"1900 is no leap year", MakeTime(1900, 2, 29), false},
        {"2000 is a leap year", MakeTime(2000, 2, 29), true},
        {"hour 24", MakeTime(2011, 5, 6, 24, 0, 0), false},
        {"minute 60", MakeTime(2011, 5, 6, 0, 60, 0), false},
        {"second 60", MakeTime(2011, 5, 6, 0, 0, 60), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsValidSystemTime(row.time), row.valid);
    }
}

// Both values are far out of range, as a week has days 0 to 6 and a second has 1000 milliseconds.
// A time read from a date text can therefore be checked without filling in either field.
TEST(ACalendarCheck, IgnoresDayOfWeekAndMilliseconds) {
    SYSTEMTIME t = MakeTime(2011, 5, 6);
    t.wDayOfWeek = 9;
    t.wMilliseconds = 5000;
    EXPECT_TRUE(IsValidSystemTime(t));
}

// ---- FormatSystemToMetaDate ------------------------------------------------------------------

TEST(AMetaDateFormat, PadsEveryFieldAndPrintsLargeYearsInFull) {
    struct Row {
        const char* name;
        SYSTEMTIME time;
        std::string expected;
    };
    // The widths are minimums: 987 is padded to 0987, but nothing is cut, so the last row grows to
    // 23 characters where an ordinary date has 20. The formatter does not check the calendar
    // either, as month 100 and hour 123 show. It ends with Z whatever the time stands for, because
    // the record carries no zone.
    const Row rows[] = {
        {"ordinary", MakeTime(2026, 12, 23, 10, 20, 30), "2026-12-23T10:20:30Z"},
        {"three-digit year padded", MakeTime(987, 3, 4, 5, 6, 7), "0987-03-04T05:06:07Z"},
        {"year 0", MakeTime(0, 1, 1), "0000-01-01T00:00:00Z"},
        {"five-digit year in full", MakeTime(10000, 1, 2, 3, 4, 5), "10000-01-02T03:04:05Z"},
        {"largest field values in full",
         MakeTime(65535, 100, 1, 123, 0, 0),
         "65535-100-01T123:00:00Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SYSTEMTIME time = row.time;
        EXPECT_EQ(CMetadataHelperBase::FormatSystemToMetaDate(time), row.expected);
    }
}

// ---- PDF dates to XMP dates and back -------------------------------------------------------

TEST(APdfDate, ConvertsToTheNearestXmpDateAndBackToTheSameDate) {
    struct Row {
        const char* name;
        std::string pdfDate;
        std::string metaDate; // empty: rejected
        std::string back;     // the PDF date of metaDate
    };
    // The way back need not give the same text, only the same date. XMP has no form with an hour
    // but no minutes, so D:2024030112 becomes 2024-03-01T12:00 and returns as D:202403011200.
    // Every zone spelling returns as +HH'mm', a zero offset returns as Z, and a missing zone stays
    // missing instead of being taken for UTC. The ISO form is accepted only without the D: prefix
    // and only when it needs no repair.
    const Row rows[] = {
        // ---- every precision, from the year down
        {"year", "D:2024", "2024", "D:2024"},
        {"month", "D:202403", "2024-03", "D:202403"},
        {"day", "D:20240301", "2024-03-01", "D:20240301"},
        {"hour alone gets minutes", "D:2024030112", "2024-03-01T12:00", "D:202403011200"},
        {"minutes", "D:202403011230", "2024-03-01T12:30", "D:202403011230"},
        {"seconds", "D:20240301123045", "2024-03-01T12:30:45", "D:20240301123045"},
        {"without prefix", "20240301123045", "2024-03-01T12:30:45", "D:20240301123045"},
        // ---- every zone form, kept with its offset
        {"Z", "D:20240301123045Z", "2024-03-01T12:30:45Z", "D:20240301123045Z"},
        {"+HH'mm'",
         "D:20240301123045+05'30'",
         "2024-03-01T12:30:45+05:30",
         "D:20240301123045+05'30'"},
        {"+HH'mm (PDF 2.0)",
         "D:20240301123045-08'00",
         "2024-03-01T12:30:45-08:00",
         "D:20240301123045-08'00'"},
        {"+HH", "D:20240301123045+01", "2024-03-01T12:30:45+01:00", "D:20240301123045+01'00'"},
        {"+HH'", "D:20240301123045+01'", "2024-03-01T12:30:45+01:00", "D:20240301123045+01'00'"},
        {"non-standard +HHmm",
         "D:20240301123045+0530",
         "2024-03-01T12:30:45+05:30",
         "D:20240301123045+05'30'"},
        {"+00'00' is written Z",
         "D:20240301123045+00'00'",
         "2024-03-01T12:30:45Z",
         "D:20240301123045Z"},
        {"zone after the minutes",
         "D:202403011200+01'00'",
         "2024-03-01T12:00+01:00",
         "D:202403011200+01'00'"},
        {"zone after the hour", "D:2024030112Z", "2024-03-01T12:00Z", "D:202403011200Z"},
        {"no zone stays without one",
         "D:20110506070809",
         "2011-05-06T07:08:09",
         "D:20110506070809"},
        // ---- the ISO 8601 form some producers write in /Info, read whole
        {"ISO minutes", "2011-05-06T07:08", "2011-05-06T07:08", "D:201105060708"},
        {"ISO with zone",
         "2011-05-06T07:08:09+02:00",
         "2011-05-06T07:08:09+02:00",
         "D:20110506070809+02'00'"},
        {"Z with the old 00'00' after it",
         "D:20240301123045Z00'00'",
         "2024-03-01T12:30:45Z",
         "D:20240301123045Z"},
        {"trailing blanks", "D:20240301 ", "2024-03-01", "D:20240301"},
        // ---- rejected
        {"empty", "", "", ""},
        {"prefix only", "D:", "", ""},
        {"three digits of year", "D:202", "", ""},
        {"30 February", "D:20110230120000", "", ""},
        {"29 February 1900", "D:19000229120000", "", ""},
        {"hour 24", "D:20110506240000", "", ""},
        {"month 13", "D:201113", "", ""},
        {"29 February 2000", "D:20000229", "2000-02-29", "D:20000229"},
        // ---- the whole text must be the date
        {"an unreadable zone", "D:20110506070809+2", "", ""},
        {"zone hour 24", "D:20110506070809+24'00'", "", ""},
        {"ISO form after the prefix", "D:2011-05-06 garbage", "", ""},
        {"text after the date", "D:20110506070809Z garbage", "", ""},
        {"ISO form that needs a repair", "2011-05-06T07", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PdfDateToMetaDate(row.pdfDate), row.metaDate);
        SYSTEMTIME time;
        // Parser and converter must accept the same texts, so an empty XMP date in the row also
        // means that parsing fails.
        EXPECT_EQ(ParsePdfDate(row.pdfDate, &time), !row.metaDate.empty());
        if (!row.metaDate.empty()) {
            // Starts as false, so the true expected below has to come from the call.
            bool exact = false;
            EXPECT_EQ(MetaDateToPdfDate(row.metaDate, &exact), row.back);
            EXPECT_TRUE(exact);
            // Holds even where the precision changed, since missing parts count as their defaults:
            // hour 12 alone equals 12:00.
            EXPECT_TRUE(PdfDatesAgree(row.pdfDate, row.back));
        }
    }
}

// In UTC this moment is 04:30 on 1 January 2012, so applying the offset would change the year, the
// day and the hour checked here.
TEST(APdfDate, ReadsTheClockReadingAsWrittenWithoutApplyingTheOffset) {
    SYSTEMTIME time;
    ASSERT_TRUE(ParsePdfDate("D:20111231233000-05'00'", &time));
    EXPECT_EQ(time.wYear, 2011);
    EXPECT_EQ(time.wDay, 31);
    EXPECT_EQ(time.wHour, 23);
    // The record still holds 31 December, 23:30 from the call above. The checks below therefore
    // prove that the parser writes the defaults for missing parts and does not leave old values
    // standing.
    ASSERT_TRUE(ParsePdfDate("D:2024", &time));
    EXPECT_EQ(time.wMonth, 1);
    EXPECT_EQ(time.wDay, 1);
    EXPECT_EQ(time.wHour, 0);
}

// ---- agreement -------------------------------------------------------------------------------

TEST(TwoDates, AgreeWhenTheyAreTheSameInstantOrTheSameClockReadingWithoutZones) {
    struct Row {
        const char* name;
        std::string a;
        std::string b;
        bool agree;
    };
    // With zones on both sides the instants are compared: 12:00 at +01'00' is 11:00 UTC, and 23:30
    // on 31 December at -05'00' is 04:30 UTC on 1 January. With no zone on either side the clock
    // readings are compared. A zone on one side only never agrees, even with equal digits, and
    // neither does a text that cannot be read.
    const Row rows[] = {
        {"same text", "D:20240301120000Z", "D:20240301120000Z", true},
        {"Z and +00'00'", "D:20240301120000Z", "D:20240301120000+00'00'", true},
        {"same instant, other offsets", "D:20240301120000+01'00'", "D:20240301110000Z", true},
        {"same instant across midnight and the year",
         "D:20111231233000-05'00'",
         "D:20120101043000Z",
         true},
        {"same clock, other offsets", "D:20240301120000+01'00'", "D:20240301120000Z", false},
        {"same clock reading, neither has a zone", "D:20240301120000", "20240301120000", true},
        {"a zone against none", "D:20240301120000Z", "D:20240301120000", false},
        {"precision filled with its defaults", "D:2024", "D:20240101000000", true},
        {"one second apart", "D:20240301120000Z", "D:20240301120001Z", false},
        {"one that does not read", "D:20240301120000Z", "yesterday", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PdfDatesAgree(row.a, row.b), row.agree);
        // Agreement must not depend on the order of the arguments.
        EXPECT_EQ(PdfDatesAgree(row.b, row.a), row.agree);
    }
}

// ---- XMP dates to PDF dates ------------------------------------------------------------------

TEST(AMetaDateToPdfDate, KeepsComponentsAndOffsetAndSaysWhetherTheInputWasExact) {
    struct Row {
        const char* name;
        std::string metaDate;
        std::string pdfDate;
        // False when the result is empty, and also when a date came out but part of the input was
        // cut, clamped or filled in.
        bool exact;
    };
    // Unlike the PDF direction, this one tolerates flaws: a fraction or text after Z is dropped,
    // and an offset of +25:70 is clamped part by part to +23'59'. An hour alone stays an hour,
    // D:2011050607, with no minutes added. Unpadded components, a clock without a day and a sign
    // without an offset give an empty result. The row with high bytes splits its literal because a
    // hex escape would otherwise swallow the digits 2011 that follow it.
    const Row rows[] = {
        {"full UTC date", "2011-05-06T07:08:09Z", "D:20110506070809Z", true},
        {"blanks around", "   2011-05-06T07:08:09Z\t", "D:20110506070809Z", true},
        {"high bytes around",
         "\xC2\xA0"
         "2011-05-06T07:08:09Z\xC2\xA0",
         "D:20110506070809Z",
         true},
        {"positive offset", "2011-05-06T07:08:09+02:00", "D:20110506070809+02'00'", true},
        {"+00:00", "2011-05-06T07:08:09+00:00", "D:20110506070809Z", true},
        {"year", "2024", "D:2024", true},
        {"year and month", "2024-03", "D:202403", true},
        {"bare date", "2011-05-06", "D:20110506", true},
        {"no seconds", "2011-05-06T07:08", "D:201105060708", true},
        {"no zone", "2011-05-06T07:08:09", "D:20110506070809", true},
        {"fraction cut", "2011-05-06T07:08:09.250-05:30", "D:20110506070809-05'30'", false},
        {"T without time part", "2011-05-06T", "D:20110506", false},
        {"hour only", "2011-05-06T07", "D:2011050607", false},
        {"offset hour only", "2011-05-06T07:08:09+05", "D:20110506070809+05'00'", false},
        {"offset clamped", "2011-05-06T07:08:09+25:70", "D:20110506070809+23'59'", false},
        {"text after Z", "2011-05-06T07:08:09Z01", "D:20110506070809Z", false},
        {"components not padded", "2011-5-6T07:08:09Z", "", false},
        {"time without a day", "2011-05T07:08:09Z", "", false},
        {"impossible date", "2011-02-30", "", false},
        {"sign without offset", "2011-05-06T07:08:09-", "", false},
        {"zone without clock", "2011-05-06TZ", "", false},
        {"empty", "", "", false},
        {"only blanks", "          \t", "", false},
        {"time without date part", "T07:08:09Z", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as the opposite of what the row expects, so the call has to write the flag in
        // both cases.
        bool exact = !row.exact;
        EXPECT_EQ(MetaDateToPdfDate(row.metaDate, &exact), row.pdfDate);
        EXPECT_EQ(exact, row.exact);
        // The flag is optional, and leaving it out must not change the date.
        EXPECT_EQ(MetaDateToPdfDate(row.metaDate, nullptr), row.pdfDate);
    }
}

// ---- CheckMetaDate ---------------------------------------------------------------------------

TEST(ACheckMetaDate, KeepsValidDatesAndRewritesRepairableOnesKeepingTheirOffset) {
    struct Row {
        const char* name;
        wxString input;
        // 1 only when the value was already valid. A repaired value still returns 0, so the flag
        // alone tells a repair from a value that was given up.
        int result;
        wxString value; // after the call
        bool fixed;
    };
    // A repair changes just the flawed part and never converts to UTC: T07+02:00 becomes
    // T07:00+02:00, and +25:00 becomes +23:00. What cannot be repaired stays as it was, so the
    // caller still has the original text. Digits outside ASCII do not count as digits.
    const Row rows[] = {
        {"offset kept", "2011-05-06T07:08:09+02:00", 1, "2011-05-06T07:08:09+02:00", false},
        {"UTC", "2011-05-06T07:08:09Z", 1, "2011-05-06T07:08:09Z", false},
        {"fraction", "2011-05-06T07:08:09.250+02:00", 1, "2011-05-06T07:08:09.250+02:00", false},
        {"bare date", "2011-05-06", 1, "2011-05-06", false},
        {"year", "2024", 1, "2024", false},
        {"year and month", "2024-03", 1, "2024-03", false},
        {"no zone", "2011-05-06T07:08", 1, "2011-05-06T07:08", false},
        {"hour alone gets minutes", "2011-05-06T07+02:00", 0, "2011-05-06T07:00+02:00", true},
        {"offset minutes supplied", "2011-05-06T07:08:09-05", 0, "2011-05-06T07:08:09-05:00", true},
        {"offset clamped", "2011-05-06T07:08:09+25:00", 0, "2011-05-06T07:08:09+23:00", true},
        {"impossible date left alone", "2011-02-30", 0, "2011-02-30", false},
        {"unreadable left alone", "yesterday", 0, "yesterday", false},
        {"non-ASCII digits left alone",
         wxString::FromUTF8("\xD9\xA2\xD9\xA0\xD9\xA1\xD9\xA1-05-06"),
         0,
         wxString::FromUTF8("\xD9\xA2\xD9\xA0\xD9\xA1\xD9\xA1-05-06"),
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        wxString value = row.input;
        bool fixed = false;
        EXPECT_EQ(CheckMetaDate(value, &fixed), row.result);
        EXPECT_EQ(value.utf8_string(), row.value.utf8_string());
        EXPECT_EQ(fixed, row.fixed);
    }
}

// The call only ever raises the flag, so one flag can collect repairs over several dates, and the
// caller has to set it to false beforehand. Both the valid date and the unrepairable one must
// leave it alone.
TEST(ACheckMetaDate, NeverClearsAFixedFlagAlreadySet) {
    wxString value = "2011-05-06T07:08:09Z";
    bool fixed = true;
    EXPECT_EQ(CheckMetaDate(value, &fixed), 1);
    EXPECT_TRUE(fixed);
    value = "2011-02-30";
    EXPECT_EQ(CheckMetaDate(value, &fixed), 0);
    EXPECT_TRUE(fixed);
}

// The repair does not depend on the flag: with a null pointer the value is still rewritten.
TEST(ACheckMetaDate, RewritesWithoutAFlagToSet) {
    wxString value = "2011-05-06T07";
    EXPECT_EQ(CheckMetaDate(value, nullptr), 0);
    EXPECT_EQ(value, "2011-05-06T07:00");
}

// ---- IsValidRfc822Date -----------------------------------------------------------------------

TEST(ARfc822Fallback, StoresOnlyTheYearAndChecksTheWholeRecord) {
    struct Row {
        const char* name;
        wxString text;
        // What the record holds before the call matters, because its month, day and clock are
        // kept.
        SYSTEMTIME before;
        bool result;
        SYSTEMTIME after;
    };
    // Const without an initialiser compiles only because the type gives its fields starting
    // values. Month and day 0 make the record fail the calendar check.
    const SYSTEMTIME zeroed;
    // The result judges the combined record, not the text. 18 Aug 2013 put over 29 February 2012
    // leaves 29 February 2013, which does not exist, so the call returns false although the text
    // is a good date. The year is written even then, so a false result does not mean an untouched
    // record; that holds only for a text that cannot be read.
    const Row rows[] = {
        {"record left calendar-valid",
         "Sat, 18 Aug 2012 12:00:00 +0000",
         MakeTime(1, 3, 4, 5, 6, 7),
         true,
         MakeTime(2012, 3, 4, 5, 6, 7)},
        {"zeroed record", "Sat, 18 Aug 2012 12:00:00 +0000", zeroed, false, MakeTime(2012, 0, 0)},
        {"leap day kept valid by the new year",
         "18 Aug 2012 12:00:00 GMT",
         MakeTime(2011, 2, 29),
         true,
         MakeTime(2012, 2, 29)},
        {"leap day made invalid by the new year",
         "18 Aug 2013 12:00:00 GMT",
         MakeTime(2012, 2, 29),
         false,
         MakeTime(2013, 2, 29)},
        {"not a date", "yesterday", MakeTime(1999, 1, 2), false, MakeTime(1999, 1, 2)},
        {"empty", "", MakeTime(1999, 1, 2), false, MakeTime(1999, 1, 2)},
        {"a PDF date", "D:20120818120000Z", MakeTime(1999, 1, 2), false, MakeTime(1999, 1, 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SYSTEMTIME time = row.before;
        EXPECT_EQ(IsValidRfc822Date(row.text, &time), row.result);
        SYSTEMTIME after = row.after;
        // Comparing the formatted texts covers all six fields from year to second at once. It
        // works for impossible records too, since the formatter prints 2012-00-00 without
        // complaint.
        EXPECT_EQ(CMetadataHelperBase::FormatSystemToMetaDate(time),
                  CMetadataHelperBase::FormatSystemToMetaDate(after));
    }
}

// ---- MakeUuidIdentifier ----------------------------------------------------------------------

TEST(AUuidIdentifier, PrefixesEachFreshUniqueString) {
    // The unique strings come from this fake, which numbers them from 1, so it has to exist before
    // the first call. The second number shows that each call fetches a new string.
    FakePlatform platform;
    EXPECT_EQ(MakeUuidIdentifier(), "uuid:fake-uuid-1");
    EXPECT_EQ(MakeUuidIdentifier(), "uuid:fake-uuid-2");
}
