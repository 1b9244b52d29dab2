// PDF/A-4 files through the program: the claim read with its revision, the mode taken from it,
// sync adding no /Info key and naming those PDF/A-4 does not allow, fix moving /Info into the
// packet and removing it, regen removing the revision with the label. The written files are
// read back with qpdf and, where present, pikepdf.
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

const char kPdfaid[] = "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"";

// A PDF 2.0 page whose packet holds `identification` (pdfaid attributes) and an author.
std::string PartFourFile(const std::string& identification,
                         const std::vector<std::pair<std::string, std::string>>& info,
                         bool pieceInfo) {
    DocumentContent shape;
    shape.version = "2.0";
    shape.info = info;
    shape.catalogEntries = pieceInfo ? "/PieceInfo << >>" : "";
    shape.packet =
        XmpPacket(Description(std::string(kPdfaid) + " " + identification, "") +
                  Description("xmlns:dc=\"http://purl.org/dc/elements/1.1/\"",
                              "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>"));
    return MakeDocument(shape);
}

JSON FirstFile(const RunResult& run) {
    return Item(Member(JSON::parse(run.out), "files"), 0);
}

TEST(APartFourFile, IsShownAndValidatedInTheModeItClaims) {
    struct Row {
        const char* identification;
        const char* shown; // show's PDF/A line
        const char* level; // JSON pdfa.conformance
        const char* mode;  // validate without --mode
        bool passes;
    };
    const Row rows[] = {
        {"pdfaid:part=\"4\" pdfaid:rev=\"2020\"", "PDF/A-4, 2020", "", "4", true},
        {"pdfaid:part=\"4\" pdfaid:conformance=\"F\" pdfaid:rev=\"2020\"",
         "PDF/A-4F, 2020",
         "F",
         "4f",
         true},
        {"pdfaid:part=\"4\" pdfaid:conformance=\"E\"", "PDF/A-4E", "E", "4e", false},
    };
    ScratchDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.identification);
        const std::string path = dir.File("in.pdf");
        WriteFile(path, PartFourFile(row.identification, {}, false));

        RunResult shown = RunCli({"show", path});
        EXPECT_NE(shown.out.find(std::string("PDF/A          ") + row.shown + "\n"),
                  std::string::npos)
            << shown.out;
        EXPECT_NE(shown.out.find("packet         parsed"), std::string::npos) << shown.out;
        JSON pdfa = Member(FirstFile(RunCli({"show", "--json", path})), "pdfa");
        EXPECT_EQ(Text(Member(pdfa, "part")), "4");
        EXPECT_EQ(Text(Member(pdfa, "conformance")), row.level);

        JSON verdict = Member(FirstFile(RunCli({"validate", "--json", path})), "verdict");
        EXPECT_EQ(Text(Member(verdict, "mode")), row.mode);
        EXPECT_EQ(Text(Member(verdict, "modeFrom")), "file");
        bool passed = false;
        Member(verdict, "passed").getBool(passed);
        EXPECT_EQ(passed, row.passes);
    }
}

TEST(APartFourFile, IsSyncedWithoutNewInfoKeysAndTheDisallowedOnesNamed) {
    ScratchDir dir;
    const std::string in = dir.File("in.pdf");
    const std::string out = dir.File("out.pdf");
    WriteFile(in,
              PartFourFile("pdfaid:part=\"4\" pdfaid:rev=\"2020\"", {{"Title", "(Report)"}}, true));

    RunResult run = RunCli({"sync", "--json", in, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::string named;
    Member(FirstFile(run), "findings").forEachArrayItem([&](JSON finding) {
        named +=
            Text(Member(finding, "message")) + ":" + Text(Item(Member(finding, "arguments"), 0));
    });
    EXPECT_EQ(named, "PDFA_LOG_MSG_Metadata_DocInfoKeyNotAllowed:Title");
    // The title reaches the packet; the author, which only the packet holds, stays out of /Info.
    JSON fields = Member(FirstFile(RunCli({"show", "--json", out})), "fields");
    EXPECT_EQ(Text(Member(Member(fields, "title"), "xmp")), "Report");
    EXPECT_TRUE(Member(Member(fields, "author"), "info").isNull());
}

bool HavePikepdf() {
    struct stat info {};
    return stat("/usr/bin/python3", &info) == 0 &&
           RunProgram("/usr/bin/python3", {"-c", "import pikepdf"}).exitCode == 0;
}

// The trailer's /Info keys and the packet's pdfaid properties, as pikepdf reads them.
std::string ReadWithPikepdf(const std::string& path) {
    const char script[] = R"(
import sys, pikepdf
with pikepdf.open(sys.argv[1]) as pdf:
    info = sorted(str(k) for k in pdf.trailer.Info.keys()) if '/Info' in pdf.trailer else None
    meta = pdf.open_metadata()
    ids = sorted((k.split('}')[1], str(v)) for k, v in meta.items() if 'pdfa/ns/id' in k)
    print(info, ids, meta.get('dc:title'))
)";
    RunResult run = RunProgram("/usr/bin/python3", {"-c", script, path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// fix --mode 4…: the identification of the level, the /Info values XMP lacks moved into the
// packet, /Info cut to ModDate, or gone where the catalog has no /PieceInfo; a key XMP has no
// place for stays, and keeps the file failing.
TEST(APartFourFile, IsFixedWithItsInfoMovedIntoThePacket) {
    struct Row {
        const char* name;
        const char* mode;
        std::vector<std::pair<std::string, std::string>> info;
        bool pieceInfo;
        int exitCode;
        const char* pikepdf;
    };
    const std::vector<std::pair<std::string, std::string>> titleAndDate = {
        {"Title", "(Report)"}, {"ModDate", "(D:20240101000000Z)"}};
    const Row rows[] = {
        {"no /PieceInfo: /Info goes",
         "4",
         titleAndDate,
         false,
         0,
         "None [('part', '4'), ('rev', '2020')] Report\n"},
        {"beside /PieceInfo: ModDate stays",
         "4f",
         titleAndDate,
         true,
         0,
         "['/ModDate'] [('conformance', 'F'), ('part', '4'), ('rev', '2020')] Report\n"},
        {"Trapped becomes pdf:Trapped",
         "4",
         {{"Trapped", "/False"}},
         false,
         0,
         "None [('part', '4'), ('rev', '2020')] None\n"},
        {"a key XMP has no place for",
         "4",
         {{"Company", "(Acme)"}},
         false,
         1,
         "['/Company'] [('part', '4'), ('rev', '2020')] None\n"},
    };
    ScratchDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string in = dir.File("in.pdf");
        const std::string out = dir.File("out.pdf");
        // A claim to fix: another level's letter and no revision.
        WriteFile(
            in,
            PartFourFile("pdfaid:part=\"4\" pdfaid:conformance=\"B\"", row.info, row.pieceInfo));

        RunResult run = RunCli({"fix", in, "--mode", row.mode, "-o", out},
                               {"", {"SOURCE_DATE_EPOCH=1700000000"}});
        EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
        EXPECT_EQ(RunQpdf({"--check", out}).exitCode, 0);
        if (std::string(row.info.front().first) == "Title") {
            EXPECT_NE(run.out.find("/Info Title: \"Report\" -> (absent)"), std::string::npos)
                << run.out;
            // Moved as a language alternative: the title reads as one, not as text of the wrong
            // shape.
            JSON title =
                Member(Member(FirstFile(RunCli({"show", "--json", out})), "fields"), "title");
            EXPECT_EQ(Text(Member(title, "xmp")), "Report");
        }
        if (HavePikepdf()) {
            EXPECT_EQ(ReadWithPikepdf(out), row.pikepdf);
        }
    }
}

TEST(APartFourFile, LosesItsRevisionWithItsLabel) {
    ScratchDir dir;
    const std::string in = dir.File("in.pdf");
    const std::string out = dir.File("out.pdf");
    WriteFile(
        in,
        PartFourFile("pdfaid:part=\"4\" pdfaid:conformance=\"F\" pdfaid:rev=\"2020\"", {}, false));
    RunResult run = RunCli({"regen", in, "--remove-pdfa-label", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    RunResult raw = RunCli({"show", "--raw", out});
    EXPECT_EQ(raw.out.find("pdfaid"), std::string::npos) << raw.out;
    EXPECT_NE(run.out.find("PDF/A identification: \"PDF/A-4F, 2020\" -> (absent)"),
              std::string::npos)
        << run.out;
}

} // namespace
