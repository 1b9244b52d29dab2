// Incremental updates end to end: the written file is the input's bytes plus one update that
// qpdf, pikepdf and pdfxmp itself read; updates stack; signatures survive; a failed in-place
// append leaves the file as it was.
#include "CliChecks.h"
#include "CliRunner.h"
#include "IncrementalSave.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

const char kInfoTitle[] = "Info title";
const char kXmpTitle[] = "XMP title";

// The input shapes. `qpdf` rewrites the generated file first (its arguments between input and
// output), for the shapes only qpdf makes.
struct Shape {
    const char* name;
    bool info = true;
    bool directInfo = false;
    bool packet = true;
    bool xrefStream = false;
    bool hybrid = false;
    std::vector<std::string> qpdf;
    std::string password;
    bool updateHasXrefStream = false; // the kind of cross-reference section expected
    bool packetEncrypted = false;     // the new packet must not be readable in the file
};

std::vector<Shape> Shapes() {
    std::vector<Shape> shapes(11);
    shapes[0].name = "classic_table";
    shapes[1].name = "xref_stream";
    shapes[1].xrefStream = shapes[1].updateHasXrefStream = true;
    shapes[2].name = "object_streams";
    shapes[2].qpdf = {"--object-streams=generate"};
    shapes[2].updateHasXrefStream = true;
    shapes[3].name = "rc4";
    shapes[3].qpdf = {"--allow-weak-crypto", "--encrypt", "u", "o", "128", "--use-aes=n", "--"};
    shapes[3].password = "u";
    shapes[3].packetEncrypted = true;
    shapes[4].name = "aes256";
    shapes[4].qpdf = {"--encrypt", "u", "o", "256", "--"};
    shapes[4].password = "u";
    shapes[4].packetEncrypted = true;
    shapes[5].name = "info_missing";
    shapes[5].info = false;
    shapes[6].name = "info_direct";
    shapes[6].directInfo = true;
    shapes[7].name = "metadata_absent";
    shapes[7].packet = false;
    shapes[8].name = "linearized";
    shapes[8].qpdf = {"--linearize"};
    // The metadata stream is found only through /XRefStm; the update is a table.
    shapes[9].name = "hybrid";
    shapes[9].hybrid = true;
    // The metadata stream stays in clear: so must the new one.
    shapes[10].name = "aes256_clear_metadata";
    shapes[10].qpdf = {"--encrypt", "u", "o", "256", "--cleartext-metadata", "--"};
    shapes[10].password = "u";
    return shapes;
}

std::string MakeInput(const Shape& shape, const ScratchDir& dir) {
    DocumentContent document;
    if (shape.info) {
        document.info = {{"Title", std::string("(") + kInfoTitle + ")"}, {"Producer", "(Maker 1)"}};
    }
    if (shape.packet) {
        XmpFields fields;
        fields.title = kXmpTitle;
        fields.producer = "Maker 1";
        document.packet = XmpPacket(XmpDescriptions(fields));
    }
    document.directInfo = shape.directInfo;
    document.xrefStream = shape.xrefStream;
    document.hybrid = shape.hybrid;
    std::string input = dir.File(std::string(shape.name) + ".pdf");
    if (shape.qpdf.empty()) {
        WriteFile(input, MakeDocument(document));
        return input;
    }
    std::string plain = dir.File("plain.pdf");
    WriteFile(plain, MakeDocument(document));
    std::vector<std::string> args = {plain};
    args.insert(args.end(), shape.qpdf.begin(), shape.qpdf.end());
    args.push_back(input);
    EXPECT_EQ(RunQpdf(args).exitCode, 0);
    return input;
}

std::vector<std::string> WithPassword(std::vector<std::string> args, const std::string& pw) {
    if (!pw.empty()) {
        args.insert(args.begin() + 1, "--password=" + pw);
    }
    return args;
}

// /Info's title and the packet's dc:title as pikepdf reads them, one per line.
std::string TitlesByPikepdf(const std::string& file, const std::string& password) {
    const char* script = "import sys, pikepdf\n"
                         "pdf = pikepdf.open(sys.argv[1], password=sys.argv[2])\n"
                         "print(str(pdf.docinfo.get('/Title', '')))\n"
                         "print(pdf.open_metadata().get('dc:title', ''))\n";
    RunResult run = RunProgram("/usr/bin/python3", {"-c", script, file, password});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

std::string TitleByPdfxmp(const std::string& file, const std::string& password, const char* side) {
    RunResult show = RunCli(WithPassword({"show", "--json", file}, password));
    EXPECT_EQ(show.exitCode, 0) << show.err;
    JSON fields = Member(Item(Member(JSON::parse(show.out), "files"), 0), "fields");
    return Text(Member(Member(fields, "title"), side));
}

// What the readers find in a file: /Info's and the packet's title by pikepdf and by pdfxmp.
struct Titles {
    std::string pikepdf;
    std::string pdfxmpInfo;
    std::string pdfxmpXmp;
};

Titles TitlesIn(const std::string& file, const std::string& password) {
    return {TitlesByPikepdf(file, password),
            TitleByPdfxmp(file, password, "info"),
            TitleByPdfxmp(file, password, "xmp")};
}

// Everything a reader of `output`, written from `input` by appending one update, must find:
// the titles `expected` holds (those of a full rewrite), read by qpdf, pikepdf and pdfxmp.
void ExpectUpdateReads(const std::string& input,
                       const std::string& output,
                       const Shape& shape,
                       const Titles& expected) {
    std::string before = ReadFile(input);
    std::string after = ReadFile(output);
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the input's bytes are not kept";
    std::string update = after.substr(before.size());
    EXPECT_EQ(Contains(update, "/Type /XRef"), shape.updateHasXrefStream);
    EXPECT_EQ(Contains(update, "\nxref\n") || update.rfind("xref\n", 0) == 0,
              !shape.updateHasXrefStream);
    EXPECT_EQ(Contains(update, "<?xpacket"), !shape.packetEncrypted);
    // Only the changed objects: the page tree is not repeated.
    EXPECT_FALSE(Contains(update, "/Type /Page"));
    RunResult check = RunQpdf(WithPassword({"--check", output}, shape.password));
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    if (!expected.pdfxmpInfo.empty() && expected.pdfxmpInfo != "<not a string>") {
        RunResult json =
            RunQpdf(WithPassword({"--json=2", "--json-key=qpdf", output}, shape.password));
        EXPECT_TRUE(Contains(json.out, "\"/Title\": \"u:" + expected.pdfxmpInfo + "\""));
    }
    Titles found = TitlesIn(output, shape.password);
    EXPECT_EQ(found.pikepdf, expected.pikepdf);
    EXPECT_EQ(found.pdfxmpInfo, expected.pdfxmpInfo);
    EXPECT_EQ(found.pdfxmpXmp, expected.pdfxmpXmp);
}

TEST(AnIncrementalUpdate, KeepsTheInputBytesAndReadsBackForEveryShape) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        ScratchDir dir;
        std::string input = MakeInput(shape, dir);
        // A full rewrite gives the values to expect.
        std::string rewritten = dir.File("rewritten.pdf");
        ASSERT_EQ(RunCli(WithPassword({"sync", input, "-o", rewritten}, shape.password)).exitCode,
                  0);
        Titles expected = TitlesIn(rewritten, shape.password);
        // XMP wins where both sides have a title; a new packet takes /Info's.
        EXPECT_EQ(expected.pdfxmpXmp, shape.packet ? kXmpTitle : kInfoTitle);
        std::string first = dir.File("first.pdf");
        RunResult sync =
            RunCli(WithPassword({"sync", input, "-o", first, "--incremental"}, shape.password));
        ASSERT_EQ(sync.exitCode, 0) << sync.err;
        EXPECT_EQ(sync.err, "");
        ExpectUpdateReads(input, first, shape, expected);
        // A second update stacks on the first.
        std::string second = dir.File("second.pdf");
        RunResult regen =
            RunCli(WithPassword({"regen", first, "-o", second, "--incremental"}, shape.password));
        ASSERT_EQ(regen.exitCode, 0) << regen.err;
        ExpectUpdateReads(first, second, shape, expected);
    }
}

TEST(AnIncrementalUpdate, InPlaceAppendsToTheSameFile) {
    ScratchDir dir;
    Shape shape = Shapes()[0];
    std::string input = MakeInput(shape, dir);
    std::string original = dir.File("original.pdf");
    WriteFile(original, ReadFile(input));
    struct stat before {};
    ASSERT_EQ(stat(input.c_str(), &before), 0);
    RunResult sync = RunCli({"sync", "--in-place", "--incremental", input});
    ASSERT_EQ(sync.exitCode, 0) << sync.err;
    struct stat after {};
    ASSERT_EQ(stat(input.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced, not appended to";
    ExpectUpdateReads(original,
                      input,
                      shape,
                      {std::string(kXmpTitle) + "\n" + kXmpTitle + "\n", kXmpTitle, kXmpTitle});
    // Nothing is left in the folder but the two files.
    EXPECT_EQ(dir.List().size(), 2u);
}

// True when the update section `update` holds object `number` (generation 0).
bool HoldsObject(const std::string& update, int number) {
    std::string head = std::to_string(number) + " 0 obj\n";
    return update.rfind(head, 0) == 0 || Contains(update, "\n" + head);
}

// New objects are numbered past the file's /Size even where the numbers below it are free, and
// changed objects keep theirs.
TEST(AnIncrementalUpdate, NumbersNewObjectsPastTheFilesSize) {
    ScratchDir dir;
    DocumentContent document;
    document.info = {{"Title", "(Old)"}};
    std::string bytes = MakeDocument(document); // objects 1, 2, 3, 5, 6 and /Size 7; no packet
    // Five more free entries: /Size 12, numbers 7 to 11 unused.
    bytes.replace(bytes.find("xref\n0 7\n"), 9, "xref\n0 12\n");
    std::string free;
    for (int i = 0; i < 5; ++i) {
        free += "0000000000 00001 f \n";
    }
    bytes.insert(bytes.find("trailer\n"), free);
    bytes.replace(bytes.find("/Size 7"), 7, "/Size 12");
    std::string input = dir.File("in.pdf");
    WriteFile(input, bytes);
    std::string output = dir.File("out.pdf");
    ASSERT_EQ(RunCli({"sync", input, "-o", output, "--incremental"}).exitCode, 0);
    std::string update = ReadFile(output).substr(bytes.size());
    EXPECT_TRUE(HoldsObject(update, 12)) << update; // the new packet
    EXPECT_TRUE(HoldsObject(update, 1));            // the catalog, now with /Metadata
    EXPECT_FALSE(HoldsObject(update, 4));
    EXPECT_FALSE(HoldsObject(update, 7));
    EXPECT_TRUE(Contains(update, "/Size 13 "));
    EXPECT_EQ(RunQpdf({"--check", output}).exitCode, 0);
}

// An append that fails part way (here: the disk fills after some bytes) is undone.
TEST(AnIncrementalUpdate, FailingPartWayLeavesTheFileByteIdentical) {
    ScratchDir dir;
    std::string file = dir.File("doc.pdf");
    std::string original = MakeDocument(DocumentContent{});
    WriteFile(file, original);
    std::size_t budget = 10;
    pdfxmp::cli::WriteFunction failing = [&](int fd, const void* data, std::size_t length) {
        if (budget == 0) {
            errno = ENOSPC;
            return ssize_t{-1};
        }
        std::size_t n = std::min(length, budget);
        budget -= n;
        return ::write(fd, data, n);
    };
    std::string update(100, 'x');
    EXPECT_THROW(pdfxmp::cli::AppendUpdate(file, original.size(), update, failing),
                 pdfxmp::cli::CliError);
    EXPECT_EQ(ReadFile(file), original);
    // A file that changed since it was read is not appended to.
    EXPECT_THROW(pdfxmp::cli::AppendUpdate(file, original.size() + 1, update),
                 pdfxmp::cli::CliError);
    EXPECT_EQ(ReadFile(file), original);
}

// A file whose end cannot take an update: rewritten with a warning, or, when signed (a field
// with a signature value, not a real signature), left alone with exit 2.
TEST(AnIncrementalUpdate, FallsBackToARewriteOrRefusesForASignedFile) {
    struct Row {
        const char* name;
        bool isSigned;
        int exitCode;
    };
    for (const Row& row : {Row{"unsigned", false, 0}, Row{"signed", true, 2}}) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        std::vector<PdfObjectText> objects = {
            {1, 0, "<< /Type /Catalog /Pages 3 0 R /AcroForm << /Fields [7 0 R] >> >>"},
            {3, 0, "<< /Type /Pages /Kids [5 0 R] /Count 1 >>"},
            {5, 0, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 200] >>"},
            {7,
             0,
             row.isSigned ? "<< /FT /Sig /T (s) /V << /ByteRange [0 1 2 3] >> >>"
                          : "<< /FT /Tx /T (t) >>"}};
        std::string bytes = AssemblePdf(objects, "/Root 1 0 R");
        // A wrong last cross-reference offset: qpdf repairs the file on reading.
        bytes.replace(bytes.rfind("startxref\n") + 10, 1, "9");
        std::string input = dir.File("in.pdf");
        WriteFile(input, bytes);
        std::string output = dir.File("out.pdf");
        RunResult sync = RunCli({"sync", input, "-o", output});
        EXPECT_EQ(sync.exitCode, row.exitCode) << sync.err;
        if (row.isSigned) {
            EXPECT_TRUE(Contains(sync.err,
                                 "is signed and cannot be updated incrementally (qpdf had to "
                                 "repair the file); it is left as it was (--force rewrites it "
                                 "in full, which breaks its signatures)"))
                << sync.err;
            EXPECT_EQ(access(output.c_str(), F_OK), -1);
        } else {
            RunResult forced = RunCli({"sync", input, "-o", output, "--incremental"});
            EXPECT_EQ(forced.exitCode, 0);
            EXPECT_TRUE(Contains(forced.err, "it is rewritten in full")) << forced.err;
        }
        EXPECT_EQ(ReadFile(input), bytes);
    }
}

// A throwaway certificate in an NSS database, as pdfsig signs with; false when the tools are
// missing.
bool MakeCertificate(const ScratchDir& dir, const std::string& nss) {
    if (mkdir(dir.File("nss").c_str(), 0700) != 0) {
        return false;
    }
    RunResult init = RunProgram("certutil", {"-N", "-d", nss, "--empty-password"});
    if (init.exitCode == 127) {
        return false;
    }
    WriteFile(dir.File("noise"), std::string(64, 'n') + dir.path());
    RunResult make = RunProgram("certutil",
                                {"-S",
                                 "-d",
                                 nss,
                                 "-n",
                                 "pdfxmp-test",
                                 "-s",
                                 "CN=pdfxmp test",
                                 "-x",
                                 "-t",
                                 "CT,C,C",
                                 "-k",
                                 "rsa",
                                 "-g",
                                 "2048",
                                 "-v",
                                 "12",
                                 "-z",
                                 dir.File("noise")});
    EXPECT_EQ(make.exitCode, 0) << make.err;
    return make.exitCode == 0;
}

bool SignatureValid(const std::string& nss, const std::string& file) {
    RunResult check = RunProgram("pdfsig", {"-nssdir", nss, file});
    return Contains(check.out, "Signature Validation: Signature is Valid.");
}

// A real signature, made and checked with poppler's pdfsig: sync keeps it valid (without being
// asked for an incremental update), and a full rewrite breaks it, so the check can fail.
TEST(ASignedFile, KeepsItsSignatureValidThroughSyncAndRegen) {
    ScratchDir dir;
    std::string nss = "sql:" + dir.File("nss");
    if (!MakeCertificate(dir, nss)) {
        GTEST_SKIP() << "certutil (libnss3-tools) is not installed";
    }
    Shape shape = Shapes()[0];
    std::string input = MakeInput(shape, dir);
    std::string signedFile = dir.File("signed.pdf");
    RunResult sign = RunProgram(
        "pdfsig", {"-add-signature", "-nssdir", nss, "-nick", "pdfxmp-test", input, signedFile});
    if (sign.exitCode == 127) {
        GTEST_SKIP() << "pdfsig (poppler-utils) is not installed";
    }
    ASSERT_EQ(sign.exitCode, 0) << sign.err;
    ASSERT_TRUE(SignatureValid(nss, signedFile));

    std::string synced = dir.File("synced.pdf");
    RunResult sync = RunCli({"sync", signedFile, "-o", synced});
    ASSERT_EQ(sync.exitCode, 0) << sync.err;
    EXPECT_EQ(ReadFile(synced).compare(0, ReadFile(signedFile).size(), ReadFile(signedFile)), 0);
    EXPECT_TRUE(SignatureValid(nss, synced));
    EXPECT_EQ(TitleByPdfxmp(synced, "", "info"), kXmpTitle);
    RunResult regen = RunCli({"regen", "--in-place", synced});
    ASSERT_EQ(regen.exitCode, 0) << regen.err;
    EXPECT_TRUE(SignatureValid(nss, synced));

    std::string rewritten = dir.File("rewritten.pdf");
    ASSERT_EQ(RunQpdf({signedFile, rewritten}).exitCode, 0);
    EXPECT_FALSE(SignatureValid(nss, rewritten));
}

// revert gives back the exact bytes an update was appended to, for every shape, and updates
// stacked on one another come off one at a time, in place too.
TEST(ARevert, GivesBackTheBytesBeforeEachUpdateForEveryShape) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        ScratchDir dir;
        const std::string input = MakeInput(shape, dir);
        const std::string first = dir.File("first.pdf");
        const std::string second = dir.File("second.pdf");
        ASSERT_EQ(
            RunCli(WithPassword({"sync", input, "-o", first, "--incremental"}, shape.password))
                .exitCode,
            0);
        ASSERT_EQ(
            RunCli(WithPassword({"set", first, "dc:title=Second", "-o", second, "--incremental"},
                                shape.password))
                .exitCode,
            0);
        const std::string reverted = dir.File("reverted.pdf");
        RunResult once = RunCli({"revert", first, "-o", reverted});
        ASSERT_EQ(once.exitCode, 0) << once.err;
        EXPECT_EQ(RunProgram("cmp", {input, reverted}).exitCode, 0);
        ASSERT_EQ(RunCli({"revert", "--in-place", second}).exitCode, 0);
        EXPECT_EQ(RunProgram("cmp", {first, second}).exitCode, 0);
        ASSERT_EQ(RunCli({"revert", "--in-place", second}).exitCode, 0);
        EXPECT_EQ(RunProgram("cmp", {input, second}).exitCode, 0);
        // Nothing of pdfxmp's is left to remove.
        EXPECT_EQ(RunCli({"revert", "--in-place", second}).exitCode, 2);
        EXPECT_EQ(RunProgram("cmp", {input, second}).exitCode, 0);
    }
}

// A file of several megabytes is copied to -o OUT a piece at a time: every byte arrives.
TEST(ARevert, CopiesAFileOfManyPiecesWhole) {
    ScratchDir dir;
    const std::string input = dir.File("big.pdf");
    std::string content;
    for (int i = 0; content.size() < (3u << 20); ++i) {
        content += std::to_string(i) + " ";
    }
    WriteFile(input,
              AssemblePdf({{1, 0, "<< /Type /Catalog /Pages 2 0 R >>"},
                           {2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                           {3, 0, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>"},
                           {4, 0, StreamBody("", content)},
                           {5, 0, "<< /Title (Big) >>"}},
                          "/Root 1 0 R /Info 5 0 R"));
    const std::string updated = dir.File("updated.pdf");
    ASSERT_EQ(RunCli({"sync", input, "-o", updated, "--incremental"}).exitCode, 0);
    ASSERT_EQ(RunCli({"revert", updated, "-o", dir.File("back.pdf")}).exitCode, 0);
    EXPECT_EQ(RunProgram("cmp", {input, dir.File("back.pdf")}).exitCode, 0);
}

// Anything but pdfxmp's own last update, over the bytes it was appended to, is refused, and the
// file is left as it was.
TEST(ARevert, RefusesAnythingButItsOwnUpdateOverUnchangedBytes) {
    ScratchDir dir;
    const std::string input = MakeInput(Shapes()[0], dir);
    const std::string updated = dir.File("updated.pdf");
    ASSERT_EQ(RunCli({"sync", input, "-o", updated, "--incremental"}).exitCode, 0);
    const std::string original = ReadFile(input);
    const std::string withUpdate = ReadFile(updated);
    const std::size_t mark = withUpdate.rfind("%pdfxmp-update");
    ASSERT_NE(mark, std::string::npos);
    std::string changedBefore = withUpdate;
    changedBefore[original.rfind("trailer") + 2] = 'X'; // a byte the update was appended after
    std::string forged = withUpdate;
    forged.replace(mark, 28, "%pdfxmp-update prior-length=99999999");
    std::string badDigest = withUpdate;
    badDigest.replace(withUpdate.find("md5=", mark) + 4, 1, "G");
    struct Row {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"a file pdfxmp never updated", original, "not an incremental update that pdfxmp"},
        {"another program's update after pdfxmp's",
         withUpdate + "1 0 obj\n<< >>\nendobj\nxref\n0 0\ntrailer\n<< /Prev 1 >>\nstartxref\n" +
             std::to_string(withUpdate.size() + 22) + "\n%%EOF\n",
         "not an incremental update that pdfxmp"},
        {"a byte changed before the update", changedBefore, "not those it was appended to"},
        {"a mark whose length does not fit", forged, "does not fit the file"},
        {"a mark with a malformed digest", badDigest, "not an incremental update that pdfxmp"},
        {"no cross-reference offset at all", "%PDF-1.4\nnothing\n", "no cross-reference offset"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = dir.File("case.pdf");
        WriteFile(file, row.bytes);
        RunResult run = RunCli({"revert", "--in-place", file});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(Contains(run.err, row.message)) << run.err;
        EXPECT_EQ(ReadFile(file), row.bytes);
        EXPECT_EQ(RunCli({"revert", file, "-o", dir.File("out.pdf")}).exitCode, 2);
    }
    RunResult piped = RunCli({"revert", "-", "-o", dir.File("out.pdf")}, {withUpdate, {}});
    EXPECT_EQ(piped.exitCode, 2);
    EXPECT_TRUE(Contains(piped.err, "not standard input")) << piped.err;
    EXPECT_EQ(RunCli({"revert", updated, "--incremental", "--in-place"}).exitCode, 2);
}

// The update sync appended to a signed file comes off, and the signature is valid as before.
TEST(ARevert, OfASignedFileKeepsItsSignatureValid) {
    ScratchDir dir;
    std::string nss = "sql:" + dir.File("nss");
    if (!MakeCertificate(dir, nss)) {
        GTEST_SKIP() << "certutil (libnss3-tools) is not installed";
    }
    std::string input = MakeInput(Shapes()[0], dir);
    std::string signedFile = dir.File("signed.pdf");
    RunResult sign = RunProgram(
        "pdfsig", {"-add-signature", "-nssdir", nss, "-nick", "pdfxmp-test", input, signedFile});
    if (sign.exitCode == 127) {
        GTEST_SKIP() << "pdfsig (poppler-utils) is not installed";
    }
    ASSERT_EQ(sign.exitCode, 0) << sign.err;
    std::string synced = dir.File("synced.pdf");
    ASSERT_EQ(RunCli({"sync", signedFile, "-o", synced}).exitCode, 0);
    ASSERT_NE(ReadFile(synced), ReadFile(signedFile));
    ASSERT_EQ(RunCli({"revert", "--in-place", synced}).exitCode, 0);
    EXPECT_EQ(RunProgram("cmp", {signedFile, synced}).exitCode, 0);
    EXPECT_TRUE(SignatureValid(nss, synced));
    // pdfsig's own update is not pdfxmp's to remove.
    EXPECT_EQ(RunCli({"revert", "--in-place", synced}).exitCode, 2);
}

} // namespace

// An /Info value held in an object of its own (a title as "4 0 R") keeps its text: an update
// never writes such an object as a reference to itself. Found on files of other writers.
TEST(AnIncrementalUpdate, KeepsAnInfoValueHeldInAnObjectOfItsOwn) {
    ScratchDir dir;
    std::vector<PdfObjectText> objects = {
        {1, 0, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"},
        {4, 0, "(Indirect title)"},
        {5, 0, "<< /Title 4 0 R >>"}};
    const std::string bytes = AssemblePdf(objects, "/Root 1 0 R /Info 5 0 R");
    const std::string input = dir.File("in.pdf");
    WriteFile(input, bytes);
    for (const char* mode : {"--incremental", "--dry-run"}) {
        SCOPED_TRACE(mode);
        const std::string output = dir.File(std::string("out") + mode + ".pdf");
        std::vector<std::string> args = {"sync", input, mode};
        if (std::string(mode) == "--incremental") {
            args.insert(args.end(), {"-o", output});
        }
        RunResult run = RunCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_FALSE(Contains(run.out, "/Info Title")) << run.out;
        if (std::string(mode) == "--incremental") {
            const std::string update = ReadFile(output).substr(bytes.size());
            EXPECT_FALSE(Contains(update, "4 0 R\nendobj")) << update;
            RunResult shown = RunCli({"show", "--json", output});
            EXPECT_TRUE(Contains(shown.out, "\"info\": \"Indirect title\"")) << shown.out;
            EXPECT_EQ(RunQpdf({"--check", output}).exitCode, 0);
        }
    }
}
