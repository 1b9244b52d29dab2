// Decoders for stream filters and predictors. Every decoder takes untrusted bytes, never reads
// outside them, bounds its output by kMaxDecodedSize and reports damage by returning false
// (the output is then unspecified).
#pragma once

#include <cstddef>
#include <string>

namespace pdfxmp {

// Upper bound of decoded stream content. A metadata packet is a few kilobytes; anything that
// grows past this is damaged or a decompression bomb.
inline constexpr std::size_t kMaxDecodedSize = std::size_t{64} << 20;

// /FlateDecode: a zlib stream. Bytes after the end of the zlib stream are ignored (files often
// count the end-of-line before "endstream" in /Length); a stream that ends early or fails its
// checksum is damaged.
bool InflateBytes(const std::string& in, std::string& out);
// /ASCIIHexDecode: hex digit pairs up to '>', white space ignored, a final odd digit taken as
// followed by 0.
bool DecodeAsciiHex(const std::string& in, std::string& out);
// /ASCII85Decode: base-85 groups up to "~>", 'z' for four zero bytes, white space ignored.
bool DecodeAscii85(const std::string& in, std::string& out);

// The /DecodeParms entries that describe a predictor.
struct PredictorParams {
    long long predictor = 1;
    long long colors = 1;
    long long bitsPerComponent = 8;
    long long columns = 1;
};

// Undoes the predictor in place: 1 (none), 2 (TIFF horizontal differencing) or 10 to 15 (PNG,
// each row tagged with its own PNG filter type). False for any other predictor, parameters out
// of range, or an unknown PNG row filter type.
bool UndoPredictor(const PredictorParams& params, std::string& data);

} // namespace pdfxmp
