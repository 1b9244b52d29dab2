// Builds small in-memory documents for tests: object 1 is the catalog; /Info and a /Metadata
// stream are added on request.
#pragma once

#include "support/TestPackets.h"

#include <pdfxmp/PdfDatabase.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TestDocument {
public:
    TestDocument();

    CPdfMemoryDataBase& db() {
        return *m_db;
    }
    CPdfDictionary* catalog();
    // Adds /Info (object 2) with the given entries, each a byte string.
    CPdfDictionary* SetInfo(const std::vector<std::pair<std::string, std::string>>& entries);
    CPdfDictionary* info();
    // Adds a /Metadata stream (object 3) holding `packet` as stored content, referenced from
    // the catalog. With `flate` the bytes are zlib-compressed and /Filter /FlateDecode set.
    CPdfStreamObj* SetMetadata(const std::string& packet, bool flate = false);
    // The stream the catalog's /Metadata leads to, or null.
    CPdfStreamObj* metadataStream();
    // The decoded content of metadataStream(), or empty.
    std::string metadataBytes();

private:
    std::unique_ptr<CPdfMemoryDataBase> m_db;
};

// Reads a file under tests/data; empty when missing.
std::string ReadTestData(const std::string& relativePath);
