// PDF assembly for the tests.
#include "PdfBuilder.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

// Writes the objects in the order given, noting the byte offset of each, then a classic
// cross-reference table ordered by object number. Numbers without an object become free entries:
// objects 1 and 3 give /Size 4 with entry 2 free. If a number occurs twice, the table points to
// the later one.
std::string AssemblePdf(const std::vector<PdfObjectText>& objects,
                        const std::string& trailerEntries,
                        const std::string& version) {
    // The comment line of bytes above 127 marks the file as binary. With a three-character version
    // the header takes 15 bytes, so the first object's entry starts with 0000000015.
    std::string out = "%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n";
    int size = 1;
    std::vector<std::pair<int, std::pair<std::size_t, int>>> offsets;
    for (const PdfObjectText& object : objects) {
        offsets.push_back({object.number, {out.size(), object.generation}});
        out += std::to_string(object.number) + " " + std::to_string(object.generation) + " obj\n" +
               object.body + "\nendobj\n";
        size = std::max(size, object.number + 1);
    }
    std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    for (int number = 1; number < size; ++number) {
        char line[32];
        // Every entry must be exactly 20 bytes, including the space before the newline, because
        // readers find an entry by multiplying its number.
        std::snprintf(line, sizeof line, "0000000000 00000 f \n");
        for (const auto& [n, entry] : offsets) {
            if (n == number) {
                std::snprintf(line, sizeof line, "%010zu %05d n \n", entry.first, entry.second);
            }
        }
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(size) + " " + trailerEntries + " >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

namespace {

// Fills from the last byte backwards: 300 in width 2 becomes the bytes 1 and 44. Higher bytes that
// do not fit are dropped, so width 4 holds offsets below 4 GiB.
std::string BigEndian(std::size_t value, int width) {
    std::string out(static_cast<std::size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
    }
    return out;
}

} // namespace

// Here the cross-reference data is itself an object, and the trailer entries go into its
// dictionary, as there is no trailer keyword. The data is left uncompressed.
std::string AssemblePdfWithXrefStream(const std::vector<PdfObjectText>& objects,
                                      const std::string& trailerEntries) {
    std::string out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    int size = 1;
    std::vector<std::pair<int, std::size_t>> offsets;
    for (const PdfObjectText& object : objects) {
        offsets.push_back({object.number, out.size()});
        out += std::to_string(object.number) + " " + std::to_string(object.generation) + " obj\n" +
               object.body + "\nendobj\n";
        size = std::max(size, object.number + 1);
    }
    // The stream is object `size` and lists itself.
    offsets.push_back({size, out.size()});
    std::string data;
    // Runs up to and including `size`, the stream's own number. Objects 1 to 6 make the stream
    // object 7, with 8 entries of 7 bytes (type 1, offset 4, generation 2), 56 bytes in all.
    for (int number = 0; number <= size; ++number) {
        // The type is added as a char, because the string literal "\0" would count as empty and
        // shift all fields.
        std::string entry = '\0' + BigEndian(0, 4) + BigEndian(number == 0 ? 65535 : 0, 2);
        for (const auto& [n, offset] : offsets) {
            if (n == number) {
                entry = '\1' + BigEndian(offset, 4) + BigEndian(0, 2);
            }
        }
        data += entry;
    }
    // Equals the offset recorded for the stream above, as nothing has been added to `out` since.
    std::size_t xref = out.size();
    out += std::to_string(size) + " 0 obj\n" +
           StreamBody("/Type /XRef /Size " + std::to_string(size + 1) + " /W [1 4 2] " +
                          trailerEntries,
                      data) +
           "\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Produces a file with both kinds of cross-reference: the table shows `hidden` as free, and only
// the stream named by /XRefStm locates it. `hidden` must be among the objects, otherwise
// offsets.at throws.
std::string AssembleHybridPdf(const std::vector<PdfObjectText>& objects,
                              const std::string& trailerEntries,
                              int hidden) {
    std::string out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    int size = 1;
    std::map<int, std::size_t> offsets;
    for (const PdfObjectText& object : objects) {
        offsets[object.number] = out.size();
        out += std::to_string(object.number) + " 0 obj\n" + object.body + "\nendobj\n";
        size = std::max(size, object.number + 1);
    }
    // The stream is object `size`, listing only the hidden object.
    std::size_t stream = out.size();
    // /Index gives the first number and the count, so with `hidden` 4 it reads [4 1] and the data
    // is one 7-byte entry.
    out += std::to_string(size) + " 0 obj\n" +
           StreamBody("/Type /XRef /Size " + std::to_string(size + 1) + " /W [1 4 2] /Index [" +
                          std::to_string(hidden) + " 1]",
                      '\1' + BigEndian(offsets.at(hidden), 4) + BigEndian(0, 2)) +
           "\nendobj\n";
    offsets[size] = stream;
    std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(size + 1) + "\n0000000000 65535 f \n";
    for (int number = 1; number <= size; ++number) {
        char line[32];
        // The stream object itself is listed as in use; gaps in the numbering are shown free like
        // the hidden object.
        bool listed = number != hidden && offsets.count(number) != 0;
        std::snprintf(line,
                      sizeof line,
                      "%010zu %05d %c \n",
                      listed ? offsets[number] : 0,
                      listed ? 0 : 1,
                      listed ? 'n' : 'f');
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(size + 1) + " " + trailerEntries + " /XRefStm " +
           std::to_string(stream) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// /Length counts only `data`, not the newline before endstream: "0 0 m 100 100 l S" gives 17. A
// filter must already be applied to `data` and named in the entries.
std::string StreamBody(const std::string& dictionaryEntries, const std::string& data) {
    return "<< " + dictionaryEntries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
           data + "\nendstream";
}

std::string XmpPacket(const std::string& descriptions) {
    return WrapPacket(XmpBody(descriptions));
}

namespace {

// An empty value gives no element at all, so a field left empty is absent from the packet. The
// value goes in unescaped, so the caller must supply valid XML text.
std::string Element(const std::string& name, const std::string& value) {
    return value.empty() ? std::string() : "<" + name + ">" + value + "</" + name + ">\n";
}

std::string Alt(const std::string& name, const std::string& value) {
    return value.empty() ? std::string()
                         : "<" + name + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" + value +
                               "</rdf:li></rdf:Alt></" + name + ">\n";
}

// A description only for a schema that has properties here.
std::string SchemaDescription(const std::string& namespaces, const std::string& body) {
    return body.empty() ? std::string() : Description(namespaces, body) + "\n";
}

} // namespace

// Builds one description per namespace, leaving out those whose fields are all empty; with no
// field set the result is empty.
std::string XmpDescriptions(const XmpFields& f) {
    // The Subject of the document information corresponds to dc:description in XMP, not to
    // dc:subject.
    std::string dc = Alt("dc:title", f.title) + Alt("dc:description", f.subject);
    // The whole author text becomes a single list item, even if it names several people.
    if (!f.author.empty()) {
        dc += "<dc:creator><rdf:Seq><rdf:li>" + f.author + "</rdf:li></rdf:Seq></dc:creator>\n";
    }
    std::string out;
    out += SchemaDescription("xmlns:dc=\"http://purl.org/dc/elements/1.1/\"", dc);
    out += SchemaDescription("xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"",
                             Element("xmp:CreatorTool", f.creatorTool) +
                                 Element("xmp:CreateDate", f.createDate) +
                                 Element("xmp:ModifyDate", f.modifyDate));
    out += SchemaDescription("xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"",
                             Element("pdf:Keywords", f.keywords) +
                                 Element("pdf:Producer", f.producer));
    out += SchemaDescription("xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"",
                             Element("xmpMM:DocumentID", f.documentId) +
                                 Element("xmpMM:InstanceID", f.instanceId));
    out += SchemaDescription("xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"",
                             Element("pdfaid:part", f.pdfaPart) +
                                 Element("pdfaid:conformance", f.pdfaConformance));
    return out;
}

// Object numbers are fixed: 1 catalog, 2 information dictionary, 3 page tree, 4 packet, 5 page, 6
// page content. Leaving out the packet or the dictionary therefore leaves a gap instead of
// renumbering the rest.
std::string MakeDocument(const DocumentContent& shape) {
    std::vector<PdfObjectText> objects;
    std::string catalog = "<< /Type /Catalog /Pages 3 0 R";
    if (shape.packet) {
        catalog += " /Metadata 4 0 R";
        // Compressed before StreamBody is called, so that /Length counts the compressed bytes.
        std::string data = shape.flate ? Deflate(*shape.packet) : *shape.packet;
        objects.push_back({4,
                           0,
                           StreamBody(std::string("/Type /Metadata /Subtype /XML") +
                                          (shape.flate ? " /Filter /FlateDecode" : ""),
                                      data)});
    }
    if (!shape.catalogEntries.empty()) {
        catalog += " " + shape.catalogEntries;
    }
    objects.push_back({1, 0, catalog + " >>"});
    std::string trailer = "/Root 1 0 R";
    if (!shape.info.empty()) {
        std::string info = "<<";
        for (const auto& [key, value] : shape.info) {
            // Values are copied as PDF syntax, so a string must come with its parentheses, such as
            // (Title).
            info += " /" + key + " " + value;
        }
        // A direct dictionary sits in the trailer itself, and number 2 stays unused.
        if (shape.directInfo) {
            trailer += " /Info " + info + " >>";
        } else {
            objects.push_back({2, 0, info + " >>"});
            trailer += " /Info 2 0 R";
        }
    }
    objects.push_back({3, 0, "<< /Type /Pages /Kids [5 0 R] /Count 1 >>"});
    objects.push_back({5,
                       0,
                       "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 200] /Contents 6 0 R "
                       "/Resources << >> >>"});
    objects.push_back({6, 0, StreamBody("", "0 0 m 100 100 l S")});
    // Takes precedence over `xrefStream` and hides the packet, object 4, so a packet is required
    // here. `version` counts only for the classic table; the other two forms write 1.5.
    if (shape.hybrid) {
        return AssembleHybridPdf(objects, trailer, 4);
    }
    return shape.xrefStream ? AssemblePdfWithXrefStream(objects, trailer)
                            : AssemblePdf(objects, trailer, shape.version);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Catches a failed open as well, since writing to an unopened stream also leaves it in a
    // failed state.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}
