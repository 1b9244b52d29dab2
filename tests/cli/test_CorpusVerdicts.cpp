// Files of the public PDF/A test corpus that test clauses other than metadata (fonts, colour,
// structure): their metadata is valid, so validate in the mode of the file's folder must find
// no error in any of them. An error here is a false positive. Skipped when the shared folder
// (not part of the repository) is absent.
#include "CliRunner.h"
#include "JsonAccess.h"

#include <pdfxmp-qpdf/Job.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string OtherClausesDir() {
    const char* shared = std::getenv("PDFXMP_SHARED_DIR");
    return std::string(shared != nullptr ? shared : PDFXMP_SHARED_DIR) + "/corpus-other";
}

// The files of MANIFEST.tsv by mode ("1b", "2u" ...): its columns are the path, the part and
// the level; the first line names them.
std::map<std::string, std::vector<std::string>> FilesByMode(const std::string& dir) {
    std::map<std::string, std::vector<std::string>> files;
    std::ifstream manifest(dir + "/MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);
    while (std::getline(manifest, line)) {
        std::istringstream columns(line);
        std::string path;
        std::string part;
        std::string level;
        if (std::getline(columns, path, '\t') && std::getline(columns, part, '\t') &&
            std::getline(columns, level, '\t')) {
            files[part + level].push_back(dir + "/" + path);
        }
    }
    return files;
}

} // namespace

TEST(TheOtherClausesCorpus, ValidatesWithoutAnErrorInItsFoldersMode) {
    const std::map<std::string, std::vector<std::string>> byMode = FilesByMode(OtherClausesDir());
    if (byMode.empty()) {
        GTEST_SKIP() << "no corpus at " << OtherClausesDir();
    }
    for (const auto& [mode, files] : byMode) {
        std::vector<std::string> args = {"validate", "--json", "--mode", mode};
        args.insert(args.end(), files.begin(), files.end());
        RunResult run = RunCli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        Member(JSON::parse(run.out), "files").forEachArrayItem([&](JSON file) {
            SCOPED_TRACE(Text(Member(file, "file")));
            EXPECT_TRUE(Member(file, "error").isNull()) << Text(Member(file, "error"));
            Member(file, "findings").forEachArrayItem([&](JSON finding) {
                std::string severity;
                Member(finding, "severity").getNumber(severity);
                EXPECT_NE(severity, "2")
                    << Text(Member(finding, "message")) << " " << Text(Member(finding, "text"));
            });
        });
    }
}

namespace {

struct ManifestRow {
    std::string path;
    std::string mode; // the folder's: part and level ("4", "4f")
    bool pass = false;
};

// MANIFEST.tsv of the PDF/A-4 corpus: path, part, level, clause, expected verdict.
std::vector<ManifestRow> PartFourManifest(const std::string& dir) {
    std::vector<ManifestRow> rows;
    std::ifstream manifest(dir + "/MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);
    while (std::getline(manifest, line)) {
        std::istringstream columns(line);
        std::string path, part, level, clause, expected;
        if (std::getline(columns, path, '\t') && std::getline(columns, part, '\t') &&
            std::getline(columns, level, '\t') && std::getline(columns, clause, '\t') &&
            std::getline(columns, expected, '\t')) {
            rows.push_back({dir + "/" + path, part + level, expected == "pass"});
        }
    }
    return rows;
}

std::string PartFourDir() {
    const char* shared = std::getenv("PDFXMP_SHARED_DIR");
    return std::string(shared != nullptr ? shared : PDFXMP_SHARED_DIR) + "/corpus-pdfa4";
}

} // namespace

// Every file of the PDF/A-4 corpus gets its expected verdict through the job layer, in its
// folder's mode and in the mode of its own claim. Two files of the E and F folders claim the base
// level alone (no conformance letter), and they meet it: by their claim they pass, and only their
// folder's level fails them.
TEST(ThePartFourCorpus, AgreesInTheFoldersModeAndInTheFilesOwn) {
    const std::vector<ManifestRow> rows = PartFourManifest(PartFourDir());
    if (rows.empty()) {
        GTEST_SKIP() << "no corpus at " << PartFourDir();
    }
    const std::string claimsTheBaseLevel = "6.7.3 Version identification/veraPDF test suite "
                                           "6-7-3-t01-fail-b.pdf";
    for (const ManifestRow& row : rows) {
        SCOPED_TRACE(row.path);
        pdfxmp::job::Document document = pdfxmp::job::Document::Open(row.path);
        EXPECT_EQ(pdfxmp::job::Validate(document, row.mode).verdict.passed, row.pass);
        const pdfxmp::job::Verdict own = pdfxmp::job::Validate(document).verdict;
        const bool baseClaim = row.mode != "4" && row.path.size() >= claimsTheBaseLevel.size() &&
                               row.path.compare(row.path.size() - claimsTheBaseLevel.size(),
                                                claimsTheBaseLevel.size(),
                                                claimsTheBaseLevel) == 0;
        EXPECT_EQ(own.passed, baseClaim ? true : row.pass) << own.text;
        if (baseClaim) {
            EXPECT_EQ(own.mode, "4");
        }
    }
}
