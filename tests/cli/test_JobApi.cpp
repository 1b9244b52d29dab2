// The job API (pdfxmp-qpdf/Job.h) as an embedder or a binding calls it: results over the sample
// files, the same --json record as the program's, and each kind of error.
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <pdfxmp-qpdf/Job.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using pdfxmp::job::Document;
using pdfxmp::job::Error;

// Gives a pointer into the caller's vector, or null when no field has the key. It is valid only as
// long as that vector, so take it from a named result or use it within the same expression.
const pdfxmp::job::Field* FieldNamed(const std::vector<pdfxmp::job::Field>& fields,
                                     const std::string& key) {
    for (const auto& field : fields) {
        if (field.key == key) {
            return &field;
        }
    }
    return nullptr;
}

// The first file's record of the program's --json output.
std::string ProgramRecord(const std::vector<std::string>& args) {
    RunResult run = RunCli(args);
    // Takes files[0] of the output, so a call should name one file. The exit code is not looked at
    // here, which lets a file that fails validation be compared as well. Unparsing gives the
    // record the same form as Reparsed gives the API's.
    JSON record = Item(Member(JSON::parse(run.out), "files"), 0);
    return record.unparse();
}

// Sends the API's record through the same parser and writer as ProgramRecord, so that comparing
// the two strings compares their content and not their spacing.
std::string Reparsed(const std::string& json) {
    return JSON::parse(json).unparse();
}

// What one sample file must give. An empty optional means that the value must be absent, not that
// it is an empty text. mode and modeSource are what Validate settles on when the caller names no
// mode.
struct ReadingCase {
    const char* file;
    std::optional<std::string> infoTitle;
    std::optional<std::string> xmpTitle;
    bool titleDiffers;
    std::optional<std::string> pdfaPart;
    std::string mode;
    std::string modeSource;
    bool passes;
};

TEST(TheJobApi, ShowsAndValidatesAsTheProgramDoes) {
    // The first two files claim part 1, so the mode is 1b and its source "file"; the third claims
    // nothing and falls back to 2b with the source "default".
    const ReadingCase cases[] = {
        {"info_all_keys.pdf", "Test title", "Test title", false, "1", "1b", "file", true},
        {"mismatch_title.pdf", "Test title", "Test_title", true, "1", "1b", "file", false},
        {"xmp_absent.pdf", std::nullopt, std::nullopt, false, std::nullopt, "2b", "default", false},
    };
    for (const ReadingCase& row : cases) {
        SCOPED_TRACE(row.file);
        const std::string path = CliDataPath(row.file);
        // One Document serves both Show calls and Validate, while the program opens the file anew
        // each time. Equal records therefore also require that showing leaves nothing behind that
        // changes a later result.
        Document document = Document::Open(path);
        pdfxmp::job::ShowResult shown = pdfxmp::job::Show(document);
        const pdfxmp::job::Field* title = FieldNamed(shown.fields, "title");
        // Holds for xmp_absent.pdf too: the title field must be listed even when neither /Info nor
        // XMP has a title, with both values empty. The checks below dereference the pointer, hence
        // ASSERT.
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->info, row.infoTitle);
        EXPECT_EQ(title->xmp, row.xmpTitle);
        EXPECT_EQ(title->differs, row.titleDiffers);
        EXPECT_EQ(shown.pdfa ? std::optional<std::string>(shown.pdfa->part) : std::nullopt,
                  row.pdfaPart);
        // The expected XMP title doubles as the sign that the file has a packet. That works for
        // these three rows; a file whose packet lacks dc:title would need a column of its own.
        EXPECT_EQ(shown.raw.has_value(), row.xmpTitle.has_value());
        // Show without options corresponds to the program's --all --raw, so a change to the API's
        // defaults shows up here.
        EXPECT_EQ(Reparsed(shown.json), ProgramRecord({"show", "--json", "--all", "--raw", path}));
        // Without the packet's text, the record is the program's without --raw.
        pdfxmp::job::ShowOptions bare;
        bare.raw = false;
        pdfxmp::job::ShowResult lean = pdfxmp::job::Show(document, bare);
        EXPECT_FALSE(lean.raw.has_value());
        EXPECT_EQ(Reparsed(lean.json), ProgramRecord({"show", "--json", "--all", path}));

        pdfxmp::job::ValidateResult checked = pdfxmp::job::Validate(document);
        EXPECT_EQ(checked.verdict.mode, row.mode);
        EXPECT_EQ(checked.verdict.modeSource, row.modeSource);
        EXPECT_EQ(checked.verdict.passed, row.passes);
        // The result carries the program's exit code as a number: 0 when the verdict passes and 1
        // when it does not. A failing verdict is a result, not an Error.
        EXPECT_EQ(checked.exitCode, row.passes ? 0 : 1);
        EXPECT_EQ(Reparsed(checked.json), ProgramRecord({"validate", "--json", path}));
    }
}

// The property a finding concerns, wherever its message puts it among the arguments.
TEST(TheJobApi, GivesAFindingItsTextAndProperty) {
    // Begins with a space because it is appended directly after the rdf:about attribute.
    const std::string dc = R"( xmlns:dc="http://purl.org/dc/elements/1.1/")";
    struct Row {
        const char* name;
        std::string descriptions; // empty: the sample with /Info and XMP titles apart
        std::string text;
        std::optional<std::string> property;
    };
    const Row rows[] = {
        {"the second argument", "", "/Info Title and XMP dc:title disagree.", "dc:title"},
        // The array kinds come first and are RDF syntax, not properties.
        {"after the array kinds",
         R"(<rdf:Description rdf:about="")" + dc +
             "><dc:subject><rdf:Seq><rdf:li>a</rdf:li></rdf:Seq></dc:subject></rdf:Description>",
         "dc:subject is written as rdf:Seq but must be rdf:Bag.",
         "dc:subject"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The empty descriptions of the first row select the sample file; the other row is built
        // in memory, with an empty first part and a packet made from its descriptions.
        Document document =
            row.descriptions.empty()
                ? Document::Open(CliDataPath("mismatch_title.pdf"))
                : Document::FromBytes(MakeDocument({{}, XmpPacket(row.descriptions)}));
        // The mode is named, so both rows are checked against the same rules whatever the document
        // claims. It is in capitals here, while verdicts give it in lower case.
        const pdfxmp::job::ValidateResult checked = pdfxmp::job::Validate(document, "1B");
        const pdfxmp::job::Finding* found = nullptr;
        // Finds the finding by its whole text, so a reworded message leaves found null and stops
        // at the ASSERT below. Other findings may be present and are ignored.
        for (const auto& finding : checked.findings) {
            if (finding.text == row.text) {
                found = &finding;
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->severity, pdfxmp::job::Severity::kError);
        EXPECT_EQ(found->property, row.property);
    }
}

TEST(TheJobApi, ListsEveryPropertyWithListsAsListsAndLanguagesByLanguage) {
    // Three forms in one packet: dc:title is an rdf:Alt with two languages, dc:subject an rdf:Bag
    // with two items and dc:format plain text. Each is expected in a different member of Property:
    // languages, list or value.
    pdfxmp::job::Document document = Document::FromBytes(MakeDocument(
        {{}, XmpPacket(R"(<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">
  <dc:title><rdf:Alt><rdf:li xml:lang="x-default">T</rdf:li><rdf:li xml:lang="de">D</rdf:li></rdf:Alt></dc:title>
  <dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></dc:subject>
  <dc:format>application/pdf</dc:format>
</rdf:Description>)")}));
    pdfxmp::job::ShowResult shown = pdfxmp::job::Show(document);
    std::map<std::string, pdfxmp::job::Property> byName;
    for (const auto& property : shown.properties) {
        // Keyed by name so that the checks do not depend on the order of the properties. Looking
        // up a name that was not reported inserts a default Property, so a missing one fails the
        // comparisons instead of crashing.
        byName[property.name] = property;
    }
    using Languages = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(byName["dc:title"].form, pdfxmp::job::PropertyForm::kLangAlt);
    // A vector of pairs and not a map: the languages must come in the order of the packet,
    // x-default before de.
    EXPECT_EQ(byName["dc:title"].languages, (Languages{{"x-default", "T"}, {"de", "D"}}));
    EXPECT_EQ(byName["dc:subject"].form, pdfxmp::job::PropertyForm::kBag);
    EXPECT_EQ(byName["dc:subject"].list, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(byName["dc:format"].value, std::optional<std::string>("application/pdf"));
}

// A one-page document signed as far as the signature check sees: a field whose /V has a
// /ByteRange.
std::string SignedDocument() {
    // The catalog's /AcroForm leads to field 6, whose /V is the signature dictionary 8. /Contents
    // is a single zero byte, so nothing here could be verified as a signature. The gaps in the
    // object numbers are harmless as long as the references and the trailer agree with the numbers
    // used.
    return AssemblePdf(
        {
            {1, 0, "<< /Type /Catalog /Pages 3 0 R /AcroForm << /Fields [6 0 R] >> >>"},
            {2, 0, "<< /Title (Signed) >>"},
            {3, 0, "<< /Type /Pages /Kids [5 0 R] /Count 1 >>"},
            {5, 0, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 200] /Resources << >> >>"},
            {6, 0, "<< /FT /Sig /T (s) /V 8 0 R >>"},
            {8,
             0,
             "<< /Type /Sig /Filter /Adobe.PPKLite /ByteRange [0 10 20 30] /Contents <00> >>"},
        },
        "/Root 1 0 R /Info 2 0 R");
}

// Follows the change flag through a whole cycle: Sync sets it, Save writes the file and clears it.
// A second, fresh Document is then compared byte for byte with the program's output.
TEST(TheJobApi, SyncsAndSavesWhereAskedAsTheProgramWrites) {
    ScratchDir dir;
    const std::string in = CliDataPath("mismatch_title.pdf");
    Document document = Document::Open(in);
    pdfxmp::job::ChangeResult synced = pdfxmp::job::Sync(document);
    EXPECT_FALSE(synced.inStep);
    EXPECT_TRUE(document.HasChanges());
    bool titleChanged = false;
    for (const auto& change : synced.changes) {
        // The new value is the XMP title of this sample; /Info has "Test title". So the check also
        // fixes the direction: where the two disagree, a plain Sync takes the packet's value.
        // Other changes may be listed beside it.
        titleChanged |=
            change.field == "title" && change.after == std::optional<std::string>("Test_title");
    }
    EXPECT_TRUE(titleChanged);
    pdfxmp::job::SaveResult saved =
        document.Save(pdfxmp::job::SaveOptions::To(dir.File("out.pdf")));
    EXPECT_FALSE(saved.unchanged);
    EXPECT_FALSE(document.HasChanges());
    EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
    // The program's sync of the same file gives the same bytes (reproducible identifiers).
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    // Opened again because the first document was synced and saved before the variable was set.
    // The variable has to be in this process for the library and in the child's environment for
    // the program, with the same value in both.
    Document again = Document::Open(in);
    pdfxmp::job::Sync(again);
    again.Save(pdfxmp::job::SaveOptions::To(dir.File("api.pdf")));
    RunResult cli = RunProgram(PDFXMP_CLI_PATH,
                               {"sync", in, "-o", dir.File("cli.pdf")},
                               {"", {"SOURCE_DATE_EPOCH=1700000000"}});
    ::unsetenv("SOURCE_DATE_EPOCH");
    // Comes after the unsetenv on purpose: ASSERT returns from the test on failure, and the fixed
    // time would otherwise stay set for the tests that run later in this process.
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    EXPECT_EQ(ReadFile(dir.File("api.pdf")), ReadFile(dir.File("cli.pdf")));
}

TEST(TheJobApi, SavesInPlaceWithABackupAndCopiesAFileInStep) {
    ScratchDir dir;
    // Works on a copy, since saving in place would overwrite the sample that other tests read.
    WriteFile(dir.File("in.pdf"), ReadFile(CliDataPath("mismatch_title.pdf")));
    Document document = Document::Open(dir.File("in.pdf"));
    pdfxmp::job::Sync(document);
    pdfxmp::job::SaveOptions inPlace = pdfxmp::job::SaveOptions::InPlace();
    inPlace.backupSuffix = ".orig";
    document.Save(inPlace);
    EXPECT_EQ(ReadFile(dir.File("in.pdf.orig")), ReadFile(CliDataPath("mismatch_title.pdf")));
    Document reread = Document::Open(dir.File("in.pdf"));
    // The saved file is opened afresh, so being in step is a property of what was written and not
    // of the document in memory.
    EXPECT_TRUE(pdfxmp::job::Sync(reread).inStep);
    pdfxmp::job::SaveResult copied =
        reread.Save(pdfxmp::job::SaveOptions::To(dir.File("copy.pdf")));
    // unchanged does not mean that nothing was written: saving to another path still creates the
    // file, as an exact copy of the input.
    EXPECT_TRUE(copied.unchanged);
    EXPECT_EQ(ReadFile(dir.File("copy.pdf")), ReadFile(dir.File("in.pdf")));
}

// The way of saving depends on two options together. Left unset, incremental lets the library
// choose, and for a signed file it appends; false asks for a full rewrite, which is refused unless
// force is set.
TEST(TheJobApi, UpdatesASignedFileIncrementallyUnlessARewriteIsForced) {
    ScratchDir dir;
    WriteFile(dir.File("signed.pdf"), SignedDocument());
    const std::string original = ReadFile(dir.File("signed.pdf"));
    struct Row {
        const char* name;
        // Three states: empty leaves the choice to the library, true asks for an appended update
        // and false for a full rewrite.
        std::optional<bool> incremental;
        bool force;
        bool keepsBytes; // the original's bytes start the output
        bool refused;
    };
    const Row rows[] = {
        {"as the program does", std::nullopt, false, true, false},
        {"incremental", true, false, true, false},
        {"full rewrite refused", false, false, false, true},
        {"full rewrite forced", false, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Opened anew for each row, so that every save starts from the signed original with
        // exactly one edit pending.
        Document document = Document::Open(dir.File("signed.pdf"));
        EXPECT_TRUE(document.IsSigned());
        pdfxmp::job::Set(document, {pdfxmp::job::PropertyEdit::Value("dc:title", "New")});
        pdfxmp::job::SaveOptions options = pdfxmp::job::SaveOptions::To(dir.File("out.pdf"));
        options.incremental = row.incremental;
        options.force = row.force;
        // All rows write to the same name. Removing the previous row's output means that the bytes
        // read below can only come from this row's save.
        std::remove(dir.File("out.pdf").c_str());
        try {
            document.Save(options);
            // Reached only when Save did not throw, so a row that should be refused fails here;
            // the catch below checks the opposite case and the kind. A refused row then skips the
            // rest, as it has no output to read.
            EXPECT_FALSE(row.refused);
        } catch (Error& e) {
            EXPECT_TRUE(row.refused) << e.what();
            EXPECT_EQ(e.GetKind(), Error::Kind::kSigned);
            continue;
        }
        const std::string written = ReadFile(dir.File("out.pdf"));
        // An appended update leaves the original as a prefix of the output, and a full rewrite
        // does not. An output shorter than the original also compares unequal.
        EXPECT_EQ(written.compare(0, original.size(), original) == 0, row.keepsBytes);
        EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
    }
}

TEST(TheJobApi, RevertsTheUpdateItAppended) {
    ScratchDir dir;
    const std::string original = ReadFile(CliDataPath("mismatch_title.pdf"));
    WriteFile(dir.File("in.pdf"), original);
    Document document = Document::Open(dir.File("in.pdf"));
    pdfxmp::job::Regen(document, {true, false, false});
    pdfxmp::job::SaveOptions incremental = pdfxmp::job::SaveOptions::InPlace();
    // Asks for an appended update explicitly, because an update at the end of the file is what
    // Revert takes off again.
    incremental.incremental = true;
    document.Save(incremental);
    const std::string updated = ReadFile(dir.File("in.pdf"));
    // Must hold before the sizes are subtracted below: it shows that the file only grew, so
    // updated.size() - original.size() is the length of the appended part and cannot wrap around.
    ASSERT_EQ(updated.compare(0, original.size(), original), 0);
    pdfxmp::job::RevertResult reverted =
        pdfxmp::job::Revert(dir.File("in.pdf"), pdfxmp::job::SaveOptions::To(dir.File("out.pdf")));
    EXPECT_EQ(reverted.keptBytes, original.size());
    EXPECT_EQ(reverted.removedBytes, updated.size() - original.size());
    EXPECT_EQ(ReadFile(dir.File("out.pdf")), original);
}

// Get runs on the same open document with no save between, so it must see the pending edits.
TEST(TheJobApi, SetsAndGetsPropertiesByNameWithWholeLists) {
    Document document = Document::Open(CliDataPath("info_all_keys.pdf"));
    pdfxmp::job::Set(document,
                     {pdfxmp::job::PropertyEdit::List("dc:subject", {"one", "two", "three"}),
                      pdfxmp::job::PropertyEdit::Value("xmp:CreatorTool", "api")});
    // The results are checked by position and follow the order of the names asked for. dc:source
    // is absent but still gets an entry, with present false, so three names give three results;
    // its absence shows in the exit code and raises no Error.
    pdfxmp::job::PropertiesResult got =
        pdfxmp::job::Get(document, {"dc:subject", "xmp:CreatorTool", "dc:source"});
    ASSERT_EQ(got.properties.size(), 3u);
    EXPECT_EQ(got.properties[0].list, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(got.properties[1].value, std::optional<std::string>("api"));
    EXPECT_FALSE(got.properties[2].present);
    EXPECT_EQ(got.exitCode, 1); // a property asked for is absent
}

// The same file fails 2b in ShowsAndValidatesAsTheProgramDoes, so a passing verdict here can only
// be the one reached after the repairs. The source is "option" because the caller named the mode,
// although 2b is also the default for this file.
TEST(TheJobApi, FixReturnsItsRepairsAndTheReportAfterThem) {
    Document document = Document::Open(CliDataPath("xmp_absent.pdf"));
    pdfxmp::job::FixResult fixed = pdfxmp::job::Fix(document, "2b");
    EXPECT_FALSE(fixed.changes.empty());
    EXPECT_EQ(fixed.verdict.mode, "2b");
    EXPECT_EQ(fixed.verdict.modeSource, "option");
    EXPECT_TRUE(fixed.verdict.passed) << fixed.json;
}

// One failing call and the Error it must raise. The call gets an empty scratch directory of its
// own for files it has to create.
struct ErrorCase {
    const char* name;
    std::function<void(const ScratchDir&)> call;
    Error::Kind kind;
    const char* text; // part of the message, in the API's words (never an option's)
};

// Nothing is saved here, so an edit that cannot be applied has to be reported by Set itself and
// not put off until the save.
void SetOn(const std::string& bytes, const pdfxmp::job::PropertyEdit& edit) {
    Document document = Document::FromBytes(bytes);
    pdfxmp::job::Set(document, {edit});
}

pdfxmp::job::PropertyEdit LanguageEdit(std::string language) {
    pdfxmp::job::PropertyEdit edit = pdfxmp::job::PropertyEdit::Value("dc:title", "v");
    // Sets the member directly, so the text reaches Set just as a caller might have written it,
    // for instance "de]=x".
    edit.language = std::move(language);
    return edit;
}

// A packet whose xmpMM:DerivedFrom is a structure.
std::string StructureDocument() {
    return MakeDocument(
        {{},
         XmpPacket(R"(<rdf:Description rdf:about="")"
                   R"( xmlns:xmpMM="http://ns.adobe.com/xap/1.0/mm/")"
                   R"( xmlns:stRef="http://ns.adobe.com/xap/1.0/sType/ResourceRef#">)"
                   R"(<xmpMM:DerivedFrom rdf:parseType="Resource">)"
                   "<stRef:documentID>uuid:1</stRef:documentID>"
                   "</xmpMM:DerivedFrom></rdf:Description>")});
}

// Writes the encrypted sample as in.pdf in the given directory. It opens with the password "user";
// without a password, or with "guess", opening must fail, each with its own kind.
void EncryptSample(const ScratchDir& dir) {
    EncryptPdf(CliDataPath("info_all_keys.pdf"), dir.File("in.pdf"));
}

TEST(TheJobApi, ThrowsOneErrorTypeWithAKindForEachFailure) {
    const ErrorCase cases[] = {
        {"missing file",
         [](const ScratchDir& dir) {
             Document::Open(dir.File("none.pdf"));
         },
         Error::Kind::kIo,
         "none.pdf"},
        {"not a PDF",
         [](const ScratchDir&) {
             // The second argument names the bytes in messages, where a file would have its path:
             // the text expected below starts with "greeting:".
             Document::FromBytes("hello, world\n", "greeting");
         },
         Error::Kind::kNotPdf,
         "greeting: not a PDF file"},
        {"a directory",
         [](const ScratchDir& dir) {
             // Expected as kNotPdf and not as kIo: the path exists, it just does not hold a PDF.
             Document::Open(dir.path());
         },
         Error::Kind::kNotPdf,
         "is a directory"},
        {"password needed",
         [](const ScratchDir& dir) {
             EncryptSample(dir);
             Document::Open(dir.File("in.pdf"));
         },
         Error::Kind::kPasswordNeeded,
         "needs a password"},
        {"password wrong",
         [](const ScratchDir& dir) {
             EncryptSample(dir);
             Document::Open(dir.File("in.pdf"), std::string("guess"));
         },
         Error::Kind::kPasswordWrong,
         "the password is wrong"},
        {"unknown mode",
         [](const ScratchDir&) {
             Document document = Document::Open(CliDataPath("info_all_keys.pdf"));
             pdfxmp::job::Validate(document, "5z");
         },
         Error::Kind::kBadArgument,
         "not '5z'"},
        {"bad property name",
         [](const ScratchDir&) {
             Document document = Document::Open(CliDataPath("info_all_keys.pdf"));
             pdfxmp::job::Get(document, {"not a name"});
         },
         Error::Kind::kBadArgument,
         "is not a property name"},
        {"unreadable packet",
         [](const ScratchDir&) {
             // The packet ends inside a tag, so it is not well-formed XML. /Info has a title,
             // which is what the message says a rebuilt packet would be made from; without being
             // asked to replace the packet, Sync must refuse.
             Document document = Document::FromBytes(
                 MakeDocument({{{"Title", "(T)"}}, std::string("<x:xmpmeta><broken")}), "bad");
             pdfxmp::job::Sync(document);
         },
         Error::Kind::kUnreadablePacket,
         "nothing was written (a job asked to replace an unreadable packet rebuilds it from /Info"},
        {"in place from memory",
         [](const ScratchDir&) {
             // The sample itself is fine. Only its origin matters: a document made from bytes has
             // no path that an in-place save could replace.
             Document document = Document::FromBytes(ReadFile(CliDataPath("info_all_keys.pdf")));
             document.Save(pdfxmp::job::SaveOptions::InPlace());
         },
         Error::Kind::kBadArgument,
         "has no file to replace"},
        {"unwritable target",
         [](const ScratchDir& dir) {
             Document document = Document::Open(CliDataPath("info_all_keys.pdf"));
             // The directory "none" does not exist in the fresh scratch directory, so the output
             // cannot be created there.
             document.Save(pdfxmp::job::SaveOptions::To(dir.File("none/out.pdf")));
         },
         Error::Kind::kIo,
         "none"},
        {"the input as the target",
         [](const ScratchDir& dir) {
             // The document is changed and could be written; the refusal is about the target
             // alone. Rewriting the input has to be asked for with InPlace, never by naming its
             // path in To.
             WriteFile(dir.File("in.pdf"), ReadFile(CliDataPath("mismatch_title.pdf")));
             Document document = Document::Open(dir.File("in.pdf"));
             pdfxmp::job::Sync(document);
             document.Save(pdfxmp::job::SaveOptions::To(dir.File("in.pdf")));
         },
         Error::Kind::kBadArgument,
         "in.pdf: is the input file; save it in place to rewrite the input"},
        {"a signed file that cannot take an update",
         [](const ScratchDir& dir) {
             // The same bytes opened from a path take an appended update, as
             // UpdatesASignedFileIncrementallyUnlessARewriteIsForced shows. Opened from memory
             // they must be refused with kSigned, and not quietly rewritten in full.
             Document document = Document::FromBytes(SignedDocument(), "signed");
             pdfxmp::job::Set(document, {pdfxmp::job::PropertyEdit::Value("dc:title", "New")});
             document.Save(pdfxmp::job::SaveOptions::To(dir.File("out.pdf")));
         },
         Error::Kind::kSigned,
         "it is left as it was (a forced save rewrites it in full, which breaks its signatures)"},
        {"a list for a single value",
         [](const ScratchDir&) {
             SetOn(ReadFile(CliDataPath("info_all_keys.pdf")),
                   pdfxmp::job::PropertyEdit::List("xmp:CreatorTool", {"a", "b"}));
         },
         Error::Kind::kBadArgument,
         "xmp:CreatorTool holds one value, not a list (give it a single value)"},
        {"a list for a language alternative",
         [](const ScratchDir&) {
             SetOn(ReadFile(CliDataPath("info_all_keys.pdf")),
                   pdfxmp::job::PropertyEdit::List("dc:title", {"a", "b"}));
         },
         Error::Kind::kBadArgument,
         "dc:title is a language alternative: set its items by language"},
        {"a structure",
         [](const ScratchDir&) {
             SetOn(StructureDocument(), pdfxmp::job::PropertyEdit::Value("xmpMM:DerivedFrom", "x"));
         },
         Error::Kind::kBadArgument,
         "xmpMM:DerivedFrom holds structures, which an edit by name does not write"},
        // Names and languages that set's NAME-=VALUE, NAME=VALUE and NAME[lang]=VALUE would read
        // as another edit: each once changed dc:title instead (removed the item "v", set it to
        // "x=v", set its [de] item to "x]=v").
        {"a name that ends in '-'",
         [](const ScratchDir&) {
             SetOn(ReadFile(CliDataPath("info_all_keys.pdf")),
                   pdfxmp::job::PropertyEdit::Value("dc:title-", "v"));
         },
         Error::Kind::kBadArgument,
         "'dc:title-' ends in '-' and cannot be set by name"},
        {"a name that holds '='",
         [](const ScratchDir&) {
             SetOn(ReadFile(CliDataPath("info_all_keys.pdf")),
                   pdfxmp::job::PropertyEdit::Value("dc:title=x", "v"));
         },
         Error::Kind::kBadArgument,
         "'dc:title=x' is not a property name"},
        {"a language that is no tag",
         [](const ScratchDir&) {
             SetOn(ReadFile(CliDataPath("info_all_keys.pdf")), LanguageEdit("de]=x"));
         },
         Error::Kind::kBadArgument,
         "'de]=x' is not a language tag"},
        {"revert of standard input",
         [](const ScratchDir& dir) {
             // The path "-" stands for standard input, as on a command line, and is refused as a
             // bad argument instead of being looked up as a file.
             pdfxmp::job::Revert("-", pdfxmp::job::SaveOptions::To(dir.File("out.pdf")));
         },
         Error::Kind::kBadArgument,
         "standard input cannot be reverted; give the path of a file"},
        {"revert of a file pdfxmp did not update",
         [](const ScratchDir& dir) {
             // A valid PDF without an appended update from pdfxmp: the arguments are in order, so
             // the kind is kOther and not kBadArgument.
             pdfxmp::job::Revert(CliDataPath("info_all_keys.pdf"),
                                 pdfxmp::job::SaveOptions::To(dir.File("out.pdf")));
         },
         Error::Kind::kOther,
         "nothing pdfxmp can revert"},
    };
    for (const ErrorCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Created inside the loop, so an in.pdf left by one row is never there for the next.
        ScratchDir dir;
        try {
            row.call(dir);
            // Records the failure without leaving the loop, so the remaining rows still run. Only
            // Error is caught below: an exception of another type escapes the loop and fails the
            // test, which holds the API to its one error type.
            ADD_FAILURE() << "no error";
        } catch (Error& e) {
            const std::string text = e.what();
            EXPECT_EQ(e.GetKind(), row.kind) << text;
            EXPECT_NE(text.find(row.text), std::string::npos) << text;
            // The command line's words mean nothing to a program.
            for (const char* word : {"--", "-o OUT", "VALUE"}) {
                // Searches the whole message, including names that a row passed in, so a new row
                // must not use these character sequences in its own file or property names.
                EXPECT_EQ(text.find(word), std::string::npos) << text;
            }
        }
    }
}

TEST(TheJobApi, OpensAnEncryptedFileWithItsPassword) {
    ScratchDir dir;
    EncryptSample(dir);
    Document document = Document::Open(dir.File("in.pdf"), std::string("user"));
    // The ShowResult is a temporary that lives until the end of this full expression, which is
    // just long enough for the pointer FieldNamed returns. Keeping that pointer in a variable
    // would leave it dangling.
    EXPECT_EQ(FieldNamed(pdfxmp::job::Show(document).fields, "title")->info,
              std::optional<std::string>("Test title"));
}

} // namespace
