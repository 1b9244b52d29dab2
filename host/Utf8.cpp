// Strict UTF-8 conversion (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
#include "host/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pdfxmp {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the sequence a lead byte starts and the payload bits it carries; 0 for a byte
// that cannot start a sequence (a continuation byte, 0xC0, 0xC1, 0xF5 and above).
std::size_t SequenceLength(unsigned char lead, std::uint32_t& bits) {
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        bits = lead & 0x1Fu;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        bits = lead & 0x0Fu;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        bits = lead & 0x07u;
        return 4;
    }
    return 0;
}

// The smallest code point a sequence of `length` bytes may carry; anything below is overlong.
std::uint32_t MinimumForLength(std::size_t length) {
    static const std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    return kMinimum[length];
}

// Decodes the sequence at `pos`; on success advances `pos` past it and returns the code point,
// else advances `pos` by one byte and returns U+FFFD.
std::uint32_t DecodeOne(const std::string& bytes, std::size_t& pos, bool& ok) {
    std::uint32_t value = 0;
    std::size_t length = SequenceLength(static_cast<unsigned char>(bytes[pos]), value);
    ok = length != 0 && bytes.size() - pos >= length;
    for (std::size_t i = 1; ok && i < length; ++i) {
        auto byte = static_cast<unsigned char>(bytes[pos + i]);
        ok = IsContinuation(byte);
        value = (value << 6) | (byte & 0x3Fu);
    }
    ok = ok && value >= MinimumForLength(length) && value <= 0x10FFFF &&
         (value < 0xD800 || value > 0xDFFF);
    pos += ok ? length : 1;
    return ok ? value : static_cast<std::uint32_t>(kReplacementChar);
}

// The length of the run of ASCII bytes from `pos`, taken eight bytes at a time: a packet is
// mostly markup, and its bytes one by one were a fair part of every load.
std::size_t AsciiRun(const std::string& bytes, std::size_t pos) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const std::size_t start = pos;
    std::uint64_t word = 0;
    while (bytes.size() - pos >= sizeof word) {
        std::memcpy(&word, bytes.data() + pos, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
        pos += sizeof word;
    }
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80) {
        ++pos;
    }
    return pos - start;
}

} // namespace

bool IsValidUtf8(const std::string& bytes) {
    std::size_t pos = 0;
    bool ok = true;
    while (ok) {
        pos += AsciiRun(bytes, pos);
        if (pos == bytes.size()) {
            break;
        }
        DecodeOne(bytes, pos, ok);
    }
    return ok;
}

void AppendUtf8(std::uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::wstring DecodeUtf8(const std::string& bytes, bool* valid) {
    std::wstring text;
    text.reserve(bytes.size());
    bool allValid = true;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        bool ok = true;
        text += static_cast<wchar_t>(DecodeOne(bytes, pos, ok));
        allValid = allValid && ok;
    }
    if (valid != nullptr) {
        *valid = allValid;
    }
    return text;
}

std::string EncodeUtf8(const std::wstring& text, bool* valid) {
    std::string bytes;
    bytes.reserve(text.size());
    bool allValid = true;
    for (wchar_t c : text) {
        auto cp = static_cast<std::uint32_t>(c);
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            allValid = false;
            cp = static_cast<std::uint32_t>(kReplacementChar);
        }
        AppendUtf8(cp, bytes);
    }
    if (valid != nullptr) {
        *valid = allValid;
    }
    return bytes;
}

} // namespace pdfxmp
