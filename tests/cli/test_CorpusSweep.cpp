// Every file of the shared PDF/A metadata corpus through show and sync: no crash, a defined exit
// status, and every file written passes qpdf's check when its input did; and sync settles and
// loses nothing there and on the bench-inputs variants. Skipped when the corpus is not there (it
// is not part of the repository).
#include "CliChecks.h"
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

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

namespace {

std::string VariantsDir() {
    const char* shared = std::getenv("PDFXMP_SHARED_DIR");
    return std::string(shared != nullptr ? shared : PDFXMP_SHARED_DIR) + "/bench-inputs/variants";
}

// What `show --json` says of a file: every field as "field/info" and "field/xmp" with its
// value (absent and empty values left out), and whether /Info and XMP disagree somewhere.
struct Shown {
    std::map<std::string, std::string> values;
    bool disagree = false;
};

Shown ShowOf(const std::string& file) {
    Shown shown;
    std::map<std::string, std::string>& values = shown.values;
    RunResult show = RunCli({"show", "--json", file});
    JSON report = Item(Member(JSON::parse(show.out), "files"), 0);
    Member(report, "findings").forEachArrayItem([&](JSON finding) {
        shown.disagree =
            shown.disagree || Text(Member(finding, "message")) ==
                                  "PDFA_LOG_MSG_Metadata_DocInfoAndMetadataValuesNotSync";
    });
    JSON fields = Member(report, "fields");
    fields.forEachDictItem([&](const std::string& name, JSON field) {
        for (const char* side : {"info", "xmp"}) {
            std::string text;
            if (Member(field, side).getString(text) && !text.empty()) {
                values[name + "/" + side] = text;
            }
        }
    });
    return shown;
}

// The fields and sides a sync's JSON report names as changed, as "field/side".
std::set<std::string> ChangesNamed(const std::string& syncJson) {
    std::set<std::string> named;
    JSON file = Item(Member(JSON::parse(syncJson), "files"), 0);
    Member(file, "changes").forEachArrayItem([&](JSON change) {
        named.insert(Text(Member(change, "field")) + "/" + Text(Member(change, "in")));
    });
    return named;
}

} // namespace

// On every corpus file and bench-inputs variant, sync settles and loses nothing: after one
// run, --check finds nothing to change, show finds no disagreement, a second run leaves every
// byte, and every value either side held before is still there unless the first run's change
// list names it. A packet sync
// refuses to replace is replaced with --replace-unreadable, which names the loss.
TEST(TheCorpus, SettlesInOneSyncAndLosesNothingUnnamed) {
    std::vector<std::string> files = CorpusFiles();
    if (files.empty()) {
        GTEST_SKIP() << "no corpus at " << CorpusDir();
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(VariantsDir(), error)) {
        if (entry.path().extension() == ".pdf") {
            files.push_back(entry.path().string());
        }
    }
    ScratchDir dir;
    const std::string once = dir.File("once.pdf");
    const std::string twice = dir.File("twice.pdf");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        RunResult sync = RunCli({"sync", "--json", file, "-o", once});
        bool dropped = false;
        if (sync.exitCode == 1 && !std::filesystem::exists(once)) {
            sync = RunCli({"sync", "--json", file, "-o", once, "--replace-unreadable"});
            dropped = true;
        }
        if (sync.exitCode == 2 || !std::filesystem::exists(once)) {
            continue;
        }
        RunResult check = RunCli({"sync", "--check", once});
        EXPECT_EQ(check.exitCode, 0) << check.out;
        ASSERT_LE(RunCli({"sync", once, "-o", twice}).exitCode, 1);
        EXPECT_EQ(ReadFile(twice), ReadFile(once)) << "a second sync changed the file";
        const std::set<std::string> named = ChangesNamed(sync.out);
        const Shown shown = ShowOf(once);
        EXPECT_FALSE(shown.disagree) << "show still finds /Info and XMP disagreeing";
        const std::map<std::string, std::string>& after = shown.values;
        for (const auto& [key, value] : ShowOf(file).values) {
            const bool xmp = key.size() > 4 && key.compare(key.size() - 4, 4, "/xmp") == 0;
            if (after.count(key) == 0 && named.count(key) == 0 && !(dropped && xmp)) {
                ADD_FAILURE() << key << " held \"" << value << "\" and is gone unnamed";
            }
        }
        std::filesystem::remove(once);
        std::filesystem::remove(twice);
    }
}
