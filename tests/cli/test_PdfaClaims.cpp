// What the command line says about a file's PDF/A claim: the label removed everywhere readers
// look for it, the mode accepted as the output spells it, and a verdict worded as one on the
// metadata.
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// A PDF/A-1B file: the packet's identification and /Info's /GTS_PDFA1Version agree.
std::string PdfA1File() {
    XmpFields fields;
    fields.title = "T";
    fields.pdfaPart = "1";
    fields.pdfaConformance = "B";
    DocumentContent document;
    document.packet = XmpPacket(XmpDescriptions(fields));
    document.info = {{"Title", "(T)"}, {"GTS_PDFA1Version", "(PDF/A-1b)"}};
    return MakeDocument(document);
}

TEST(RemovingThePdfaLabel, TakesTheInfoClaimTooAndSaysSo) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), PdfA1File());
    const RunResult regen =
        RunCli({"regen", dir.File("in.pdf"), "--remove-pdfa-label", "-o", dir.File("out.pdf")});
    ASSERT_EQ(regen.exitCode, 0) << regen.out << regen.err;
    EXPECT_NE(regen.out.find("/Info GTS_PDFA1Version: \"PDF/A-1b\" -> (absent)"), std::string::npos)
        << regen.out;
    // pikepdf reads both places a reader finds the claim.
    const char* script = "import sys, pikepdf\n"
                         "pdf = pikepdf.open(sys.argv[1])\n"
                         "print(pdf.docinfo.get('/GTS_PDFA1Version', 'none'))\n"
                         "print(pdf.open_metadata().pdfa_status or 'none')\n";
    const RunResult read = RunProgram("/usr/bin/python3", {"-c", script, dir.File("out.pdf")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, "none\nnone\n");

    // Without the option the claim stays on both sides.
    const RunResult kept = RunCli({"regen", dir.File("in.pdf"), "-o", dir.File("kept.pdf")});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    const RunResult still = RunProgram("/usr/bin/python3", {"-c", script, dir.File("kept.pdf")});
    EXPECT_EQ(still.out, "PDF/A-1b\n1B\n");
}

TEST(TheValidateCommand, TakesTheModeInAnyCaseAndJudgesTheMetadata) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), PdfA1File());
    for (const char* mode : {"1b", "1B"}) {
        SCOPED_TRACE(mode);
        const RunResult text = RunCli({"validate", "--mode", mode, dir.File("in.pdf")});
        EXPECT_LE(text.exitCode, 1) << text.err;
        EXPECT_NE(text.out.find("metadata passes PDF/A-1B (from --mode)"), std::string::npos)
            << text.out;
        const RunResult json = RunCli({"validate", "--json", "--mode", mode, dir.File("in.pdf")});
        const JSON verdict = Member(Item(Member(JSON::parse(json.out), "files"), 0), "verdict");
        EXPECT_EQ(Text(Member(verdict, "mode")), "1b");
        EXPECT_EQ(Text(Member(verdict, "text")), "metadata passes PDF/A-1B");
    }
    EXPECT_EQ(RunCli({"validate", "--mode", "1x", dir.File("in.pdf")}).exitCode, 2);
}

} // namespace

namespace {

struct SummaryRow {
    const char* name;
    std::vector<std::string> arguments; // the files are appended
    std::vector<std::string> files;     // "in-step", "out-of-step" or "missing"
    std::string summary;
    std::string alsoInReport; // a line the report must hold; empty: none
};

// The summary counts each file with the word of its own line, and a file that could not be
// read has a line in the report as well, so that a report kept in a file misses none.
TEST(SeveralFiles, AreSummedUpInTheWordsOfTheirLines) {
    const std::vector<SummaryRow> rows = {
        {"sync in place, all in step",
         {"sync", "--in-place"},
         {"in-step", "in-step"},
         "2 files: 2 in step",
         ""},
        {"sync in place, one written",
         {"sync", "--in-place"},
         {"in-step", "out-of-step"},
         "2 files: 1 written, 1 in step",
         ""},
        {"validate with a missing file",
         {"validate", "--mode", "1b"},
         {"in-step", "missing"},
         "2 files: 1 passes, 1 could not be processed",
         "failed: "},
    };
    for (const SummaryRow& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        std::vector<std::string> args = row.arguments;
        for (std::size_t i = 0; i < row.files.size(); ++i) {
            const std::string file = dir.File(std::to_string(i) + ".pdf");
            if (row.files[i] == "in-step") {
                // In step once sync has been over it.
                WriteFile(dir.File("raw.pdf"), PdfA1File());
                ASSERT_EQ(RunCli({"sync", dir.File("raw.pdf"), "-o", file}).exitCode, 0);
            } else if (row.files[i] == "out-of-step") {
                DocumentContent content;
                content.packet = XmpPacket(XmpDescriptions({}));
                content.info = {{"Title", "(Only in Info)"}};
                WriteFile(file, MakeDocument(content));
            }
            args.push_back(file);
        }
        const RunResult run = RunCli(args);
        EXPECT_NE(run.out.find("\n" + row.summary + "\n"), std::string::npos) << run.out;
        if (!row.alsoInReport.empty()) {
            EXPECT_NE(run.out.find(row.alsoInReport), std::string::npos) << run.out;
        }
    }
}

} // namespace

namespace {

// As LibreOffice writes PDF/A: /Info and the packet agree, and the packet has no document ID.
TEST(ACheckOfSync, FindsAFileInStepThatOnlyLacksADocumentId) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), PdfA1File());
    const RunResult check = RunCli({"sync", "--check", dir.File("in.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_NE(check.out.find("in step"), std::string::npos) << check.out;
    const RunResult sync = RunCli({"sync", dir.File("in.pdf"), "-o", dir.File("out.pdf")});
    EXPECT_EQ(sync.exitCode, 0) << sync.err;
    EXPECT_EQ(ReadFile(dir.File("out.pdf")), ReadFile(dir.File("in.pdf"))) << "a byte copy";

    // Written for another reason (a title to reconcile), the file gets its document ID too.
    XmpFields fields;
    fields.title = "T";
    DocumentContent differing;
    differing.packet = XmpPacket(XmpDescriptions(fields));
    differing.info = {{"Title", "(Other)"}};
    WriteFile(dir.File("differing.pdf"), MakeDocument(differing));
    const RunResult written =
        RunCli({"sync", dir.File("differing.pdf"), "-o", dir.File("written.pdf")});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(RunCli({"get", dir.File("written.pdf"), "xmpMM:DocumentID"}).exitCode, 0);
}

// regen writes the packet in any case, so the same file gets its document ID there, stamped as a
// new instance; the result is in step, and a second regen keeps the ID and the stamp.
TEST(ARegen, GivesAFileInStepThatOnlyLacksADocumentIdItsId) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), PdfA1File());
    // The values `get` prints, without the line that names the file.
    auto idAndDate = [](const std::string& path) {
        const RunResult got = RunCli({"get", path, "xmpMM:DocumentID", "xmp:MetadataDate"});
        EXPECT_EQ(got.exitCode, 0) << got.out;
        return got.out.substr(got.out.find('\n') + 1);
    };
    const RunInput epoch{"", {"SOURCE_DATE_EPOCH=1700000000"}};
    ASSERT_EQ(RunCli({"regen", dir.File("in.pdf"), "-o", dir.File("once.pdf")}, epoch).exitCode, 0);
    const std::string once = idAndDate(dir.File("once.pdf"));
    EXPECT_NE(once.find("xmpMM:DocumentID: \"uuid:"), std::string::npos) << once;
    EXPECT_NE(once.find("xmp:MetadataDate: \"D:20231114221320Z\""), std::string::npos) << once;
    EXPECT_EQ(RunCli({"sync", "--check", dir.File("once.pdf")}).exitCode, 0);

    const RunInput later{"", {"SOURCE_DATE_EPOCH=1800000000"}};
    ASSERT_EQ(RunCli({"regen", dir.File("once.pdf"), "-o", dir.File("twice.pdf")}, later).exitCode,
              0);
    EXPECT_EQ(idAndDate(dir.File("twice.pdf")), once);
}

} // namespace

namespace {

// Written twice with SOURCE_DATE_EPOCH, a file comes out byte for byte the same, new document
// and instance identifiers included; without it, the instance identifiers differ.
TEST(AReproducibleRun, GivesTheSameBytesTwice) {
    XmpFields fields;
    fields.title = "Packet title";
    DocumentContent content;
    content.packet = XmpPacket(XmpDescriptions(fields));
    content.info = {{"Title", "(Info title)"}};
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), MakeDocument(content));
    // The sample has a trailer /ID, which qpdf renews.
    WriteFile(dir.File("sample.pdf"), ReadFile(std::string(PDFXMP_SAMPLES_DIR) + "/sample.pdf"));
    const RunInput epoch{"", {"SOURCE_DATE_EPOCH=1700000000"}};
    for (const std::vector<std::string>& command : {std::vector<std::string>{"sync", "in.pdf"},
                                                    {"regen", "in.pdf"},
                                                    {"set", "in.pdf", "dc:title=New"},
                                                    {"sync", "sample.pdf"},
                                                    {"sync", "sample.pdf", "--incremental"}}) {
        SCOPED_TRACE(command.front() + " " + command[1]);
        std::vector<std::string> args = command;
        args[1] = dir.File(command[1]);
        std::vector<std::string> once = args;
        once.insert(once.end(), {"-o", dir.File("once.pdf")});
        std::vector<std::string> twice = args;
        twice.insert(twice.end(), {"-o", dir.File("twice.pdf")});
        ASSERT_EQ(RunCli(once, epoch).exitCode, 0);
        if (command[1] == "sample.pdf") {
            // The renewed half of a trailer /ID once came from the clock: runs in two different
            // seconds differed.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        }
        ASSERT_EQ(RunCli(twice, epoch).exitCode, 0);
        EXPECT_EQ(ReadFile(dir.File("once.pdf")), ReadFile(dir.File("twice.pdf")));
        const RunResult id = RunCli({"get", dir.File("once.pdf"), "xmpMM:InstanceID"});
        ASSERT_EQ(RunCli(once).exitCode, 0);
        EXPECT_NE(RunCli({"get", dir.File("once.pdf"), "xmpMM:InstanceID"}).out, id.out)
            << "random without SOURCE_DATE_EPOCH";
    }
}

} // namespace
