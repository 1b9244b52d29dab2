// Bad input, bad output and bad command lines: a one-line error, exit status 2, and nothing left
// behind (neither an output file nor a temporary one).
#include "CliChecks.h"
#include "CliRunner.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts newline characters, not pieces of text: "error\n" gives 1, "error" without its newline
// gives 0, and so does empty text. Expecting 1 therefore also requires that the message ends its
// line.
int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

} // namespace

TEST(AnInputOrOutputError, EndsWithOneLineNamingTheFileAndLeavesNothingBehind) {
    // Each row builds its own failing situation in a fresh folder and gives the text that standard
    // error must contain. A new case needs only a row, since the loop below makes the same checks
    // for all of them.
    struct Row {
        const char* name;
        // Prepares the scratch directory; returns the arguments.
        std::vector<std::string> (*setUp)(const ScratchDir& dir);
        // Matched as a part of standard error, so the folder path printed before the file name
        // does not matter.
        std::string message;
    };
    const Row rows[] = {
        {"not a PDF",
         [](const ScratchDir& dir) {
             WriteFile(dir.File("in.pdf"), "just some text, no PDF at all\n");
             return std::vector<std::string>{"sync", dir.File("in.pdf"), "-o", dir.File("out.pdf")};
         },
         "in.pdf: not a PDF file"},
        {"missing input",
         [](const ScratchDir& dir) {
             // Writes nothing first, so the input named here does not exist in the fresh folder.
             return std::vector<std::string>{"sync", dir.File("in.pdf"), "-o", dir.File("out.pdf")};
         },
         "in.pdf: No such file or directory"},
        // The name as it is when it is UTF-8, each malformed byte as U+FFFD when it is not.
        {"missing input named in UTF-8",
         [](const ScratchDir& dir) {
             return std::vector<std::string>{"show", dir.File("J\xC3\xB6rg \xE4\xB8\xAD.pdf")};
         },
         "J\xC3\xB6rg \xE4\xB8\xAD.pdf: No such file or directory"},
        {"missing input whose name is not UTF-8",
         [](const ScratchDir& dir) {
             // None of the four bytes after the J can stand in UTF-8: FF never occurs in it, and
             // ED A0 80 would encode the surrogate U+D800, which UTF-8 forbids. Replacement goes
             // byte by byte, so the message holds four U+FFFD (EF BF BD each), not one for the
             // three-byte group.
             return std::vector<std::string>{"show", dir.File("J\xFF\xED\xA0\x80.pdf")};
         },
         "J\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.pdf: No such file or directory"},
        {"directory as input",
         [](const ScratchDir& dir) {
             mkdir(dir.File("sub").c_str(), 0755);
             return std::vector<std::string>{"show", dir.File("sub")};
         },
         "sub: is a directory"},
        {"header only",
         [](const ScratchDir& dir) {
             // The header is there, so this input must get past the "not a PDF" complaint of the
             // first row and fail for lack of any objects.
             WriteFile(dir.File("in.pdf"), "%PDF-1.4\n%%EOF\n");
             return std::vector<std::string>{"sync", dir.File("in.pdf"), "-o", dir.File("out.pdf")};
         },
         "in.pdf: damaged beyond repair"},
        {"output is the input",
         [](const ScratchDir& dir) {
             CopySample("info_all_keys.pdf", dir.File("in.pdf"));
             return std::vector<std::string>{"sync", dir.File("in.pdf"), "-o", dir.File("in.pdf")};
         },
         "in.pdf: is the input file; use --in-place"},
        {"output is the input by another name",
         [](const ScratchDir& dir) {
             CopySample("info_all_keys.pdf", dir.File("in.pdf"));
             // A hard link gives one file two names. The paths differ, so comparing them as text
             // would not find the clash; only the identity of the file does.
             link(dir.File("in.pdf").c_str(), dir.File("out.pdf").c_str());
             return std::vector<std::string>{
                 "regen", dir.File("in.pdf"), "-o", dir.File("out.pdf")};
         },
         "out.pdf: is the input file"},
        {"output folder is a file",
         [](const ScratchDir& dir) {
             CopySample("info_all_keys.pdf", dir.File("in.pdf"));
             // Puts a regular file where the output path needs a folder, so nothing can be created
             // below it.
             return std::vector<std::string>{
                 "sync", dir.File("in.pdf"), "-o", dir.File("in.pdf") + "/out.pdf"};
         },
         "cannot write in"},
        {"encrypted without password",
         [](const ScratchDir& dir) {
             EncryptPdf(CliDataPath("info_all_keys.pdf"), dir.File("in.pdf"));
             return std::vector<std::string>{"sync", dir.File("in.pdf"), "-o", dir.File("out.pdf")};
         },
         "in.pdf: the file is encrypted and needs a password"},
        {"wrong password",
         [](const ScratchDir& dir) {
             EncryptPdf(CliDataPath("info_all_keys.pdf"), dir.File("in.pdf"));
             // Differs from the row before in giving a password, which must change the message
             // from a missing password to a wrong one.
             return std::vector<std::string>{"show", "--password=guess", dir.File("in.pdf")};
         },
         "in.pdf: the password is wrong"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        std::vector<std::string> args = row.setUp(dir);
        // Listed after setUp, so that the files a row prepares itself, such as the hard link
        // out.pdf, do not count as left behind. Taken any earlier, the comparison at the end would
        // fail for those rows.
        std::vector<std::string> before = dir.List();
        RunResult run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_TRUE(Contains(run.err, "pdfxmp: error: ")) << run.err;
        EXPECT_TRUE(Contains(run.err, row.message)) << run.err;
        // Together with the message check this rules out extra warnings or a usage text after the
        // error.
        EXPECT_EQ(LineCount(run.err), 1) << run.err;
        EXPECT_EQ(dir.List(), before) << "a file was left behind";
    }
}

// What a message tells the user to do is said in the program's words: its options and the
// forms of set's arguments (the job API says the same in its own).
TEST(AnInputOrOutputError, SaysWhatToDoInTheProgramsWords) {
    struct Row {
        const char* name;
        std::vector<std::string> args; // FILE: the file of the row; "-" reads it from stdin
        std::string file;
        int exitCode;
        std::string message; // on standard error, or for exit 1 on standard output
    };
    const std::string sample = ReadFile(CliDataPath("info_all_keys.pdf"));
    // A packet whose xmpMM:DerivedFrom is a structure: parseType="Resource" makes the nested
    // stRef:documentID a field of it. The sample file serves the other set rows, but this one
    // needs a value that is neither simple nor a list.
    const std::string structure = MakeDocument(
        {{},
         XmpPacket(R"(<rdf:Description rdf:about="" xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/")"
                   R"( xmlns:stRef="http://ns.adobe.com/xap/1.0/sType/ResourceRef#">)"
                   R"(<xmpMM:DerivedFrom rdf:parseType="Resource">)"
                   "<stRef:documentID>uuid:1</stRef:documentID></xmpMM:DerivedFrom>"
                   "</rdf:Description>")});
    const Row rows[] = {
        {"standard input in place",
         {"sync", "-", "--in-place"},
         sample,
         2,
         "standard input cannot be rewritten in place; use -o OUT"},
        {"a list edit of a single value",
         {"set", "FILE", "xmp:CreatorTool+=x", "-o", "OUT"},
         sample,
         2,
         "xmp:CreatorTool holds one value, not a list (set it with xmp:CreatorTool=VALUE)"},
        {"a list edit of a language alternative",
         {"set", "FILE", "dc:title+=x", "-o", "OUT"},
         sample,
         2,
         "dc:title is a language alternative: set an item with dc:title[lang]=VALUE"},
        {"a structure",
         {"set", "FILE", "xmpMM:DerivedFrom=x", "-o", "OUT"},
         structure,
         2,
         "xmpMM:DerivedFrom holds structures, which set does not write"},
        {"revert of standard input",
         {"revert", "-", "-o", "OUT"},
         sample,
         2,
         "revert reads a file, not standard input"},
        {"an unreadable packet",
         {"sync", "FILE", "-o", "OUT"},
         MakeDocument({{{"Title", "(T)"}}, std::string("<x:xmpmeta><broken")}),
         1,
         "nothing was written (--replace-unreadable rebuilds the packet from /Info, dropping its "
         "content)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        WriteFile(dir.File("in.pdf"), row.file);
        std::vector<std::string> args = row.args;
        for (std::string& arg : args) {
            // Only an argument that is exactly FILE or OUT is replaced; others, such as
            // "dc:title+=x", pass unchanged. The row table is const and is built before the folder
            // exists, hence the placeholders and the copy.
            arg = arg == "FILE" ? dir.File("in.pdf") : arg == "OUT" ? dir.File("out.pdf") : arg;
        }
        // Every run gets the row's bytes on standard input as well, but only the rows that name
        // "-" are about reading them.
        RunResult run = RunCli(args, {row.file, {}});
        EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
        // Exit status 1 is a finished run with something to report, so its message is looked for
        // in the normal output; status 2 is an error and goes to standard error.
        EXPECT_TRUE(Contains(row.exitCode == 1 ? run.out : run.err, row.message))
            << run.out << run.err;
    }
}

TEST(AnInputOrOutputError, InAnUnwritableFolderLeavesNothingBehind) {
    // Root may write to a folder whatever its mode, so the runs below would succeed and the test
    // would fail for no fault of the program.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    ScratchDir dir;
    std::string locked = dir.File("locked");
    mkdir(locked.c_str(), 0755);
    CopySample("info_all_keys.pdf", locked + "/in.pdf");
    // Mode 0555 still lets the folder be read and entered but forbids creating, renaming or
    // removing entries. It has to come after the copy of in.pdf, which needs a writable folder.
    chmod(locked.c_str(), 0555);
    RunResult run = RunCli({"sync", locked + "/in.pdf", "-o", locked + "/out.pdf"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(Contains(run.err, "out.pdf: cannot write in")) << run.err;
    // Rewriting in place must fail here too, although the input can be read; the comparison below
    // shows that the file kept its bytes.
    RunResult inPlace = RunCli({"sync", "--in-place", locked + "/in.pdf"});
    EXPECT_EQ(inPlace.exitCode, 2);
    // Entries of a folder can be removed only while it is writable, so the mode goes back before
    // the scratch folder is cleaned up. The checks above are EXPECT, not ASSERT, so a failure
    // there does not skip this line.
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(ReadFile(locked + "/in.pdf"), ReadFile(CliDataPath("info_all_keys.pdf")));
    // The name looked for starts with a dot, which ls hides without -a; without the option this
    // check would pass even with a leftover present.
    EXPECT_FALSE(Contains(RunProgram("ls", {"-a", locked}).out, ".pdfxmp-"));
}

TEST(AnInputError, DoesNotStopTheOtherFiles) {
    ScratchDir dir;
    std::string good = dir.File("good.pdf");
    CopySample("mismatch_title.pdf", good);
    std::string before = ReadFile(good);
    // The missing file comes first on purpose: if the run stopped at the first error, good.pdf
    // would never be reached. The exit status still reports the failure, while the changed bytes
    // of good.pdf show that it was processed.
    RunResult run = RunCli({"sync", "--in-place", dir.File("missing.pdf"), good});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(ReadFile(good), before);
}

TEST(AUsageError, ExitsWithTwoAndPointsToHelp) {
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    // The PDF names are never created by this test: each row must be refused for its command line,
    // before the absence of a file could become the error.
    const Row rows[] = {
        {{}, "Usage: pdfxmp COMMAND"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"show"}, "no input file given"},
        {{"show", "--bogus", "a.pdf"}, "unknown option --bogus"},
        {{"show", "-x", "a.pdf"}, "unknown option -x"},
        {{"sync", "a.pdf"}, "give -o OUT, or --in-place"},
        {{"sync", "a.pdf", "-o", "b.pdf", "--in-place"}, "not both"},
        {{"sync", "a.pdf", "c.pdf", "-o", "b.pdf"}, "-o OUT takes exactly one input file"},
        {{"regen", "a.pdf", "-o"}, "option -o needs a value"},
        {{"show", "a.pdf", "--password"}, "option --password needs a value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        RunResult run = RunCli(row.args);
        EXPECT_EQ(run.exitCode, 2);
        // Both streams are searched together, so the test does not fix which of them carries the
        // text, be it the usage summary for an empty command line or the complaint about an
        // option.
        EXPECT_TRUE(Contains(run.err + run.out, row.message)) << run.err << run.out;
    }
}
