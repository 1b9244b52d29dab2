// The class of every byte in PDF's syntax: white space, delimiter or regular, shared by the
// readers that scan object text in place.
#pragma once

namespace pdfxmp::pdf_bytes {

// '#' is regular, but opens an escape inside a name.
enum ByteClass : unsigned char { kRegular, kWhite, kDelimiter, kHash };

struct ByteClasses {
    ByteClass of[256] = {};
    constexpr ByteClasses() {
        for (unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'}) {
            of[c] = kWhite;
        }
        for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) {
            of[c] = kDelimiter;
        }
        of[static_cast<unsigned char>('#')] = kHash;
    }
};

inline constexpr ByteClasses kByteClasses;

inline ByteClass ClassOf(char c) {
    return kByteClasses.of[static_cast<unsigned char>(c)];
}

inline bool IsWhite(char c) {
    return ClassOf(c) == kWhite;
}

inline bool IsRegular(char c) {
    const ByteClass of = ClassOf(c);
    return of == kRegular || of == kHash;
}

} // namespace pdfxmp::pdf_bytes
