// Text conversions: wide text to UTF-8, validation of outside bytes, table cells.
#include "Text.h"

#include <cstdint>
#include <cstdio>

namespace pdfxmp::cli {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Surrogates and values above U+10FFFF are replaced first, so the branches below only ever encode
// valid scalar values.
void AppendCodePoint(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacement;
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // The top bits go in the lead byte and six bits in each byte after it: U+00E9 becomes C3
        // A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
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

// Length of the well-formed UTF-8 sequence at `pos`, or 0 when it is malformed (overlong forms,
// surrogates and values above U+10FFFF included).
std::size_t SequenceLength(std::string_view bytes, std::size_t pos) {
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint8_t>(bytes[i]);
    };
    std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // These bounds apply to the second byte only. Narrowing them for certain leads rules out
    // overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 could only begin overlong forms, and 80 to BF are continuation bytes, so none of
    // them is accepted as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Has to precede the reads below, which would otherwise run past the end on a truncated
    // sequence.
    if (pos + length > bytes.size()) {
        return 0;
    }
    if (byte(pos + 1) < low || byte(pos + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        AppendCodePoint(out, static_cast<char32_t>(c));
    }
    return out;
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t length = SequenceLength(bytes, pos);
        if (length == 0) {
            AppendCodePoint(out, kReplacement);
            // Only one byte is skipped, so that a valid character right after a broken sequence
            // survives: E2 82 41 gives two U+FFFD and then "A".
            ++pos;
            continue;
        }
        out.append(bytes.substr(pos, length));
        pos += length;
    }
    return out;
}

std::string ForCell(std::string_view utf8, std::size_t maxChars, bool* cut) {
    std::string out;
    std::size_t chars = 0;
    if (cut != nullptr) {
        *cut = false;
    }
    for (std::size_t pos = 0; pos < utf8.size();) {
        // Tested only while input remains, so text of exactly `maxChars` is not marked as cut:
        // with a limit of 3, "abc" stays and "abcd" becomes "abc...".
        if (chars == maxChars) {
            out += "...";
            if (cut != nullptr) {
                *cut = true;
            }
            break;
        }
        auto c = static_cast<unsigned char>(utf8[pos]);
        if (c == '\n' || c == '\r' || c == '\t') {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            // The escape takes four characters and a terminator, which fits the buffer; byte 1B
            // becomes \x1B.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            std::size_t length = SequenceLength(utf8, pos);
            // A malformed byte is copied unchanged as one character; a length of 0 would keep the
            // loop from advancing.
            length = length == 0 ? 1 : length;
            out.append(utf8.substr(pos, length));
            pos += length;
            ++chars;
            continue;
        }
        ++pos;
        ++chars;
    }
    return out;
}

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (char c : utf8) {
        // Continuation bytes have the form 10xxxxxx and are not counted, so C3 A9 adds 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++width;
        }
    }
    return width;
}

} // namespace pdfxmp::cli
