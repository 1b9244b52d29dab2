// Where the program writes and what it reads: every kind of output target, standard input and
// output, the routes a password takes, the refusal to rewrite a signed file, and write failures
// (injected, and a real full disk when the tests run as root).
#include "CliChecks.h"
#include "CliRunner.h"
#include "IncrementalSave.h"
#include "PdfBuilder.h"
#include "PdfFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

using namespace pdfxmp::cli;
using namespace pdfxmp::qpdfhost;

namespace {

// With position 0, rfind tests just the start of the text, so junk before the header fails the
// check. The end marker may stand anywhere. This is a quick look at a stream; the tests that need
// a sound structure run qpdf --check on a file.
bool LooksLikePdf(const std::string& bytes) {
    return bytes.rfind("%PDF-", 0) == 0 && Contains(bytes, "%%EOF");
}

// Object 8, the signature dictionary, is in the document whatever the arguments are, so a document
// counts as signed through a field whose /V refers to it and not through the object being there.
// `fieldObjects` becomes the body of object 6, and `fields` is the text put between the brackets
// of /Fields. /ByteRange and /Contents are dummies: the tests need the structure of a signature,
// not one that verifies.
std::string SignedDocument(const std::string& fieldObjects, const std::string& fields) {
    std::vector<PdfObjectText> objects = {
        {1, 0, "<< /Type /Catalog /Pages 3 0 R /AcroForm << /Fields [" + fields + "] >> >>"},
        {2, 0, "<< /Title (Signed) >>"},
        {3, 0, "<< /Type /Pages /Kids [5 0 R] /Count 1 >>"},
        {5, 0, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 200] /Resources << >> >>"},
        {8, 0, "<< /Type /Sig /Filter /Adobe.PPKLite /ByteRange [0 10 20 30] /Contents <00> >>"},
    };
    // With an empty text the document has no object 6 at all, rather than an empty one.
    if (!fieldObjects.empty()) {
        objects.push_back({6, 0, fieldObjects});
    }
    return AssemblePdf(objects, "/Root 1 0 R /Info 2 0 R");
}

// A one-page document whose page content is `contentBytes` long, kept as is by a rewrite.
std::string DocumentOfSize(std::size_t contentBytes) {
    std::string content;
    // Each pass adds 18 bytes, so the length is rounded up to a multiple of 18: 90000 is met
    // exactly after 5000 passes, while 40000 takes 2223 passes and gives 40014.
    while (content.size() < contentBytes) {
        content += "0 0 m 100 100 l S\n";
    }
    return AssemblePdf(
        {
            {1, 0, "<< /Type /Catalog /Pages 3 0 R >>"},
            {2, 0, "<< /Title (Big) >>"},
            {3, 0, "<< /Type /Pages /Kids [5 0 R] /Count 1 >>"},
            {5, 0, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 9 9] /Contents 6 0 R >>"},
            {6, 0, StreamBody("", content)},
        },
        "/Root 1 0 R /Info 2 0 R");
}

} // namespace

TEST(AnOutputTarget, IsReplacedWhenItIsAFileAndWrittenIntoOtherwise) {
    ScratchDir dir;
    std::string input = dir.File("in.pdf");
    CopySample("mismatch_title.pdf", input);

    // A regular file, new or existing, and a symbolic link to one: replaced, the link kept.
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "existing file" : "new file");
        if (exists) {
            // The first pass has already left a good PDF here. Putting other text in its place
            // means the check below passes only if the second run wrote the file again.
            WriteFile(dir.File("out.pdf"), "old");
        }
        RunResult run = RunCli({"sync", input, "-o", dir.File("out.pdf")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
    }
    // The link's text is relative, so it is resolved in the scratch folder, and it dangles until
    // the next line creates its target.
    ASSERT_EQ(symlink("target.pdf", dir.File("link.pdf").c_str()), 0);
    WriteFile(dir.File("target.pdf"), "old");
    RunResult viaLink = RunCli({"sync", input, "-o", dir.File("link.pdf")});
    ASSERT_EQ(viaLink.exitCode, 0) << viaLink.err;
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report a regular file whether or
    // not the link had been replaced.
    ASSERT_EQ(lstat(dir.File("link.pdf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(LooksLikePdf(ReadFile(dir.File("target.pdf"))));

    // A FIFO with a reader receives the document and stays a FIFO.
    std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for reading blocks until a writer opens it, so the reader needs a thread of
    // its own, started before the command runs. That thread writes `received`, and the test must
    // not look at it before the join.
    std::thread reader([&] {
        received = ReadFile(fifo);
    });
    RunResult toFifo = RunCli({"sync", input, "-o", fifo});
    // Should the program never have opened the FIFO, this releases the reader.
    int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (release >= 0) {
        close(release);
    }
    reader.join();
    EXPECT_EQ(toFifo.exitCode, 0) << toFifo.err;
    EXPECT_TRUE(LooksLikePdf(received));
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // "-": the document on standard output, the report on standard error.
    RunResult toStdout = RunCli({"sync", input, "-o", "-"});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    // The header has to be the very first output, so a report line printed ahead of the document
    // on this stream would fail here.
    EXPECT_TRUE(LooksLikePdf(toStdout.out));
    EXPECT_TRUE(Contains(toStdout.err, "/Info Title")) << toStdout.err;
    // The name is relative and so is looked up in the working directory of the test, not in the
    // scratch folder.
    EXPECT_NE(access("-", F_OK), 0) << "a file named - was written";
}

TEST(AnOutputTarget, ThatIsACharacterDeviceOrALinkToOneIsNeverReplaced) {
    ScratchDir dir;
    std::string device = dir.File("null");
    // mknod is tried only for the superuser, and it can still be refused there, for instance in a
    // container, so either failure skips the test.
    if (geteuid() != 0 || mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "creating a device node needs the superuser";
    }
    // The link's relative text leads to the node beside it, so both names in the loop end at the
    // same device.
    ASSERT_EQ(symlink("null", dir.File("link").c_str()), 0);
    CopySample("mismatch_title.pdf", dir.File("in.pdf"));
    for (const char* name : {"null", "link"}) {
        SCOPED_TRACE(name);
        RunResult run = RunCli({"regen", dir.File("in.pdf"), "-o", dir.File(name)});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        struct stat st {};
        // The node is examined after each run, also when the output was named through the link. A
        // regular file renamed over it would show here as a changed file type.
        ASSERT_EQ(stat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    // The exact listing also fails on an extra entry, such as a temporary file left beside the
    // device.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"in.pdf", "link", "null"}));
}

TEST(AnInput, IsReadFromStandardInputOrAPipe) {
    std::string bytes = ReadFile(CliDataPath("mismatch_title.pdf"));
    RunInput fed;
    fed.standardInput = bytes;

    RunResult show = RunCli({"show", "-"}, fed);
    // For this sample 1 is the expected result of show, not a failure to read it; input that is
    // refused gives 2, as at the end of this test.
    EXPECT_EQ(show.exitCode, 1) << show.err;
    EXPECT_TRUE(Contains(show.out, "Test_title")) << show.out;
    // Here standard input is reached through a path, so it goes through the handling of named
    // files and not that of "-".
    RunResult pipe = RunCli({"show", "/dev/stdin"}, fed);
    EXPECT_EQ(pipe.exitCode, 1) << pipe.err;

    // With a stream at both ends the report has no path to name, so it uses words for the two, and
    // it goes to standard error because standard output carries the document.
    RunResult filter = RunCli({"sync", "-", "-o", "-"}, fed);
    ASSERT_EQ(filter.exitCode, 0) << filter.err;
    EXPECT_TRUE(Contains(filter.err, "standard input -> standard output\n")) << filter.err;
    ScratchDir dir;
    // The output was captured in memory and both checks below take a path, so it is saved first.
    // Reading it back without findings shows that the sync took effect and that the bytes came
    // through unchanged enough to parse.
    WriteFile(dir.File("out.pdf"), filter.out);
    EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
    EXPECT_EQ(FindingsOnReading(dir.File("out.pdf")), std::vector<std::string>());

    // Rewriting in place needs a file to put the result back into, which a stream does not offer,
    // so the combination is refused with exit code 2.
    RunResult inPlace = RunCli({"sync", "--in-place", "-"}, fed);
    EXPECT_EQ(inPlace.exitCode, 2);
    EXPECT_TRUE(Contains(inPlace.err, "standard input cannot be rewritten in place"));
    fed.standardInput = "not a PDF";
    RunResult junk = RunCli({"show", "-"}, fed);
    EXPECT_EQ(junk.exitCode, 2);
    EXPECT_TRUE(Contains(junk.err, "standard input: not a PDF file")) << junk.err;
}

TEST(APassword, IsTakenFromTheOptionAFileOrTheEnvironment) {
    ScratchDir dir;
    std::string locked = dir.File("locked.pdf");
    // qpdf takes the user password, the owner password and the key length in this order. The rows
    // below use "user" as the right password and "guess" or "x" as a wrong one.
    ASSERT_EQ(
        RunQpdf(
            {"--encrypt", "user", "owner", "256", "--", CliDataPath("mismatch_title.pdf"), locked})
            .exitCode,
        0);
    // The line end must not count as part of the password: "user\n" has to open a document locked
    // with "user".
    WriteFile(dir.File("right"), "user\n");
    WriteFile(dir.File("wrong"), "guess\r\n");
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> environment;
        int exitCode;
        std::string message;
        // These two have defaults so that most rows can stop after the message.
        std::string standardInput = {};
        std::string document = {}; // the locked file unless given
    };
    // The rows that succeed have an empty message, which every text contains, so for them the exit
    // code is the real check. "option before environment" pairs a right option with a wrong
    // variable and expects 1, which fixes the precedence. "standard input for both" names "-" as
    // password file and as document, and one stream cannot supply the two.
    const Row rows[] = {
        {"standard input", {"--password-file", "-"}, {}, 1, "", "user\n"},
        {"wrong on standard input", {"--password-file=-"}, {}, 2, "the password is wrong", "x\n"},
        {"standard input for both", {"--password-file", "-"}, {}, 2, "both the password", "", "-"},
        {"option", {"--password=user"}, {}, 1, ""},
        {"file", {"--password-file", dir.File("right")}, {}, 1, ""},
        {"environment", {}, {"PDFXMP_PASSWORD=user"}, 1, ""},
        {"option before environment", {"--password=user"}, {"PDFXMP_PASSWORD=guess"}, 1, ""},
        {"none", {}, {}, 2, "needs a password"},
        {"wrong option", {"--password=guess"}, {}, 2, "the password is wrong"},
        {"wrong file", {"--password-file", dir.File("wrong")}, {}, 2, "the password is wrong"},
        {"wrong environment", {}, {"PDFXMP_PASSWORD=guess"}, 2, "the password is wrong"},
        {"missing file",
         {"--password-file", dir.File("absent")},
         {},
         2,
         "password file " + dir.File("absent") + ": No such file or directory"},
        {"a folder", {"--password-file", dir.path()}, {}, 2, "Is a directory"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {"show"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.push_back(row.document.empty() ? locked : row.document);
        RunInput input;
        input.environment = row.environment;
        input.standardInput = row.standardInput;
        RunResult run = RunCli(args, input);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_TRUE(Contains(run.err, row.message)) << run.err;
    }
}

// A signed file is updated incrementally, its bytes kept; where no update can be made (the
// output is a stream, the input came from one) it is refused, or rewritten with --force.
TEST(ASignedFile, IsUpdatedIncrementallyAndRewrittenOnlyWithForce) {
    struct Row {
        const char* name;
        std::string field; // object 6
        bool isSigned;
    };
    // All four rows contain the signature dictionary. In the second the value hangs on a kid, so
    // looking at the top field alone would miss it. In the third no /V refers to the dictionary.
    // In the last the field lists itself as its kid, so a walk through the kids without a guard
    // against cycles would not end.
    const Row rows[] = {
        {"signature field with a value", "<< /FT /Sig /T (s) /V 8 0 R >>", true},
        {"value in a kid", "<< /FT /Sig /T (p) /Kids [<< /T (k) /V 8 0 R >>] >>", true},
        {"signature field not yet signed", "<< /FT /Sig /T (s) >>", false},
        {"field that is its own kid", "<< /FT /Sig /T (s) /Kids [6 0 R] >>", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        std::string bytes = SignedDocument(row.field, "6 0 R");
        WriteFile(dir.File("in.pdf"), bytes);
        RunResult run = RunCli({"sync", dir.File("in.pdf"), "-o", dir.File("out.pdf")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::string out = ReadFile(dir.File("out.pdf"));
        // An incremental update appends, so the whole input must be a prefix of the output. The
        // comparison works both ways: an unsigned document has to come out with different leading
        // bytes, which shows that it was rewritten in full.
        EXPECT_EQ(out.compare(0, bytes.size(), bytes) == 0, row.isSigned) << "bytes kept";
        EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
        if (!row.isSigned) {
            continue;
        }
        RunResult toStream = RunCli({"sync", dir.File("in.pdf"), "-o", "-"});
        EXPECT_EQ(toStream.exitCode, 2);
        EXPECT_TRUE(Contains(toStream.err,
                             "is signed and cannot be updated incrementally (the "
                             "output is not a regular file)"))
            << toStream.err;
        // Nothing may have reached the stream before the refusal, since bytes sent there cannot be
        // taken back.
        EXPECT_EQ(toStream.out, "");
        RunInput fed;
        fed.standardInput = bytes;
        // Here the output is a regular file and the input is the stream, so the reason in the
        // message must change sides compared with the run above.
        RunResult forced = RunCli({"regen", "--force", "-", "-o", dir.File("forced.pdf")}, fed);
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_TRUE(Contains(forced.err,
                             "(the input is not a regular file); it is rewritten in "
                             "full, which breaks its signatures"))
            << forced.err;
    }
}

// A write that fails (a full disk, a failing flush, a file that lost its tail) is an error
// naming the target; an existing target keeps its content and no temporary file stays.
TEST(AFailedWrite, KeepsTheExistingTargetAndLeavesNoTemporaryFile) {
    struct Row {
        const char* name;
        WriteFault fault;
        std::uint64_t afterBytes;
        const char* message;
    };
    const Row rows[] = {
        {"full at the first byte", WriteFault::kWrite, 0, "No space left on device"},
        {"full in the middle", WriteFault::kWrite, 300, "No space left on device"},
        {"flush to disk fails", WriteFault::kSync, 0, "Input/output error"},
        {"tail lost", WriteFault::kShortFile, 100, "shorter than what was written"},
    };
    std::string bytes = ReadFile(CliDataPath("mismatch_title.pdf"));
    for (const Row& row : rows) {
        for (bool exists : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (exists ? ", existing target" : ", new target"));
            ScratchDir dir;
            std::string out = dir.File("out.pdf");
            if (exists) {
                WriteFile(out, "old content");
            }
            // Taken after the old target is set up, so the later comparison covers both cases: the
            // folder stays empty for a new target, and holds just out.pdf for an existing one.
            std::vector<std::string> before = dir.List();
            QPDF qpdf;
            // qpdf reads from this buffer without copying it, so `bytes` must outlive the object;
            // it is declared outside both loops.
            qpdf.processMemoryFile("in", bytes.data(), bytes.size());
            InjectWriteFault(row.fault, row.afterBytes);
            try {
                SavePdf(qpdf, ResolveOutputTarget(out), SaveOptions());
                // ADD_FAILURE records the failure and carries on, so the fault is still cleared
                // below. FAIL would return from the test and leave it set for the tests that
                // follow.
                ADD_FAILURE() << "the write did not fail";
            } catch (CliError& e) {
                EXPECT_TRUE(Contains(e.what(), "out.pdf: cannot write: ")) << e.what();
                EXPECT_TRUE(Contains(e.what(), row.message)) << e.what();
            }
            InjectWriteFault(WriteFault::kNone, 0);
            EXPECT_EQ(dir.List(), before);
            if (exists) {
                EXPECT_EQ(ReadFile(out), "old content");
            }
        }
    }
}

// A failure that comes once the content is written is reported too: a copy for an incremental
// update that lost its tail is caught by its size on disk, as a full write is; a folder that
// cannot be flushed after the rename fails the save and says the new file is in place.
TEST(AFailureAfterTheContentIsWritten, IsReportedAndSaysWhatIsLeft) {
    // `incremental` picks the way of saving, and `replaced` tells whether the target must hold new
    // content after the error.
    struct Row {
        const char* name;
        WriteFault fault;
        bool incremental;
        const char* message;
        bool replaced;
    };
    // The outcome depends on which side of the rename the fault lies. A lost tail is found before
    // it, so the old content stays; the folder is flushed after it, so the error comes when the
    // target has already been replaced.
    const Row rows[] = {
        {"incremental copy lost its tail",
         WriteFault::kShortFile,
         true,
         "shorter than what was written",
         false},
        {"folder not flushed, full write",
         WriteFault::kDirectorySync,
         false,
         "Input/output error while flushing its folder to disk; the new file is in place",
         true},
        {"folder not flushed, incremental copy",
         WriteFault::kDirectorySync,
         true,
         "Input/output error while flushing its folder to disk; the new file is in place",
         true},
    };
    std::string bytes = ReadFile(CliDataPath("mismatch_title.pdf"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        std::string in = dir.File("in.pdf");
        std::string out = dir.File("out.pdf");
        WriteFile(in, bytes);
        WriteFile(out, "old content");
        InjectWriteFault(row.fault, 100);
        try {
            if (row.incremental) {
                // The whole input is kept as the prefix and a PDF comment line stands in for the
                // update, which is enough because only the writing is tested. The copy is
                // destroyed when this block is left, also by the exception, so the listing below
                // sees the folder after its cleanup.
                PrefixCopy copy(in, out, SaveOptions());
                copy.Finish(bytes.size(), "% an update\n");
            } else {
                QPDF qpdf;
                qpdf.processMemoryFile("in", bytes.data(), bytes.size());
                SavePdf(qpdf, ResolveOutputTarget(out), SaveOptions());
            }
            ADD_FAILURE() << "the save did not fail";
        } catch (CliError& e) {
            EXPECT_TRUE(Contains(e.what(), "out.pdf: cannot write: ")) << e.what();
            EXPECT_TRUE(Contains(e.what(), row.message)) << e.what();
        }
        InjectWriteFault(WriteFault::kNone, 0);
        // A failed save does not imply an untouched target: in the two folder rows the content
        // must differ although an error was thrown.
        EXPECT_EQ(ReadFile(out) != "old content", row.replaced);
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"in.pdf", "out.pdf"}));
    }
}

TEST(AFullDisk, FailsTheCommandAndKeepsTheFilesAsTheyWere) {
    ScratchDir dir;
    std::string disk = dir.File("disk");
    mkdir(disk.c_str(), 0755);
    if (geteuid() != 0 || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "mounting a small file system needs the superuser";
    }
    // A document larger than the file system, and one that fits only once.
    WriteFile(dir.File("big.pdf"), DocumentOfSize(90000));
    // The file system holds 65536 bytes. A document of a little over 40000 fits, but rewriting it
    // in place needs the old and the new copy together, over 80000, so the second run hits the
    // limit too.
    WriteFile(disk + "/half.pdf", DocumentOfSize(40000));
    WriteFile(disk + "/out.pdf", "old content");
    std::string half = ReadFile(disk + "/half.pdf");

    RunResult toDisk = RunCli({"sync", dir.File("big.pdf"), "-o", disk + "/out.pdf"});
    RunResult inPlace = RunCli({"sync", "--in-place", disk + "/half.pdf"});
    // Everything is read before the unmount, because the content of a tmpfs is gone with it, and
    // checked afterwards, so that no assertion can end the test with the file system still
    // mounted.
    std::string out = ReadFile(disk + "/out.pdf");
    std::string halfAfter = ReadFile(disk + "/half.pdf");
    // The option -a is needed for names that start with a dot, as the temporary name looked for
    // below does.
    std::string listing = RunProgram("ls", {"-a", disk}).out;
    umount(disk.c_str());

    EXPECT_EQ(toDisk.exitCode, 2) << toDisk.err;
    EXPECT_TRUE(Contains(toDisk.err, "out.pdf: cannot write: No space left on device"))
        << toDisk.err;
    EXPECT_EQ(out, "old content");
    EXPECT_EQ(inPlace.exitCode, 2) << inPlace.err;
    EXPECT_EQ(halfAfter, half);
    EXPECT_FALSE(Contains(listing, ".pdfxmp-")) << listing;
}

TEST(AnInputCutShortWhileOpen, IsRefusedAndNothingIsWritten) {
    // qpdf reads the file where it is mapped; a part cut away reads as zeros, and the document
    // is refused instead of the process being killed by SIGBUS or writing what it never read.
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing target" : "new target");
        ScratchDir dir;
        const std::string in = dir.File("in.pdf");
        const std::string out = dir.File("out.pdf");
        WriteFile(in, DocumentOfSize(1 << 20));
        if (existing) {
            WriteFile(out, "old content");
        }
        std::unique_ptr<Document> document = Document::Open(in);
        // The cut comes after the document was opened at its full size of about 1 MiB and before
        // it is saved, so what fails is the reading during the save and not the opening.
        ASSERT_EQ(truncate(in.c_str(), 4096), 0);
        try {
            document->Save(ResolveOutputTarget(out));
            ADD_FAILURE() << "the save did not fail";
        } catch (CliError& e) {
            // The error names the input, although it comes up while the output is being saved.
            EXPECT_TRUE(Contains(e.what(), "in.pdf: was cut short")) << e.what();
        }
        if (existing) {
            EXPECT_EQ(ReadFile(out), "old content");
        } else {
            EXPECT_FALSE(std::filesystem::exists(out));
        }
        // One entry is the input and the second is the old target; one more would be a leftover
        // temporary file.
        EXPECT_EQ(dir.List().size(), existing ? 2U : 1U);
    }
}
