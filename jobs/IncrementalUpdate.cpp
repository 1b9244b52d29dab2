// Building an incremental update section. Invariant: every byte of the section is computed here
// from qpdf's objects; the original file is only read (for its start and its last "startxref").
// Offsets in the new cross-reference section count from the file's first byte, which is why a
// file whose header does not stand there is not updated this way.
#include "IncrementalUpdate.h"

#include "ObjectText.h"
#include "UpdateEncryption.h"
#include "UpdateMark.h"

#include <pdfxmp/Identifiers.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFCryptoProvider.hh>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <stdexcept>
#include <sys/stat.h>

namespace pdfxmp::cli {

namespace {

// Direct objects nested deeper than this are written as null; qpdf's parser refuses far less.
constexpr int kMaxDepth = 500;
// How far from the end of the file "startxref" is looked for; readers look about as far.
constexpr std::uint64_t kTailBytes = 2048;

std::string ReadAt(std::ifstream& in, std::uint64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    in.clear();
    return bytes;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

} // namespace

bool ParseStartXref(const std::string& tail, std::uint64_t& offset) {
    std::size_t at = tail.rfind("startxref");
    if (at == std::string::npos) {
        return false;
    }
    at += 9;
    while (at < tail.size() && IsSpace(tail[at])) {
        ++at;
    }
    std::size_t digits = 0;
    offset = 0;
    for (; at < tail.size() && tail[at] >= '0' && tail[at] <= '9' && digits < 19; ++at, ++digits) {
        offset = offset * 10 + static_cast<std::uint64_t>(tail[at] - '0');
    }
    return digits > 0;
}

namespace {

// Tells the kind of the section at the file's last "startxref": "xref" opens a table, "N G obj"
// a cross-reference stream.
bool ReadSectionKind(std::ifstream& in, UpdateBase& base) {
    std::string head = ReadAt(in, base.lastXref, 64);
    std::size_t at = 0;
    while (at < head.size() && IsSpace(head[at])) {
        ++at;
    }
    if (head.compare(at, 4, "xref") == 0) {
        base.xrefStream = false;
        return true;
    }
    base.xrefStream = at < head.size() && head[at] >= '0' && head[at] <= '9' &&
                      head.find("obj", at) != std::string::npos;
    return base.xrefStream;
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out = "<";
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out + ">";
}

// The objects of the update as they are written: qpdf's object and the number it is written
// under.
using Numbering = std::map<QPDFObjGen, QPDFObjGen>;

class Serializer {
public:
    Serializer(const UpdateEncryption& encryption, const Numbering& numbering)
        : m_encryption(encryption), m_numbering(numbering) {
    }

    std::string Reference(QPDFObjGen og) const {
        auto it = m_numbering.find(og);
        QPDFObjGen written = it == m_numbering.end() ? og : it->second;
        return std::to_string(written.getObj()) + " " + std::to_string(written.getGen()) + " R";
    }

    std::string Object(QPDFObjectHandle object, QPDFObjGen written) const {
        std::string out =
            std::to_string(written.getObj()) + " " + std::to_string(written.getGen()) + " obj\n";
        if (!object.isStream()) {
            return out + ObjectText(object, OptionsFor(written)) + "\nendobj\n";
        }
        QPDFObjectHandle dictionary = object.getDict().shallowCopy();
        bool isMetadata = dictionary.getKey("/Type").isNameAndEquals("/Metadata");
        std::shared_ptr<Buffer> raw = object.getRawStreamData();
        std::string data(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
        data = m_encryption.Stream(data, written, isMetadata);
        dictionary.replaceKey("/Length",
                              QPDFObjectHandle::newInteger(static_cast<long long>(data.size())));
        return out + ObjectText(dictionary, OptionsFor(written)) + "\nstream\n" + data +
               "\nendstream\nendobj\n";
    }

private:
    // References renumbered; strings encrypted with the key of object `owner`.
    ObjectTextOptions OptionsFor(QPDFObjGen owner) const {
        ObjectTextOptions options;
        options.reference = [this](QPDFObjGen og) {
            return Reference(og);
        };
        if (m_encryption.EncryptsStrings()) {
            options.string = [this, owner](const std::string& bytes) {
                return Hex(m_encryption.String(bytes, owner));
            };
        }
        return options;
    }

    const UpdateEncryption& m_encryption;
    const Numbering& m_numbering;
};

// Adds the new objects `object` refers to (directly or through other new objects) to `objects`.
void AddReachedNewObjects(QPDFObjectHandle object,
                          const std::map<QPDFObjGen, QPDFXRefEntry>& xref,
                          std::set<QPDFObjGen>& objects,
                          int depth) {
    if (depth > kMaxDepth) {
        return;
    }
    if (depth > 0 && object.isIndirect()) {
        QPDFObjGen og = object.getObjGen();
        if (xref.count(og) != 0 || !objects.insert(og).second) {
            return;
        }
    }
    if (object.isStream()) {
        object = object.getDict();
    }
    if (object.isArray()) {
        for (QPDFObjectHandle& item : object.getArrayAsVector()) {
            AddReachedNewObjects(item, xref, objects, depth + 1);
        }
    } else if (object.isDictionary()) {
        for (auto& [key, value] : object.getDictAsMap()) {
            AddReachedNewObjects(value, xref, objects, depth + 1);
        }
    }
}

std::int64_t TrailerSize(QPDF& qpdf) {
    QPDFObjectHandle size = qpdf.getTrailer().getKey("/Size");
    return size.isInteger() ? size.getIntValue() : 0;
}

// Changed objects keep their numbers; new ones (absent from the file's xref table) are numbered
// from past /Size and past every number the file uses.
Numbering NumberObjects(QPDF& qpdf, const std::set<QPDFObjGen>& changed, int& next) {
    std::map<QPDFObjGen, QPDFXRefEntry> xref = qpdf.getXRefTable();
    std::set<QPDFObjGen> objects = changed;
    for (QPDFObjGen og : changed) {
        AddReachedNewObjects(qpdf.getObject(og), xref, objects, 0);
    }
    AddReachedNewObjects(qpdf.getTrailer().getKey("/Info"), xref, objects, 1);
    next = static_cast<int>(std::max<std::int64_t>(TrailerSize(qpdf), 1));
    if (!xref.empty()) {
        next = std::max(next, xref.rbegin()->first.getObj() + 1);
    }
    Numbering numbering;
    for (QPDFObjGen og : objects) {
        numbering[og] = xref.count(og) != 0 ? og : QPDFObjGen(next++, 0);
    }
    return numbering;
}

// The second /ID element of an update: from the first, the file and the update, and the time
// of the run unless it is to be reproducible (SOURCE_DATE_EPOCH), when the same input gives the
// same bytes.
std::string NewIdPart(const std::string& first, std::uint64_t fileLength, const std::string& body) {
    auto crypto = QPDFCryptoProvider::getImpl();
    std::string seed = first + std::to_string(fileLength);
    if (ReproducibleEpoch(nullptr) == 0) {
        seed += std::to_string(std::time(nullptr)) + std::to_string(std::clock());
    }
    seed += body;
    crypto->MD5_init();
    crypto->MD5_update(reinterpret_cast<const unsigned char*>(seed.data()), seed.size());
    crypto->MD5_finalize();
    QPDFCryptoImpl::MD5_Digest digest;
    crypto->MD5_digest(digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// The trailer entries an update repeats, /Size and /Prev aside.
std::string TrailerEntries(QPDF& qpdf, const Serializer& serializer, const std::string& newId) {
    QPDFObjectHandle trailer = qpdf.getTrailer();
    std::string out = " /Root " + serializer.Reference(trailer.getKey("/Root").getObjGen());
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (info.isIndirect()) {
        out += " /Info " + serializer.Reference(info.getObjGen());
    }
    if (trailer.hasKey("/Encrypt")) {
        out += " /Encrypt " + trailer.getKey("/Encrypt").unparse();
    }
    QPDFObjectHandle id = trailer.getKey("/ID");
    bool hasId = id.isArray() && id.getArrayNItems() >= 1 && id.getArrayItem(0).isString();
    // Without /ID an encrypted file's key was made from an empty first element; a new /ID would
    // change it, so such a file gets none.
    if (hasId) {
        out += " /ID [ " + Hex(id.getArrayItem(0).getStringValue()) + " " + Hex(newId) + " ]";
    } else if (!qpdf.isEncrypted()) {
        out += " /ID [ " + Hex(newId) + " " + Hex(newId) + " ]";
    }
    return out;
}

struct Entry {
    int number;
    int generation;
    std::uint64_t offset;
};

// The runs of consecutive numbers of `entries` (sorted): first number and count.
std::vector<std::pair<int, int>> Runs(const std::vector<Entry>& entries) {
    std::vector<std::pair<int, int>> runs;
    for (const Entry& entry : entries) {
        if (!runs.empty() && runs.back().first + runs.back().second == entry.number) {
            ++runs.back().second;
        } else {
            runs.emplace_back(entry.number, 1);
        }
    }
    return runs;
}

std::string XrefTable(const std::vector<Entry>& entries) {
    std::string out = "xref\n";
    std::size_t at = 0;
    for (auto [first, count] : Runs(entries)) {
        out += std::to_string(first) + " " + std::to_string(count) + "\n";
        for (int i = 0; i < count; ++i, ++at) {
            char line[32];
            std::snprintf(line,
                          sizeof line,
                          "%010llu %05d n\r\n",
                          static_cast<unsigned long long>(entries[at].offset),
                          entries[at].generation);
            out += line;
        }
    }
    return out;
}

std::string BigEndian(std::uint64_t value, int width) {
    std::string out(static_cast<std::size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
    }
    return out;
}

// A cross-reference stream as object `number` at `offset`, listing itself too. Not encrypted:
// cross-reference streams never are.
std::string XrefStream(std::vector<Entry> entries,
                       int number,
                       std::uint64_t offset,
                       const std::string& trailerEntries) {
    entries.push_back({number, 0, offset});
    int width = 1;
    while (width < 8 && (offset >> (8 * width)) != 0) {
        ++width;
    }
    std::string data;
    for (const Entry& entry : entries) {
        data += '\1' + BigEndian(entry.offset, width) +
                BigEndian(static_cast<std::uint64_t>(entry.generation), 2);
    }
    std::string index;
    for (auto [first, count] : Runs(entries)) {
        index += " " + std::to_string(first) + " " + std::to_string(count);
    }
    return std::to_string(number) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(number + 1) +
           " /W [ 1 " + std::to_string(width) + " 2 ] /Index [" + index + " ]" + trailerEntries +
           " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream\nendobj\n";
}

} // namespace

bool ReadUpdateBase(const std::string& path, UpdateBase& base, std::string& reason) {
    struct stat st {};
    std::ifstream in(path, std::ios::binary);
    if (stat(path.c_str(), &st) != 0 || !in) {
        reason = "the file cannot be read again";
        return false;
    }
    base.fileLength = static_cast<std::uint64_t>(st.st_size);
    if (ReadAt(in, 0, 5) != "%PDF-") {
        reason = "the file does not start with its PDF header";
        return false;
    }
    std::uint64_t tailStart = base.fileLength > kTailBytes ? base.fileLength - kTailBytes : 0;
    std::string tail = ReadAt(in, tailStart, static_cast<std::size_t>(base.fileLength - tailStart));
    base.tailDigest = TailDigest(
        tail.substr(tail.size() > kMarkedTailBytes ? tail.size() - kMarkedTailBytes : 0));
    base.endsWithNewline = !tail.empty() && (tail.back() == '\n' || tail.back() == '\r');
    if (!ParseStartXref(tail, base.lastXref) || base.lastXref >= base.fileLength ||
        !ReadSectionKind(in, base)) {
        reason = "the file's last cross-reference offset is wrong";
        return false;
    }
    return true;
}

std::string
BuildIncrementalUpdate(QPDF& qpdf, const UpdateBase& base, const std::set<QPDFObjGen>& changed) {
    UpdateEncryption encryption(qpdf);
    if (!encryption.Supported()) {
        throw std::runtime_error(encryption.Problem());
    }
    int next = 0;
    Numbering numbering = NumberObjects(qpdf, changed, next);
    Serializer serializer(encryption, numbering);
    std::string out = base.endsWithNewline ? "" : "\n";
    std::vector<Entry> entries;
    for (const auto& [og, written] : numbering) {
        entries.push_back({written.getObj(), written.getGen(), base.fileLength + out.size()});
        out += serializer.Object(qpdf.getObject(og), written);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.number < b.number;
    });
    QPDFObjectHandle id = qpdf.getTrailer().getKey("/ID");
    std::string first = id.isArray() && id.getArrayNItems() > 0 && id.getArrayItem(0).isString()
                            ? id.getArrayItem(0).getStringValue()
                            : std::string();
    std::string entriesText =
        TrailerEntries(qpdf, serializer, NewIdPart(first, base.fileLength, out));
    entriesText += " /Prev " + std::to_string(base.lastXref);
    std::uint64_t xrefOffset = base.fileLength + out.size();
    if (base.xrefStream) {
        out += XrefStream(entries, next, xrefOffset, entriesText);
    } else {
        out += XrefTable(entries) + "trailer\n<< /Size " + std::to_string(next) + entriesText +
               " >>\n";
    }
    // The mark lets `pdfxmp revert` find this update and check what it was appended to.
    if (!base.tailDigest.empty()) {
        out += MarkLine({base.fileLength, base.tailDigest});
    }
    return out + "startxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
}

} // namespace pdfxmp::cli
