// The PDF/A parts and conformance levels the program knows, one row each: what the validator,
// the /Info matching and the command line know of a mode comes from here. A new part or level
// is a row here, its template in resources/ and its tests.
//
// Header-only on purpose: the command line reads the same rows without the library exporting
// them.
#pragma once

#include <pdfxmp/ValidationMode.h>

#include <cctype>
#include <cstddef>
#include <string>

namespace pdfxmp {

struct PdfaModeRow {
    eFileValidationMode mode;
    // The name of --mode and of the reports ("2b"); --mode takes it in any case.
    const char* name;
    // The identification the mode pins: pdfaid:part and pdfaid:conformance.
    wchar_t part;
    wchar_t conformance;
    // The template in the support-resources directory that holds the mode's rules.
    const wchar_t* templateFile;
    // The standard that findings of the mode's own checks name.
    const wchar_t* standard;
    // /Info and the packet must agree (they are compared when validating).
    bool infoMatchesPacket;
    // The longest /Info string the part allows, in bytes, and the clause that says so; 0 when
    // the part sets no limit.
    std::size_t maxInfoStringBytes;
    const wchar_t* infoStringClause;
};

// Within a part, the B row comes first: it is the mode of a file that claims the part alone.
inline constexpr PdfaModeRow kPdfaModes[] = {
    {PdfA1b, "1b", L'1', L'B', L"PDFA_XMP_1.xml", L"ISO 19005-1", true, 65535, L"6.1.12"},
    {PdfA1a, "1a", L'1', L'A', L"PDFA_XMP_1.xml", L"ISO 19005-1", true, 65535, L"6.1.12"},
    {PdfA2b, "2b", L'2', L'B', L"PDFA_XMP_2.xml", L"ISO 19005-2", false, 0, L""},
    {PdfA2a, "2a", L'2', L'A', L"PDFA_XMP_2.xml", L"ISO 19005-2", false, 0, L""},
    {PdfA2u, "2u", L'2', L'U', L"PDFA_XMP_2.xml", L"ISO 19005-2", false, 0, L""},
    {PdfA3b, "3b", L'3', L'B', L"PDFA_XMP_3.xml", L"ISO 19005-3", false, 0, L""},
    {PdfA3a, "3a", L'3', L'A', L"PDFA_XMP_3.xml", L"ISO 19005-3", false, 0, L""},
    {PdfA3u, "3u", L'3', L'U', L"PDFA_XMP_3.xml", L"ISO 19005-3", false, 0, L""},
};

// The mode validated when none is given and the file claims none, and the row of a mode value
// that names no row (any int32 is accepted as a mode).
inline constexpr eFileValidationMode kDefaultPdfaMode = PdfA2b;

inline const PdfaModeRow& PdfaModeOf(eFileValidationMode mode) {
    const PdfaModeRow* fallback = nullptr;
    for (const PdfaModeRow& row : kPdfaModes) {
        if (row.mode == mode) {
            return row;
        }
        if (row.mode == kDefaultPdfaMode) {
            fallback = &row;
        }
    }
    return *fallback;
}

// The row named `name` in any case ("2B" is how reports spell the mode), or null.
inline const PdfaModeRow* PdfaModeByName(const std::string& name) {
    std::string lower = name;
    for (char& ch : lower) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    for (const PdfaModeRow& row : kPdfaModes) {
        if (lower == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// The first row of `part` (its B row), or null when no row has that part.
inline const PdfaModeRow* PdfaPartRow(wchar_t part) {
    for (const PdfaModeRow& row : kPdfaModes) {
        if (row.part == part) {
            return &row;
        }
    }
    return nullptr;
}

// The limit on /Info strings of a file that claims `part`; 0 when there is none.
inline std::size_t InfoStringLimitOfPart(wchar_t part) {
    const PdfaModeRow* row = PdfaPartRow(part);
    return row != nullptr ? row->maxInfoStringBytes : 0;
}

} // namespace pdfxmp
