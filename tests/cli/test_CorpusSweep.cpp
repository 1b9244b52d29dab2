// Every file of the shared PDF/A metadata corpus through show and sync: no crash, a defined exit
// status, and every file written passes qpdf's check when its input did. Skipped when the corpus
// is not there (it is not part of the repository).
#include "CliChecks.h"
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::string CorpusDir() {
    const char* shared = std::getenv("PDFXMP_SHARED_DIR");
    return std::string(shared != nullptr ? shared : PDFXMP_SHARED_DIR) + "/corpus";
}

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusDir(), error)) {
        if (entry.path().extension() == ".pdf") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(TheCorpus, GoesThroughShowAndSyncWithoutAFault) {
    std::vector<std::string> files = CorpusFiles();
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << CorpusDir();
    }
    ScratchDir dir;
    std::string out = dir.File("out.pdf");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        RunResult show = RunCli({"show", file});
        EXPECT_LE(show.exitCode, 2) << show.err;
        RunResult sync = RunCli({"sync", file, "-o", out});
        ASSERT_LE(sync.exitCode, 2) << sync.err;
        if (sync.exitCode == 2) {
            EXPECT_FALSE(std::filesystem::exists(out));
            continue;
        }
        if (!std::filesystem::exists(out)) {
            // A packet sync cannot read is left alone, and the run says so.
            EXPECT_EQ(sync.exitCode, 1);
            EXPECT_NE(sync.out.find("left as it is"), std::string::npos) << sync.out;
            continue;
        }
        if (RunQpdf({"--check", file}).exitCode == 0) {
            RunResult check = RunQpdf({"--check", out});
            EXPECT_EQ(check.exitCode, 0) << check.out;
        }
        std::filesystem::remove(out);
    }
}
