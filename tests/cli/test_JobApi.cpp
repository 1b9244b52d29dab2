// The job API (pdfxmp-qpdf/Job.h) as an embedder or a binding calls it: results over the sample
// files, the same --json record as the program's, and each kind of error.
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <pdfxmp-qpdf/Job.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using pdfxmp::job::Document;
using pdfxmp::job::Error;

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
    JSON record = Item(Member(JSON::parse(run.out), "files"), 0);
    return record.unparse();
}

std::string Reparsed(const std::string& json) {
    return JSON::parse(json).unparse();
}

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
    const ReadingCase cases[] = {
        {"info_all_keys.pdf", "Test title", "Test title", false, "1", "1b", "file", true},
        {"mismatch_title.pdf", "Test title", "Test_title", true, "1", "1b", "file", false},
        {"xmp_absent.pdf", std::nullopt, std::nullopt, false, std::nullopt, "2b", "default", false},
    };
    for (const ReadingCase& row : cases) {
        SCOPED_TRACE(row.file);
        const std::string path = CliDataPath(row.file);
        Document document = Document::Open(path);
        pdfxmp::job::ShowResult shown = pdfxmp::job::Show(document);
        const pdfxmp::job::Field* title = FieldNamed(shown.fields, "title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->info, row.infoTitle);
        EXPECT_EQ(title->xmp, row.xmpTitle);
        EXPECT_EQ(title->differs, row.titleDiffers);
        EXPECT_EQ(shown.pdfa ? std::optional<std::string>(shown.pdfa->part) : std::nullopt,
                  row.pdfaPart);
        EXPECT_EQ(shown.raw.has_value(), row.xmpTitle.has_value());
        EXPECT_EQ(Reparsed(shown.json), ProgramRecord({"show", "--json", "--all", "--raw", path}));

        pdfxmp::job::ValidateResult checked = pdfxmp::job::Validate(document);
        EXPECT_EQ(checked.verdict.mode, row.mode);
        EXPECT_EQ(checked.verdict.modeSource, row.modeSource);
        EXPECT_EQ(checked.verdict.passed, row.passes);
        EXPECT_EQ(checked.exitCode, row.passes ? 0 : 1);
        EXPECT_EQ(Reparsed(checked.json), ProgramRecord({"validate", "--json", path}));
    }
}

TEST(TheJobApi, GivesAFindingItsTextAndProperty) {
    Document document = Document::Open(CliDataPath("mismatch_title.pdf"));
    pdfxmp::job::ValidateResult checked = pdfxmp::job::Validate(document, "1B");
    EXPECT_EQ(checked.verdict.modeSource, "option");
    const pdfxmp::job::Finding* mismatch = nullptr;
    for (const auto& finding : checked.findings) {
        if (finding.text == "/Info Title and XMP dc:title disagree.") {
            mismatch = &finding;
        }
    }
    ASSERT_NE(mismatch, nullptr);
    EXPECT_EQ(mismatch->severity, pdfxmp::job::Severity::kError);
    EXPECT_EQ(mismatch->property, std::optional<std::string>("dc:title"));
}

TEST(TheJobApi, ListsEveryPropertyWithListsAsListsAndLanguagesByLanguage) {
    pdfxmp::job::Document document = Document::FromBytes(MakeDocument(
        {{}, XmpPacket(R"(<rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">
  <dc:title><rdf:Alt><rdf:li xml:lang="x-default">T</rdf:li><rdf:li xml:lang="de">D</rdf:li></rdf:Alt></dc:title>
  <dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></dc:subject>
  <dc:format>application/pdf</dc:format>
</rdf:Description>)")}));
    pdfxmp::job::ShowResult shown = pdfxmp::job::Show(document);
    std::map<std::string, pdfxmp::job::Property> byName;
    for (const auto& property : shown.properties) {
        byName[property.name] = property;
    }
    using Languages = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(byName["dc:title"].form, pdfxmp::job::PropertyForm::kLangAlt);
    EXPECT_EQ(byName["dc:title"].languages, (Languages{{"x-default", "T"}, {"de", "D"}}));
    EXPECT_EQ(byName["dc:subject"].form, pdfxmp::job::PropertyForm::kBag);
    EXPECT_EQ(byName["dc:subject"].list, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(byName["dc:format"].value, std::optional<std::string>("application/pdf"));
}

struct ErrorCase {
    const char* name;
    std::function<void(const ScratchDir&)> call;
    Error::Kind kind;
    const char* text; // part of the message
};

void EncryptSample(const ScratchDir& dir) {
    RunQpdf({"--encrypt",
             "user",
             "owner",
             "256",
             "--",
             CliDataPath("info_all_keys.pdf"),
             dir.File("in.pdf")});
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
             Document::FromBytes("hello, world\n", "greeting");
         },
         Error::Kind::kNotPdf,
         "greeting: not a PDF file"},
        {"a directory",
         [](const ScratchDir& dir) {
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
    };
    for (const ErrorCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        try {
            row.call(dir);
            ADD_FAILURE() << "no error";
        } catch (Error& e) {
            EXPECT_EQ(e.GetKind(), row.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(row.text), std::string::npos) << e.what();
        }
    }
}

TEST(TheJobApi, OpensAnEncryptedFileWithItsPassword) {
    ScratchDir dir;
    EncryptSample(dir);
    Document document = Document::Open(dir.File("in.pdf"), std::string("user"));
    EXPECT_EQ(FieldNamed(pdfxmp::job::Show(document).fields, "title")->info,
              std::optional<std::string>("Test title"));
}

} // namespace
