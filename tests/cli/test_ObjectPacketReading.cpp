// The object-packet walk reads a file's uncompressed objects in place, and looks at their
// dictionaries first to skip the walk when no stream can be a metadata stream. Both must find
// exactly what the walk finds when qpdf reads every object: on small files made here (escaped
// names, strings and comments in dictionaries, updates, object and cross-reference streams,
// hybrid and encrypted files, broken offsets), on the shared corpus, and on damaged bytes.
#include "CliRunner.h"
#include "PdfBuilder.h"
#include "PdfFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using pdfxmp::cli::QpdfDatabase;

namespace {

// Each packet the walk finds as "<stream> <holder>: <place>"; "unopenable" when qpdf cannot open
// the file. With `fromBytes` the database has the file's bytes (the way the program runs), else
// every object comes through qpdf.
std::vector<std::string> Packets(const std::string& bytes, bool fromBytes) {
    QPDF qpdf;
    qpdf.setSuppressWarnings(true);
    std::vector<PdfObjectPacket> packets;
    try {
        qpdf.processMemoryFile("in.pdf", bytes.data(), bytes.size());
        QpdfDatabase db(qpdf);
        if (fromBytes) {
            db.SetFileBytes(bytes);
        }
        db.FindObjectPackets(packets);
    } catch (std::exception&) {
        return {"unopenable"};
    }
    std::vector<std::string> found;
    for (const PdfObjectPacket& packet : packets) {
        std::string place = "page " + std::to_string(packet.m_page);
        for (const PdfHolderStep& step : packet.m_path) {
            place += ", " + step.m_name;
        }
        found.push_back(std::to_string(packet.m_streamNumber) + " " +
                        std::to_string(packet.m_holderNumber) + ": " + place);
    }
    return found;
}

const char kPacketEntries[] = "/Type /Metadata /Subtype /XML";

std::string Packet(const std::string& entries = kPacketEntries) {
    return StreamBody(entries, XmpPacket(""));
}

// Catalog 1 with its own packet 2, pages 3, page 4 with `page` among its entries, then `more`.
std::vector<PdfObjectText> Objects(const std::string& page, std::vector<PdfObjectText> more = {}) {
    std::vector<PdfObjectText> objects = {
        {1, 0, "<< /Type /Catalog /Pages 3 0 R /Metadata 2 0 R >>"},
        {2, 0, Packet()},
        {3, 0, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"},
        {4, 0, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 10 10] " + page + " >>"},
    };
    objects.insert(objects.end(), more.begin(), more.end());
    return objects;
}

std::string Pdf(const std::string& page, std::vector<PdfObjectText> more = {}) {
    return AssemblePdf(Objects(page, std::move(more)), "/Root 1 0 R");
}

// Every kind of holder: the page, an image in a form, a font's descriptor, an annotation's
// appearance.
std::string EveryHolder() {
    return Pdf(
        "/Metadata 5 0 R /Resources << /XObject << /Fm1 6 0 R >> /Font << /F1 9 0 R >> >> "
        "/Annots [(skipped) 11 0 R]",
        {{5, 0, Packet()},
         {6,
          0,
          StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 1 1] "
                     "/Resources << /XObject << /Im1 7 0 R >> >>",
                     "")},
         {7,
          0,
          StreamBody("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace "
                     "/DeviceGray /BitsPerComponent 8 /Metadata 8 0 R",
                     std::string(1, '\0'))},
         {8, 0, Packet()},
         {9, 0, "<< /Type /Font /Subtype /Type1 /BaseFont /X /FontDescriptor 10 0 R >>"},
         {10, 0, "<< /Type /FontDescriptor /FontName /X /Metadata 12 0 R >>"},
         {11, 0, "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /AP << /N 13 0 R >> >>"},
         {12, 0, Packet()},
         {13, 0, StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Metadata 14 0 R", "")},
         {14, 0, Packet()}});
}

// `bytes` with an update section after it that gives object `number` the body `body`.
std::string WithUpdate(const std::string& bytes, int number, const std::string& body) {
    std::smatch last;
    const std::regex startxref("startxref\\s+(\\d+)");
    std::string previous;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), startxref);
         it != std::sregex_iterator();
         ++it) {
        previous = (*it)[1];
    }
    std::string update = std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    const std::size_t offset = bytes.size();
    const std::size_t xref = offset + update.size();
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    update += "xref\n" + std::to_string(number) + " 1\n" + entry + "trailer\n<< /Size 20 " +
              "/Root 1 0 R /Prev " + previous + " >>\nstartxref\n" + std::to_string(xref) +
              "\n%%EOF\n";
    return bytes + update;
}

// `bytes` with the offset of object `number` in the xref table moved by `by`.
std::string WithOffsetMoved(std::string bytes, int number, int by) {
    const std::size_t table = bytes.rfind("\nxref\n") + 1;
    std::size_t line = bytes.find('\n', bytes.find('\n', table) + 1) + 1 + 20 * number;
    const long offset = std::stol(bytes.substr(line, 10)) + by;
    char text[16];
    std::snprintf(text, sizeof text, "%010ld", offset);
    bytes.replace(line, 10, text);
    return bytes;
}

std::string Qpdf(const std::string& bytes, const std::vector<std::string>& options) {
    ScratchDir dir;
    WriteFile(dir.File("in.pdf"), bytes);
    std::vector<std::string> args = options;
    args.push_back(dir.File("in.pdf"));
    args.push_back(dir.File("out.pdf"));
    const RunResult run = RunQpdf(args);
    EXPECT_LE(run.exitCode, 3) << run.err;
    return ReadFile(dir.File("out.pdf"));
}

struct Row {
    const char* name;
    std::string pdf;
    std::vector<std::string> expected;
    bool renumbered = false; // written by qpdf, which numbers objects anew: places alone compare
};

std::vector<std::string> Sorted(std::vector<std::string> found, bool placesOnly) {
    if (placesOnly) {
        for (std::string& packet : found) {
            packet = packet.substr(packet.find(": ") + 2);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The stream numbers of `found`.
std::vector<std::string> Streams(const std::vector<std::string>& found) {
    std::vector<std::string> streams;
    for (const std::string& packet : found) {
        streams.push_back(packet.substr(0, packet.find(' ')));
    }
    return streams;
}

TEST(TheObjectPacketWalk, FindsFromTheFilesBytesWhatItFindsThroughQpdf) {
    const std::vector<std::string> every = {
        "5 4: page 1", "14 13: page 1, 2", "12 10: page 1, F1", "8 7: page 1, Fm1, Im1"};
    const std::string pagePacket = "/Metadata 5 0 R";
    const Row rows[] = {
        {"no packet but the catalog's", Pdf("", {{5, 0, Packet()}}), {}},
        {"a packet nothing refers to", Pdf("/Contents 6 0 R", {{5, 0, Packet()}}), {}},
        {"every kind of holder", EveryHolder(), every},
        // Names may be written with #xx escapes, and the look must see through them.
        {"an escaped /Type",
         Pdf(pagePacket, {{5, 0, Packet("/Type /Metad#61ta")}}),
         {"5 4: page 1"}},
        {"an escaped key", Pdf(pagePacket, {{5, 0, Packet("/#54ype /Metadata")}}), {"5 4: page 1"}},
        {"an escaped /Subtype value",
         Pdf(pagePacket, {{5, 0, Packet("/Subtype /X#4dL")}}),
         {"5 4: page 1"}},
        // The word "stream" in a string, a name or a comment before the entries ends nothing.
        {"\"stream\" in a string",
         Pdf(pagePacket, {{5, 0, Packet("/T (a stream\\) \\(endobj) /Type /Metadata")}}),
         {"5 4: page 1"}},
        {"\"stream\" in a name",
         Pdf(pagePacket, {{5, 0, Packet("/Upstream /endobj /Type /Metadata")}}),
         {"5 4: page 1"}},
        {"\"stream\" in a comment",
         Pdf(pagePacket, {{5, 0, Packet("% >> stream\n/Type /Metadata")}}),
         {"5 4: page 1"}},
        {"a hex string",
         Pdf(pagePacket, {{5, 0, Packet("/H <73747265616d> /Type /Metadata")}}),
         {"5 4: page 1"}},
        // Only the version the xref table names counts.
        {"an update makes a stream a packet",
         WithUpdate(Pdf(pagePacket, {{5, 0, Packet("/Type /XObject")}}), 5, Packet()),
         {"5 4: page 1"}},
        {"an update makes a packet a plain stream",
         WithUpdate(Pdf(pagePacket, {{5, 0, Packet()}}), 5, Packet("/Type /XObject")),
         {}},
        {"a cross-reference stream",
         AssemblePdfWithXrefStream(Objects(pagePacket, {{5, 0, Packet()}}), "/Root 1 0 R"),
         {"5 4: page 1"}},
        {"a cross-reference stream, no packet",
         AssemblePdfWithXrefStream(Objects("", {{5, 0, Packet()}}), "/Root 1 0 R"),
         {}},
        {"a hybrid file's packet listed in its stream only",
         AssembleHybridPdf(Objects(pagePacket, {{5, 0, Packet()}}), "/Root 1 0 R", 5),
         {"5 4: page 1"}},
        {"holders in object streams",
         Qpdf(EveryHolder(), {"--object-streams=generate"}),
         every,
         true},
        {"an encrypted file",
         Qpdf(EveryHolder(), {"--encrypt", "", "owner", "256", "--"}),
         every,
         true},
        // The look reads an object where the table says; qpdf finds it elsewhere.
        {"a broken offset of the packet",
         WithOffsetMoved(Pdf(pagePacket, {{5, 0, Packet()}}), 5, 3),
         {"5 4: page 1"}},
        {"a broken offset of a plain object",
         WithOffsetMoved(Pdf("", {{5, 0, Packet("/Type /XObject")}}), 5, -2),
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> expected = Sorted(row.expected, row.renumbered);
        EXPECT_EQ(Sorted(Packets(row.pdf, true), row.renumbered), expected);
        EXPECT_EQ(Sorted(Packets(row.pdf, false), row.renumbered), expected);
    }
}

std::vector<std::string> SharedPdfs() {
    const char* shared = std::getenv("PDFXMP_SHARED_DIR");
    const std::string root = shared != nullptr ? shared : PDFXMP_SHARED_DIR;
    std::vector<std::string> files;
    for (const char* folder : {"/corpus", "/corpus-other", "/corpus-pdfa4", "/bench-inputs"}) {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(root + folder, error)) {
            if (entry.path().extension() == ".pdf") {
                files.push_back(entry.path().string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(TheObjectPacketWalk, FindsTheSameFromTheBytesOfEveryFileOfTheCorpus) {
    const std::vector<std::string> files = SharedPdfs();
    if (files.empty()) {
        GTEST_SKIP() << "no shared corpus";
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadFile(file);
        EXPECT_EQ(Packets(bytes, true), Packets(bytes, false));
    }
}

// Damaged bytes: every byte of a small file in turn replaced by one that matters to the readers.
// Nothing may read past the end (the sanitizer build checks it), and a packet qpdf's reading
// finds is never missed.
TEST(TheObjectPacketWalk, ReadsDamagedBytesSafelyAndMissesNoPacket) {
    const std::string pdf = EveryHolder();
    const char replacements[] = "(%/<>[]#s\\\n0R";
    for (std::size_t at = 0; at < pdf.size(); ++at) {
        std::string damaged = pdf;
        damaged[at] = replacements[at % (sizeof replacements - 1)];
        // A broken name may read otherwise than qpdf reads it: streams alone compare.
        const std::vector<std::string> throughQpdf = Streams(Packets(damaged, false));
        const std::vector<std::string> fromBytes = Streams(Packets(damaged, true));
        for (const std::string& stream : throughQpdf) {
            EXPECT_NE(std::find(fromBytes.begin(), fromBytes.end(), stream), fromBytes.end())
                << "byte " << at << ": " << stream;
        }
    }
}

} // namespace
