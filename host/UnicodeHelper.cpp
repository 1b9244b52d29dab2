// Conversion between PDF text strings and wide text.
//
// A PDF text string is PDFDocEncoding (one byte per character, ISO 32000-1 Annex D), UTF-16BE
// behind the byte order mark 0xFE 0xFF, or (PDF 2.0) UTF-8 behind 0xEF 0xBB 0xBF. Wide text holds
// one code point per wchar_t.
#include <pdfxmp/UnicodeHelper.h>

#include "host/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace {

using pdfxmp::kReplacementChar;

// clang-format off
// PDFDocEncoding bytes 0x80 to 0xA0 and their code points; 0x9F is undefined (0).
constexpr wchar_t kHighTable[0xA1 - 0x80] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, // 0x80 bullet .. fraction
    0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, // 0x88 guilsinglleft ..
    0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, // 0x90 quoteright ..
    0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0,      // 0x98 Ydieresis .. (0x9F)
    0x20AC,                                                         // 0xA0 Euro
};
// Bytes 0x18 to 0x1F: breve, caron, circumflex, dot above, double acute, ogonek, ring, tilde.
constexpr wchar_t kAccentTable[8] = {
    0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC,
};
// clang-format on

// The code point of a PDFDocEncoding byte, or 0 when the code is undefined. Of the control
// codes below 0x18 only tab, line feed and carriage return are defined; the others (and 0x7F,
// 0x9F, 0xAD) are undefined and could not be carried into XML anyway.
wchar_t DecodePdfDocByte(unsigned char byte) {
    if (byte == 0x09 || byte == 0x0A || byte == 0x0D) {
        return byte;
    }
    if (byte >= 0x18 && byte < 0x20) {
        return kAccentTable[byte - 0x18];
    }
    if (byte >= 0x20 && byte < 0x7F) {
        return byte;
    }
    if (byte >= 0x80 && byte <= 0xA0) {
        return kHighTable[byte - 0x80];
    }
    if (byte > 0xA0 && byte != 0xAD) {
        return byte;
    }
    return 0;
}

// The PDFDocEncoding byte of a code point; false when PDFDocEncoding has none.
bool EncodePdfDocChar(wchar_t c, unsigned char& byte) {
    if (c > 0 && c <= 0xFF && DecodePdfDocByte(static_cast<unsigned char>(c)) == c) {
        byte = static_cast<unsigned char>(c);
        return true;
    }
    for (unsigned i = 0; i < 8; ++i) {
        if (kAccentTable[i] == c) {
            byte = static_cast<unsigned char>(0x18 + i);
            return true;
        }
    }
    for (unsigned i = 0; i < sizeof(kHighTable) / sizeof(kHighTable[0]); ++i) {
        if (kHighTable[i] != 0 && kHighTable[i] == c) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

bool IsHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsAsciiLetter(std::uint32_t unit) {
    return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z');
}

// True when each code unit in [from, to) is an ASCII letter, or, when `packed`, two of them:
// one in each byte.
bool AllLetters(const std::u16string& units, std::size_t from, std::size_t to, bool packed) {
    for (std::size_t i = from; i < to; ++i) {
        const std::uint32_t unit = units[i];
        const bool letters =
            packed ? IsAsciiLetter(unit >> 8) && IsAsciiLetter(unit & 0xFF) : IsAsciiLetter(unit);
        if (!letters) {
            return false;
        }
    }
    return true;
}

// A UTF-16 text string may hold language marks: U+001B, a two-letter language code, an
// optional two-letter country code, U+001B. They tag the text and are not part of it. The
// codes are written as single bytes, two letters to a code unit, as PDF writers do; some write
// each letter as a unit of its own, which is recognised too. Returns the number of code units
// of the mark starting at `pos`, 0 when there is none.
std::size_t LanguageMarkLength(const std::u16string& units, std::size_t pos) {
    if (units[pos] != 0x1B) {
        return 0;
    }
    struct Form {
        std::size_t codeUnits;
        bool packed;
    };
    for (Form form : {Form{1, true}, Form{2, true}, Form{2, false}, Form{4, false}}) {
        const std::size_t end = pos + 1 + form.codeUnits;
        if (end < units.size() && units[end] == 0x1B &&
            AllLetters(units, pos + 1, end, form.packed)) {
            return form.codeUnits + 2;
        }
    }
    return 0;
}

// Decodes UTF-16 code units, big-endian unless `littleEndian` (the byte order mark already
// removed); an odd trailing byte becomes U+FFFD.
std::wstring DecodeUtf16(const std::string& bytes, std::size_t start, bool littleEndian) {
    std::u16string units;
    const std::size_t high = littleEndian ? 1 : 0;
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
        units += static_cast<char16_t>((static_cast<unsigned char>(bytes[i + high]) << 8) |
                                       static_cast<unsigned char>(bytes[i + 1 - high]));
    }
    std::wstring text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t unit = units[i];
        if (std::size_t mark = LanguageMarkLength(units, i); mark != 0) {
            i += mark - 1;
        } else if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            std::uint32_t low = units[++i];
            text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            text += kReplacementChar;
        } else {
            text += static_cast<wchar_t>(unit);
        }
    }
    if ((bytes.size() - start) % 2 != 0) {
        text += kReplacementChar;
    }
    return text;
}

void AppendUnit(std::string& bytes, std::uint32_t unit) {
    bytes += static_cast<char>((unit >> 8) & 0xFF);
    bytes += static_cast<char>(unit & 0xFF);
}

bool StartsWith(const std::string& bytes, const char* prefix, std::size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
}

constexpr char kUtf16Bom[] = "\xFE\xFF";
// PDF defines only the big-endian form, but some Windows producers write little-endian text
// behind 0xFF 0xFE. Read as PDFDocEncoding it would be "ÿþ" and a NUL after every letter, and
// sync would copy that into the packet; as PDFDocEncoding text it is never meant.
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

} // namespace

std::wstring UnicodeHelper::pdfStringToUnicode(const std::string& bytes) {
    if (StartsWith(bytes, kUtf16Bom, 2)) {
        return DecodeUtf16(bytes, 2, false);
    }
    if (StartsWith(bytes, kUtf16LeBom, 2)) {
        return DecodeUtf16(bytes, 2, true);
    }
    if (StartsWith(bytes, kUtf8Bom, 3)) {
        return pdfxmp::DecodeUtf8(bytes.substr(3));
    }
    std::wstring text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        wchar_t c = DecodePdfDocByte(static_cast<unsigned char>(byte));
        text += c != 0 ? c : kReplacementChar;
    }
    return text;
}

std::string UnicodeHelper::unicodeStringToAnsiString(const std::wstring& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t c : text) {
        unsigned char byte = 0;
        if (!EncodePdfDocChar(c, byte)) {
            return unicodeStringToPdfUnicodeString(text);
        }
        bytes += static_cast<char>(byte);
    }
    // Text beginning with "þÿ", "ÿþ" or "ï»¿" would read back as a byte order mark; the Unicode
    // form keeps it as the characters it is.
    if (StartsWith(bytes, kUtf16Bom, 2) || StartsWith(bytes, kUtf16LeBom, 2) ||
        StartsWith(bytes, kUtf8Bom, 3)) {
        return unicodeStringToPdfUnicodeString(text);
    }
    return bytes;
}

// Empty text gives the byte order mark alone: still a valid, empty Unicode text string.
std::string UnicodeHelper::unicodeStringToPdfUnicodeString(const std::wstring& text) {
    std::string bytes(kUtf16Bom, 2);
    bytes.reserve(2 + 2 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto cp = static_cast<std::uint32_t>(text[i]);
        if (IsHighSurrogate(cp) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<std::uint32_t>(text[i + 1]))) {
            // Already a surrogate pair (text that came through a UTF-16 wide string).
            AppendUnit(bytes, cp);
            AppendUnit(bytes, static_cast<std::uint32_t>(text[++i]));
        } else if (cp > 0xFFFF && cp <= 0x10FFFF) {
            cp -= 0x10000;
            AppendUnit(bytes, 0xD800 + (cp >> 10));
            AppendUnit(bytes, 0xDC00 + (cp & 0x3FF));
        } else if (cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp)) {
            AppendUnit(bytes, static_cast<std::uint32_t>(kReplacementChar));
        } else {
            AppendUnit(bytes, cp);
        }
    }
    return bytes;
}
