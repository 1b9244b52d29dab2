// Runs over many files: the inputs a folder walk and a file list give, in their order, and the
// outputs written file by file (JSON Lines, CSV), read back by independent parsers.
#include "CliChecks.h"
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"
#include "RunOutput.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The "file" member of each JSON line, and whether the last line is the summary.
std::vector<std::string> FilesOfLines(const std::string& out, bool& endsWithSummary) {
    std::vector<std::string> files;
    std::istringstream lines(out);
    std::string line;
    // Starting from false keeps empty output from passing as a run that ended with a summary,
    // whatever the caller's variable held before.
    endsWithSummary = false;
    while (std::getline(lines, line)) {
        JSON record = JSON::parse(line);
        // The flag is set anew for each line, so after the loop it speaks of the last line alone:
        // a summary followed by one more file record leaves it false.
        endsWithSummary = !Member(record, "summary").isNull();
        if (!endsWithSummary) {
            // Names are kept in print order and with their duplicates, so a caller can compare the
            // vector directly with the order it expects.
            files.push_back(Text(Member(record, "file")));
        }
    }
    return files;
}

// `title` is PDF value text and goes into /Info as it stands, so callers write the parentheses
// themselves: "(T)" gives the title T. The packet is made from no fields, which leaves the title
// on the /Info side only.
std::string Document(const std::string& title) {
    return MakeDocument({{{"Title", title}}, XmpPacket(XmpDescriptions({}))});
}

// /Info and XMP disagree on the title: sync writes it.
std::string DisagreeingDocument() {
    // The title is the one field with two different values, so sync has something to settle and
    // must write. The backup checks depend on that.
    XmpFields fields;
    fields.title = "XMP title";
    return MakeDocument({{{"Title", "(Old)"}}, XmpPacket(XmpDescriptions(fields))});
}

// root/a/x.pdf, root/a/c/y.PDF, root/b/z.pdf, root/b/w.pdf -> ../a/x.pdf, root/b/up -> ..,
// root/b/back -> ../a (links to folders, one of them a loop), root/notes.txt, root/dangling.pdf
// -> nowhere.
void MakeTree(const ScratchDir& dir) {
    // One set of bytes serves for all the PDFs, since the test that uses the tree looks at names
    // and their order and not at contents.
    const std::string pdf = Document("(T)");
    // mkdir makes one level at a time, so a has to exist before a/c.
    mkdir(dir.File("a").c_str(), 0755);
    mkdir(dir.File("a/c").c_str(), 0755);
    mkdir(dir.File("b").c_str(), 0755);
    WriteFile(dir.File("a/x.pdf"), pdf);
    WriteFile(dir.File("a/c/y.PDF"), pdf);
    WriteFile(dir.File("b/z.pdf"), pdf);
    WriteFile(dir.File("notes.txt"), "not a PDF");
    // symlink stores its first argument as plain text, and it is resolved from the link's own
    // folder: ../a/x.pdf, read in root/b, leads to root/a/x.pdf. A failed ASSERT leaves only this
    // function, not the test that called it.
    ASSERT_EQ(symlink("../a/x.pdf", dir.File("b/w.pdf").c_str()), 0);
    // This link leads back to the root, so a walk that followed it would meet b/up again below
    // itself.
    ASSERT_EQ(symlink("..", dir.File("b/up").c_str()), 0);
    ASSERT_EQ(symlink("../a", dir.File("b/back").c_str()), 0);
    // The name ends in .pdf but no regular file stands behind it, so neither walk of the root
    // expects it, not even the one with --all-files.
    ASSERT_EQ(symlink("nowhere", dir.File("dangling.pdf").c_str()), 0);
}

} // namespace

TEST(ABatchRun, TakesItsInputsFromWalksAndListsInTheOrderGiven) {
    ScratchDir dir;
    MakeTree(dir);
    const std::string r = dir.path();
    // The list mixes a CRLF line end, an empty line and a plain LF. A reader that kept the CR
    // would look for a name ending in it, and one that kept the empty line would report an entry
    // too many.
    WriteFile(dir.File("list.txt"), r + "/b/z.pdf\r\n\n" + r + "/a/x.pdf\n");
    // The NUL is added as a one-character string, because a \0 inside a literal would end the text
    // on its conversion to std::string. Nothing follows the second name, so the end of the file
    // has to end the entry.
    WriteFile(dir.File("list0"), r + "/b/z.pdf" + std::string(1, '\0') + r + "/a/c/y.PDF");
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string standardInput;
        std::vector<std::string> files;
    };
    // Tree and lists share one folder, so --all-files also finds list.txt, list0 and notes.txt,
    // which the *.pdf walk leaves out. Order is by name within each folder: a/c/y.PDF precedes
    // a/x.pdf because c sorts before x. The root given with a trailing slash must not yield names
    // with a double one.
    const std::vector<Row> rows = {
        {"a walk in name order, *.pdf in any case, links to folders not followed",
         {"-r", r},
         "",
         {r + "/a/c/y.PDF", r + "/a/x.pdf", r + "/b/w.pdf", r + "/b/z.pdf"}},
        {"--all-files takes every regular file",
         {"-r", "--all-files", r + "/"},
         "",
         {r + "/a/c/y.PDF",
          r + "/a/x.pdf",
          r + "/b/w.pdf",
          r + "/b/z.pdf",
          r + "/list.txt",
          r + "/list0",
          r + "/notes.txt"}},
        {"operands in their order, a folder walked where it stands",
         {r + "/b/z.pdf", "-r", r + "/a"},
         "",
         {r + "/b/z.pdf", r + "/a/c/y.PDF", r + "/a/x.pdf"}},
        {"a folder named through a link is walked",
         {"-r", r + "/b/back"},
         "",
         {r + "/b/back/c/y.PDF", r + "/b/back/x.pdf"}},
        {"a list: CRLF line ends and empty lines, after the operands",
         {"--files-from", dir.File("list.txt"), r + "/a/c/y.PDF"},
         "",
         {r + "/a/c/y.PDF", r + "/b/z.pdf", r + "/a/x.pdf"}},
        {"a NUL-separated list without a last NUL",
         {"-0", "--files-from", dir.File("list0")},
         "",
         {r + "/b/z.pdf", r + "/a/c/y.PDF"}},
        {"a list on standard input, a listed folder walked",
         {"--files-from", "-", "-r"},
         r + "/a\n",
         {r + "/a/c/y.PDF", r + "/a/x.pdf"}},
        {"without -r a folder is that entry's error", {r + "/a"}, "", {r + "/a"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // JSON Lines has a record for a failed input too, so the last row, a folder without -r,
        // can be checked by its name like the others.
        std::vector<std::string> args = {"validate", "--json-lines"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        RunResult run = RunCli(args, {row.standardInput, {}});
        bool summary = false;
        // Whole vectors are compared, so a missing, additional, doubled or misplaced file each
        // fails the row.
        EXPECT_EQ(FilesOfLines(run.out, summary), row.files) << run.err;
        EXPECT_TRUE(summary);
    }
}

TEST(ABatchRun, ReportsAFolderItCannotReadAndGoesOn) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser reads every folder";
    }
    ScratchDir dir;
    // Mode 0 closes the folder to ordinary users only. For the superuser the walk would just find
    // it empty, hence the skip above.
    mkdir(dir.File("closed").c_str(), 0);
    WriteFile(dir.File("open.pdf"), Document("(T)"));
    RunResult run = RunCli({"validate", "--json-lines", "-r", dir.path()});
    // The permissions come back right after the run and before the checks, so that the folder can
    // be listed again whatever they find.
    chmod(dir.File("closed").c_str(), 0755);
    // The one folder that cannot be read sets the status of the whole run to 2, although open.pdf,
    // which sorts after it, is still processed and listed.
    EXPECT_EQ(run.exitCode, 2);
    bool summary = false;
    EXPECT_EQ(FilesOfLines(run.out, summary),
              (std::vector<std::string>{dir.File("closed"), dir.File("open.pdf")}));
    EXPECT_NE(run.err.find("cannot read the folder"), std::string::npos) << run.err;
}

TEST(ABatchRun, RefusesOptionsThatDoNotGoTogether) {
    ScratchDir dir;
    const std::string pdf = dir.File("a.pdf");
    WriteFile(pdf, Document("(T)"));
    // Each row is a complete command line and a piece of the message it must give. The last row is
    // no clash of options but a list that cannot be opened; it ends with the same status 2.
    const std::vector<std::pair<std::vector<std::string>, const char*>> rows = {
        {{"validate", "--all-files", pdf}, "--all-files goes with --recursive"},
        {{"validate", "-0", pdf}, "-0 goes with --files-from"},
        {{"validate", "--files-from", "-", "-"}, "standard input"},
        {{"validate", "--json", "--csv", pdf}, "give one of"},
        {{"show", "--csv", "--raw", pdf}, "--csv gives the table"},
        {{"sync", "-r", dir.path(), "-o", dir.File("out.pdf")}, "-o OUT takes exactly one"},
        {{"get", "-r", pdf, "dc:title"}, "unknown option -r"},
        {{"sync", "--csv", pdf, "--in-place"}, "unknown option --csv"},
        {{"validate", "--files-from", dir.File("missing.txt")}, "cannot read the file list"},
    };
    for (const auto& [args, message] : rows) {
        // The word after the command is the option the row is about, so it serves as the row's
        // name in a failure.
        SCOPED_TRACE(args[1]);
        RunResult run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

TEST(ABatchRun, OfNoFilesStillPrintsWholeOutputs) {
    ScratchDir dir;
    mkdir(dir.File("empty").c_str(), 0755);
    // No files is not an error: the status is 0, and the document still parses, so its opening and
    // closing parts are written with nothing between them.
    RunResult json = RunCli({"validate", "--json", "-r", dir.File("empty")});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(Count(Member(JSON::parse(json.out), "files")), 0) << json.out;
    RunResult lines = RunCli({"validate", "--json-lines", "-r", dir.File("empty")});
    // The summary is compared byte for byte, which makes the order of its members and the lack of
    // blanks part of the check.
    EXPECT_EQ(lines.out,
              "{\"format\":2,\"command\":\"validate\",\"summary\":{\"files\":0,"
              "\"exitStatus\":0}}\n");
    RunResult csv = RunCli({"validate", "--csv", "-r", dir.File("empty")});
    // rfind with position 0 can match only at the very start, so the header row must be the first
    // thing printed.
    EXPECT_EQ(csv.out.rfind("file,mode,", 0), 0u) << csv.out;
}

TEST(ACsvField, IsQuotedOnlyWhereRfc4180NeedsIt) {
    // A comma, quote, line feed or carriage return each calls for quotes, and an inner quote is
    // doubled. Blanks alone and the empty field stay bare.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"plain text", "plain text"},
        {"", ""},
        {"a, b", "\"a, b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
    };
    for (const auto& [field, quoted] : rows) {
        EXPECT_EQ(pdfxmp::cli::CsvField(field), quoted) << field;
    }
}

// Python's csv module reads the table back, cell for cell.
TEST(ACsvTable, ReadsBackInAnotherParserCellForCell) {
    ScratchDir dir;
    // The name holds a comma, a blank and quotes, so the file column needs quoting as much as the
    // title does. The \\n reaches the PDF as a backslash and an n, which a PDF string reads as a
    // line feed; the cell must come back with a real one.
    WriteFile(dir.File("odd, \"name\".pdf"), Document("(a, \"b\"\\nc)"));
    WriteFile(dir.File("b.pdf"), Document("(plain)"));
    // newline='' leaves line ends to the csv module, so a line feed inside a quoted cell survives.
    // The title and error columns are looked up by their header names, so their position may
    // change, while the file name has to stay first.
    const char* script = "import csv, json, sys\n"
                         "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
                         "col = {n: i for i, n in enumerate(rows[0])}\n"
                         "print(json.dumps([[r[0], r[col['title.info']], r[col['error']]] "
                         "for r in rows[1:]]))\n";
    RunResult show = RunCli({"show",
                             "--csv",
                             dir.File("odd, \"name\".pdf"),
                             dir.File("b.pdf"),
                             dir.File("missing.pdf")});
    EXPECT_EQ(show.exitCode, 2);
    WriteFile(dir.File("table.csv"), show.out);
    RunResult read = RunProgram("/usr/bin/python3", {"-c", script, dir.File("table.csv")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    JSON rows = JSON::parse(read.out);
    // The checks below index three rows, hence an ASSERT. The script has already dropped the
    // header row.
    ASSERT_EQ(Count(rows), 3) << show.out;
    EXPECT_EQ(Text(Item(Item(rows, 0), 0)), dir.File("odd, \"name\".pdf"));
    EXPECT_EQ(Text(Item(Item(rows, 0), 1)), "a, \"b\"\nc");
    EXPECT_EQ(Text(Item(Item(rows, 1), 1)), "plain");
    // The file that could not be read keeps its row in the order of the operands, with an empty
    // title and the reason in the error column.
    EXPECT_EQ(Text(Item(Item(rows, 2), 1)), "");
    EXPECT_NE(Text(Item(Item(rows, 2), 2)).find("No such file"), std::string::npos);
}

// --output-dir keeps a walked file's path below its root and a named file's base name; two
// inputs of one name never overwrite each other's result, while an earlier run's results are
// replaced.
TEST(AnOutputDir, TakesTheWalkedPathOrTheBaseNameAndNeverWritesOneNameTwice) {
    ScratchDir dir;
    mkdir(dir.File("a").c_str(), 0755);
    mkdir(dir.File("a/c").c_str(), 0755);
    mkdir(dir.File("other").c_str(), 0755);
    WriteFile(dir.File("a/x.pdf"), Document("(A)"));
    WriteFile(dir.File("a/c/y.pdf"), Document("(Y)"));
    WriteFile(dir.File("other/x.pdf"), Document("(B)"));
    const std::string before = ReadFile(dir.File("a/x.pdf"));
    const std::string out = dir.File("out");
    // a/x.pdf becomes out/x.pdf and a/c/y.pdf becomes out/c/y.pdf, their paths below the walked
    // root a. other/x.pdf is a plain operand, so its base name claims out/x.pdf a second time; it
    // is refused, and the run ends with 2.
    RunResult run =
        RunCli({"sync", "-r", dir.File("a"), dir.File("other/x.pdf"), "--output-dir", out});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Contains(run.err, "already written by this run")) << run.err;
    // The title A shows that the first file to take the name kept it; B would mean that the second
    // had replaced it.
    EXPECT_TRUE(Contains(RunCli({"get", "--csv", out + "/x.pdf", "dc:title"}).out, "] A,"));
    EXPECT_EQ(RunCli({"get", out + "/c/y.pdf", "dc:title"}).exitCode, 0);
    EXPECT_EQ(ReadFile(dir.File("a/x.pdf")), before);
    // A later run replaces what an earlier one wrote.
    RunResult again = RunCli({"sync", dir.File("other/x.pdf"), "--output-dir", out});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(Contains(RunCli({"get", "--csv", out + "/x.pdf", "dc:title"}).out, "] B,"));

    const std::vector<std::pair<std::vector<std::string>, const char*>> refused = {
        {{"sync", dir.File("a/x.pdf"), "--output-dir", out, "-o", dir.File("o.pdf")},
         "give one of -o OUT, --in-place and --output-dir"},
        {{"sync", dir.File("a/x.pdf"), "--output-dir", out, "--check"}, "write nothing"},
        {{"sync", "-", "--output-dir", out}, "standard input has no name"},
        {{"sync", dir.File("a/x.pdf"), "-o", dir.File("o.pdf"), "--backup"},
         "--backup goes with --in-place"},
        {{"sync", dir.File("a/x.pdf"), "--in-place", "--backup=sub/dir"}, "without a slash"},
    };
    for (const auto& [args, message] : refused) {
        SCOPED_TRACE(message);
        // Each row gets a PDF on standard input, though only one reads from "-". That row must
        // therefore fail for lack of a name and not for lack of data.
        RunResult refusal = RunCli(args, {before, {}});
        EXPECT_EQ(refusal.exitCode, 2);
        EXPECT_TRUE(Contains(refusal.err, message)) << refusal.err;
    }
}

// --backup keeps the original's bytes and permissions beside a file written in place, however
// it is written, and only when it is written.
TEST(ABackup, KeepsTheOriginalBesideAFileWrittenInPlace) {
    // `args` starts with the command word, and `suffix` is what the backup's name adds to the
    // file's own.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* suffix;
    };
    const std::vector<Row> rows = {
        {"rewritten in full", {"sync", "--backup"}, ".orig"},
        {"appended to", {"sync", "--incremental", "--backup=.bak"}, ".bak"},
        {"set", {"set", "dc:title=New", "--backup"}, ".orig"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        const std::string file = dir.File("f.pdf");
        const std::string original = DisagreeingDocument();
        WriteFile(file, original);
        // A file that already bears the backup's name has to give way to the new backup.
        WriteFile(file + row.suffix, "an older backup");
        // A new file would hardly get 0640 under the usual umask of 022, so finding it on the
        // backup shows that the mode was carried over.
        chmod(file.c_str(), 0640);
        std::vector<std::string> args = row.args;
        // The file goes directly behind the command word: sync --backup becomes sync f.pdf
        // --backup --in-place.
        args.insert(args.begin() + 1, file);
        args.push_back("--in-place");
        RunResult run = RunCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(ReadFile(file), original);
        EXPECT_EQ(ReadFile(file + row.suffix), original);
        struct stat st {};
        ASSERT_EQ(stat((file + row.suffix).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    // revert cuts the file back in place: the backup keeps the update it removed.
    {
        ScratchDir dir;
        const std::string file = dir.File("f.pdf");
        WriteFile(dir.File("in.pdf"), DisagreeingDocument());
        // The incremental sync leaves the bytes of in.pdf at the front and appends its update.
        // Revert cuts that update off, so the file must equal in.pdf byte for byte, while the
        // backup holds the longer version.
        ASSERT_EQ(RunCli({"sync", dir.File("in.pdf"), "-o", file, "--incremental"}).exitCode, 0);
        const std::string updated = ReadFile(file);
        ASSERT_EQ(RunCli({"revert", file, "--in-place", "--backup"}).exitCode, 0);
        EXPECT_EQ(ReadFile(file), ReadFile(dir.File("in.pdf")));
        EXPECT_EQ(ReadFile(file + ".orig"), updated);
    }
    // A file in step is not written, so it gets no backup.
    ScratchDir dir;
    const std::string file = dir.File("f.pdf");
    WriteFile(file, DisagreeingDocument());
    // The first run brings /Info and XMP into step without asking for a backup, so the second,
    // which does ask, has nothing left to write.
    ASSERT_EQ(RunCli({"sync", file, "--in-place"}).exitCode, 0);
    ASSERT_EQ(RunCli({"sync", file, "--in-place", "--backup"}).exitCode, 0);
    EXPECT_EQ(access((file + ".orig").c_str(), F_OK), -1);
}

namespace {

// Starts pdfxmp with `args`, its standard input and output on pipes.
struct Piped {
    // StartPiped hands back these -1 values when a pipe cannot be made, and fork gives -1 when it
    // fails, so a caller tests pid > 0 before it uses the descriptors. The caller also closes both
    // and waits for the process.
    pid_t pid = -1;
    int in = -1;
    int out = -1;
};

Piped StartPiped(const std::vector<std::string>& args) {
    // In each pair, index 0 is the end to read from and index 1 the end to write to. Standard
    // error is not redirected and stays that of the test.
    int toChild[2];
    int fromChild[2];
    Piped piped;
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
        return piped;
    }
    piped.pid = fork();
    if (piped.pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        // End of file reaches a reader only once every copy of the write end is closed. If the
        // child kept its copy of this one, it would wait for more input for ever.
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> argv = {const_cast<char*>(PDFXMP_CLI_PATH)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(PDFXMP_CLI_PATH, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output the
        // child inherited from the test process; 127 is the status shells use for a command not
        // found.
        _exit(127);
    }
    // The parent gives up the child's ends for the same reason: with its own copy of the write end
    // open, it would never see the end of the program's output.
    close(toChild[0]);
    close(fromChild[1]);
    piped.in = toChild[1];
    piped.out = fromChild[0];
    return piped;
}

// What the program has written within `seconds` once `wanted` appears in it, or all it wrote
// by then.
std::string ReadUntil(int fd, const std::string& wanted, int seconds) {
    std::string got;
    pollfd watch{fd, POLLIN, 0};
    // The search covers all the text so far, so a word split over two reads is still found. The
    // time limit starts anew with each wait; poll gives 0 when it runs out and -1 on an error, and
    // both end the loop.
    while (got.find(wanted) == std::string::npos && poll(&watch, 1, seconds * 1000) > 0) {
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // 0 means that the writer has closed its end, a negative value an error. What was gathered
        // up to then is still returned.
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

} // namespace

// A file's record is out while the list of files is still open: nothing waits for the end of
// the run, so nothing of a file is held until then.
TEST(AStreamedOutput, PrintsEachFileBeforeTheNextIsListed) {
    ScratchDir dir;
    const std::string pdf = dir.File("a.pdf");
    WriteFile(pdf, Document("(T)"));
    for (const char* format : {"--json-lines", "--json", "--csv"}) {
        SCOPED_TRACE(format);
        Piped run = StartPiped({"validate", format, "--files-from", "-"});
        ASSERT_GT(run.pid, 0);
        const std::string line = pdf + "\n";
        // One complete line goes in and the pipe stays open, so the program cannot tell whether
        // more names follow. If it read the whole list first, it would print nothing yet.
        ASSERT_EQ(write(run.in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        const std::string first = ReadUntil(run.out, "a.pdf", 10);
        EXPECT_NE(first.find("a.pdf"), std::string::npos) << first;
        // This ends the list, and only now can the program finish its output and exit.
        close(run.in);
        // The byte 1 is not expected in the output, so this reads on to end of file. Draining the
        // pipe lets the program write its closing part before the read end is closed.
        const std::string rest = ReadUntil(run.out, "\x01", 10);
        close(run.out);
        int status = 0;
        waitpid(run.pid, &status, 0);
        // The packet of an empty description fails PDF/A-2B: status 1, not 2.
        EXPECT_EQ(WEXITSTATUS(status), 1) << first << rest;
    }
}
