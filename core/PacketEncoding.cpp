// Detection and decoding of UTF-16 and UTF-32 packets. The bytes are untrusted: every unit is
// read within bounds, and whatever does not decode becomes U+FFFD rather than stopping.
#include "core/PacketEncoding.h"

#include "host/Utf8.h"

#include <cstdint>
#include <string_view>

namespace pdfxmp {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct EncodingForm {
    PacketEncoding encoding;
    std::size_t unit; // bytes per code unit
    bool bigEndian;
    std::string_view bom;
};

// UTF-32 first: its little-endian mark begins with the UTF-16 one.
constexpr EncodingForm kForms[] = {
    {PacketEncoding::kUtf32BE, 4, true, std::string_view("\x00\x00\xFE\xFF", 4)},
    {PacketEncoding::kUtf32LE, 4, false, std::string_view("\xFF\xFE\x00\x00", 4)},
    {PacketEncoding::kUtf16BE, 2, true, std::string_view("\xFE\xFF", 2)},
    {PacketEncoding::kUtf16LE, 2, false, std::string_view("\xFF\xFE", 2)},
};

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && bytes.compare(0, prefix.size(), prefix) == 0;
}

// `ascii` as `form` would write it.
std::string Encoded(std::string_view ascii, const EncodingForm& form) {
    std::string out;
    for (char ch : ascii) {
        std::string unit(form.unit, '\0');
        unit[form.bigEndian ? form.unit - 1 : 0] = ch;
        out += unit;
    }
    return out;
}

const EncodingForm* FormOf(PacketEncoding encoding) {
    for (const EncodingForm& form : kForms) {
        if (form.encoding == encoding) {
            return &form;
        }
    }
    return nullptr;
}

// The first offset of `pattern` in `bytes` that is a multiple of `unit`, or npos. A packet
// starts at a code unit boundary, so a match across units (the UTF-16BE pattern inside
// UTF-16LE text, one byte on) is no match.
std::size_t FirstAligned(const std::string& bytes, const std::string& pattern, std::size_t unit) {
    std::size_t pos = bytes.find(pattern);
    while (pos != std::string::npos && pos % unit != 0) {
        pos = bytes.find(pattern, pos + 1);
    }
    return pos;
}

// The form whose writing of `marker` occurs first in `bytes`, or null.
const EncodingForm* FormByPattern(const std::string& bytes, std::string_view marker) {
    const EncodingForm* found = nullptr;
    std::size_t first = std::string::npos;
    for (const EncodingForm& form : kForms) {
        const std::size_t pos = FirstAligned(bytes, Encoded(marker, form), form.unit);
        if (pos < first) {
            first = pos;
            found = &form;
        }
    }
    return found;
}

std::uint32_t ReadUnit(const std::string& bytes, std::size_t pos, const EncodingForm& form) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < form.unit; ++i) {
        const std::size_t at = form.bigEndian ? pos + i : pos + form.unit - 1 - i;
        value = (value << 8) | static_cast<unsigned char>(bytes[at]);
    }
    return value;
}

bool IsHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes the code units from `pos` on; a surrogate pair is joined, anything else that is not a
// Unicode scalar value becomes U+FFFD.
std::wstring DecodeUnits(const std::string& bytes, std::size_t pos, const EncodingForm& form) {
    std::wstring text;
    text.reserve(bytes.size() / form.unit);
    const std::size_t end = bytes.size() - (bytes.size() - pos) % form.unit;
    while (pos < end) {
        std::uint32_t value = ReadUnit(bytes, pos, form);
        pos += form.unit;
        if (form.unit == 2 && IsHighSurrogate(value) && pos < end &&
            IsLowSurrogate(ReadUnit(bytes, pos, form))) {
            value = 0x10000 + ((value - 0xD800) << 10) + (ReadUnit(bytes, pos, form) - 0xDC00);
            pos += form.unit;
        } else if (IsHighSurrogate(value) || IsLowSurrogate(value) || value > 0x10FFFF) {
            value = kReplacement;
        }
        text.push_back(static_cast<wchar_t>(value));
    }
    return text;
}

} // namespace

PacketEncoding DetectPacketEncoding(const std::string& bytes) {
    if (StartsWith(bytes, kUtf8Bom)) {
        return PacketEncoding::kUtf8;
    }
    for (const EncodingForm& form : kForms) {
        if (StartsWith(bytes, form.bom)) {
            return form.encoding;
        }
    }
    for (std::string_view marker : {"<?xpacket", "x:xmpmeta"}) {
        if (bytes.find(marker) != std::string::npos) {
            return PacketEncoding::kUtf8;
        }
        if (const EncodingForm* form = FormByPattern(bytes, marker)) {
            return form->encoding;
        }
    }
    return PacketEncoding::kUtf8;
}

std::string DecodePacketToUtf8(const std::string& bytes, PacketEncoding encoding) {
    const EncodingForm* form = FormOf(encoding);
    if (form == nullptr) {
        return StartsWith(bytes, kUtf8Bom) ? bytes.substr(kUtf8Bom.size()) : bytes;
    }
    const std::size_t start = StartsWith(bytes, form->bom) ? form->bom.size() : 0;
    return EncodeUtf8(DecodeUnits(bytes, start, *form));
}

const wchar_t* PacketEncodingName(PacketEncoding encoding) {
    switch (encoding) {
    case PacketEncoding::kUtf16BE:
        return L"UTF-16BE";
    case PacketEncoding::kUtf16LE:
        return L"UTF-16LE";
    case PacketEncoding::kUtf32BE:
        return L"UTF-32BE";
    case PacketEncoding::kUtf32LE:
        return L"UTF-32LE";
    case PacketEncoding::kUtf8:
        break;
    }
    return L"UTF-8";
}

} // namespace pdfxmp
