// Files written by other tools, as a user meets them: pikepdf and exiftool write the metadata,
// `show` must read what they read, and after `sync` both read back what pdfxmp wrote, which a
// second `sync` leaves alone. Each tool is optional: the cases that need a missing one skip.
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const char kPython[] = "/usr/bin/python3";

// The values a reader gives for the fields every case writes.
struct Seen {
    std::string title;
    std::string author;  // the dc:creator items joined by "; "
    std::string created; // xmp:CreateDate as «YYYY-MM-DDThh:mm:ss±hh:mm»
    std::string infoAuthor;
    std::string infoCreated;

    bool operator==(const Seen& o) const {
        return title == o.title && author == o.author && created == o.created &&
               infoAuthor == o.infoAuthor && infoCreated == o.infoCreated;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{title " << s.title << ", author " << s.author << ", created " << s.created
               << ", /Info Author " << s.infoAuthor << ", /Info CreationDate " << s.infoCreated
               << "}";
}

bool HavePikepdf() {
    struct stat info {};
    return stat(kPython, &info) == 0 && RunProgram(kPython, {"-c", "import pikepdf"}).exitCode == 0;
}

bool HaveExiftool() {
    return RunProgram("exiftool", {"-ver"}).exitCode == 0;
}

RunResult Python(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-c", script};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(kPython, all);
}

// pikepdf's reading, as JSON of the Seen fields.
const char kPikepdfRead[] = R"(
import json, sys, pikepdf
with pikepdf.open(sys.argv[1]) as pdf:
    meta = pdf.open_metadata()
    creator = meta.get('dc:creator')
    info = pdf.docinfo
    print(json.dumps({
        'title': str(meta.get('dc:title') or ''),
        'author': '; '.join(creator) if creator else '',
        'created': str(meta.get('xmp:CreateDate') or ''),
        'infoAuthor': str(info.get('/Author', '')),
        'infoCreated': str(info.get('/CreationDate', '')),
    }))
)";

std::string Field(const JSON& object, const char* key) {
    JSON value = Member(object, key);
    std::string text;
    return value.getString(text) ? text : std::string();
}

Seen ReadWithPikepdf(const std::string& path) {
    RunResult run = Python(kPikepdfRead, {path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    JSON object = JSON::parse(run.out);
    return {Field(object, "title"),
            Field(object, "author"),
            Field(object, "created"),
            Field(object, "infoAuthor"),
            Field(object, "infoCreated")};
}

// exiftool writes XMP dates «YYYY:MM:DD hh:mm:ss±hh:mm»; in XMP's own form for comparing.
std::string IsoDate(std::string date) {
    for (std::size_t pos : {4, 7}) {
        if (pos < date.size() && date[pos] == ':') {
            date[pos] = '-';
        }
    }
    if (date.size() > 10 && date[10] == ' ') {
        date[10] = 'T';
    }
    return date;
}

std::string JoinedItems(const JSON& value) {
    std::string text;
    if (value.getString(text)) {
        return text;
    }
    std::string joined;
    value.forEachArrayItem([&](JSON item) {
        std::string one;
        item.getString(one);
        joined += (joined.empty() ? "" : "; ") + one;
    });
    return joined;
}

Seen ReadWithExiftool(const std::string& path) {
    // exiftool gives dates in its own form; the XMP date is compared on its own below.
    RunResult run = RunProgram(
        "exiftool",
        {"-j", "-XMP-dc:Title", "-XMP-dc:Creator", "-XMP-xmp:CreateDate", "-PDF:Author", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    JSON object = Item(JSON::parse(run.out), 0);
    return {Field(object, "Title"),
            JoinedItems(Member(object, "Creator")),
            "",
            Field(object, "Author"),
            ""};
}

// The values `pdfxmp show --json` gives.
Seen ReadWithShow(const std::string& path) {
    RunResult run = RunCli({"show", "--json", path});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    JSON fields = Member(Item(Member(JSON::parse(run.out), "files"), 0), "fields");
    auto side = [&fields](const char* field, const char* which) {
        return Field(Member(fields, field), which);
    };
    return {side("title", "xmp"),
            side("author", "xmp"),
            side("creationDate", "xmp"),
            side("author", "info"),
            side("creationDate", "info")};
}

// What exiftool compares: it reads no /Info date here (see ReadWithExiftool).
Seen AsExiftoolSees(Seen seen) {
    seen.created.clear();
    seen.infoCreated.clear();
    return seen;
}

// The XMP date exiftool gives, in XMP's form.
std::string ExiftoolCreateDate(const std::string& path) {
    RunResult run = RunProgram("exiftool", {"-s3", "-XMP-xmp:CreateDate", path});
    std::string date = run.out.substr(0, run.out.find('\n'));
    return IsoDate(date);
}

// ---- the inputs --------------------------------------------------------------------------

struct Case {
    const char* name;
    bool needsExiftool;
    // Writes the input at the path given; false when it could not.
    std::function<bool(const std::string&)> make;
};

bool MakeWithPikepdf(const std::string& script, const std::string& path) {
    RunResult run = Python(script, {path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0;
}

// pikepdf declares each dc namespace on the property element itself and keeps /Info in step,
// joining several authors by "; ".
const char kPikepdfAuthors[] = R"(
import sys, pikepdf
pdf = pikepdf.new()
pdf.add_blank_page()
with pdf.open_metadata(set_pikepdf_as_editor=False) as meta:
    meta['dc:title'] = 'Quarterly report'
    meta['dc:creator'] = ['Alice', 'Bob']
    meta['xmp:CreateDate'] = '2024-03-01T12:00:00+05:30'
    meta['pdf:Producer'] = 'pikepdf test'
pdf.save(sys.argv[1])
)";

// A short /Info date, as the PDF standard allows, with the XMP date of the same day.
const char kPikepdfShortDate[] = R"(
import sys, pikepdf
pdf = pikepdf.new()
pdf.add_blank_page()
with pdf.open_metadata(set_pikepdf_as_editor=False, update_docinfo=False) as meta:
    meta['dc:title'] = 'Short date'
    meta['dc:creator'] = ['Carol']
    meta['xmp:CreateDate'] = '2024-03-01'
pdf.docinfo['/Title'] = 'Short date'
pdf.docinfo['/Author'] = 'Carol'
pdf.docinfo['/CreationDate'] = 'D:20240301'
pdf.save(sys.argv[1])
)";

const char kPikepdfBlank[] = R"(
import sys, pikepdf
pdf = pikepdf.new()
pdf.add_blank_page()
pdf.save(sys.argv[1])
)";

// exiftool declares the namespaces on each rdf:Description and writes /Info beside the XMP.
bool MakeWithExiftool(const std::string& path) {
    if (!MakeWithPikepdf(kPikepdfBlank, path)) {
        return false;
    }
    RunResult run = RunProgram("exiftool",
                               {"-q",
                                "-overwrite_original",
                                "-XMP-dc:Title=Report",
                                "-XMP-dc:Creator=Alice",
                                "-XMP-dc:Creator=Bob",
                                "-XMP-xmp:CreateDate=2024:03:01 12:00:00+05:30",
                                "-PDF:Title=Report",
                                "-PDF:Author=Alice; Bob",
                                "-PDF:CreateDate=2024:03:01 12:00:00+05:30",
                                path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0;
}

std::vector<Case> Cases() {
    return {
        {"pikepdf: namespaces on the property elements, two authors, an offset",
         false,
         [](const std::string& path) {
             return MakeWithPikepdf(kPikepdfAuthors, path);
         }},
        {"pikepdf: a short /Info date",
         false,
         [](const std::string& path) {
             return MakeWithPikepdf(kPikepdfShortDate, path);
         }},
        {"exiftool: namespaces on the descriptions, two authors, an offset",
         true,
         MakeWithExiftool},
    };
}

} // namespace

TEST(FilesOfOtherTools, ReadAsThoseToolsReadThemAndSurviveSyncUnchanged) {
    if (!HavePikepdf()) {
        GTEST_SKIP() << "pikepdf is not installed for " << kPython;
    }
    const bool exiftool = HaveExiftool();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        if (c.needsExiftool && !exiftool) {
            continue;
        }
        ScratchDir dir;
        const std::string input = dir.File("in.pdf");
        ASSERT_TRUE(c.make(input));
        const Seen before = ReadWithPikepdf(input);
        EXPECT_EQ(ReadWithShow(input), before);

        const std::string once = dir.File("once.pdf");
        RunResult sync = RunCli({"sync", input, "-o", once});
        ASSERT_EQ(sync.exitCode, 0) << sync.out << sync.err;
        EXPECT_EQ(ReadWithPikepdf(once), before);
        EXPECT_EQ(ReadWithShow(once), before);
        if (exiftool) {
            EXPECT_EQ(AsExiftoolSees(ReadWithExiftool(once)), AsExiftoolSees(before));
            EXPECT_EQ(ExiftoolCreateDate(once), before.created);
        }

        RunResult again = RunCli({"sync", "--json", once, "-o", dir.File("twice.pdf")});
        ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
        EXPECT_EQ(Count(Member(Item(Member(JSON::parse(again.out), "files"), 0), "changes")), 0)
            << again.out;
    }
}

// The corpus's PDF/A-1b files whose packets are UTF-16 and UTF-32: show reads them, and sync
// keeps every property, the PDF/A identification included, rewriting the packet as UTF-8.
TEST(FilesOfOtherTools, PacketsInUtf16AndUtf32KeepEveryPropertyThroughSync) {
    const std::string folder =
        std::string(PDFXMP_SHARED_DIR) + "/corpus/PDF_A-1b/6.7 Metadata/6.7.9 Validation/";
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        GTEST_SKIP() << "no corpus at " << folder;
    }
    if (!HavePikepdf()) {
        GTEST_SKIP() << "pikepdf is not installed for " << kPython;
    }
    const char kPdfaPart[] = R"(
import sys, pikepdf
with pikepdf.open(sys.argv[1]) as pdf:
    meta = pdf.open_metadata()
    print(meta.get('pdfaid:part'), meta.get('pdfaid:conformance'), meta.get('pdf:Producer'))
    print(pdf.Root.Metadata.read_bytes()[:9].decode('latin-1'))
)";
    for (const char* name :
         {"6-7-9-t04-pass-e", "6-7-9-t04-pass-l", "6-7-9-t04-pass-m", "6-7-9-t04-pass-s"}) {
        SCOPED_TRACE(name);
        const std::string input = folder + "veraPDF test suite " + name + ".pdf";
        const Seen before = ReadWithPikepdf(input);
        EXPECT_EQ(before.author, "veraPDF Consortium");
        EXPECT_EQ(ReadWithShow(input), before);

        ScratchDir dir;
        const std::string once = dir.File("once.pdf");
        RunResult sync = RunCli({"sync", input, "-o", once});
        ASSERT_EQ(sync.exitCode, 0) << sync.out << sync.err;
        // /Info had no Author and no CreationDate: sync gives it the packet's.
        Seen after = before;
        after.infoAuthor = before.author;
        after.infoCreated = "D:20150310171921+01'00'";
        EXPECT_EQ(ReadWithPikepdf(once), after);
        EXPECT_EQ(Python(kPdfaPart, {once}).out, "1 B veraPDF Test Builder 1.0 \n<?xpacket\n");
    }
}

namespace {

// pikepdf writes each pdfaid property in an rdf:Description of its own.
const char kPikepdfSplitClaim[] = R"(
import sys, pikepdf
pdf = pikepdf.new()
pdf.add_blank_page()
with pdf.open_metadata(set_pikepdf_as_editor=False) as meta:
    meta['pdfaid:part'] = '2'
    meta['pdfaid:conformance'] = 'B'
pdf.save(sys.argv[1])
)";

// The claim as pikepdf reads it, and how many pdfaid:part the packet holds.
const char kPikepdfClaim[] = R"(
import sys, pikepdf
with pikepdf.open(sys.argv[1]) as pdf:
    meta = pdf.open_metadata()
    packet = pdf.Root.Metadata.read_bytes()
    print(meta.get('pdfaid:part'), meta.get('pdfaid:conformance'), packet.count(b'pdfaid:part'))
)";

// The claim `show --json` gives: "2B", or "" for none.
std::string ClaimOfShow(const std::string& path) {
    RunResult run = RunCli({"show", "--json", path});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    JSON pdfa = Member(Item(Member(JSON::parse(run.out), "files"), 0), "pdfa");
    return Field(pdfa, "part") + Field(pdfa, "conformance");
}

} // namespace

TEST(FilesOfOtherTools, AClaimSplitOverTwoDescriptionsIsReadAndWrittenWhole) {
    if (!HavePikepdf()) {
        GTEST_SKIP() << "pikepdf is not installed for " << kPython;
    }
    ScratchDir dir;
    const std::string input = dir.File("in.pdf");
    ASSERT_TRUE(MakeWithPikepdf(kPikepdfSplitClaim, input));
    EXPECT_EQ(ClaimOfShow(input), "2B");
    EXPECT_NE(RunCli({"show", input}).out.find("PDF/A-2B"), std::string::npos);
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* shown;   // the claim show gives afterwards
        const char* pikepdf; // pikepdf's part, conformance and count of pdfaid:part
    };
    const std::vector<Row> rows = {
        {"regen keeps the claim", {"regen"}, "2B", "2 B 1\n"},
        {"regen drops both halves", {"regen", "--remove-pdfa-label"}, "", "None None 0\n"},
        {"fix changes the conformance in place", {"fix", "--mode", "2u"}, "2U", "2 U 1\n"},
        {"fix changes the part in place", {"fix", "--mode", "3b"}, "3B", "3 B 1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string output = dir.File("out.pdf");
        std::vector<std::string> args = row.args;
        args.insert(args.end(), {input, "-o", output});
        RunResult run = RunCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(ClaimOfShow(output), row.shown);
        EXPECT_EQ(Python(kPikepdfClaim, {output}).out, row.pikepdf);
    }
}
