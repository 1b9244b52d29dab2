// Undoing the TIFF and PNG predictors that /FlateDecode (and /LZWDecode) content may carry.
//
// Rows are `columns` samples of `colors` components of `bitsPerComponent` bits, padded to a
// whole byte. A last row shorter than a full row is decoded as far as it goes: writers that
// drop trailing bytes exist and the bytes present are still right.
#include "host/StreamFilters.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pdfxmp {

namespace {

// Upper bounds for the parameters; larger values occur only in damaged files.
constexpr long long kMaxColors = 64;
constexpr long long kMaxColumns = 1LL << 24;

bool ValidBitsPerComponent(long long bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

unsigned char PaethPredictor(int left, int up, int upLeft) {
    int p = left + up - upLeft;
    int pa = std::abs(p - left);
    int pb = std::abs(p - up);
    int pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc) {
        return static_cast<unsigned char>(left);
    }
    return static_cast<unsigned char>(pb <= pc ? up : upLeft);
}

// Undoes one PNG row filter in place. `prior` is the previous decoded row (all zero for the
// first row), `length` the bytes of this row, `bpp` the bytes per complete pixel (at least 1).
bool UndoPngRow(
    int type, unsigned char* row, const unsigned char* prior, std::size_t length, std::size_t bpp) {
    if (type < 0 || type > 4) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        int left = i >= bpp ? row[i - bpp] : 0;
        int up = prior[i];
        int upLeft = i >= bpp ? prior[i - bpp] : 0;
        int add = 0;
        switch (type) {
        case 1:
            add = left;
            break;
        case 2:
            add = up;
            break;
        case 3:
            add = (left + up) / 2;
            break;
        case 4:
            add = PaethPredictor(left, up, upLeft);
            break;
        default:
            break;
        }
        row[i] = static_cast<unsigned char>(row[i] + add);
    }
    return true;
}

bool UndoPng(std::string& data, std::size_t rowBytes, std::size_t bpp) {
    std::string decoded;
    decoded.reserve(data.size());
    std::string prior(rowBytes, '\0');
    for (std::size_t pos = 0; pos < data.size(); pos += rowBytes + 1) {
        int type = static_cast<unsigned char>(data[pos]);
        std::size_t length = std::min(rowBytes, data.size() - pos - 1);
        std::string row = data.substr(pos + 1, length);
        if (!UndoPngRow(type,
                        reinterpret_cast<unsigned char*>(&row[0]),
                        reinterpret_cast<const unsigned char*>(prior.data()),
                        length,
                        bpp)) {
            return false;
        }
        decoded += row;
        prior.replace(0, length, row);
    }
    data.swap(decoded);
    return true;
}

// Reads and writes the `bits`-wide sample at sample index `index` of a row.
unsigned GetSample(const unsigned char* row, std::size_t index, unsigned bits) {
    if (bits == 16) {
        return (static_cast<unsigned>(row[2 * index]) << 8) | row[2 * index + 1];
    }
    std::size_t bit = index * bits;
    unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

void SetSample(unsigned char* row, std::size_t index, unsigned bits, unsigned value) {
    if (bits == 16) {
        row[2 * index] = static_cast<unsigned char>((value >> 8) & 0xFF);
        row[2 * index + 1] = static_cast<unsigned char>(value & 0xFF);
        return;
    }
    std::size_t bit = index * bits;
    unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
    unsigned mask = ((1u << bits) - 1) << shift;
    row[bit / 8] = static_cast<unsigned char>((row[bit / 8] & ~mask) | ((value << shift) & mask));
}

// TIFF predictor 2: each component is the difference to the same component of the pixel on
// its left, modulo 2^bits. The padding bits at the end of a row are left alone.
void UndoTiffRow(unsigned char* row,
                 std::size_t length,
                 std::size_t rowSamples,
                 std::size_t colors,
                 unsigned bits) {
    std::size_t samples = std::min(rowSamples, length * 8 / bits);
    unsigned mask = bits == 16 ? 0xFFFFu : (1u << bits) - 1;
    for (std::size_t i = colors; i < samples; ++i) {
        SetSample(
            row, i, bits, (GetSample(row, i, bits) + GetSample(row, i - colors, bits)) & mask);
    }
}

void UndoTiff(std::string& data, std::size_t columns, std::size_t colors, unsigned bits) {
    std::size_t rowBytes = (columns * colors * bits + 7) / 8;
    for (std::size_t pos = 0; pos < data.size(); pos += rowBytes) {
        std::size_t length = std::min(rowBytes, data.size() - pos);
        UndoTiffRow(
            reinterpret_cast<unsigned char*>(&data[pos]), length, columns * colors, colors, bits);
    }
}

} // namespace

bool UndoPredictor(const PredictorParams& params, std::string& data) {
    if (params.predictor == 1) {
        return true;
    }
    bool png = params.predictor >= 10 && params.predictor <= 15;
    if ((params.predictor != 2 && !png) || params.colors < 1 || params.colors > kMaxColors ||
        !ValidBitsPerComponent(params.bitsPerComponent) || params.columns < 1 ||
        params.columns > kMaxColumns) {
        return false;
    }
    auto colors = static_cast<std::size_t>(params.colors);
    auto columns = static_cast<std::size_t>(params.columns);
    auto bits = static_cast<unsigned>(params.bitsPerComponent);
    if (png) {
        std::size_t rowBytes = (columns * colors * bits + 7) / 8;
        std::size_t bpp = std::max<std::size_t>(1, colors * bits / 8);
        return UndoPng(data, rowBytes, bpp);
    }
    UndoTiff(data, columns, colors, bits);
    return true;
}

} // namespace pdfxmp
