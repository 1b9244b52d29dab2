// Small PDFs for the command-line tests, assembled byte by byte with a correct xref table, so a
// test states exactly the objects it needs (generation numbers, direct /Info, filters...).
#pragma once

#include "support/TestPackets.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct PdfObjectText {
    int number;
    int generation;
    std::string body; // what stands between "n g obj" and "endobj"
};

// The file: header, objects, xref table, trailer holding `trailerEntries` and /Size.
std::string AssemblePdf(const std::vector<PdfObjectText>& objects,
                        const std::string& trailerEntries,
                        const std::string& version = "1.4");
// The same file with a cross-reference stream (uncompressed, /W [1 4 2]) instead of the table.
std::string AssemblePdfWithXrefStream(const std::vector<PdfObjectText>& objects,
                                      const std::string& trailerEntries);
// A hybrid file: a table listing every object but `hidden`, whose trailer's /XRefStm names a
// cross-reference stream that lists `hidden` (as a writer that keeps older readers working
// makes it).
std::string AssembleHybridPdf(const std::vector<PdfObjectText>& objects,
                              const std::string& trailerEntries,
                              int hidden);
// A stream object's body: `dictionaryEntries` plus /Length, then the data.
std::string StreamBody(const std::string& dictionaryEntries, const std::string& data);
// An XMP packet as a conforming writer makes it: header with BOM, `descriptions` inside
// x:xmpmeta/rdf:RDF, padding, writable trailer.
std::string XmpPacket(const std::string& descriptions);
// rdf:Description elements for the usual fields; empty arguments are left out.
struct XmpFields {
    std::string title, author, subject, keywords, creatorTool, producer, createDate, modifyDate;
    std::string documentId, instanceId;
    std::string pdfaPart, pdfaConformance;
};
std::string XmpDescriptions(const XmpFields& fields);

// A one-page document. `info` entries are key and PDF value text ("(Title)"); no /Info when
// empty. `packet` becomes the catalog's /Metadata stream (Flate-compressed with `flate`).
struct DocumentContent {
    std::vector<std::pair<std::string, std::string>> info;
    std::optional<std::string> packet;
    bool flate = false;
    bool directInfo = false; // /Info as a dictionary in the trailer
    bool xrefStream = false; // a cross-reference stream instead of the table
    bool hybrid = false;     // the metadata stream listed only in a /XRefStm stream
    std::string version = "1.4";
    std::string catalogEntries = ""; // more catalog entries ("/PieceInfo << >>")
};
std::string MakeDocument(const DocumentContent& shape);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
