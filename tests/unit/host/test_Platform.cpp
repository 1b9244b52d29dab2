// The platform layer: the support-resources directory, path joining, file tests, the clock
// and unique strings, and the hooks that tests replace them with.
#include "host/Platform.h"

#include "fakes/FakePlatform.h"

#include <pdfxmp/Identifiers.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Sets PDFXMP_RESOURCES for one test and puts back whatever the environment held before.
class AResourcesDirectory : public ::testing::Test {
protected:
    // The old value is copied into a string, since a later setenv or unsetenv may invalidate the
    // pointer getenv gave.
    void SetUp() override {
        const char* old = std::getenv("PDFXMP_RESOURCES");
        m_hadValue = old != nullptr;
        m_oldValue = old != nullptr ? old : "";
    }
    void TearDown() override {
        if (m_hadValue) {
            setenv("PDFXMP_RESOURCES", m_oldValue.c_str(), 1);
        } else {
            unsetenv("PDFXMP_RESOURCES");
        }
    }

    // The buffer is filled with '#' instead of zeros, so an empty result shows that the call wrote
    // the terminating zero itself. The pointer returned is turned into a string before the buffer
    // goes away.
    static std::wstring Query(std::size_t capacity = kPathCapacity) {
        std::vector<wchar_t> buffer(capacity, L'#');
        osal_Directory_GetSupportResourcesDirectory(buffer.data(), capacity);
        return buffer.data();
    }

private:
    // Kept apart from the value because a variable set to "" and one not set at all must each be
    // put back as they were.
    bool m_hadValue = false;
    std::string m_oldValue;
};

// Turns each char into one wide character, which is right for ASCII alone. Paths with accents are
// therefore spelled out as wide literals in the tests.
std::wstring Widen(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// A fresh directory under the system's temporary directory, removed with its files.
class TempDir {
public:
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array. On
    // failure the path stays empty, which a test must check before it adds files.
    TempDir() {
        char pattern[] = "/tmp/pdfxmp-platform-XXXXXX";
        m_path = mkdtemp(pattern) != nullptr ? pattern : "";
    }
    // rmdir takes just an empty directory, so the files go first. A file made there by other means
    // than AddFile would keep the directory in place.
    ~TempDir() {
        for (const auto& file : m_files) {
            std::remove(file.c_str());
        }
        rmdir(m_path.c_str());
    }
    // Makes an empty file and returns its path even when it could not be opened; the caller's own
    // check for the file's existence then fails.
    std::string AddFile(const std::string& name) {
        std::string path = m_path + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (f != nullptr) {
            std::fclose(f);
        }
        m_files.push_back(path);
        return path;
    }
    const std::string& path() const {
        return m_path;
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

} // namespace

TEST_F(AResourcesDirectory, ComesFromTheEnvironmentVariableFirst) {
    setenv("PDFXMP_RESOURCES", "/opt/custom/resources", 1);
    EXPECT_EQ(Query(), L"/opt/custom/resources");
}

// An empty variable counts as no variable. Which built-in location answers depends on the machine,
// so the test accepts either an installed data directory or the resources of the source tree.
TEST_F(AResourcesDirectory, FallsBackToTheBuiltInLocationsWhenTheVariableIsUnsetOrEmpty) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "unset");
        if (empty) {
            setenv("PDFXMP_RESOURCES", "", 1);
        } else {
            unsetenv("PDFXMP_RESOURCES");
        }
        std::wstring dir = Query();
        // The installed data directory wins only where the library is installed.
        const std::wstring installSuffix = L"/share/pdfxmp";
        // The size test comes first because compare throws when its position lies past the end,
        // and the subtraction would wrap for a short path. For "/usr/share/pdfxmp", 17 characters
        // less the suffix's 13 gives position 4.
        bool installed =
            dir.size() > installSuffix.size() &&
            dir.compare(dir.size() - installSuffix.size(), std::wstring::npos, installSuffix) == 0;
        EXPECT_TRUE(installed || dir == Widen(PDFXMP_SOURCE_RESOURCES)) << dir.size();
    }
}

// The bytes C3 A9 must become U+00E9 and E6 96 87 must become U+6587. The test sets no locale, so
// a conversion that leans on the C library's current locale would not pass.
TEST_F(AResourcesDirectory, ConvertsUtf8WithoutDependingOnTheLocale) {
    setenv("PDFXMP_RESOURCES", "/data/R\xC3\xA9sum\xC3\xA9/\xE6\x96\x87", 1);
    EXPECT_EQ(Query(), L"/data/R\u00E9sum\u00E9/\u6587");
}

// The answer is the whole path or nothing: a truncated path could name some other directory.
// "/opt/res" has 8 characters and needs 9 with its zero, so a capacity of 8 gives "". In the last
// row C3 announces a second byte, which "(" cannot be.
TEST_F(AResourcesDirectory, IsLeftEmptyRatherThanCutOrMisread) {
    struct Row {
        const char* name;
        std::string value;
        std::size_t capacity;
        std::wstring expected;
    };
    // One below the capacity, which leaves room for exactly the terminating zero.
    const std::string fits(kPathCapacity - 1, 'a');
    const Row rows[] = {
        {"longest that fits", fits, kPathCapacity, Widen(fits)},
        {"one character too long", fits + "a", kPathCapacity, L""},
        {"small buffer", "/opt/res", 8, L""},
        {"ill-formed UTF-8", "/data/\xC3(", kPathCapacity, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        setenv("PDFXMP_RESOURCES", row.value.c_str(), 1);
        EXPECT_EQ(Query(row.capacity), row.expected);
    }
}

// Slashes on both sides of the joint collapse into one, as in "/a/b//" with "/metadata.xml". An
// empty directory or an empty name adds no slash, so a relative name stays relative and a
// directory gets no trailing one.
TEST(APathCombine, JoinsWithExactlyOneSlash) {
    struct Row {
        const wchar_t* directory;
        const wchar_t* name;
        std::wstring expected;
    };
    const Row rows[] = {
        {L"/a/b", L"metadata.xml", L"/a/b/metadata.xml"},
        {L"/a/b/", L"metadata.xml", L"/a/b/metadata.xml"},
        {L"/a/b//", L"/metadata.xml", L"/a/b/metadata.xml"},
        {L"/", L"metadata.xml", L"/metadata.xml"},
        {L"", L"metadata.xml", L"metadata.xml"},
        {L"/a/b", L"", L"/a/b"},
        {L"/a/\u00E9", L"PDFA_XMP_1.xml", L"/a/\u00E9/PDFA_XMP_1.xml"},
    };
    for (const auto& row : rows) {
        // Narrowed for the trace label alone; the comparison below uses the wide string.
        SCOPED_TRACE(std::string(row.expected.begin(), row.expected.end()));
        wchar_t out[kPathCapacity] = {};
        EXPECT_NE(osal_Path_Combine(row.directory, row.name, kPathCapacity, out), 0);
        EXPECT_EQ(std::wstring(out), row.expected);
    }
}

// Directory and output are the same memory here, so the function must not lose the directory while
// it writes the result.
TEST(APathCombine, MayWriteIntoTheDirectoryBuffer) {
    wchar_t buffer[kPathCapacity] = L"/usr/share/pdfxmp";
    osal_Path_Combine(buffer, L"metadata.xml", kPathCapacity, buffer);
    EXPECT_EQ(std::wstring(buffer), L"/usr/share/pdfxmp/metadata.xml");
}

TEST(APathCombine, GivesAnEmptyPathWhenTheResultDoesNotFit) {
    // "/abc/" + "de" is 7 characters: it needs a capacity of 8 with the terminating zero.
    wchar_t out[8];
    EXPECT_NE(osal_Path_Combine(L"/abc", L"de", 8, out), 0);
    EXPECT_EQ(std::wstring(out), L"/abc/de");
    wchar_t buffer[7] = L"/abc";
    // Seven characters leave no place for the zero, so the call returns 0. It also empties the
    // output, which here was the directory argument too, so "/abc" is gone afterwards.
    EXPECT_EQ(osal_Path_Combine(buffer, L"de", 7, buffer), 0);
    EXPECT_EQ(std::wstring(buffer), L"");
}

TEST(AFileTest, IsTrueForRegularFilesOnly) {
    TempDir dir;
    // With an empty path AddFile would try to create its files in the root directory, so the test
    // stops here.
    ASSERT_FALSE(dir.path().empty());
    std::string plain = dir.AddFile("metadata.xml");
    // The literal is split because a hex escape takes as many hex digits as follow it: in one
    // piece, the "e" of "es" would be read as part of \xA9.
    std::string accented = dir.AddFile("m\xC3\xA9tadonn\xC3\xA9"
                                       "es.xml");

    EXPECT_NE(osal_File_Exists(Widen(plain).c_str()), 0);
    // The file was created under its UTF-8 bytes and is looked up by wide characters, so the
    // function has to turn them back into the same bytes.
    EXPECT_NE(osal_File_Exists((Widen(dir.path()) + L"/m\u00E9tadonn\u00E9es.xml").c_str()), 0);
    EXPECT_EQ(osal_File_Exists(Widen(dir.path()).c_str()), 0);
    EXPECT_EQ(osal_File_Exists((Widen(dir.path()) + L"/missing.xml").c_str()), 0);
    EXPECT_EQ(osal_File_Exists(L""), 0);
    EXPECT_EQ(osal_File_Exists(nullptr), 0);
}

namespace {

// True for the 8-4-4-4-12 lower-case hex form with version nibble 4 and variant bits 10.
bool IsVersion4Uuid(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        bool hex = (text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f');
        if (dash ? text[i] != '-' : !hex) {
            return false;
        }
    }
    // With 8-4-4-4-12 groups, character 14 opens the third group and holds the version, and
    // character 19 opens the fourth. Variant bits 10 leave the values 1000 to 1011 for that digit,
    // which are 8, 9, a and b.
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

} // namespace

TEST(AUniqueString, IsARandomVersion4UuidNewOnEveryCall) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string text = quill::platform::CreateUniqueStringA();
        ASSERT_TRUE(IsVersion4Uuid(text)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

// Sets or clears SOURCE_DATE_EPOCH for one scope and puts back what the environment held.
class SourceDateEpochScope {
public:
    // Null clears the variable, while "" sets it to an empty value; the tests need both. The old
    // value is copied before the change, which may invalidate the pointer.
    explicit SourceDateEpochScope(const char* value) {
        const char* old = std::getenv("SOURCE_DATE_EPOCH");
        m_had = old != nullptr;
        m_old = old != nullptr ? old : "";
        if (value != nullptr) {
            setenv("SOURCE_DATE_EPOCH", value, 1);
        } else {
            unsetenv("SOURCE_DATE_EPOCH");
        }
    }
    ~SourceDateEpochScope() {
        if (m_had) {
            setenv("SOURCE_DATE_EPOCH", m_old.c_str(), 1);
        } else {
            unsetenv("SOURCE_DATE_EPOCH");
        }
    }
    // A copy would restore the variable a second time, at the end of its own life.
    SourceDateEpochScope(const SourceDateEpochScope&) = delete;
    SourceDateEpochScope& operator=(const SourceDateEpochScope&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

// Valid means plain decimal digits up to the last second of the year 9999. Anything else is
// ignored as a whole, without an error, and the real clock is read: "12abc" does not count as 12.
TEST(AClock, TakesTheTimeOfSourceDateEpochWhenItIsAValidNumber) {
    struct Row {
        const char* value;
        int year; // 0: the real clock is read
        int month, day, hour, minute, second;
    };
    // For example, 1700000000 is 19675 whole days and 80000 seconds, and 80000 seconds are 22
    // hours, 13 minutes and 20 seconds.
    const Row rows[] = {
        {"0", 1970, 1, 1, 0, 0, 0},
        {"1700000000", 2023, 11, 14, 22, 13, 20},
        {"253402300799", 9999, 12, 31, 23, 59, 59},
        {"253402300800", 0, 0, 0, 0, 0, 0}, // past what an XMP date can write
        {"", 0, 0, 0, 0, 0, 0},
        {"-5", 0, 0, 0, 0, 0, 0},
        {"12abc", 0, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        SourceDateEpochScope scope(row.value);
        SYSTEMTIME now{};
        osal_GetSystemTime(&now);
        if (row.year == 0) {
            // The real time is not known in advance, so a lower bound must do. A refused value
            // that was taken as zero would give 1970 and fail here.
            EXPECT_GE(now.wYear, 2024);
            continue;
        }
        EXPECT_EQ(now.wYear, row.year);
        EXPECT_EQ(now.wMonth, row.month);
        EXPECT_EQ(now.wDay, row.day);
        EXPECT_EQ(now.wHour, row.hour);
        EXPECT_EQ(now.wMinute, row.minute);
        EXPECT_EQ(now.wSecond, row.second);
        EXPECT_EQ(now.wMilliseconds, 0);
    }
}

// The reading the command line's writer shares with the clock (its /ID and identifier seeding):
// a value the clock ignores makes no run reproducible.
TEST(AReproducibleEpoch, IsTakenOnlyAsTheClockTakesIt) {
    struct Row {
        const char* value; // null: unset
        int taken;
        long long seconds;
    };
    const Row rows[] = {
        {nullptr, 0, -7},
        {"", 0, -7},
        {"abc", 0, -7},
        {"-1", 0, -7},
        {"1700000000", 1, 1700000000},
        {"0", 1, 0},
        {"99999999999999999999", 0, -7}, // would overflow
        {"253402300800", 0, -7},         // past the year 9999
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value != nullptr ? row.value : "(unset)");
        SourceDateEpochScope scope(row.value);
        // A marker no row sets as its epoch: a refused value must leave the caller's variable
        // untouched, so -7 has to survive.
        long long seconds = -7;
        EXPECT_EQ(ReproducibleEpoch(&seconds), row.taken);
        EXPECT_EQ(seconds, row.seconds);
        // A caller that just wants to know whether an epoch is in force may pass null and gets the
        // same answer.
        EXPECT_EQ(ReproducibleEpoch(nullptr), row.taken);
    }
}

TEST(AClock, ReadsTheCurrentUtcTime) {
    // Without this, a SOURCE_DATE_EPOCH in the environment would be read in place of the clock.
    SourceDateEpochScope unset(nullptr);
    // The bounds come from the clock the reading uses: std::time may read a coarser clock that
    // lags it by a tick, so at the turn of a second the reading seemed to come after `after`.
    auto realtime = [] {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        return t.tv_sec;
    };
    std::time_t before = realtime();
    SYSTEMTIME now;
    osal_GetSystemTime(&now);
    std::time_t after = realtime();

    // Undoes the split into fields: tm counts years from 1900 and months from 0. timegm reads the
    // fields as UTC, so the machine's time zone has no part in the result.
    std::tm tm{};
    tm.tm_year = now.wYear - 1900;
    tm.tm_mon = now.wMonth - 1;
    tm.tm_mday = now.wDay;
    tm.tm_hour = now.wHour;
    tm.tm_min = now.wMinute;
    tm.tm_sec = now.wSecond;
    std::time_t reading = timegm(&tm);
    // Both bounds are inclusive because all three values are cut to whole seconds and are often
    // equal.
    EXPECT_GE(reading, before);
    EXPECT_LE(reading, after);
    EXPECT_EQ(now.wDayOfWeek, tm.tm_wday); // timegm normalised tm_wday from the date
    EXPECT_LT(now.wMilliseconds, 1000);
}

TEST(APlatformHook, ReplacesClockAndUniqueStringsUntilReset) {
    {
        // The hooks last as long as this object. The inner block ends its life, so the calls after
        // it must reach the real clock and the random strings again.
        FakePlatform fake;
        SYSTEMTIME now;
        osal_GetSystemTime(&now);
        EXPECT_EQ(now.wYear, 2026);
        EXPECT_EQ(now.wSecond, 30);
        EXPECT_EQ(quill::platform::CreateUniqueStringA(), "fake-uuid-1");
        EXPECT_EQ(quill::platform::CreateUniqueStringA(), "fake-uuid-2");
    }
    SYSTEMTIME now;
    osal_GetSystemTime(&now);
    EXPECT_GE(now.wYear, 2024);
    EXPECT_TRUE(IsVersion4Uuid(quill::platform::CreateUniqueStringA()));
}
