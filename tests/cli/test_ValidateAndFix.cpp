// validate, fix, get and set end to end on PDFs the tests make: verdicts and the mode chosen,
// what fix repairs (and that validate then passes the written file), properties by name with
// /Info kept in step, and several files in one run.
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the command line on small PDFs built in memory and checks exit codes, output and the files
// written. The helpers at the top assemble an XMP packet from rdf:Description strings and wrap it
// in a document, optionally with an /Info Title. A test writes that document into its own
// ScratchDir, runs a command and reads the result as JSON or searches the text. Commands that
// write a file are followed by a second command on the output, such as validate, get or show, so
// the written file is judged and not just the report about it. Throughout, exit code 0 is success,
// 1 a failed verdict or an absent property, and 2 a refused command.
const std::string kDc = "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
const std::string kPdfaid = "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"";

// The attributes land inside the start tag, so a caller can pass a namespace declaration alone or
// add a property in attribute form, as the dc:creator row of the fix test does. The empty
// rdf:about is the text that the RDFaboutDiffers case later searches for and replaces.
std::string Description(const std::string& attributes, const std::string& body) {
    return "<rdf:Description rdf:about=\"\" " + attributes + ">" + body + "</rdf:Description>\n";
}

// The values go in unchecked, so a test can ask for a pair that does not exist, such as part 1
// with conformance Z.
std::string Pdfaid(const std::string& part, const std::string& conformance = "B") {
    return Description(kPdfaid,
                       "<pdfaid:part>" + part + "</pdfaid:part><pdfaid:conformance>" + conformance +
                           "</pdfaid:conformance>");
}

// dc:title is a language alternative in XMP, so the text sits in an rdf:Alt under x-default. This
// is why get later returns an object keyed by language for it.
std::string TitleDescription(const std::string& title) {
    return Description(kDc,
                       "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + title +
                           "</rdf:li></rdf:Alt></dc:title>");
}

// A document with `descriptions` as its packet and /Info Title `title` (none when empty).
std::string Document(const std::string& descriptions, const std::string& title = "") {
    DocumentContent document;
    document.packet = XmpPacket(descriptions);
    if (!title.empty()) {
        // The title becomes a PDF literal string as it stands, so it must not hold a backslash or
        // unbalanced parentheses.
        document.info = {{"Title", "(" + title + ")"}};
    }
    return MakeDocument(document);
}

// A document whose packet's header is `header` (the usual one replaced) after `before`.
std::string WithHeader(const std::string& before, const std::string& header) {
    // The first "?>" in the packet closes its header. Taking the text from two characters after it
    // drops exactly that header, and `before` and `header` take its place.
    const std::string packet = XmpPacket(Pdfaid("2") + TitleDescription("T"));
    DocumentContent document;
    document.packet = before + header + packet.substr(packet.find("?>") + 2);
    return MakeDocument(document);
}

// XMP writes Booleans as "True" and "False". Validation must refuse this spelling, and the fix
// command must turn it into "False".
const std::string kMarkedInCapitals =
    Description("xmlns:xmpRights=\"http://ns.adobe.com/xap/1.0/rights/\"",
                "<xmpRights:Marked>FALSE</xmpRights:Marked>");

// A byte order mark read as Latin-1 and encoded again as UTF-8.
const std::string kDamagedBegin = "<?xpacket begin='\xC3\xAF\xC2\xBB\xC2\xBF' "
                                  "id='W5M0MpCehiHzreSzNTczkc9d'?>";

// Parses the whole output as one document, so it suits --json only. Output of --json-lines has one
// record per line and must be split first.
JSON FirstFile(const RunResult& run) {
    return Item(Member(JSON::parse(run.out), "files"), 0);
}

struct VerdictRow {
    const char* name;
    std::string pdf;
    std::vector<std::string> arguments; // after "validate --json"
    // Also gives the expected "passed" value: 0 means passed, including when only a warning was
    // found.
    int exitCode;
    std::string mode;
    // Where the mode came from: "file" for the packet's identification, "option" for --mode,
    // "default" when neither gives one.
    std::string modeFrom;
    std::string message; // a finding that must be among those reported; empty: none needed
};

TEST(TheValidateCommand, GivesAVerdictInTheModeItSays) {
    // Identification and title that pass as PDF/A-2B. Rows reuse it so that only the /Info Title
    // or the --mode option differs.
    const std::string agreeing = Pdfaid("2") + TitleDescription("T");
    DocumentContent noPacket;
    noPacket.info = {{"Title", "(T)"}};
    // Title agrees with the packet and the Subject is 70000 characters long, so the row can ask
    // for the finding about length.
    DocumentContent longInfo;
    longInfo.packet = XmpPacket(Pdfaid("1") + TitleDescription("T"));
    longInfo.info = {{"Title", "(T)"}, {"Subject", "(" + std::string(70000, 's') + ")"}};
    // The mode follows the part even when the conformance is unusable: part 1 with conformance Z
    // is judged as 1b and then fails for the wrong value. The two documents titled "Other" differ
    // from their packets in the same way, yet only the one in part 1 fails, because /Info is
    // compared there and not in part 2.
    const std::vector<VerdictRow> rows = {
        {"the file's own identification", Document(agreeing, "T"), {}, 0, "2b", "file", ""},
        {"/Info is not compared outside PDF/A-1",
         Document(agreeing, "Other"),
         {},
         0,
         "2b",
         "file",
         ""},
        {"/Info is compared in PDF/A-1",
         Document(Pdfaid("1") + TitleDescription("T"), "Other"),
         {},
         1,
         "1b",
         "file",
         "PDFA_LOG_MSG_Metadata_DocInfoAndMetadataValuesNotSync"},
        {"a long /Info string in PDF/A-1",
         MakeDocument(longInfo),
         {},
         1,
         "1b",
         "file",
         "PDFA_LOG_MSG_Metadata_DocInfoValueTooLong"},
        {"no identification: PDF/A-2B, and the identification is required",
         Document(TitleDescription("T")),
         {},
         1,
         "2b",
         "default",
         "PDFA_LOG_MSG_Metadata_MissedRequiredPropertyOfTheSchema"},
        {"a part without its conformance: that part's B mode",
         Document(Description(kPdfaid, "<pdfaid:part>1</pdfaid:part>") + TitleDescription("T"),
                  "T"),
         {},
         1,
         "1b",
         "file",
         "PDFA_LOG_MSG_Metadata_MissedRequiredPropertyOfTheSchema"},
        {"a part with a conformance it does not have: that part's B mode",
         Document(Pdfaid("1", "Z") + TitleDescription("T"), "T"),
         {},
         1,
         "1b",
         "file",
         "PDFA_LOG_MSG_Metadata_IncorrectValue"},
        {"a Boolean in capitals fails",
         Document(Pdfaid("2") + TitleDescription("T") + kMarkedInCapitals),
         {},
         1,
         "2b",
         "file",
         "PDFA_LOG_MSG_Metadata_IncorrectValue"},
        {"a damaged begin value is a warning",
         WithHeader("", kDamagedBegin),
         {},
         0,
         "2b",
         "file",
         "PDFA_LOG_MSG_Metadata_NotUTF8"},
        {"a line feed before the header passes",
         WithHeader("\n", "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"),
         {},
         0,
         "2b",
         "file",
         ""},
        {"--mode wins over the file's identification",
         Document(agreeing, "T"),
         {"--mode", "3u"},
         1,
         "3u",
         "option",
         "PDFA_LOG_MSG_Metadata_IncorrectValue"},
        {"no /Metadata stream fails", MakeDocument(noPacket), {}, 1, "2b", "default", ""},
    };
    for (const VerdictRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Created inside the loop, so each row starts with an empty directory and no in.pdf from
        // the row before.
        ScratchDir dir;
        WriteFile(dir.File("in.pdf"), row.pdf);
        std::vector<std::string> args = {"validate", "--json"};
        args.insert(args.end(), row.arguments.begin(), row.arguments.end());
        args.push_back(dir.File("in.pdf"));
        RunResult run = RunCli(args);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
        JSON verdict = Member(FirstFile(run), "verdict");
        EXPECT_EQ(Text(Member(verdict, "mode")), row.mode);
        EXPECT_EQ(Text(Member(verdict, "modeFrom")), row.modeFrom);
        bool passed = false;
        ASSERT_TRUE(Member(verdict, "passed").getBool(passed));
        EXPECT_EQ(passed, row.exitCode == 0);
        if (!row.message.empty()) {
            // The quotes around the name make this match a complete JSON string, so a longer
            // message name that merely contains it does not count.
            EXPECT_NE(run.out.find("\"" + row.message + "\""), std::string::npos) << run.out;
        }
    }
}

// Each finding's rule, and the property it concerns (null where its message names none).
TEST(TheValidateCommand, NamesTheRuleAndPropertyOfEachFindingInJson) {
    ScratchDir dir;
    struct Row {
        const char* file;
        std::string descriptions;
        const char* message;
        const char* clause; // null: the finding names none, nor a standard
        std::optional<std::string> property;
    };
    // Gives the title's description a different rdf:about from the empty one in the
    // identification, so that the two descriptions of one packet disagree about their subject.
    std::string otherAbout = TitleDescription("T");
    const std::string emptyAbout = "rdf:about=\"\"";
    otherAbout.replace(otherAbout.find(emptyAbout), emptyAbout.size(), "rdf:about=\"uuid:b\"");
    // The run forces mode 1b, so a file that correctly claims part 2 has a wrong pdfaid:part here.
    // The second file has a conformance but no part, and the third is wrong only in its rdf:about.
    const Row rows[] = {
        {"wrong.pdf",
         Pdfaid("2") + TitleDescription("T"),
         "PDFA_LOG_MSG_Metadata_IncorrectValue",
         "6.7.11",
         "pdfaid:part"},
        {"missing.pdf",
         Description(kPdfaid, "<pdfaid:conformance>B</pdfaid:conformance>") + TitleDescription("T"),
         "PDFA_LOG_MSG_Metadata_MissedRequiredPropertyOfTheSchema",
         "6.7.11",
         // The arguments hold the local name and the prefix apart ("part", "pdfaid"); the
         // property was null before they were joined.
         "pdfaid:part"},
        {"about.pdf",
         Pdfaid("1") + otherAbout,
         "PDFA_LOG_MSG_Metadata_RDFaboutDiffers",
         nullptr,
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        WriteFile(dir.File(row.file), Document(row.descriptions));
        // Both formats must carry the same fields for a finding. With --json-lines the first line
        // is the record for the single file given.
        for (const char* format : {"--json", "--json-lines"}) {
            RunResult run = RunCli({"validate", format, "--mode", "1b", dir.File(row.file)});
            const JSON record = std::string(format) == "--json"
                                    ? FirstFile(run)
                                    : JSON::parse(run.out.substr(0, run.out.find('\n')));
            // The checks inside the callback run only for a finding with the wanted message.
            // Without this flag, a report that lacks that finding would pass without being checked
            // at all.
            bool named = false;
            Member(record, "findings").forEachArrayItem([&](JSON finding) {
                if (Text(Member(finding, "message")) != row.message) {
                    return;
                }
                if (row.clause != nullptr) {
                    EXPECT_EQ(Text(Member(finding, "clause")), row.clause);
                    EXPECT_EQ(Text(Member(finding, "standard")), "ISO 19005-1");
                } else {
                    EXPECT_TRUE(Member(finding, "clause").isNull());
                }
                const JSON property = Member(finding, "property");
                // A JSON null becomes nullopt, so a property given as empty text would not be
                // taken for an absent one.
                EXPECT_EQ(property.isNull() ? std::nullopt : std::optional(Text(property)),
                          row.property);
                named = true;
            });
            EXPECT_TRUE(named) << run.out;
        }
    }
}

TEST(TheValidateCommand, GivesOneLinePerFileForSeveral) {
    ScratchDir dir;
    WriteFile(dir.File("good.pdf"), Document(Pdfaid("2") + TitleDescription("T")));
    WriteFile(dir.File("bad.pdf"), Document(TitleDescription("T")));
    RunResult run = RunCli({"validate", dir.File("good.pdf"), dir.File("bad.pdf")});
    // One failing file is enough for exit code 1, although the other passes.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("good.pdf: metadata passes PDF/A-2B"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("bad.pdf: metadata fails PDF/A-2B"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 files: 1 passes, 1 fails"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("error:"), std::string::npos) << "findings only for one file";
}

TEST(TheValidateCommand, ShowsProgressOnATerminalForMoreThanAFewFiles) {
    ScratchDir dir;
    std::vector<std::string> args = {"validate"};
    for (int i = 0; i < 4; ++i) {
        args.push_back(dir.File("f" + std::to_string(i) + ".pdf"));
        WriteFile(args.back(), Document(Pdfaid("2") + TitleDescription("T")));
    }
    // The bar is looked for in its final state, when all four files are counted.
    EXPECT_NE(RunCliOnTerminal(args, {}).out.find("] 4/4 "), std::string::npos);
    // The same four files without a terminal must leave standard error completely empty, so that
    // scripts see no progress text.
    EXPECT_EQ(RunCli(args).err, "") << "no bar when standard error is no terminal";
    // Keeps "validate" and the first three paths, which brings the run just below the number of
    // files that gets a bar.
    args.resize(4);
    EXPECT_EQ(RunCliOnTerminal(args, {}).out.find("] 3/3 "), std::string::npos) << "three files";
}

struct FixRow {
    const char* name;
    std::string pdf;
    std::string mode;
};

TEST(TheFixCommand, GivesAFileThatValidatePassesInTheSameMode) {
    DocumentContent noPacket;
    noPacket.info = {{"Title", "(T)"}, {"Author", "(Ann)"}};
    // The rows differ in what fix has to build: only the identification, also agreement with
    // /Info, a creator in its proper form, or a whole packet from /Info. In the second row the
    // packet says "T" and /Info says "Other", which matters because mode 1b compares them.
    const std::vector<FixRow> rows = {
        {"a packet without its pdfaid description", Document(TitleDescription("T"), "T"), "2b"},
        {"the same in PDF/A-1, where /Info must agree",
         Document(TitleDescription("T"), "Other"),
         "1b"},
        {"dc:creator written as a plain attribute",
         Document(Description(kDc + " dc:creator=\"Ann\"", "") + Pdfaid("1")),
         "1b"},
        {"a document without a packet", MakeDocument(noPacket), "2u"},
    };
    for (const FixRow& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        WriteFile(dir.File("in.pdf"), row.pdf);
        // The input has to fail first, otherwise a fix that changes nothing could pass the checks
        // below.
        EXPECT_EQ(RunCli({"validate", "--mode", row.mode, dir.File("in.pdf")}).exitCode, 1);
        RunResult fix = RunCli(
            {"fix", "--json", dir.File("in.pdf"), "--mode", row.mode, "-o", dir.File("out.pdf")});
        EXPECT_EQ(fix.exitCode, 0) << fix.out << fix.err;
        // Exit code 0 alone would still allow warnings, so the list of remaining findings must be
        // empty too.
        EXPECT_EQ(Count(Member(FirstFile(fix), "remaining")), 0)
            << "not even a warning remains: " << fix.out;
        // Validated twice: once with the mode given, and once without it, so that the verdict then
        // rests on the identification fix wrote into the packet.
        RunResult check = RunCli({"validate", "--mode", row.mode, dir.File("out.pdf")});
        EXPECT_EQ(check.exitCode, 0) << check.out;
        EXPECT_EQ(RunCli({"validate", dir.File("out.pdf")}).exitCode, 0)
            << "the written file claims the mode it was fixed for";
        // qpdf checks the structure of the written PDF, which a metadata verdict says nothing
        // about.
        EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
    }
}

// What fix and regen rewrote besides the fields shows in their change lists.
struct RewriteRow {
    const char* name;
    std::string pdf;
    std::string command; // fix or regen
    std::string field;   // of the change: "packet", or "" for a value of packetChanges
    std::string property;
    std::string before;
    std::string after;
};

TEST(TheFixCommand, ListsTheValuesAndTheWrapperItRewrote) {
    // The damaged begin value is three characters of two bytes each: C3 AF, C2 BB and C2 BF stand
    // for EF, BB and BF. Undoing the second encoding gives EF BB BF, the byte order mark expected
    // afterwards.
    const std::vector<RewriteRow> rows = {
        {"a Boolean in capitals",
         Document(Pdfaid("2") + TitleDescription("T") + kMarkedInCapitals),
         "fix",
         "",
         "xmpRights:Marked",
         "FALSE",
         "False"},
        {"a damaged begin value, by fix",
         WithHeader("", kDamagedBegin),
         "fix",
         "packet",
         "xpacket begin",
         "\xC3\xAF\xC2\xBB\xC2\xBF",
         "\xEF\xBB\xBF"},
        {"a damaged begin value, by regen",
         WithHeader("", kDamagedBegin),
         "regen",
         "packet",
         "xpacket begin",
         "\xC3\xAF\xC2\xBB\xC2\xBF",
         "\xEF\xBB\xBF"},
    };
    for (const RewriteRow& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        WriteFile(dir.File("in.pdf"), row.pdf);
        std::vector<std::string> args = {
            row.command, "--json", dir.File("in.pdf"), "-o", dir.File("out.pdf")};
        // Without --mode, fix ends with exit code 2 and writes nothing, while regen runs without
        // one.
        if (row.command == "fix") {
            args.insert(args.end(), {"--mode", "2b"});
        }
        RunResult run = RunCli(args);
        // Exit code 1 is accepted because this test is about the list of changes and not the
        // verdict. Anything higher stops the test, as the steps below need a JSON report and an
        // output file.
        ASSERT_LE(run.exitCode, 1) << run.err;
        bool listed = false;
        const char* list = row.field.empty() ? "packetChanges" : "changes";
        Member(FirstFile(run), list).forEachArrayItem([&](JSON change) {
            // One entry must match in all its parts at once. Entries of packetChanges are not
            // asked for a "field", since an empty row.field ends that test early.
            listed = listed || ((row.field.empty() || Text(Member(change, "field")) == row.field) &&
                                Text(Member(change, "name")) == row.property &&
                                Text(Member(change, "before")) == row.before &&
                                Text(Member(change, "after")) == row.after);
        });
        EXPECT_TRUE(listed) << run.out;
        EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
        // A damaged begin value is only a warning and leaves the exit code at 0, so the test
        // searches the report for the finding's name instead.
        EXPECT_EQ(
            RunCli({"validate", "--json", "--mode", "2b", dir.File("out.pdf")}).out.find("NotUTF8"),
            std::string::npos)
            << "the written header carries the byte order mark";
    }
}

TEST(TheFixCommand, NeedsAMode) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), Document(TitleDescription("T")));
    RunResult run = RunCli({"fix", dir.File("in.pdf"), "-o", dir.File("out.pdf")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--mode"), std::string::npos) << run.err;
    // The refusal must come before any output is created, so the directory still holds just the
    // input.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"in.pdf"});
    // A mode that does not exist is refused with 2 as well, and not reported as a failed verdict.
    EXPECT_EQ(RunCli({"validate", "--mode", "4x", dir.File("in.pdf")}).exitCode, 2);
}

TEST(TheSetCommand, WritesADateInPdfFormThatGetAndInfoRead) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), Document(Pdfaid("2") + TitleDescription("T"), "T"));
    // The date is given in PDF form and the title in plain text. One run sets both, and the checks
    // below look for them in the packet and in /Info.
    RunResult set = RunCli({"set",
                            dir.File("in.pdf"),
                            "xmp:ModifyDate=D:20240301120000+01'00'",
                            "dc:title=Neu",
                            "-o",
                            dir.File("out.pdf")});
    ASSERT_EQ(set.exitCode, 0) << set.out << set.err;
    // Asks for the title twice, by its prefixed name and by the short name "title". The answers
    // come in the order of the arguments, which is why they are read by index.
    RunResult get =
        RunCli({"get", "--json", dir.File("out.pdf"), "xmp:ModifyDate", "dc:title", "title"});
    EXPECT_EQ(get.exitCode, 0);
    JSON properties = Member(FirstFile(get), "properties");
    EXPECT_EQ(Text(Member(Item(properties, 0), "value")), "D:20240301120000+01'00'");
    // A language alternative reads as an object keyed by language.
    EXPECT_EQ(Text(Member(Member(Item(properties, 1), "value"), "x-default")), "Neu");
    EXPECT_EQ(Text(Member(Member(Item(properties, 2), "value"), "x-default")), "Neu");
    RunResult show = RunCli({"show", "--json", dir.File("out.pdf")});
    JSON fields = Member(FirstFile(show), "fields");
    // The command named only xmp:ModifyDate, so finding the same date here shows that set carried
    // it over to the /Info entry.
    EXPECT_EQ(Text(Member(Member(fields, "modificationDate"), "info")), "D:20240301120000+01'00'")
        << show.out;
    EXPECT_EQ(Text(Member(Member(fields, "title"), "info")), "Neu");
    EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
}

TEST(TheSetCommand, AppendsAnIncrementalUpdateWhenAsked) {
    ScratchDir dir;
    const std::string input = Document(Pdfaid("2") + TitleDescription("T"), "T");
    WriteFile(dir.File("in.pdf"), input);
    RunResult set = RunCli(
        {"set", dir.File("in.pdf"), "dc:title=Neu", "--incremental", "-o", dir.File("out.pdf")});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    // An incremental update only appends, so the output must begin with the input's bytes,
    // unchanged and in full.
    EXPECT_EQ(ReadFile(dir.File("out.pdf")).compare(0, input.size(), input), 0);
    // The untouched beginning still holds the old title, so reading the property back shows that
    // the appended part takes effect.
    EXPECT_NE(RunCli({"get", dir.File("out.pdf"), "dc:title"}).out.find("\"Neu\""),
              std::string::npos);
    EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
}

TEST(TheSetCommand, DeletesWithAnEmptyValueAndRefusesWhatItCannotWrite) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), Document(Pdfaid("2") + TitleDescription("T"), "T"));
    RunResult del = RunCli({"set", dir.File("in.pdf"), "dc:title=", "-o", dir.File("out.pdf")});
    ASSERT_EQ(del.exitCode, 0) << del.err;
    // Setting an empty value must remove the property and not store an empty one: get then answers
    // with exit code 1, and the /Info Title is null.
    RunResult get = RunCli({"get", dir.File("out.pdf"), "dc:title"});
    EXPECT_EQ(get.exitCode, 1) << "absent";
    JSON fields = Member(FirstFile(RunCli({"show", "--json", dir.File("out.pdf")})), "fields");
    EXPECT_TRUE(Member(Member(fields, "title"), "info").isNull()) << "gone from /Info too";

    // Three different reasons to refuse: a value that is no date, a prefix that is not known, and
    // an argument without an equals sign.
    for (const char* refused : {"xmp:ModifyDate=yesterday", "nobody:thing=1", "no-equals-sign"}) {
        SCOPED_TRACE(refused);
        // Writes to a name of its own, so that the directory listing below would show a file left
        // behind by a refused command.
        RunResult run = RunCli({"set", dir.File("in.pdf"), refused, "-o", dir.File("bad.pdf")});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("pdfxmp: error:"), std::string::npos) << run.err;
    }
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"in.pdf", "out.pdf"})) << "nothing written";
}

} // namespace

namespace {

TEST(SyncAndRegen, AddToThePacketWhatOnlyInfoHolds) {
    // Both commands must give the same result here, although they are separate ways to bring the
    // packet in line with /Info.
    for (const char* command : {"sync", "regen"}) {
        SCOPED_TRACE(command);
        ScratchDir dir;
        DocumentContent document;
        // The packet has its identification and an empty description with the dc namespace, but no
        // title, author or keywords. Whatever show finds on the XMP side can therefore only come
        // from /Info.
        document.packet = XmpPacket(Pdfaid("1") + Description(kDc, ""));
        document.info = {
            {"Title", "(Only in Info)"}, {"Author", "(Ann)"}, {"Keywords", "(k1, k2)"}};
        WriteFile(dir.File("in.pdf"), MakeDocument(document));
        RunResult run = RunCli({command, dir.File("in.pdf"), "-o", dir.File("out.pdf")});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        JSON fields = Member(FirstFile(RunCli({"show", "--json", dir.File("out.pdf")})), "fields");
        EXPECT_EQ(Text(Member(Member(fields, "title"), "xmp")), "Only in Info");
        EXPECT_EQ(Text(Member(Member(fields, "author"), "xmp")), "Ann");
        EXPECT_EQ(Text(Member(Member(fields, "keywords"), "xmp")), "k1, k2");
        // Mode 1b is the strict choice, since it also compares /Info with the packet: the added
        // values must agree with their sources as well as have the right form.
        RunResult check = RunCli({"validate", "--mode", "1b", dir.File("out.pdf")});
        EXPECT_EQ(check.exitCode, 0) << "added in the shapes PDF/A declares: " << check.out;
    }
}

} // namespace
