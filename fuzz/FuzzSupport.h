// Pieces shared by the fuzz targets: a helper that exposes what the targets drive, the document
// they start from, and the check that a written packet loads again.
#pragma once

#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"

#include <pdfxmp/IssueIds.h>
#include <pdfxmp/PdfObjects.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

// Every finding accepted, fixing on or off as asked.
class Helper : public RecordingHelper {
public:
    Helper(IPdfObjectDataBase* db, bool fixing) : RecordingHelper(db, nullptr) {
        m_doFixing = fixing;
    }
    // A reader of what was written: the template is read only if an operation needs it, as a
    // check that only loads and compares never does.
    struct Reader {};
    Helper(IPdfObjectDataBase* db, Reader)
        : RecordingHelper(db, nullptr, CMetadataHelperBase::DeferTemplate{}) {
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
    Helper reader(&doc.db(), Helper::Reader{});
    Require(reader.LoadMetaData(MetadataItem(doc)), "the written packet loads");
    Require(!reader.Reported(pdfxmp::check::kXMLCorrect), "the written packet is well-formed");
}

// The /Info keys sync keeps in step with the packet.
inline const char* const kInfoKeys[] = {
    "Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate", "ModDate"};
inline constexpr std::size_t kInfoKeyCount = sizeof(kInfoKeys) / sizeof(kInfoKeys[0]);

// The packet's bytes, then the bytes of each /Info key's text string ("(none)" for another
// object or none).
using DocumentState = std::vector<std::string>;

inline DocumentState StateOf(TestDocument& doc) {
    DocumentState state{doc.metadataBytes()};
    CPdfDictionary* info = doc.info();
    for (const char* key : kInfoKeys) {
        CPdfItem* item = info != nullptr ? info->GetDictionaryItem(key) : nullptr;
        state.push_back(item != nullptr && item->GetType() == kPdfString
                            ? static_cast<CPdfStringObject*>(item)->GetBytes()
                            : std::string("(none)"));
    }
    return state;
}

// Stops the run with `what`, showing what changed, when the document no longer is in `before`.
inline void RequireUnchanged(TestDocument& doc, const DocumentState& before, const char* what) {
    const DocumentState now = StateOf(doc);
    if (now == before) {
        return;
    }
    for (std::size_t i = 0; i < before.size() && i < now.size(); ++i) {
        if (before[i] != now[i]) {
            std::fprintf(stderr,
                         "changed %s:\n  before: %s\n  after:  %s\n",
                         i == 0 ? "packet" : kInfoKeys[i - 1],
                         before[i].c_str(),
                         now[i].c_str());
        }
    }
    Require(false, what);
}

} // namespace fuzz
