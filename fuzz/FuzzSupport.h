// Pieces shared by the fuzz targets: a helper that exposes what the targets drive, the document
// they start from, and the check that a written packet loads again.
#pragma once

#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"

#include <pdfxmp/IssueIds.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Every finding accepted, fixing on or off as asked.
class Helper : public RecordingHelper {
public:
    Helper(IPdfObjectDataBase* db, bool fixing) : RecordingHelper(db, nullptr) {
        m_doFixing = fixing;
    }
    bool Reported(const wchar_t* checkId) const {
        for (const Finding& f : findings) {
            if (f.checkId == checkId) {
                return true;
            }
        }
        return false;
    }
};

// Stops the run with `what` when `holds` is false; libFuzzer then saves the input.
inline void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz property broken: %s\n", what);
        std::abort();
    }
}

// A document whose /Metadata stream holds `packet`, beside a few /Info keys to match.
inline TestDocument DocumentWith(const std::string& packet) {
    TestDocument doc;
    doc.SetInfo({{"Title", "Fuzz"}, {"Author", "A"}, {"CreationDate", "D:20200102030405Z"}});
    doc.SetMetadata(packet);
    return doc;
}

inline CPdfItem* MetadataItem(TestDocument& doc) {
    return doc.catalog()->GetDictionaryItem("Metadata");
}

// A packet the library wrote must load again and parse as XML.
inline void RequireWrittenPacketLoads(TestDocument& doc) {
    Helper reader(&doc.db(), false);
    reader.findings.clear();
    Require(reader.LoadMetaData(MetadataItem(doc)), "the written packet loads");
    Require(!reader.Reported(pdfxmp::check::kXMLCorrect), "the written packet is well-formed");
}

} // namespace fuzz
