// Stream filter decoders: Flate (through zlib), ASCIIHex and ASCII85.
#include "host/StreamFilters.h"

#include "host/HexDigits.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <zlib.h>

namespace pdfxmp {

namespace {

constexpr std::size_t kInflateChunk = 64 * 1024;

bool IsPdfWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0';
}

// Runs inflate over the whole input; true once the zlib stream has ended.
bool RunInflate(z_stream& zs, const std::string& in, std::string& out) {
    std::size_t consumed = 0;
    char buffer[kInflateChunk];
    for (;;) {
        if (zs.avail_in == 0 && consumed < in.size()) {
            std::size_t take = std::min<std::size_t>(in.size() - consumed, UINT_MAX);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + consumed));
            zs.avail_in = static_cast<uInt>(take);
            consumed += take;
        }
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = static_cast<uInt>(sizeof(buffer));
        int rc = inflate(&zs, Z_NO_FLUSH);
        std::size_t produced = sizeof(buffer) - zs.avail_out;
        if (out.size() + produced > kMaxDecodedSize) {
            return false;
        }
        out.append(buffer, produced);
        if (rc == Z_STREAM_END) {
            return true;
        }
        // Z_BUF_ERROR with no input left means the data ended before the zlib stream did.
        bool stalled = rc == Z_BUF_ERROR && zs.avail_in == 0 && consumed == in.size();
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || stalled) {
            return false;
        }
    }
}

// Appends the bytes of one ASCII85 group of `count` digits (2 to 5) padded with 'u'.
bool FlushAscii85Group(std::uint32_t* digits, std::size_t count, std::string& out) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        value = value * 85 + (i < count ? digits[i] : 84);
    }
    if (value > 0xFFFFFFFFu) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        out += static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    }
    return true;
}

} // namespace

bool InflateBytes(const std::string& in, std::string& out) {
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        return false;
    }
    bool ok = RunInflate(zs, in, out);
    inflateEnd(&zs);
    return ok;
}

bool DecodeAsciiHex(const std::string& in, std::string& out) {
    out.clear();
    int high = -1;
    for (char c : in) {
        if (c == '>') {
            break;
        }
        if (IsPdfWhiteSpace(c)) {
            continue;
        }
        int value = HexValue(c);
        if (value < 0) {
            return false;
        }
        if (high < 0) {
            high = value;
        } else {
            out += static_cast<char>(high * 16 + value);
            high = -1;
        }
    }
    if (high >= 0) {
        out += static_cast<char>(high * 16);
    }
    return out.size() <= kMaxDecodedSize;
}

bool DecodeAscii85(const std::string& in, std::string& out) {
    out.clear();
    std::uint32_t digits[5];
    std::size_t count = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '~') {
            // "~>" ends the data; a '~' followed by anything else is damage.
            if (i + 1 < in.size() && in[i + 1] != '>') {
                return false;
            }
            break;
        }
        if (IsPdfWhiteSpace(c)) {
            continue;
        }
        if (c == 'z' && count == 0) {
            out.append(4, '\0');
        } else if (c >= '!' && c <= 'u') {
            digits[count++] = static_cast<std::uint32_t>(c - '!');
            if (count == 5) {
                if (!FlushAscii85Group(digits, 5, out)) {
                    return false;
                }
                count = 0;
            }
        } else {
            return false;
        }
        if (out.size() > kMaxDecodedSize) {
            return false;
        }
    }
    // A final partial group of n digits gives n - 1 bytes; a single digit cannot be decoded.
    if (count == 1) {
        return false;
    }
    return count == 0 || FlushAscii85Group(digits, count, out);
}

} // namespace pdfxmp
