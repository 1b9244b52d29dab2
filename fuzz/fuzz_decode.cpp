// Fuzz target: stream filters and their decode parameters. The input's first bytes choose a
// filter chain and predictor parameters, the rest is the stream content:
//   byte 0      number of filters (low two bits; 0 means no /Filter) and whether the names
//               come as an array (bit 2) and the parameters as an array (bit 3)
//   bytes 1-3   one filter name each, from kFilterNames
//   bytes 4-7   /Predictor (from kPredictors), /Colors, /BitsPerComponent, /Columns
// Decoding succeeds with at most the output bound, or fails and leaves nothing.
#include "fuzz/FuzzSupport.h"

#include "host/StreamFilters.h"

#include <pdfxmp/PdfObjects.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::size_t kHeaderSize = 8;
const char* const kFilterNames[] = {
    "FlateDecode", "ASCIIHexDecode", "ASCII85Decode", "Fl", "AHx", "A85", "LZWDecode", "Crypt"};
const long long kPredictors[] = {1, 2, 10, 11, 12, 13, 14, 15, 0, 3, 16, -1};

CPdfDictionary* DecodeParams(const std::uint8_t* header) {
    auto* params = new CPdfDictionary();
    const std::size_t count = sizeof(kPredictors) / sizeof(kPredictors[0]);
    params->AddDictionaryItem("Predictor", new CPdfNumericObject(kPredictors[header[4] % count]));
    // Values around the edges of what is accepted: 0, small, 255 and beyond.
    params->AddDictionaryItem("Colors", new CPdfNumericObject(static_cast<long long>(header[5])));
    const long long bits[] = {1, 2, 4, 8, 16, 0, 3, 32};
    params->AddDictionaryItem("BitsPerComponent", new CPdfNumericObject(bits[header[6] % 8]));
    params->AddDictionaryItem("Columns",
                              new CPdfNumericObject(static_cast<long long>(header[7]) * 7 - 3));
    return params;
}

CPdfDictionary* StreamDictionary(const std::uint8_t* header) {
    auto* dictionary = new CPdfDictionary();
    const unsigned count = header[0] & 3u;
    if (count == 0) {
        return dictionary;
    }
    const bool arrays = (header[0] & 4u) != 0;
    if (count == 1 && !arrays) {
        dictionary->AddDictionaryItem("Filter", new CPdfNamedObject(kFilterNames[header[1] % 8]));
        dictionary->AddDictionaryItem("DecodeParms", DecodeParams(header));
        return dictionary;
    }
    auto* names = new CPdfArray();
    auto* params = new CPdfArray();
    for (unsigned i = 0; i < count; ++i) {
        names->Append(new CPdfNamedObject(kFilterNames[header[1 + i] % 8]));
        params->Append(DecodeParams(header));
    }
    dictionary->AddDictionaryItem("Filter", names);
    if ((header[0] & 8u) != 0) {
        dictionary->AddDictionaryItem("DecodeParms", params);
    } else {
        delete params;
    }
    return dictionary;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderSize) {
        return 0;
    }
    CPdfStreamObj stream(StreamDictionary(data), nullptr);
    stream.AddToStream(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
    quill_basic_stringstream out;
    const int ok = stream.ReadContent(&out, nullptr);
    fuzz::Require(out.str().size() <= pdfxmp::kMaxDecodedSize, "decoded content is bounded");
    fuzz::Require(ok != 0 || out.str().empty(), "a failed decode leaves nothing");
    return 0;
}
