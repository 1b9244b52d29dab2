// The pdfxmp program end to end: what show prints, what sync and regen write, and that the
// written files are sound PDFs that differ from their input only in the metadata.
#include "CliChecks.h"
#include "CliRunner.h"
#include "JsonAccess.h"
#include "PdfBuilder.h"
#include "PdfCompare.h"
#include "Text.h"

#include <pdfxmp/IssueIds.h>

#include "PdfFile.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stops before the quote character, so a header in either quote style fits.
const std::string kPacketHead = "<?xpacket begin=";
// The writable trailer, with either quote character.
bool EndsWithWritableTrailer(const std::string& packet) {
    for (const char* trailer : {"<?xpacket end=\"w\"?>", "<?xpacket end='w'?>"}) {
        std::string tail(trailer);
        // The length is tested first, because the subtraction would wrap round for a packet
        // shorter than the trailer. The match is at the very end: even a line feed after the
        // trailer makes it fail.
        if (packet.size() >= tail.size() &&
            packet.compare(packet.size() - tail.size(), tail.size(), tail) == 0) {
            return true;
        }
    }
    return false;
}

// The sample files, and documents generated for the cases the samples lack.
struct Input {
    // `name` only labels a failure; `bytes` is the whole file, which each test writes to its own
    // scratch folder.
    const char* name;
    std::string bytes;
};

std::vector<Input> Inputs() {
    XmpFields fields;
    fields.title = "Bericht";
    // UTF-8 as XMP stores it; the /Info author below is in UTF-16 instead.
    fields.author = "J\xC3\xB6rg M\xC3\xBCller";
    fields.producer = "Producer 1";
    fields.createDate = "2011-05-06T07:08:09+02:00";
    DocumentContent unicodeInfo;
    // The title agrees with the packet, and the creation date is the same moment in PDF notation.
    // The author is a hexadecimal string behind the byte order mark FEFF, with six characters
    // against eleven in the packet, so this is a real difference and not just one of encoding.
    unicodeInfo.info = {{"Title", "(Bericht)"},
                        {"Author", "<FEFF004A00F60072006700200046>"},
                        {"CreationDate", "(D:20110506070809+02'00')"}};
    unicodeInfo.packet = XmpPacket(XmpDescriptions(fields));
    // With no `info` entries MakeDocument writes no /Info at all, so the values exist in the
    // packet only.
    DocumentContent packetOnly;
    packetOnly.packet = XmpPacket(XmpDescriptions(fields));
    return {
        {"info_all_keys.pdf", ReadFile(CliDataPath("info_all_keys.pdf"))},
        {"info_indirect_title.pdf", ReadFile(CliDataPath("info_indirect_title.pdf"))},
        {"mismatch_title.pdf", ReadFile(CliDataPath("mismatch_title.pdf"))},
        {"xmp_flate.pdf", ReadFile(CliDataPath("xmp_flate.pdf"))},
        {"xmp_absent.pdf", ReadFile(CliDataPath("xmp_absent.pdf"))},
        {"generated: UTF-16 /Info author against XMP", MakeDocument(unicodeInfo)},
        {"generated: packet without /Info", MakeDocument(packetOnly)},
    };
}

// Joins a list into one text, so that comparing it with "" passes for an empty list and otherwise
// prints the entries in the failure message.
std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

// The cells of the show table's line for `label` (split at runs of two or more blanks), the
// "!" marker first when the line has one.
std::vector<std::string> TableCells(const std::string& out, const std::string& label) {
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        // A length of npos takes the rest of the text, so a last line without a line end is read
        // as well.
        std::string line = out.substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        // Labels start at column 3, behind the room for the marker. The blank after the label is
        // part of the comparison, so "title" does not match a longer word that begins with it.
        if (line.size() <= 3 || line.compare(3, label.size() + 1, label + " ") != 0) {
            continue;
        }
        std::vector<std::string> cells;
        // The line " ! title  Test title  Test_title" gives the cells "!", "title", "Test title"
        // and "Test_title": a single blank belongs to a cell, two or more end it.
        if (line.compare(0, 3, " ! ") == 0) {
            cells.push_back("!");
        }
        std::size_t pos = 3;
        while (pos < line.size()) {
            std::size_t gap = line.find("  ", pos);
            std::string cell = line.substr(pos, gap == std::string::npos ? gap : gap - pos);
            std::size_t first = cell.find_first_not_of(' ');
            // A single blank left at the end of a line is cut off here, so it does not become part
            // of the last cell.
            if (first != std::string::npos) {
                cells.push_back(cell.substr(first, cell.find_last_not_of(' ') - first + 1));
            }
            if (gap == std::string::npos) {
                break;
            }
            // Skips the whole gap, whatever its width. npos means that nothing but blanks was
            // left.
            pos = line.find_first_not_of(' ', gap);
            if (pos == std::string::npos) {
                break;
            }
        }
        return cells;
    }
    // A missing line gives no cells, which differs from each expectation in the table, so the
    // check fails instead of being skipped.
    return {};
}

using Cells = std::vector<std::string>;

} // namespace

TEST(TheSyncCommand, WritesASoundFileWhoseInfoAndXmpAgreeAndLeavesTheRestAlone) {
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.name);
        ScratchDir dir;
        std::string in = dir.File("in.pdf");
        std::string out = dir.File("out.pdf");
        WriteFile(in, input.bytes);

        RunResult run = RunCli({"sync", in, "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(in), input.bytes) << "the input was modified";
        // The command's own message decides the branch, so the list of inputs need not say which
        // of them are in step.
        if (run.out.find("in step") != std::string::npos) {
            // Nothing to reconcile (a missing document ID is no reason to write): the output
            // is a copy; regen, which always writes, shows what a written file looks like.
            EXPECT_EQ(ReadFile(out), input.bytes);
            // Writes over the copy at `out`, so the checks below look at a file that was really
            // written, whichever branch was taken.
            run = RunCli({"regen", in, "-o", out});
            ASSERT_EQ(run.exitCode, 0) << run.err;
        }
        // qpdf --check also leaves status 0 when it only has warnings, so a file it could read but
        // had to repair would fail here.
        RunResult check = RunQpdf({"--check", out});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

        StoredMetadata stored = ReadStoredMetadata(out);
        ASSERT_TRUE(stored.hasStream);
        // The packet must be stored without a filter, even for xmp_flate.pdf, so that tools which
        // scan a file's bytes for XMP can find it.
        EXPECT_FALSE(stored.hasFilter);
        EXPECT_EQ(stored.packet.compare(0, kPacketHead.size(), kPacketHead), 0);
        EXPECT_TRUE(EndsWithWritableTrailer(stored.packet)) << stored.packet;
        // The two checks complete each other: the first wants no finding left on the new metadata,
        // the second wants nothing outside the metadata changed.
        EXPECT_EQ(Lines(FindingsOnReading(out)), "");
        EXPECT_EQ(Lines(StructuralDifferences(in, out)), "");
        // The folder may hold only the input and the output, so a temporary file left by the write
        // would show here.
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"in.pdf", "out.pdf"}));
    }
}

namespace {

// The packet the library writes for `file`, run in this process on the adapter.
std::string PacketWrittenInProcess(const std::string& file) {
    QPDF qpdf;
    // Keeps qpdf's own messages on damaged files out of the test's output.
    qpdf.setSuppressWarnings(true);
    qpdf.processFile(file.c_str());
    // Declared after the QPDF object it works on, so it is destroyed first.
    pdfxmp::cli::QpdfDatabase db(qpdf);
    if (SyncMetadataDocInfo(&db) != 1) {
        // This text and "no stream" below are no packets, so the comparison in the test fails and
        // prints the reason.
        return "nothing written";
    }
    auto* catalog = static_cast<CPdfDictionary*>(db.GetRootObject()->GetObject());
    // The catalog may hold a reference here, so it is resolved before its type is looked at. The
    // cast below is valid only for a stream, which is why null and other types leave first.
    CPdfItem* stream = db.ResolveObject(catalog->GetDictionaryItem("Metadata"));
    if (stream == nullptr || stream->GetType() != kPdfStream) {
        return "no stream";
    }
    return static_cast<CPdfStreamObj*>(stream)->GetContentBytes();
}

bool MatchesAt(const std::string& text, std::size_t at, const std::string& pattern) {
    // Too little text left is no match, and this also keeps the index in the loop within range.
    if (at + pattern.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = text[at + i];
        bool digit = c >= '0' && c <= '9';
        // A pattern character other than '#' and '%' stands for itself. '%' takes lower-case
        // letters only, so an identifier in capitals would stay in the text and show up as a
        // difference.
        bool ok = pattern[i] == '#'   ? digit
                  : pattern[i] == '%' ? digit || (c >= 'a' && c <= 'f') || c == '-'
                                      : c == pattern[i];
        if (!ok) {
            return false;
        }
    }
    return true;
}

// `packet` with the current time and fresh identifiers replaced by placeholders.
std::string Normalised(const std::string& packet) {
    // '#' stands for a digit, '%' for a hexadecimal digit or hyphen.
    const std::string date = "####-##-##T##:##:##Z";
    // A UUID in text form has 36 characters, 32 digits and 4 hyphens. Where the hyphens stand is
    // not checked.
    const std::string uuid = "uuid:" + std::string(36, '%');
    std::string out;
    // At each position the date is tried first, then the identifier, and otherwise one character
    // is copied. 2024-01-02T03:04:05Z becomes DATE, while a time with an offset such as +02:00 is
    // kept and compared as it is.
    for (std::size_t i = 0; i < packet.size();) {
        if (MatchesAt(packet, i, date)) {
            out += "DATE";
            i += date.size();
        } else if (MatchesAt(packet, i, uuid)) {
            out += "UUID";
            i += uuid.size();
        } else {
            out += packet[i++];
        }
    }
    return out;
}

} // namespace

TEST(TheSyncCommand, StoresExactlyThePacketTheLibraryWrote) {
    // Files with something to reconcile, so that the command writes: a compressed packet whose
    // title /Info contradicts among them.
    DocumentContent flate;
    XmpFields fields;
    fields.title = "Packet title";
    flate.packet = XmpPacket(XmpDescriptions(fields));
    // Compressed on the way in only: the comparison below is between decoded packets.
    flate.flate = true;
    flate.info = {{"Title", "(Info title)"}};
    ScratchDir dir;
    WriteFile(dir.File("flate.pdf"), MakeDocument(flate));
    for (const std::string& input : {CliDataPath("mismatch_title.pdf"),
                                     dir.File("flate.pdf"),
                                     CliDataPath("xmp_absent.pdf")}) {
        SCOPED_TRACE(input);
        std::string out = dir.File("out.pdf");
        RunResult run = RunCli({"sync", input, "-o", out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Had the command found the file in step, it would have copied it, and the comparison
        // below would say nothing about writing.
        EXPECT_EQ(run.out.find("in step"), std::string::npos) << run.out;
        // Both sides start from the same untouched input but run at different moments, so times
        // and new identifiers differ. Everything else must agree byte for byte.
        EXPECT_EQ(Normalised(ReadStoredMetadata(out).packet),
                  Normalised(PacketWrittenInProcess(input)));
    }
}

TEST(TheSyncCommand, KeepsObjectStreamsAndThePdfVersion) {
    // The bundled sample keeps its catalog and /Info in an object stream.
    std::string sample = std::string(PDFXMP_SAMPLES_DIR) + "/sample.pdf";
    ScratchDir dir;
    std::string out = dir.File("out.pdf");
    RunResult run = RunCli({"sync", sample, "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The first eight bytes are the header, as in %PDF-1.5, so this compares the version.
    EXPECT_EQ(ReadFile(out).substr(0, 8), ReadFile(sample).substr(0, 8));
    // qpdf's listing says "compressed" for an object that lies in an object stream, so at least
    // one such object must remain.
    EXPECT_TRUE(Contains(RunQpdf({"--show-xref", out}).out, "compressed"));
    EXPECT_EQ(RunQpdf({"--check", out}).exitCode, 0);
    EXPECT_EQ(Lines(StructuralDifferences(sample, out)), "");
    EXPECT_EQ(Lines(FindingsOnReading(out)), "");
}

TEST(TheSyncCommand, TakesTheXmpValueAndSaysWhatItChanged) {
    ScratchDir dir;
    std::string out = dir.File("out.pdf");
    // The two titles of this sample differ by one character, a blank in /Info and an underscore in
    // XMP, which shows the direction in which the value was taken.
    RunResult run = RunCli({"sync", CliDataPath("mismatch_title.pdf"), "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "/Info Title: \"Test title\" -> \"Test_title\"")) << run.out;
    // Only the label is checked, because the value depends on the time of the run.
    EXPECT_TRUE(Contains(run.out, "XMP xmp:ModifyDate: ")) << run.out;
    // Text that PDFDocEncoding can hold is stored in it.
    EXPECT_EQ(ReadStoredMetadata(out).infoBytes["Title"], "Test_title");
}

TEST(TheSyncCommand, ReportsItsChangesAsJson) {
    ScratchDir dir;
    std::string out = dir.File("out.pdf");
    RunResult run = RunCli({"sync", "--json", CliDataPath("mismatch_title.pdf"), "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    JSON file = Item(Member(JSON::parse(run.out), "files"), 0);
    EXPECT_EQ(Text(Member(file, "output")), out);
    bool titleChange = false;
    // The list also holds other changes, such as the modification date, so the loop picks out the
    // one for /Info Title. Without such an entry the flag stays false and the test fails.
    Member(file, "changes").forEachArrayItem([&](JSON change) {
        if (Text(Member(change, "in")) == "info" && Text(Member(change, "name")) == "Title") {
            titleChange = Text(Member(change, "before")) == "Test title" &&
                          Text(Member(change, "after")) == "Test_title";
        }
    });
    EXPECT_TRUE(titleChange) << run.out;
}

TEST(TheShowCommand, ShowsBothSidesAndMarksWhereTheyDisagree) {
    // `lines` must match cell for cell, while `texts` only have to occur somewhere in the output.
    struct Row {
        const char* file;
        int exitCode;
        std::vector<std::pair<std::string, Cells>> lines; // label, the line's cells
        std::vector<std::string> texts;
    };
    // Status 1 stands for errors in the metadata: a title that disagrees, or an encoded stream. A
    // packet that is absent altogether is no error and gives 0. The PDF/A line has one value and
    // not a pair, hence its two cells.
    const Row rows[] = {
        {"info_all_keys.pdf",
         0,
         {{"title", {"title", "Test title", "Test title"}},
          {"creator tool", {"creator tool", "veraPDF Test Builder", "veraPDF Test Builder"}},
          {"PDF/A", {"PDF/A", "PDF/A-1B"}},
          {"packet", {"packet", "parsed"}}},
         {}},
        {"info_indirect_title.pdf", 0, {{"title", {"title", "Test title", "Test title"}}}, {}},
        {"mismatch_title.pdf",
         1,
         {{"title", {"!", "title", "Test title", "Test_title"}}},
         {"error: /Info Title and XMP dc:title disagree."}},
        {"xmp_flate.pdf", 1, {}, {"error: The metadata stream is encoded"}},
        {"xmp_absent.pdf",
         0,
         {{"title", {"title", "(absent)", "(absent)"}},
          {"packet", {"packet", "absent"}},
          {"PDF/A", {"PDF/A", "(absent)"}}},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        RunResult run = RunCli({"show", CliDataPath(row.file)});
        EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
        for (const auto& [label, cells] : row.lines) {
            EXPECT_EQ(TableCells(run.out, label), cells) << run.out;
        }
        for (const std::string& text : row.texts) {
            EXPECT_TRUE(Contains(run.out, text)) << run.out;
        }
        EXPECT_FALSE(Contains(run.out, "\033[")) << "colour on a pipe";
    }
}

TEST(TheShowCommand, PrintsOneJsonObjectPerFileAndAnErrorForABadOne) {
    ScratchDir dir;
    RunResult run = RunCli({"show",
                            "--json",
                            CliDataPath("mismatch_title.pdf"),
                            dir.File("missing.pdf"),
                            CliDataPath("info_all_keys.pdf")});
    // The missing file's 2 outranks the 1 that the mismatch alone would give, and the run still
    // goes on to the third file.
    EXPECT_EQ(run.exitCode, 2);
    JSON document = JSON::parse(run.out);
    std::string format;
    // getNumber hands the number over as text, so it is compared with a string.
    EXPECT_TRUE(Member(document, "format").getNumber(format) && format == "2") << run.out;
    EXPECT_EQ(Text(Member(document, "command")), "show");
    JSON all = Member(document, "files");
    ASSERT_EQ(Count(all), 3) << run.out;

    JSON mismatch = Item(all, 0);
    JSON title = Member(Member(mismatch, "fields"), "title");
    EXPECT_EQ(Text(Member(title, "info")), "Test title");
    EXPECT_EQ(Text(Member(title, "xmp")), "Test_title");
    bool differs = false;
    // getBool returns whether the value is a boolean at all and passes the value itself through
    // its argument, so both have to be true.
    EXPECT_TRUE(Member(title, "differs").getBool(differs) && differs);
    // The file's packet header also carries a double-encoded byte order mark (reported first).
    JSON finding = JSON::makeNull();
    // The finding is picked by its message identifier, since it is not the first in the list. If
    // none matches, it stays null and the checks below fail.
    Member(mismatch, "findings").forEachArrayItem([&](JSON item) {
        if (Text(Member(item, "message")) ==
            pdfxmp::cli::ToUtf8(pdfxmp::msg::kDocInfoAndMetadataValuesNotSync)) {
            finding = item;
        }
    });
    EXPECT_EQ(Text(Member(finding, "check")), pdfxmp::cli::ToUtf8(pdfxmp::check::kDocInfoSync));
    // The arguments have a fixed order: first the /Info key, then the XMP property it is compared
    // with.
    EXPECT_EQ(Text(Item(Member(finding, "arguments"), 0)), "Title");
    EXPECT_EQ(Text(Item(Member(finding, "arguments"), 1)), "dc:title");
    EXPECT_EQ(Text(Member(finding, "level")), "error");
    EXPECT_TRUE(Contains(Text(Member(finding, "text")), "disagree"));

    // The file that could not be opened keeps its place at index 1, with an error text in its
    // entry, so results can be matched to the operands by position.
    EXPECT_TRUE(Contains(Text(Member(Item(all, 1), "error")), "No such file"));
    EXPECT_EQ(Text(Member(Member(Item(all, 2), "pdfa"), "part")), "1");
    EXPECT_EQ(Text(Member(Member(Item(all, 2), "pdfa"), "conformance")), "B");
}

TEST(TheRegenCommand, KeepsOrRemovesThePdfaLabelAndPrefersInfoOnRequest) {
    struct Row {
        const char* name;
        const char* file;
        std::vector<std::string> options;
        bool pdfaid;
        std::string title; // the XMP title written
        bool pdfaChangeListed;
    };
    // mismatch_title.pdf appears twice with the same file and opposite outcomes: Test_title from
    // XMP by default, Test title from /Info with --prefer-info.
    const Row rows[] = {
        {"plain", "info_all_keys.pdf", {}, true, "Test title", false},
        {"label removed", "info_all_keys.pdf", {"--remove-pdfa-label"}, false, "Test title", true},
        {"XMP wins by default", "mismatch_title.pdf", {}, true, "Test_title", false},
        {"/Info wins when preferred",
         "mismatch_title.pdf",
         {"--prefer-info"},
         true,
         "Test title",
         false},
        {"new packet claims no PDF/A", "xmp_absent.pdf", {}, false, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        std::string out = dir.File("out.pdf");
        std::vector<std::string> args = {"regen", CliDataPath(row.file), "-o", out};
        args.insert(args.end(), row.options.begin(), row.options.end());
        RunResult run = RunCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string packet = ReadStoredMetadata(out).packet;
        // pdfaid is the namespace prefix of the PDF/A identification, so without the label not
        // even its declaration may remain in the packet.
        EXPECT_EQ(Contains(packet, "pdfaid"), row.pdfaid) << packet;
        // The change list tells what became of the identification.
        EXPECT_EQ(Contains(run.out, "PDF/A identification: \"PDF/A-1B\" -> (absent)"),
                  row.pdfaChangeListed)
            << run.out;
        // An empty title in a row means that there is none to look for: xmp_absent.pdf has no
        // title on either side.
        if (!row.title.empty()) {
            // The angle brackets ask for the title as the whole text of an element, so a longer
            // text that contains it does not count.
            EXPECT_TRUE(Contains(packet, ">" + row.title + "<")) << packet;
        }
        EXPECT_EQ(Lines(FindingsOnReading(out)), "");
        EXPECT_EQ(Lines(StructuralDifferences(CliDataPath(row.file), out)), "");
    }
}

TEST(TheRegenCommand, PrintsTheFindingsOfThePacketItRegenerated) {
    ScratchDir dir;
    RunResult run = RunCli({"regen", CliDataPath("xmp_flate.pdf"), "-o", dir.File("out.pdf")});
    // The finding is about the packet that was replaced, so it is printed but does not change the
    // status, which stays 0.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "error: The metadata stream is encoded")) << run.out;
}

TEST(InPlaceRewriting, ReplacesEachFileKeepingItsPermissionsAndLeavesNoTemporaryFile) {
    ScratchDir dir;
    std::string first = dir.File("first.pdf");
    std::string second = dir.File("second.pdf");
    CopySample("mismatch_title.pdf", first);
    CopySample("info_all_keys.pdf", second);
    // Two unusual and different modes, so that a fixed default, or the first file's mode carried
    // over to the second, would be noticed.
    chmod(first.c_str(), 0640);
    chmod(second.c_str(), 0604);
    std::string before = ReadFile(first);

    RunResult run = RunCli({"sync", "--in-place", first, second});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat st {};
    ASSERT_EQ(stat(first.c_str(), &st), 0);
    // The mask 07777 takes in the set-ID and sticky bits as well, so none of them may appear on
    // the new file.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(second.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // Only the first file is checked for a change, since its title mismatch gives sync something
    // to write.
    EXPECT_NE(ReadFile(first), before);
    EXPECT_EQ(Lines(FindingsOnReading(first)), "");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"first.pdf", "second.pdf"}));
}

TEST(InPlaceRewriting, ReplacesTheTargetOfASymbolicLinkAndKeepsTheLink) {
    ScratchDir dir;
    std::string target = dir.File("target.pdf");
    std::string link = dir.File("link.pdf");
    CopySample("mismatch_title.pdf", target);
    // The target is relative to the link's own folder, so the link works wherever the scratch
    // folder lies.
    ASSERT_EQ(symlink("target.pdf", link.c_str()), 0);
    std::string before = ReadFile(target);

    RunResult run = RunCli({"sync", "--in-place", link});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. Renaming a new file onto the
    // link's path would leave a regular file here and the target unchanged.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(ReadFile(target), before);
}

TEST(AnEncryptedFile, OpensWithItsPasswordAndStaysEncrypted) {
    ScratchDir dir;
    std::string locked = dir.File("locked.pdf");
    std::string out = dir.File("out.pdf");
    // qpdf takes the user password, the owner password and the key length in bits, and "--" ends
    // the encryption options.
    RunResult encrypt = RunQpdf(
        {"--encrypt", "user", "owner", "256", "--", CliDataPath("mismatch_title.pdf"), locked});
    ASSERT_EQ(encrypt.exitCode, 0) << encrypt.err;

    RunResult show = RunCli({"show", "--password=user", locked});
    // 1 is the status for the title mismatch, so the file was opened; a file that cannot be read
    // gives 2.
    EXPECT_EQ(show.exitCode, 1) << show.err;
    EXPECT_TRUE(Contains(show.out, "Test_title")) << show.out;
    // The password is given as a separate word here and with an equals sign above, so both
    // spellings are covered.
    RunResult sync = RunCli({"sync", "--password", "user", locked, "-o", out});
    ASSERT_EQ(sync.exitCode, 0) << sync.err;
    EXPECT_EQ(RunQpdf({"--check", "--password=user", out}).exitCode, 0);
    // Asked without a password, qpdf gives 0 when the file needs one and 2 when it is not
    // encrypted at all.
    EXPECT_EQ(RunQpdf({"--requires-password", out}).exitCode, 0) << "the output is not encrypted";
}

TEST(ADamagedFile, IsRepairedWithAWarningAndProcessed) {
    DocumentContent shape;
    shape.info = {{"Title", "(Damaged)"}};
    shape.packet = XmpPacket(XmpDescriptions(XmpFields{}));
    std::string bytes = MakeDocument(shape);
    // A wrong xref offset: qpdf reconstructs the table from the objects.
    std::size_t at = bytes.rfind("startxref\n") + 10;
    bytes.replace(at, bytes.find('\n', at) - at, "999");
    ScratchDir dir;
    std::string in = dir.File("damaged.pdf");
    WriteFile(in, bytes);

    RunResult show = RunCli({"show", in});
    // The damage by itself is only a warning and must not lead to 2. Whether the metadata has
    // errors, 0 or 1, does not matter here.
    EXPECT_LE(show.exitCode, 1) << show.err;
    EXPECT_TRUE(Contains(show.err, "warning: " + in + ": qpdf found damage and repaired it"))
        << show.err;
    EXPECT_TRUE(Contains(show.out, "Damaged")) << show.out;
    RunResult sync = RunCli({"sync", in, "-o", dir.File("out.pdf")});
    EXPECT_EQ(sync.exitCode, 0) << sync.err;
    // The output has to pass qpdf's check without a warning, so the damage must not be carried
    // over into it.
    EXPECT_EQ(RunQpdf({"--check", dir.File("out.pdf")}).exitCode, 0);
}

TEST(TheShowCommand, ColoursItsOutputOnlyForATerminalUnlessToldOtherwise) {
    struct Row {
        const char* name;
        std::vector<std::string> environment;
        const char* option;
        bool colored;
    };
    // The rows settle who decides: the option comes before the environment, and the environment
    // before the fact that the output is a terminal.
    const Row rows[] = {
        {"terminal", {}, nullptr, true},
        {"empty NO_COLOR does not count", {"NO_COLOR="}, nullptr, true},
        {"NO_COLOR", {"NO_COLOR=1"}, nullptr, false},
        {"dumb terminal", {"TERM=dumb"}, nullptr, false},
        {"never", {}, "--color=never", false},
        {"always beats NO_COLOR", {"NO_COLOR=1"}, "--color=always", true},
    };
    std::string file = CliDataPath("mismatch_title.pdf");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = {"show", file};
        if (row.option != nullptr) {
            args.push_back(row.option);
        }
        // ESC [31m switches a terminal to red text, so its presence stands for coloured output.
        EXPECT_EQ(Contains(RunCliOnTerminal(args, row.environment).out, "\033[31m"), row.colored);
    }
    // On a pipe the output stays plain by default, so the colour here can come from the option
    // alone.
    EXPECT_TRUE(Contains(RunCli({"show", "--color=always", file}).out, "\033[31m"));
    RunResult wrong = RunCli({"show", "--color=sometimes", file});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(Contains(wrong.err, "--color takes auto, always or never")) << wrong.err;
}

TEST(TheProgram, IsQuietOnRequestAndSumsUpSeveralFiles) {
    std::string mismatch = CliDataPath("mismatch_title.pdf");
    // One file with metadata errors and one that is missing: the second decides the status, 2,
    // while both are still reported.
    RunResult quiet = RunCli({"show", "-q", mismatch, "missing.pdf"});
    EXPECT_EQ(quiet.exitCode, 2);
    // Only the metadata's errors, under the file's name: no table, no warning, no summary.
    EXPECT_TRUE(Contains(quiet.out, "mismatch_title.pdf\n  error: ")) << quiet.out;
    EXPECT_FALSE(Contains(quiet.out, "field")) << quiet.out;
    EXPECT_FALSE(Contains(quiet.out, "warning")) << quiet.out;
    EXPECT_FALSE(Contains(quiet.out, "files:")) << quiet.out;
    // The whole of standard error is compared, so quiet mode leaves exactly one line there. The
    // mismatch belongs to the results and goes to standard output.
    EXPECT_EQ(quiet.err, "pdfxmp: error: missing.pdf: No such file or directory\n");
    EXPECT_EQ(RunCli({"show", "-q", CliDataPath("info_all_keys.pdf")}).out, "")
        << "a file without errors prints nothing";

    RunResult two = RunCli({"show", mismatch, CliDataPath("info_all_keys.pdf")});
    EXPECT_EQ(two.exitCode, 1);
    // The line feed in front makes sure that the summary starts a line of its own.
    EXPECT_TRUE(Contains(two.out, "\n2 files: 1 without errors, 1 with errors\n")) << two.out;
    RunResult one = RunCli({"show", mismatch});
    EXPECT_FALSE(Contains(one.out, "files:")) << one.out;
}

TEST(TheProgram, ExplainsEachCommandOnRequest) {
    struct Row {
        std::vector<std::string> args;
        std::string text;
    };
    // `text` is only a piece of the output. The version rows leave the number out, so they hold
    // when it changes.
    const Row rows[] = {
        {{"--help"}, "Usage: pdfxmp COMMAND"},
        {{"show", "--help"}, "Usage: pdfxmp show"},
        {{"sync", "-h"}, "Usage: pdfxmp sync"},
        {{"regen", "--help"}, "--remove-pdfa-label"},
        {{"--version"}, "pdfxmp "},
        {{"-V"}, "pdfxmp "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        RunResult run = RunCli(row.args);
        // Asking for help is no usage error: the status is 0 and the text goes to standard output,
        // and a command needs no file for it.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(Contains(run.out, row.text)) << run.out;
    }
}
