// Fuzz target: bytes as the content of the /Metadata stream, through one of three paths, as the
// input's length chooses: loading, the getters, /Info matching, label removal and write-back on
// one helper; regeneration; or the one-call sync. Whatever the input, a packet the library
// writes must load again without an XMLCorrupted finding, and a second sync after the one-call
// sync changes nothing (on the sync path the length also chooses which of the two is checked).
#include "fuzz/FuzzSupport.h"

#include "fakes/FakePlatform.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void ReadEveryField(CMetadataHelperBase& helper) {
    std::wstring value;
    helper.GetTitle(value);
    helper.GetSubject(value);
    helper.GetAuthor(value);
    helper.GetKeywords(value);
    helper.GetCreator(value);
    helper.GetProducer(value);
    helper.GetDocumentID(value);
    helper.GetCreationDate(value);
    helper.GetModDate(value);
    helper.IsPDFA1b();
}

// Loads, reads, matches, removes the label and writes back with one helper.
void EditAndWrite(const std::string& packet, bool preferInfo) {
    TestDocument doc = fuzz::DocumentWith(packet);
    bool written = false;
    {
        fuzz::Helper helper(&doc.db(), true);
        if (helper.LoadMetaData(fuzz::MetadataItem(doc))) {
            const bool parsed =
                CMetadataHelperBase::ParseMetadata(helper.GetLoadedMetadataXmlDocument(),
                                                   helper.GetMetadataFields(),
                                                   nullptr) != 0;
            ReadEveryField(helper);
            helper.MatchDocInfoToMetadata(parsed, preferInfo);
            ReadEveryField(helper);
            helper.DeletePDFALabel(parsed);
            written = helper.ApplyMetadataObject();
        }
    }
    if (written) {
        fuzz::RequireWrittenPacketLoads(doc);
    }
}

void Regenerate(const std::string& packet, bool preferInfo) {
    TestDocument doc = fuzz::DocumentWith(packet);
    fuzz::Helper helper(&doc.db(), true);
    if (helper.RegenMetadata(!preferInfo, preferInfo)) {
        fuzz::RequireWrittenPacketLoads(doc);
    }
}

// Checks either that the written packet loads or that a second sync changes nothing, as
// `secondSync` says: a second sync costs as much as the first.
void SyncInOneCall(const std::string& packet, bool secondSync) {
    TestDocument doc = fuzz::DocumentWith(packet);
    if (SyncMetadataDocInfo(&doc.db()) == 0) {
        return;
    }
    if (!secondSync) {
        fuzz::RequireWrittenPacketLoads(doc);
        return;
    }
    const fuzz::DocumentState first = fuzz::StateOf(doc);
    SyncMetadataDocInfo(&doc.db());
    fuzz::RequireUnchanged(doc, first, "a second sync changes nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FakePlatform platform;
    const std::string packet(reinterpret_cast<const char*>(data), size);
    const bool preferInfo = (size / 3) % 2 == 1;
    switch (size % 3) {
    case 0:
        EditAndWrite(packet, preferInfo);
        break;
    case 1:
        Regenerate(packet, preferInfo);
        break;
    default:
        SyncInOneCall(packet, preferInfo);
        break;
    }
    return 0;
}
