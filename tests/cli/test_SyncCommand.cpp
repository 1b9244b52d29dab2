// pdfxmp sync end to end: a file in step is left alone, --check and --dry-run write nothing,
// an unreadable packet is never replaced unasked, --prefer-info, fields of the wrong shape, and
// the time of the run from SOURCE_DATE_EPOCH.
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A plain, case-sensitive substring search. An empty part is found in every text, at position 0,
// so a row whose expected text is empty passes without asserting anything.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Answers false for whatever makes stat fail, not just for a missing file. The tests call it on
// paths inside a scratch directory they have just made, where a missing file is the expected
// cause.
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// A document whose /Info and packet disagree on the title and claim PDF/A-1B.
std::string OutOfStep() {
    XmpFields fields;
    // The title differs from the one in /Info below. Without --prefer-info the packet wins, so
    // sync reports "Info title" -> "XMP title".
    fields.title = "XMP title";
    fields.pdfaPart = "1";
    fields.pdfaConformance = "B";
    return MakeDocument({{{"Title", "(Info title)"}}, XmpPacket(XmpDescriptions(fields))});
}

} // namespace

TEST(TheSyncCommand, LeavesAFileInStepAsItIsAndSaysSo) {
    ScratchDir dir;
    const std::string input = dir.File("in.pdf");
    WriteFile(input, OutOfStep());
    const std::string once = dir.File("once.pdf");
    // This first run does the real change and makes once.pdf, the file in step that the rest of
    // the test starts from. It is an ASSERT because the comparisons below mean nothing without
    // that file.
    ASSERT_EQ(RunCli({"sync", input, "-o", once}).exitCode, 0);

    // -o: a byte copy.
    const std::string twice = dir.File("twice.pdf");
    RunResult again = RunCli({"sync", once, "-o", twice});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(Contains(again.out, "in step")) << again.out;
    // A file in step has its own wording. "no field changed" must not turn up beside it.
    EXPECT_FALSE(Contains(again.out, "no field changed")) << again.out;
    // Comparing bytes and not fields shows that the PDF was not parsed and written anew, which
    // could change object order or file identifiers while the metadata stayed equal.
    EXPECT_EQ(ReadFile(twice), ReadFile(once));
    // From standard input too.
    const std::string piped = dir.File("piped.pdf");
    // The input name "-" stands for standard input, whose bytes are the first member of the second
    // argument. The second member is a list of environment settings, empty here.
    EXPECT_EQ(RunCli({"sync", "-", "-o", piped}, {ReadFile(once), {}}).exitCode, 0);
    EXPECT_EQ(ReadFile(piped), ReadFile(once));
    // --in-place: not even rewritten.
    struct stat before {};
    // Taken directly before the --in-place run, so that any difference afterwards comes from that
    // run alone.
    ASSERT_EQ(stat(once.c_str(), &before), 0);
    RunResult inPlace = RunCli({"sync", "--in-place", once});
    EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err;
    struct stat after {};
    ASSERT_EQ(stat(once.c_str(), &after), 0);
    // The inode catches a new file renamed over the old one, and the modification time catches a
    // write into the same file. The nanoseconds matter because the whole run can finish within one
    // second.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // twice.pdf was shown above to equal once.pdf before the --in-place run, so it serves as the
    // reference copy.
    EXPECT_EQ(ReadFile(once), ReadFile(twice));
}

TEST(TheSyncCommand, ChecksAndDryRunsWithoutWriting) {
    struct Row {
        const char* option;
        bool inStep;
        int exitCode;
        const char* printed;
    };
    const Row rows[] = {
        {"--check", false, 1, "/Info Title: \"Info title\" -> \"XMP title\""},
        {"--check", true, 0, "in step"},
        {"--dry-run", false, 0, "/Info Title: \"Info title\" -> \"XMP title\""},
        {"--dry-run", true, 0, "in step"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.option) + (row.inStep ? " in step" : " out of step"));
        ScratchDir dir;
        std::string input = dir.File("in.pdf");
        WriteFile(input, OutOfStep());
        if (row.inStep) {
            ASSERT_EQ(RunCli({"sync", "--in-place", input}).exitCode, 0);
        }
        const std::string bytes = ReadFile(input);

        RunResult run = RunCli({"sync", row.option, input});

        EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, row.printed)) << run.out;
        EXPECT_EQ(ReadFile(input), bytes);
        EXPECT_EQ(dir.List(), std::vector<std::string>{"in.pdf"});
    }
    // The summary of a dry run counts what it would write, not files written.
    ScratchDir dir;
    WriteFile(dir.File("a.pdf"), OutOfStep());
    WriteFile(dir.File("b.pdf"), OutOfStep());
    ASSERT_EQ(RunCli({"sync", "--in-place", dir.File("b.pdf")}).exitCode, 0);
    RunResult dry = RunCli({"sync", "--dry-run", dir.File("a.pdf"), dir.File("b.pdf")});
    EXPECT_TRUE(Contains(dry.out, "2 files: 1 to be written, 1 in step")) << dry.out;
    RunResult both = RunCli({"sync", "--check", "in.pdf", "-o", "out.pdf"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_TRUE(Contains(both.err, "write nothing")) << both.err;
}

TEST(TheSyncCommand, LeavesAnUnreadablePacketAloneUnlessAskedToReplaceIt) {
    struct Row {
        const char* name;
        std::string packet;
        const char* claim; // what the report names, or empty
    };
    // Complete and closed in itself. The first row becomes malformed through the unclosed dc:title
    // that follows it, so the claim can be read from a packet that does not parse as a whole.
    const std::string pdfaid = "<rdf:Description rdf:about='' "
                               "xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'>"
                               "<pdfaid:part>1</pdfaid:part>"
                               "<pdfaid:conformance>B</pdfaid:conformance></rdf:Description>";
    // The claim joins part and conformance: 1 and B give PDF/A-1B, 2 and U give PDF/A-2U. The
    // second row mixes double and single quotes, and the last is well-formed XML that makes no
    // claim.
    const Row rows[] = {
        {"not well-formed, claiming PDF/A-1B",
         XmpPacket(pdfaid + "<rdf:Description rdf:about=''><dc:title>"),
         "PDF/A-1B"},
        {"attribute form of the claim",
         XmpPacket("<rdf:Description pdfaid:part=\"2\" "
                   "pdfaid:conformance='U'><x"),
         "PDF/A-2U"},
        {"structure not understood",
         XmpPacket("<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                   "<dc:description/></rdf:Description>"),
         ""},
    };
    for (const Row& row : rows) {
        // regen builds the packet anew, yet it has to refuse here just as sync does.
        for (const char* command : {"sync", "regen"}) {
            SCOPED_TRACE(std::string(row.name) + ", " + command);
            ScratchDir dir;
            const std::string input = dir.File("in.pdf");
            WriteFile(input, MakeDocument({{{"Title", "(T)"}}, row.packet}));
            const std::string out = dir.File("out.pdf");

            RunResult refused = RunCli({command, input, "-o", out});
            EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
            EXPECT_TRUE(Contains(refused.out, "left as it is")) << refused.out;
            EXPECT_TRUE(Contains(refused.out, "--replace-unreadable")) << refused.out;
            EXPECT_TRUE(Contains(refused.out, row.claim)) << refused.out;
            // A refusal leaves no file at the -o path, not even a copy of the input.
            EXPECT_FALSE(Exists(out));

            RunResult replaced = RunCli({command, input, "-o", out, "--replace-unreadable"});
            EXPECT_EQ(replaced.exitCode, 0) << replaced.out << replaced.err;
            EXPECT_TRUE(Contains(replaced.out, "content was dropped")) << replaced.out;
            // Without a claim there is no identification to report as dropped, so the row with the
            // empty claim skips this.
            if (*row.claim != '\0') {
                EXPECT_TRUE(Contains(replaced.out, std::string(row.claim) + " identification"))
                    << replaced.out;
            }
            RunResult shown = RunCli({"show", out});
            EXPECT_TRUE(Contains(shown.out, "T")) << shown.out;
            // Searches the raw bytes of the PDF, which works as long as the packet is stored
            // uncompressed. The SOURCE_DATE_EPOCH test relies on the same.
            EXPECT_FALSE(Contains(ReadFile(out), "pdfaid:part")) << "the new packet claims PDF/A";
        }
    }
}

TEST(TheSyncCommand, KeepsTheInfoValueWithPreferInfo) {
    ScratchDir dir;
    const std::string out = dir.File("out.pdf");
    RunResult run = RunCli({"sync", CliDataPath("mismatch_title.pdf"), "-o", out, "--prefer-info"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The direction is reversed: the line names the XMP side as the one changed, where a run
    // without the option names /Info.
    EXPECT_TRUE(Contains(run.out, "XMP dc:title: \"Test_title\" -> \"Test title\"")) << run.out;
    // This check runs without --prefer-info. Exit code 0 shows that both sides now agree,
    // whichever of them would win.
    RunResult again = RunCli({"sync", "--check", out});
    EXPECT_EQ(again.exitCode, 0) << again.out;
}

// regen leaves such a field as sync does, and exits 1 as well.
TEST(TheSyncCommand, ReportsAFieldOfTheWrongShapeAndExitsOne) {
    struct Row {
        const char* name;
        std::string packet;
        const char* named;      // what the report says of the field
        const char* notWritten; // what the written file must not hold, or empty
    };
    const Row rows[] = {
        {"a title in an rdf:Bag",
         XmpPacket("<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                   "<dc:title><rdf:Bag><rdf:li>B</rdf:li></rdf:Bag></dc:title></rdf:Description>"),
         "dc:title holds rdf:Bag",
         ""},
        // The producer beside it is still brought into step, the packet's value winning, and
        // written once, also when adding the author /Info alone holds turns the description's
        // attributes into elements (regen: the title then holds text).
        {"a title in attribute form",
         XmpPacket("<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
                   "xmlns:pdf='http://ns.adobe.com/pdf/1.3/' dc:title='attr' pdf:Producer='AP'/>"),
         "dc:title holds",
         "InfoProducer"},
    };
    for (const Row& row : rows) {
        for (const char* command : {"sync", "regen"}) {
            SCOPED_TRACE(std::string(row.name) + ", " + command);
            ScratchDir dir;
            const std::string input = dir.File("in.pdf");
            WriteFile(input,
                      MakeDocument({{{"Title", "(Info title)"}, {"Producer", "(InfoProducer)"}},
                                    row.packet}));
            const std::string out = dir.File("out.pdf");
            RunResult run = RunCli({command, input, "-o", out});
            EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
            EXPECT_TRUE(Contains(run.out, row.named)) << run.out;
            EXPECT_FALSE(Contains(run.out, "no field changed")) << run.out;
            if (*row.notWritten != '\0') {
                EXPECT_FALSE(Contains(ReadFile(out), row.notWritten)) << "the packet's value wins";
            }
            // Nothing else to do: a second run finds nothing to change, and says the same.
            RunResult check = RunCli({"sync", "--check", out});
            EXPECT_EQ(check.exitCode, 0) << check.out;
            // show marks the field.
            RunResult shown = RunCli({"show", "--json", out});
            JSON title =
                Member(Member(Item(Member(JSON::parse(shown.out), "files"), 0), "fields"), "title");
            bool differs = false;
            EXPECT_TRUE(Member(title, "differs").getBool(differs) && differs) << shown.out;
        }
    }
}

TEST(TheSyncCommand, TakesTheTimeOfTheRunFromSourceDateEpoch) {
    ScratchDir dir;
    const std::string input = dir.File("in.pdf");
    // The file must be out of step, since one in step is copied unchanged and would get no new
    // dates.
    WriteFile(input, OutOfStep());
    const std::string out = dir.File("out.pdf");
    // 1700000000 seconds are 19675 days and 80000 seconds after the start of 1970: 14 November
    // 2023, 22:13:20 UTC. The dates expected below end in Z, so the local time zone must not shift
    // them.
    RunResult run = RunCli({"sync", input, "-o", out}, {"", {"SOURCE_DATE_EPOCH=1700000000"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string bytes = ReadFile(out);
    EXPECT_TRUE(Contains(bytes, "<xmp:ModifyDate>2023-11-14T22:13:20Z</xmp:ModifyDate>"));
    EXPECT_TRUE(Contains(bytes, "<xmp:MetadataDate>2023-11-14T22:13:20Z</xmp:MetadataDate>"));
}

// Every property a write adds is in the list of changes: the metadata date, the document and
// instance IDs the packet lacked are reported, also where the packet had no description to
// hold them. Found on files of other tools whose packet had none of the three.
TEST(TheSyncCommand, ReportsEveryPropertyItAdds) {
    XmpFields fields;
    fields.title = "XMP title";
    const std::string document =
        MakeDocument({{{"Title", "(Info title)"}}, XmpPacket(XmpDescriptions(fields))});
    for (const char* command : {"sync", "regen"}) {
        SCOPED_TRACE(command);
        ScratchDir dir;
        const std::string input = dir.File("in.pdf");
        WriteFile(input, document);
        RunResult run = RunCli({command, input, "-o", dir.File("out.pdf")});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The match stops at the old value. What follows the arrow, a time or a generated ID, is
        // not fixed in this test.
        for (const char* added : {"XMP xmp:MetadataDate: (absent)",
                                  "XMP xmpMM:DocumentID: (absent)",
                                  "XMP xmpMM:InstanceID: (absent)"}) {
            EXPECT_TRUE(Contains(run.out, added)) << added << "\n" << run.out;
        }
    }
}

// What the reader takes otherwise than written, which every rewrite stores as read, is named in
// the change list: a broken UTF-8 sequence, stored as U+FFFD for each byte (read as Latin-1, it
// was stored as "ô" and three C1 controls), and an entity reference, which is never expanded
// and so stored as nothing. Before, the change list named neither.
TEST(ARewrite, NamesAValueItStoresOtherwiseThanItWasWritten) {
    const std::string dc = "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
    struct Row {
        const char* name;
        std::string prolog;
        std::string description;
        std::string stored;              // in the packet written
        std::vector<std::string> change; // in --json
    };
    // clang-format off
    const Row rows[] = {
        {"bytes that are not UTF-8", "",
         "<rdf:Description rdf:about=\"\" " + dc + "><dc:format>caf\xF4\x90\x80\x80</dc:format>"
         "</rdf:Description>",
         "<dc:format>caf\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</dc:format>",
         {R"("name": "dc:format")", R"("before": "\\xF4\\x90\\x80\\x80")"}},
        {"an entity reference", "<!DOCTYPE x:xmpmeta [<!ENTITY t \"Entity title\">]>\n",
         "<rdf:Description rdf:about=\"\" " + dc + "><dc:title><rdf:Alt>"
         "<rdf:li xml:lang=\"x-default\">&t;</rdf:li></rdf:Alt></dc:title></rdf:Description>",
         "<rdf:li xml:lang=\"x-default\"/>",
         {R"("name": "dc:title")", R"("before": "&t;")"}},
    };
    // clang-format on
    const std::vector<std::vector<std::string>> commands = {
        {"sync"}, {"regen"}, {"fix", "--mode", "2b"}, {"set", "dc:subject=s"}};
    XmpFields fields;
    fields.producer = "XMP producer";
    for (const Row& row : rows) {
        const std::string document = MakeDocument(
            {{{"Producer", "(Info producer)"}},
             WrapPacket(row.prolog + XmpBody(XmpDescriptions(fields) + row.description))});
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(std::string(row.name) + ", " + command[0]);
            ScratchDir dir;
            const std::string input = dir.File("in.pdf");
            const std::string output = dir.File("out.pdf");
            WriteFile(input, document);
            std::vector<std::string> args = command;
            args.insert(args.begin() + 1, input);
            args.insert(args.end(), {"-o", output, "--json"});
            RunResult run = RunCli(args);
            ASSERT_TRUE(Exists(output)) << run.out << run.err;
            EXPECT_TRUE(Contains(ReadFile(output), row.stored));
            for (const std::string& part : row.change) {
                EXPECT_TRUE(Contains(run.out, part)) << part << "\n" << run.out;
            }
        }
    }
}

// An /Info that is no dictionary counts as none; a command that writes /Info puts a new
// dictionary in its place, and the change list names the replacement (it named nothing).
TEST(ARewrite, NamesAnInfoThatWasNoDictionaryAndWasReplaced) {
    XmpFields fields;
    fields.title = "XMP title";
    const std::string packet = XmpPacket(XmpDescriptions(fields));
    const std::vector<PdfObjectText> objects = {
        {1, 0, "<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>"},
        {2, 0, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3, 0, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"},
        {4, 0, "[(Info title)]"},
        {5, 0, StreamBody("/Type /Metadata /Subtype /XML", packet)}};
    const std::string document = AssemblePdf(objects, "/Root 1 0 R /Info 4 0 R");
    for (const char* command : {"sync", "regen"}) {
        SCOPED_TRACE(command);
        ScratchDir dir;
        const std::string input = dir.File("in.pdf");
        WriteFile(input, document);
        RunResult text = RunCli({command, input, "-o", dir.File("out.pdf")});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        EXPECT_TRUE(Contains(text.out, "/Info: \"array\" -> \"dictionary\"")) << text.out;
        RunResult json = RunCli({command, input, "--json", "-o", dir.File("out2.pdf")});
        EXPECT_TRUE(Contains(json.out, "\"field\": \"dictionary\"")) << json.out;
        EXPECT_TRUE(Contains(json.out, "\"before\": \"array\"")) << json.out;
    }
}

// A packet built from /Info takes dc:format from the template: the change list names it as it
// names the fields /Info filled. Before, the value was written and never named. A property the
// run sets itself is listed among the properties set instead, and a packet that was read and
// written back adds no dc:format.
TEST(ANewPacket, NamesTheFormatItTakesFromTheTemplate) {
    struct Row {
        const char* name;
        std::vector<std::string> command;  // the input and the output go after the first word
        std::optional<std::string> packet; // none: the file has no packet
        std::optional<std::string> format; // the change's new value, or no change
    };
    const std::string unreadable = XmpPacket("<rdf:Description rdf:about=''><dc:title>");
    XmpFields fields;
    fields.title = "T";
    const std::string readable = XmpPacket(XmpDescriptions(fields));
    const Row rows[] = {
        {"sync, no packet", {"sync"}, std::nullopt, "application/pdf"},
        {"regen, no packet", {"regen"}, std::nullopt, "application/pdf"},
        {"set, no packet", {"set", "dc:rights=R"}, std::nullopt, "application/pdf"},
        {"sync, unreadable packet replaced",
         {"sync", "--replace-unreadable"},
         unreadable,
         "application/pdf"},
        {"regen, unreadable packet replaced",
         {"regen", "--replace-unreadable"},
         unreadable,
         "application/pdf"},
        {"set of dc:format itself, no packet",
         {"set", "dc:format=text/x"},
         std::nullopt,
         std::nullopt},
        {"sync, packet read", {"sync"}, readable, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        DocumentContent content;
        content.info = {{"Title", "(T)"}};
        content.packet = row.packet;
        WriteFile(dir.File("in.pdf"), MakeDocument(content));
        std::vector<std::string> args = {row.command.front(), dir.File("in.pdf")};
        args.insert(args.end(), row.command.begin() + 1, row.command.end());
        args.insert(args.end(), {"-o", dir.File("out.pdf"), "--json"});
        const RunResult run = RunCli(args);
        ASSERT_LE(run.exitCode, 1) << run.out << run.err;
        std::optional<std::string> format;
        const JSON file = Item(Member(JSON::parse(run.out), "files"), 0);
        Member(file, "changes").forEachArrayItem([&](JSON change) {
            if (Text(Member(change, "name")) == "dc:format") {
                EXPECT_EQ(Text(Member(change, "in")), "xmp");
                EXPECT_TRUE(Member(change, "before").isNull());
                format = Text(Member(change, "after"));
            }
        });
        EXPECT_EQ(format, row.format) << run.out;
        if (row.format) {
            EXPECT_TRUE(Contains(ReadFile(dir.File("out.pdf")), *row.format));
        }
    }
}
