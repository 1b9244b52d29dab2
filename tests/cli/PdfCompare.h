// Reading results back for the end-to-end tests: a structural comparison of two PDFs that
// ignores the metadata objects, and the metadata a written file holds.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// Walks both files from their trailers in parallel (following references, each pair of objects
// once) and lists every difference by path. Ignored: the trailer's /ID, /Info, /Size, its xref
// and cross-reference stream keys, the catalog's /Metadata, and /Length of streams. Stream data
// is compared as stored.
std::vector<std::string> StructuralDifferences(const std::string& fileA, const std::string& fileB);

struct StoredMetadata {
    bool hasStream = false;
    bool hasFilter = false;
    std::string packet; // decoded
    bool hasInfo = false;
    std::map<std::string, std::string> infoBytes; // /Info strings, raw bytes
};
StoredMetadata ReadStoredMetadata(const std::string& file);
