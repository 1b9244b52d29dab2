// Files of the public PDF/A test corpus that test clauses other than metadata (fonts, colour,
// structure): their metadata is valid, so validate in the mode of the file's folder must find
// no error in any of them. An error here is a false positive. Skipped when the shared folder
// (not part of the repository) is absent.
#include "CliRunner.h"
#include "JsonAccess.h"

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
