// Fuzz target: bytes as the content of the /Metadata stream, validated in one of the eight
// modes, with fixing on or off as the first byte says; then a property read and one written,
// /Info matched, and the packet written back. Whatever the input, nothing may crash, and a
// packet the validator wrote must load again as well-formed XML.
#include "fuzz/FuzzSupport.h"

#include "fakes/FakePlatform.h"

#include <pdfxmp/MetadataHelperBaseEx.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr eFileValidationMode kModes[] = {
    PdfA1b, PdfA1a, PdfA2b, PdfA2a, PdfA2u, PdfA3b, PdfA3a, PdfA3u};

// Every finding accepted.
using Validator = RecordingHelperT<CMetadataHelperBaseEx>;

// Validates (and repairs when `fixing`), reads and writes a property, matches /Info; true when
// the packet was written back.
bool ValidateAndWrite(TestDocument& doc, eFileValidationMode mode, bool fixing) {
    Validator validator(&doc.db(), nullptr, mode);
    if (!validator.LoadMetaData(fuzz::MetadataItem(doc))) {
        return false;
    }
    validator.DoFixing(fixing);
    if (!validator.ValidateMetadata(true)) {
        return false;
    }
    char buffer[64];
    unsigned long size = sizeof buffer;
    validator.GetPropertyValue("dc:title", buffer, &size);
    validator.SetPropertyValue("xmp:Label", "fuzz");
    validator.MatchDocInfoToMetadata(true, false);
    return validator.ApplyMetadataObject();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    FakePlatform platform;
    const eFileValidationMode mode = kModes[data[0] % 8];
    const bool fixing = (data[0] & 8) != 0;
    TestDocument doc =
        fuzz::DocumentWith(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (ValidateAndWrite(doc, mode, fixing)) {
        fuzz::RequireWrittenPacketLoads(doc);
    }
    return 0;
}
