// A linearized file rewritten in full stays linearized, unless --no-linearize asks otherwise;
// qpdf, an independent reader, judges each output.
#include "CliChecks.h"
#include "CliRunner.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The entries of `extra` are told apart by their start: one that begins with "--" is a
// command-line option, any other is an environment setting such as SOURCE_DATE_EPOCH=0.
struct LinearizationCase {
    const char* name;
    std::vector<std::string> prepare; // qpdf options making the input from the sample; none: as is
    std::vector<std::string> extra;   // pdfxmp sync options besides the files
    bool linearized;                  // the output is
};

// qpdf's options for reading `file`: its password when it has one.
std::vector<std::string> ReadArgs(const LinearizationCase& row, const std::string& file) {
    // Only the password is carried over from `extra`, because the other entries are meant for
    // pdfxmp: the encrypted row gives {"--password=user", file}, the --no-linearize row just
    // {file}.
    std::vector<std::string> args;
    for (const std::string& option : row.extra) {
        if (option.rfind("--password=", 0) == 0) {
            args.push_back(option);
        }
    }
    args.push_back(file);
    return args;
}

// `args` is a copy, so putting the option in front of it leaves the caller's list alone.
RunResult Qpdf(const std::string& option, std::vector<std::string> args) {
    args.insert(args.begin(), option);
    return RunQpdf(args);
}

} // namespace

TEST(ALinearizedFile, StaysLinearizedWhenRewrittenUnlessAskedOtherwise) {
    // The user password here is the one the encrypted row passes as --password=user; the closing
    // "--" ends the encryption options, so that the file names can follow.
    const std::vector<std::string> encrypt = {
        "--linearize", "--encrypt", "user", "owner", "256", "--"};
    const LinearizationCase rows[] = {
        {"linearized", {"--linearize"}, {}, true},
        {"linearized, --no-linearize", {"--linearize"}, {"--no-linearize"}, false},
        {"not linearized", {}, {}, false},
        {"linearized with object streams", {"--linearize", "--object-streams=generate"}, {}, true},
        {"linearized and encrypted", encrypt, {"--password=user"}, true},
        {"reproducible run", {"--linearize"}, {"SOURCE_DATE_EPOCH=0"}, true},
    };
    for (const LinearizationCase& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        std::string in = CliDataPath("mismatch_title.pdf");
        // The sample goes in first as qpdf's input, then `in` is pointed at the scratch file and
        // goes in again as the output. A row without options syncs the sample itself.
        if (!row.prepare.empty()) {
            std::vector<std::string> args = row.prepare;
            args.push_back(in);
            in = dir.File("in.pdf");
            args.push_back(in);
            RunResult made = RunQpdf(args);
            ASSERT_EQ(made.exitCode, 0) << made.err;
        }
        std::string out = dir.File("out.pdf");
        std::vector<std::string> args = {"sync", in, "-o", out};
        RunInput input;
        for (const std::string& option : row.extra) {
            (option.rfind("--", 0) == 0 ? args : input.environment).push_back(option);
        }
        RunResult sync = RunCli(args, input);
        ASSERT_EQ(sync.exitCode, 0) << sync.err;
        // Equal bytes would mean the file was merely copied, and a copy stays linearized without
        // showing anything about the rewrite.
        EXPECT_NE(ReadFile(out), ReadFile(in)) << "not rewritten";

        RunResult check = Qpdf("--check", ReadArgs(row, out));
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        RunResult hints = Qpdf("--check-linearization", ReadArgs(row, out));
        EXPECT_EQ(hints.exitCode, 0) << hints.out << hints.err;
        // qpdf is expected to exit with 0 in both cases, so its text alone tells a linearized
        // output from a plain one.
        EXPECT_TRUE(
            Contains(hints.out, row.linearized ? "no linearization errors" : "is not linearized"))
            << hints.out;
        RunResult show = RunCli({"show", "--json", "--password=user", out});
        EXPECT_TRUE(Contains(show.out, "Test_title")) << show.out << show.err;
    }
}

// A file in step is copied byte for byte, linearization and all, whatever the option says.
TEST(ALinearizedFileInStep, IsCopiedAsItIs) {
    ScratchDir dir;
    std::string in = dir.File("in.pdf");
    std::string synced = dir.File("synced.pdf");
    // The title is synced first and the result linearized afterwards, so the sync under test gets
    // a linearized file with nothing left to change.
    ASSERT_EQ(RunCli({"sync", CliDataPath("mismatch_title.pdf"), "-o", synced}).exitCode, 0);
    ASSERT_EQ(RunQpdf({"--linearize", synced, in}).exitCode, 0);
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--no-linearize"}}) {
        SCOPED_TRACE(options.empty() ? "default" : options[0]);
        std::string out = dir.File("out.pdf");
        std::vector<std::string> args = {"sync", in, "-o", out};
        args.insert(args.end(), options.begin(), options.end());
        RunResult sync = RunCli(args);
        ASSERT_EQ(sync.exitCode, 0) << sync.err;
        EXPECT_EQ(ReadFile(out), ReadFile(in));
    }
}
