// Structural comparison and metadata reading, with libqpdf.
#include "PdfCompare.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <set>

namespace {

// Walks two object trees in step and records each mismatch under a path that grows with the
// descent, such as trailer/Root/Pages/Kids[0]. Compare picks the case by type and calls the
// dictionary or array helper, which calls Compare again for each child.
class Comparer {
public:
    std::vector<std::string> differences;

    void Compare(QPDFObjectHandle a, QPDFObjectHandle b, const std::string& path) {
        // Caps the output for files that differ widely: once 21 differences are stored, further
        // calls return without descending.
        if (differences.size() > 20) {
            return;
        }
        if (a.isIndirect() && b.isIndirect()) {
            // The pair is recorded before its contents are visited, so a cycle such as a page's
            // /Parent ends here. Object numbers need not agree between the files. The key is the
            // pair, so an object met again beside a different partner is still compared.
            if (!m_seen.insert({a.getObjGen(), b.getObjGen()}).second) {
                return;
            }
        }
        // The branches below look only at the type of `a`, so unequal types have to leave here.
        if (a.getTypeCode() != b.getTypeCode()) {
            differences.push_back(path + ": type " + a.getTypeName() + " vs " + b.getTypeName());
            return;
        }
        if (a.isStream()) {
            CompareDictionaries(a.getDict(), b.getDict(), path, {"/Length"});
            if (Bytes(a.getRawStreamData()) != Bytes(b.getRawStreamData())) {
                differences.push_back(path + ": stream data");
            }
        } else if (a.isDictionary()) {
            // Which keys are skipped depends on the exact path, so /Metadata on a page, unlike the
            // catalog's, is still compared.
            CompareDictionaries(a, b, path, IgnoredKeys(path));
        } else if (a.isArray()) {
            CompareArrays(a, b, path);
        } else if (a.unparse() != b.unparse()) {
            differences.push_back(path + ": " + a.unparse() + " vs " + b.unparse());
        }
    }

private:
    static std::string Bytes(const std::shared_ptr<Buffer>& buffer) {
        return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    }

    static std::set<std::string> IgnoredKeys(const std::string& path) {
        if (path == "trailer") {
            // Also the keys of a cross-reference stream, whose dictionary is the trailer.
            return {"/ID",
                    "/Info",
                    "/Size",
                    "/Prev",
                    "/XRefStm",
                    "/Length",
                    "/W",
                    "/Index",
                    "/Filter",
                    "/DecodeParms",
                    "/Type"};
        }
        if (path == "trailer/Root") {
            return {"/Metadata"};
        }
        return {};
    }

    void CompareDictionaries(QPDFObjectHandle a,
                             QPDFObjectHandle b,
                             const std::string& path,
                             const std::set<std::string>& ignored) {
        std::set<std::string> keys = a.getKeys();
        std::set<std::string> keysB = b.getKeys();
        // The union of both key sets also finds keys that only the second file has.
        keys.insert(keysB.begin(), keysB.end());
        for (const std::string& key : keys) {
            if (ignored.count(key) != 0) {
                continue;
            }
            if (!a.hasKey(key) || !b.hasKey(key)) {
                differences.push_back(path + key + ": present on one side only");
                continue;
            }
            // Keys carry their leading slash, so "trailer" and "/Root" join to the "trailer/Root"
            // that IgnoredKeys tests for.
            Compare(a.getKey(key), b.getKey(key), path + key);
        }
    }

    void CompareArrays(QPDFObjectHandle a, QPDFObjectHandle b, const std::string& path) {
        // With unequal lengths an index could run past the shorter array, so the elements are not
        // visited.
        if (a.getArrayNItems() != b.getArrayNItems()) {
            differences.push_back(path + ": array length");
            return;
        }
        for (int i = 0; i < a.getArrayNItems(); ++i) {
            Compare(a.getArrayItem(i), b.getArrayItem(i), path + "[" + std::to_string(i) + "]");
        }
    }

    std::set<std::pair<QPDFObjGen, QPDFObjGen>> m_seen;
};

} // namespace

std::vector<std::string> StructuralDifferences(const std::string& fileA, const std::string& fileB) {
    QPDF a;
    QPDF b;
    // Set before processFile, because reading a file can already raise warnings.
    a.setSuppressWarnings(true);
    b.setSuppressWarnings(true);
    a.processFile(fileA.c_str());
    b.processFile(fileB.c_str());
    Comparer comparer;
    comparer.Compare(a.getTrailer(), b.getTrailer(), "trailer");
    return comparer.differences;
}

StoredMetadata ReadStoredMetadata(const std::string& file) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.c_str());
    StoredMetadata result;
    // A missing key yields a null object, which fails the type test below and leaves the defaults
    // of `result` in place.
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    if (metadata.isStream()) {
        result.hasStream = true;
        result.hasFilter = metadata.getDict().hasKey("/Filter");
        // Undoes general-purpose filters such as Flate, so `packet` is readable even when
        // hasFilter is true.
        auto data = metadata.getStreamData(qpdf_dl_generalized);
        result.packet.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary()) {
        result.hasInfo = true;
        for (auto& [key, value] : info.getDictAsMap()) {
            if (value.isString()) {
                // The key loses its slash, "/Title" becoming "Title". The value keeps its stored
                // encoding, including any byte order mark, so tests can tell how the text was
                // written. Values that are not strings are passed over.
                result.infoBytes[key.substr(1)] = value.getStringValue();
            }
        }
    }
    return result;
}
