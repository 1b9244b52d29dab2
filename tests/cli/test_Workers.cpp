// Runs in worker processes (-j, --timeout): the same output as a run in one process, in the same
// order, whatever the format; a worker that crashes, ends or hangs costs its own file's row only.
#include "CliChecks.h"
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// New identifiers are derived, not random, so that two runs can be compared byte for byte.
const RunInput kReproducible{"", {"SOURCE_DATE_EPOCH=1700000000"}};

std::string Document(const std::string& title) {
    return MakeDocument({{{"Title", title}}, XmpPacket(XmpDescriptions({}))});
}

// Six files of every kind a run reports: in step, out of step, claiming PDF/A, without a
// packet, damaged (qpdf repairs it, with a warning), and not a PDF at all.
std::vector<std::string> MakeMixedFiles(const ScratchDir& dir) {
    XmpFields disagreeing;
    disagreeing.title = "XMP title";
    XmpFields pdfa;
    pdfa.pdfaPart = "2";
    pdfa.pdfaConformance = "B";
    std::string damaged = Document("(Damaged)");
    damaged.replace(damaged.rfind("startxref") + 10, std::string::npos, "17\n%%EOF\n");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a.pdf", Document("(A)")},
        {"b.pdf", MakeDocument({{{"Title", "(Old)"}}, XmpPacket(XmpDescriptions(disagreeing))})},
        {"c.pdf", MakeDocument({{}, XmpPacket(XmpDescriptions(pdfa))})},
        {"d.pdf", MakeDocument({{{"Title", "(No packet)"}}, std::nullopt})},
        {"e.pdf", damaged},
        {"f.pdf", "not a PDF\n"},
    };
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files) {
        WriteFile(dir.File(name), bytes);
        paths.push_back(dir.File(name));
    }
    return paths;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The file with its trailers' /ID arrays left out: an incremental update's new /ID is not
// derived from SOURCE_DATE_EPOCH alone, so two runs differ there.
std::string WithoutIds(const std::string& pdf) {
    return std::regex_replace(pdf, std::regex("/ID \\[ <[0-9a-f]*> <[0-9a-f]*> \\]"), "/ID");
}

} // namespace

TEST(AWorkerRun, PrintsWhatARunInOneProcessPrints) {
    ScratchDir dir;
    const std::vector<std::string> files = MakeMixedFiles(dir);
    const std::vector<std::vector<std::string>> commands = {
        {"validate"},
        {"validate", "--json"},
        {"validate", "--json-lines"},
        {"validate", "--csv", "--mode", "1b"},
        {"validate", "-q"},
        {"show"},
        {"show", "--all", "--json"},
        {"show", "--csv"},
        {"sync", "--check"},
        {"sync", "--dry-run", "--json-lines"},
        {"regen", "--dry-run"},
    };
    // Named files (a known count), and a folder walk (files streamed as the walk finds them).
    const std::vector<std::vector<std::string>> inputs = {files, {"-r", dir.path()}};
    for (const std::vector<std::string>& command : commands) {
        for (const std::vector<std::string>& input : inputs) {
            const std::vector<std::string> args = Join(command, input);
            const RunResult one = RunCli(Join(args, {"-j", "1"}), kReproducible);
            ASSERT_EQ(one.exitCode, 2) << one.err; // f.pdf cannot be read
            for (const char* jobs : {"2", "3", "0"}) {
                SCOPED_TRACE(command[0] + " " + (command.size() > 1 ? command[1] : "") + " " +
                             input[0] + " -j " + jobs);
                const RunResult many = RunCli(Join(args, {"-j", jobs}), kReproducible);
                EXPECT_EQ(many.exitCode, one.exitCode);
                EXPECT_EQ(many.out, one.out);
                EXPECT_EQ(many.err, one.err);
            }
        }
    }
}

// On a terminal: colour, and the progress bar drawn before each file and cleared before its
// output.
TEST(AWorkerRun, DrawsTheSameProgressAndColoursOnATerminal) {
    ScratchDir dir;
    const std::vector<std::string> files = MakeMixedFiles(dir);
    const std::vector<std::string> args = Join({"validate"}, files);
    const RunResult one = RunCliOnTerminal(args, {});
    ASSERT_TRUE(Contains(one.out, "] 6/6 ")) << one.out;
    EXPECT_EQ(RunCliOnTerminal(Join(args, {"-j", "3"}), {}).out, one.out);
}

// A worker that crashes, ends or hangs over one file: that file gets an error row, the worker is
// replaced (with -j 1 there is only the one), and every other file's row is as it would be.
TEST(AWorkerRun, GivesAFileWhoseWorkerFailsAnErrorRowAndGoesOn) {
    ScratchDir dir;
    std::vector<std::string> files;
    for (const char* name : {"p1.pdf", "bad.pdf", "p3.pdf", "p4.pdf", "p5.pdf"}) {
        WriteFile(dir.File(name), Document(std::string("(") + name + ")"));
        files.push_back(dir.File(name));
    }
    const RunResult clean = RunCli(Join({"validate", "--json-lines"}, files));
    ASSERT_EQ(clean.exitCode, 1) << clean.err;
    const std::vector<std::string> cleanLines = Lines(clean.out);
    struct Row {
        const char* fault;
        std::vector<std::string> options;
        std::string reason;
    };
    const std::vector<Row> rows = {
        {"crash:bad.pdf", {"-j", "2"}, "worker crashed (signal 11)"},
        {"exit:bad.pdf", {"-j", "3"}, "worker ended (exit status 3) before it was done"},
        {"hang:bad.pdf", {"-j", "2", "--timeout", "0.5"}, "timed out after 0.5 s"},
        {"hang:bad.pdf", {"--timeout", "0.5"}, "timed out after 0.5 s"},
        {"crash:bad.pdf", {"-j", "1", "--timeout", "30"}, "worker crashed (signal 11)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fault) + " " + row.options[1]);
        const RunResult run = RunCli(Join(Join({"validate", "--json-lines"}, files), row.options),
                                     {"", {std::string("PDFXMP_TEST_WORKER_FAULT=") + row.fault}});
        EXPECT_EQ(run.exitCode, 2);
        const std::string message = files[1] + ": " + row.reason;
        EXPECT_EQ(run.err, "pdfxmp: error: " + message + "\n");
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), cleanLines.size()) << run.out;
        for (std::size_t i = 0; i < lines.size() - 1; ++i) {
            if (i != 1) {
                EXPECT_EQ(lines[i], cleanLines[i]);
            }
        }
        const JSON failed = JSON::parse(lines[1]);
        EXPECT_EQ(Text(Member(failed, "file")), files[1]);
        EXPECT_EQ(Text(Member(failed, "error")), message);
        const JSON summary = Member(JSON::parse(lines.back()), "summary");
        EXPECT_EQ(Member(summary, "failed").unparse(), "1");
        EXPECT_EQ(Member(summary, "exitStatus").unparse(), "2");
    }
    // The text report names the file too, and counts it.
    const RunResult text = RunCli(Join(Join({"validate"}, files), {"-j", "2"}),
                                  {"", {"PDFXMP_TEST_WORKER_FAULT=crash:bad.pdf"}});
    EXPECT_TRUE(Contains(text.out, "failed: " + files[1] + ": worker crashed")) << text.out;
    EXPECT_TRUE(Contains(text.out, "1 could not be processed")) << text.out;
}

TEST(AWorkerRun, RefusesBadCountsAndTimeouts) {
    ScratchDir dir;
    const std::string pdf = dir.File("a.pdf");
    WriteFile(pdf, Document("(A)"));
    const std::vector<std::pair<std::vector<std::string>, const char*>> rows = {
        {{"validate", "-j", "-1", pdf}, "-j takes a number of worker processes"},
        {{"validate", "-j", "x", pdf}, "-j takes a number of worker processes"},
        {{"validate", "--jobs=1025", pdf}, "-j takes a number of worker processes"},
        {{"validate", "-j", "", pdf}, "-j takes a number of worker processes"},
        {{"validate", "--timeout", "0", pdf}, "--timeout takes a number of seconds above 0"},
        {{"validate", "--timeout", "-2", pdf}, "--timeout takes a number of seconds above 0"},
        {{"validate", "--timeout", "5s", pdf}, "--timeout takes a number of seconds above 0"},
        {{"validate", "--timeout", "nan", pdf}, "--timeout takes a number of seconds above 0"},
        {{"show", pdf, "--timeout"}, "needs a value"},
        // get and set take one file: the options of runs over many files are not theirs.
        {{"get", "-j", "2", pdf, "dc:title"}, "unknown option -j"},
        {{"set", pdf, "dc:title=T", "--in-place", "--timeout=5"}, "unknown option --timeout"},
    };
    for (const auto& [args, message] : rows) {
        SCOPED_TRACE(args[1] + " " + args[2]);
        RunResult run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(Contains(run.err, message)) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

// Each file is written by its worker as a run in one process writes it; what two inputs would
// write to one place is written one after the other, never at once.
TEST(AWorkerRun, WritesEachFileAsARunInOneProcessDoes) {
    const auto makeCopies = [](const ScratchDir& dir) {
        std::vector<std::string> files;
        XmpFields fields;
        fields.title = "XMP title";
        for (int i = 0; i < 6; ++i) {
            const std::string name = dir.File("w" + std::to_string(i) + ".pdf");
            WriteFile(name,
                      MakeDocument({{{"Title", "(Old " + std::to_string(i) + ")"}},
                                    XmpPacket(XmpDescriptions(fields))}));
            files.push_back(name);
        }
        return files;
    };
    struct Row {
        const char* name;
        std::vector<std::string> options;
        // The same file named twice: the second finds it in step, as in one process.
        bool twice;
    };
    const std::vector<Row> rows = {
        {"in place", {"--in-place", "--backup"}, false},
        {"incremental in place", {"--in-place", "--incremental"}, false},
        {"one file named twice", {"--in-place", "--incremental"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both runs write the same paths: a file's new /ID is derived from its name too.
        ScratchDir dir;
        std::vector<std::string> files = makeCopies(dir);
        if (row.twice) {
            files = {files[0], files[1], files[0], files[2]};
        }
        const RunResult one = RunCli(Join(Join({"sync"}, files), row.options), kReproducible);
        ASSERT_EQ(one.exitCode, 0) << one.err;
        std::vector<std::pair<std::string, std::string>> written;
        for (const std::string& name : dir.List()) {
            written.emplace_back(name, WithoutIds(ReadFile(dir.File(name))));
            std::remove(dir.File(name).c_str());
        }
        makeCopies(dir);
        const RunResult many =
            RunCli(Join(Join({"sync", "-j", "4"}, files), row.options), kReproducible);
        EXPECT_EQ(many.exitCode, 0) << many.err;
        EXPECT_EQ(many.out, one.out);
        ASSERT_EQ(dir.List().size(), written.size());
        for (const auto& [name, bytes] : written) {
            EXPECT_EQ(WithoutIds(ReadFile(dir.File(name))), bytes) << name;
        }
    }
    // Two inputs of one name under --output-dir: the first is written, the second refused.
    ScratchDir dir;
    mkdir(dir.File("x").c_str(), 0755);
    mkdir(dir.File("y").c_str(), 0755);
    WriteFile(dir.File("x/same.pdf"), Document("(X)"));
    WriteFile(dir.File("y/same.pdf"), Document("(Y)"));
    const RunResult run = RunCli({"regen",
                                  "-j",
                                  "2",
                                  dir.File("x/same.pdf"),
                                  dir.File("y/same.pdf"),
                                  "--output-dir",
                                  dir.File("out")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Contains(run.err, "already written by this run")) << run.err;
    EXPECT_TRUE(Contains(RunCli({"get", "--csv", dir.File("out/same.pdf"), "dc:title"}).out, "X"));
}
