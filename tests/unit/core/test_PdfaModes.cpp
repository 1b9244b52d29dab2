// The table of PDF/A modes: what --mode accepts, which row a mode or a part leads to, and that
// every row is usable (a template that ships, a name of its own).
#include "core/PdfaModes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace pdfxmp;

namespace {

TEST(TheModeTable, NamesAModeInAnyCaseAndNothingElse) {
    struct Row {
        const char* given;
        const PdfaModeRow* expected;
    };
    const Row rows[] = {
        {"1b", &PdfaModeOf(PdfA1b)},
        {"2B", &PdfaModeOf(PdfA2b)},
        {"3U", &PdfaModeOf(PdfA3u)},
        {"1A", &PdfaModeOf(PdfA1a)},
        {"4", &PdfaModeOf(PdfA4)},
        {"4E", &PdfaModeOf(PdfA4e)},
        {"4f", &PdfaModeOf(PdfA4f)},
        {"4b", nullptr},
        {"", nullptr},
        {"2", nullptr},
        {"1bb", nullptr},
        {" 1b", nullptr},
        {"4x", nullptr},
        {"PDF/A-1B", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(PdfaModeByName(row.given), row.expected);
    }
}

TEST(TheModeTable, LeadsEachPartToItsFirstLevelAndAnUnknownModeToTheDefault) {
    EXPECT_EQ(PdfaPartRow(L'1')->mode, PdfA1b);
    EXPECT_EQ(PdfaPartRow(L'3')->mode, PdfA3b);
    // PDF/A-4's first level is its base level, without a letter.
    EXPECT_EQ(PdfaPartRow(L'4')->mode, PdfA4);
    EXPECT_EQ(PdfaPartRow(L'4')->conformance, kNoConformance);
    EXPECT_EQ(PdfaPartRow(L'9'), nullptr);
    EXPECT_EQ(PdfaPartRow(L' '), nullptr);
    // Any int32 is accepted as a mode; one outside the table validates as the default.
    EXPECT_EQ(PdfaModeOf(static_cast<eFileValidationMode>(-1)).mode, kDefaultPdfaMode);
    EXPECT_EQ(InfoStringLimitOfPart(L'1'), 65535u);
    EXPECT_EQ(InfoStringLimitOfPart(L'2'), 0u);
    EXPECT_EQ(InfoStringLimitOfPart(L' '), 0u);
}

TEST(TheModeTable, HasRowsWithTheirOwnNameAndAShippedTemplate) {
    std::set<std::string> names;
    std::set<int> modes;
    for (const PdfaModeRow& row : kPdfaModes) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "name used twice";
        EXPECT_TRUE(modes.insert(row.mode).second) << "mode used twice";
        EXPECT_EQ(&PdfaModeOf(row.mode), &row);
        EXPECT_EQ(PdfaModeByName(row.name), &row);
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::path(PDFXMP_SOURCE_RESOURCES) /
                                             std::filesystem::path(row.templateFile)));
        // A row with a string limit names the clause that sets it.
        EXPECT_EQ(row.maxInfoStringBytes != 0, std::wstring(row.infoStringClause) != L"");
    }
}

} // namespace
