// The value of a hexadecimal digit, as PDF writes them in hex strings, ASCIIHex streams and
// name escapes (#xx).
#pragma once

namespace pdfxmp {

// 0 to 15, or -1 for a character that is no hexadecimal digit.
inline int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace pdfxmp
