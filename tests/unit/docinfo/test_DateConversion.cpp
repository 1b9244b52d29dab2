#include "docinfo/DateConversion.h"

#include "fakes/FakePlatform.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pdfxmp;

namespace {

SYSTEMTIME MakeTime(unsigned year,
                    unsigned month,
                    unsigned day,
                    unsigned hour = 0,
                    unsigned minute = 0,
                    unsigned second = 0) {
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

// ---- ParsePdfDate and PdfDateToMetaDate ------------------------------------------------------

TEST(APdfDateReader, ConvertsReadableDatesAndRejectsTheRest) {
    struct Row {
        const char* name;
        std::string pdfDate;
        std::string metaDate; // empty: rejected
    };
    const Row rows[] = {
        {"with prefix and zone", "D:20110506070809+02'00'", "2011-05-06T05:08:09Z"},
        {"without prefix", "20110506070809", "2011-05-06T07:08:09Z"},
        {"prefix and twelve digits", "D:201105060708", "2011-05-06T07:08:00Z"},
        {"one seconds digit", "D:2011050607080", "2011-05-06T07:08:00Z"},
        {"zone Z", "D:20110506070809Z", "2011-05-06T07:08:09Z"},
        {"date only is too short", "D:20110506", ""},
        {"thirteen characters", "D:20110506070", ""},
        {"twelve digits without prefix", "201105060708", ""},
        {"empty", "", ""},
        {"30 February", "D:20110230120000", ""},
        {"29 February 1900", "D:19000229120000", ""},
        {"29 February 2000", "D:20000229120000", "2000-02-29T12:00:00Z"},
        {"hour 24", "D:20110506240000", ""},
        {"31 April", "D:20110431000000", ""},
        {"31 May", "D:20110531000000", "2011-05-31T00:00:00Z"},
        {"fields read like atoi, blanks before digits", "D:2011 5 6 7 8 9", "2011-05-06T07:08:09Z"},
        {"field stops at a non-digit", "D:20110x06070809", ""},
        {"negative month", "D:2011-1060708091", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PdfDateToMetaDate(row.pdfDate), row.metaDate);
        SYSTEMTIME time;
        EXPECT_EQ(ParsePdfDate(row.pdfDate, &time), !row.metaDate.empty());
    }
}

TEST(APdfDateReader, TurnsADateWithAnOffsetIntoTheSameInstantInUtc) {
    struct Row {
        const char* name;
        std::string pdfDate;
        std::string metaDate;
    };
    const Row rows[] = {
        {"minutes of the offset", "D:20110506070809+05'30'", "2011-05-06T01:38:09Z"},
        {"negative offset", "D:20110506070809-05'30'", "2011-05-06T12:38:09Z"},
        {"negative offset carries into the next year",
         "D:20111231233000-05'00'",
         "2012-01-01T04:30:00Z"},
        {"positive offset carries into the previous year",
         "D:20120101003000+01'00'",
         "2011-12-31T23:30:00Z"},
        {"back onto a leap day", "D:20120301010000+02'00'", "2012-02-29T23:00:00Z"},
        {"back onto 28 February of a common year",
         "D:20110301010000+02'00'",
         "2011-02-28T23:00:00Z"},
        {"forward past a leap day", "D:20120229230000-02'00'", "2012-03-01T01:00:00Z"},
        {"forward onto a leap day", "D:20120228230000-02'00'", "2012-02-29T01:00:00Z"},
        {"back across a 30-day month", "D:20110501000000+00'01'", "2011-04-30T23:59:00Z"},
        {"offset of zero", "D:20110506070809-00'00'", "2011-05-06T07:08:09Z"},
        {"largest offset", "D:20110506070809+23'59'", "2011-05-05T07:09:09Z"},
        {"without apostrophes", "D:20110506070809+0530", "2011-05-06T01:38:09Z"},
        {"hours only", "D:20110506070809+02", "2011-05-06T05:08:09Z"},
        {"no closing apostrophe", "D:20110506070809-08'00", "2011-05-06T15:08:09Z"},
        {"without prefix", "20110506070809+02'00'", "2011-05-06T05:08:09Z"},
        {"text after a readable zone ignored", "D:20110506070809+02'00'x", "2011-05-06T05:08:09Z"},
        // A zone that does not read, or an offset of a day or more, leaves the clock reading.
        {"one hour digit", "D:20110506070809+2'00'", "2011-05-06T07:08:09Z"},
        {"one minute digit", "D:20110506070809+02'5'", "2011-05-06T07:08:09Z"},
        {"letters after the sign", "D:20110506070809+ab", "2011-05-06T07:08:09Z"},
        {"sign alone", "D:20110506070809-", "2011-05-06T07:08:09Z"},
        {"hour 24", "D:20110506070809+24'00'", "2011-05-06T07:08:09Z"},
        {"minute 60", "D:20110506070809+02'60'", "2011-05-06T07:08:09Z"},
        // Seconds left out: the zone follows the minutes, and the seconds read as 0.
        {"zone right after the minutes", "D:201105060708+02'00'", "2011-05-06T05:08:00Z"},
        {"Z right after the minutes", "D:201105060708Z", "2011-05-06T07:08:00Z"},
        // A year of four digits has no form beyond 0..9999: the clock reading is kept.
        {"past year 9999", "D:99991231233000-01'00'", "9999-12-31T23:30:00Z"},
        {"before year 0", "D:00000101003000+01'00'", "0000-01-01T00:30:00Z"},
        {"within year 9999", "D:99991231223000-01'00'", "9999-12-31T23:30:00Z"},
        {"within year 0", "D:00000101013000+01'00'", "0000-01-01T00:30:00Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PdfDateToMetaDate(row.pdfDate), row.metaDate);
    }
}

TEST(APdfDateReader, KeepsAWrappedNegativeYearUnshifted) {
    SYSTEMTIME time;
    // Year «-001» wraps to 65535; one step forward would wrap it again, to year 0.
    EXPECT_TRUE(ParsePdfDate("D:-0011231233000-01'00'", &time));
    EXPECT_EQ(time.wYear, 65535);
    EXPECT_EQ(time.wMonth, 12);
    EXPECT_EQ(time.wDay, 31);
    EXPECT_EQ(time.wHour, 23);
    EXPECT_EQ(time.wMinute, 30);
}

TEST(APdfDateReader, StoresTheFieldsUnshiftedWhenTheCalendarCheckFails) {
    SYSTEMTIME time;
    EXPECT_FALSE(ParsePdfDate("D:20110230120000+02'00'", &time));
    EXPECT_EQ(CMetadataHelperBase::FormatSystemToMetaDate(time), "2011-02-30T12:00:00Z");
}

TEST(APdfDateReader, StoresTheFieldsEvenWhenTheCalendarCheckFails) {
    SYSTEMTIME time = MakeTime(1, 1, 1);
    time.wDayOfWeek = 3;
    time.wMilliseconds = 4;
    EXPECT_FALSE(ParsePdfDate("D:20110230125960", &time));
    EXPECT_EQ(time.wYear, 2011);
    EXPECT_EQ(time.wMonth, 2);
    EXPECT_EQ(time.wDay, 30);
    EXPECT_EQ(time.wHour, 12);
    EXPECT_EQ(time.wMinute, 59);
    EXPECT_EQ(time.wSecond, 60);
    EXPECT_EQ(time.wDayOfWeek, 0);
    EXPECT_EQ(time.wMilliseconds, 0);
}

TEST(APdfDateReader, LeavesTheRecordAloneWhenTheTextIsTooShort) {
    SYSTEMTIME time = MakeTime(1999, 9, 9, 9, 9, 9);
    EXPECT_FALSE(ParsePdfDate("D:2011050607", &time));
    EXPECT_EQ(CMetadataHelperBase::FormatSystemToMetaDate(time), "1999-09-09T09:09:09Z");
}

// ---- MetaDateToPdfDate -----------------------------------------------------------------------

TEST(AMetaDateToPdfDate, ConvertsAndSaysWhetherTheInputWasExact) {
    struct Row {
        const char* name;
        std::string metaDate;
        std::string pdfDate;
        bool exact;
    };
    const Row rows[] = {
        {"full UTC date", "2011-05-06T07:08:09Z", "D:20110506070809Z", true},
        {"blanks around", "   2011-05-06T07:08:09Z\t", "D:20110506070809Z", true},
        {"high bytes around",
         "\xC2\xA0"
         "2011-05-06T07:08:09Z\xC2\xA0",
         "D:20110506070809Z",
         true},
        {"positive offset", "2011-05-06T07:08:09+02:00", "D:20110506070809+02'00'", true},
        {"fraction cut", "2011-05-06T07:08:09.250-05:30", "D:20110506070809-05'30'", false},
        {"bare date is midnight", "2011-05-06", "D:20110506000000Z", true},
        {"T without time part", "2011-05-06T", "D:20110506000000Z", false},
        {"no seconds", "2011-05-06T07:08", "D:20110506070800Z", true},
        {"hour only", "2011-05-06T07", "D:20110506070000Z", true},
        {"no zone", "2011-05-06T07:08:09", "D:20110506070809Z", true},
        {"offset hour only", "2011-05-06T07:08:09+05", "D:20110506070809+05'00'", true},
        {"offset clamped", "2011-05-06T07:08:09+25:70", "D:20110506070809+23'59'", false},
        {"huge offset hour clamped",
         "2011-05-06T07:08:09+99999999999999:00",
         "D:20110506070809+23'00'",
         false},
        {"offset not padded", "2011-05-06T07:08:09+5:3", "D:20110506070809+5'3'", true},
        {"sign without offset", "2011-05-06T07:08:09-", "D:20110506070809Z", true},
        {"text after Z", "2011-05-06T07:08:09Z01", "D:20110506070809Z", false},
        {"no day", "2011-05T07:08:09Z", "D:20110501070809Z", false},
        {"year only", "2011T07:08:09Z", "D:20110101070809Z", false},
        {"components not padded", "2011-5-6T07:08:09Z", "D:201156070809Z", true},
        {"long hour cut", "2011-05-06T123:08:09Z", "D:20110506120809Z", false},
        {"year only, too short", "2011", "", false},
        {"year and month, too short", "2011-05", "", false},
        {"empty", "", "", false},
        {"only blanks", "          \t", "", false},
        // A time part made only of a zone designator holds no clock: the clock counts as
        // midnight and the date is not exact.
        {"zone designator Z only", "2011-05-06TZ", "D:20110506000000Z", false},
        {"sign only", "2011-05-06T+", "D:20110506000000Z", false},
        {"offset without clock", "2011-05-06T-05:00", "D:20110506000000-05'00'", false},
        {"Z then text without clock", "2011-05-06TZ01", "D:20110506000000Z", false},
        {"time without date part", "T07:08:09Z", "D:07:08:09Z0101000000Z", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool exact = !row.exact;
        EXPECT_EQ(MetaDateToPdfDate(row.metaDate, &exact), row.pdfDate);
        EXPECT_EQ(exact, row.exact);
        EXPECT_EQ(MetaDateToPdfDate(row.metaDate, nullptr), row.pdfDate);
    }
}

TEST(AMetaDateToPdfDate, GivesADateThePdfReaderRejectsForUnpaddedComponents) {
    bool exact = false;
    const std::string pdfDate = MetaDateToPdfDate("2011-5-6T07:08:09Z", &exact);
    SYSTEMTIME time;
    EXPECT_FALSE(ParsePdfDate(pdfDate, &time));
    EXPECT_EQ(time.wMonth, 56);
}

// ---- CheckMetaDate ---------------------------------------------------------------------------

TEST(ACheckMetaDate, KeepsExactDatesAndRewritesInexactOnes) {
    struct Row {
        const char* name;
        wxString input;
        int result;
        wxString value; // after the call
        bool fixed;
    };
    const Row rows[] = {
        {"exact with offset kept",
         "2011-05-06T07:08:09+02:00",
         1,
         "2011-05-06T07:08:09+02:00",
         false},
        {"exact UTC", "2011-05-06T07:08:09Z", 1, "2011-05-06T07:08:09Z", false},
        {"bare date", "2011-05-06", 1, "2011-05-06", false},
        {"fraction dropped, offset turned into UTC",
         "2011-05-06T07:08:09.250+02:00",
         0,
         "2011-05-06T05:08:09Z",
         true},
        {"negative offset carried into the next day",
         "2011-05-06T23:08:09.5-05:30",
         0,
         "2011-05-07T04:38:09Z",
         true},
        {"missing day supplied", "2011-05T07:08Z", 0, "2011-05-01T07:08:00Z", true},
        // The offset is clamped to 23 hours before the instant is taken.
        {"clamped offset applied", "2011-05-06T07:08:09+25:00", 0, "2011-05-05T08:08:09Z", true},
        {"impossible date left alone", "2011-02-30", 0, "2011-02-30", false},
        {"unreadable left alone", "yesterday", 0, "yesterday", false},
        {"too short left alone", "2011", 0, "2011", false},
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

TEST(ACheckMetaDate, NeverClearsAFixedFlagAlreadySet) {
    wxString value = "2011-05-06T07:08:09Z";
    bool fixed = true;
    EXPECT_EQ(CheckMetaDate(value, &fixed), 1);
    EXPECT_TRUE(fixed);
    value = "2011-02-30";
    EXPECT_EQ(CheckMetaDate(value, &fixed), 0);
    EXPECT_TRUE(fixed);
}

TEST(ACheckMetaDate, RewritesWithoutAFlagToSet) {
    wxString value = "2011-05-06T07";
    EXPECT_EQ(CheckMetaDate(value, nullptr), 1);
    value = "2011-05T07";
    EXPECT_EQ(CheckMetaDate(value, nullptr), 0);
    EXPECT_EQ(value, "2011-05-01T07:00:00Z");
}

// ---- IsValidRfc822Date -----------------------------------------------------------------------

TEST(ARfc822Fallback, StoresOnlyTheYearAndChecksTheWholeRecord) {
    struct Row {
        const char* name;
        wxString text;
        SYSTEMTIME before;
        bool result;
        SYSTEMTIME after;
    };
    const SYSTEMTIME zeroed;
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
        EXPECT_EQ(CMetadataHelperBase::FormatSystemToMetaDate(time),
                  CMetadataHelperBase::FormatSystemToMetaDate(after));
    }
}

// ---- MakeUuidIdentifier ----------------------------------------------------------------------

TEST(AUuidIdentifier, PrefixesEachFreshUniqueString) {
    FakePlatform platform;
    EXPECT_EQ(MakeUuidIdentifier(), "uuid:fake-uuid-1");
    EXPECT_EQ(MakeUuidIdentifier(), "uuid:fake-uuid-2");
}
