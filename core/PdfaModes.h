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

// The conformance of a level that has none (the base level of PDF/A-4): the file claims the
// part alone, and its packet carries no pdfaid:conformance.
inline constexpr wchar_t kNoConformance = L' ';

struct PdfaModeRow {
    eFileValidationMode mode;
    // The name of --mode and of the reports ("2b"); --mode takes it in any case.
    const char* name;
    // The identification the mode pins: pdfaid:part and pdfaid:conformance (kNoConformance for
    // a level without a letter), and pdfaid:rev, the year of the part's revision ("" for a
    // part whose identification has none).
    wchar_t part;
    wchar_t conformance;
    const wchar_t* revision;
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
    // A property outside the template's predefined schemas needs an extension schema
    // description in the packet. Without, any well-formed XMP property is allowed, and
    // extension schema descriptions a packet holds are ordinary properties.
    bool extensionSchemas;
    // The xpacket header carries neither `bytes` nor `encoding` and the packet is UTF-8; the
    // clause that says so ("" when the part asks neither). The wrapper check refuses `bytes`
    // and `encoding` in every part already; the validator adds the encoding rule.
    const wchar_t* plainPacketClause;
    // The trailer has no /Info unless the catalog has /PieceInfo, and an /Info that is there
    // holds ModDate alone; the clause that says so ("" when the part allows any /Info).
    const wchar_t* infoModDateOnlyClause;
};

// Within a part, the first row is the mode of a file that claims the part alone: the B row, or
// for PDF/A-4 its base level.
// clang-format off
inline constexpr PdfaModeRow kPdfaModes[] = {
    {PdfA1b, "1b", L'1', L'B', L"", L"PDFA_XMP_1.xml", L"ISO 19005-1", true, 65535, L"6.1.12", true, L"", L""},
    {PdfA1a, "1a", L'1', L'A', L"", L"PDFA_XMP_1.xml", L"ISO 19005-1", true, 65535, L"6.1.12", true, L"", L""},
    {PdfA2b, "2b", L'2', L'B', L"", L"PDFA_XMP_2.xml", L"ISO 19005-2", false, 0, L"", true, L"", L""},
    {PdfA2a, "2a", L'2', L'A', L"", L"PDFA_XMP_2.xml", L"ISO 19005-2", false, 0, L"", true, L"", L""},
    {PdfA2u, "2u", L'2', L'U', L"", L"PDFA_XMP_2.xml", L"ISO 19005-2", false, 0, L"", true, L"", L""},
    {PdfA3b, "3b", L'3', L'B', L"", L"PDFA_XMP_3.xml", L"ISO 19005-3", false, 0, L"", true, L"", L""},
    {PdfA3a, "3a", L'3', L'A', L"", L"PDFA_XMP_3.xml", L"ISO 19005-3", false, 0, L"", true, L"", L""},
    {PdfA3u, "3u", L'3', L'U', L"", L"PDFA_XMP_3.xml", L"ISO 19005-3", false, 0, L"", true, L"", L""},
    {PdfA4, "4", L'4', kNoConformance, L"2020", L"PDFA_XMP_4.xml", L"ISO 19005-4", false, 0, L"", false, L"6.7.2.1", L"6.1.3"},
    {PdfA4e, "4e", L'4', L'E', L"2020", L"PDFA_XMP_4.xml", L"ISO 19005-4", false, 0, L"", false, L"6.7.2.1", L"6.1.3"},
    {PdfA4f, "4f", L'4', L'F', L"2020", L"PDFA_XMP_4.xml", L"ISO 19005-4", false, 0, L"", false, L"6.7.2.1", L"6.1.3"},
};
// clang-format on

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

// The first row of `part` (its B row, or PDF/A-4's base level), or null when no row has that
// part.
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

// The /Info rule of a file that claims `part`: it keeps ModDate alone (PDF/A-4).
inline bool InfoKeepsModDateOnlyForPart(wchar_t part) {
    const PdfaModeRow* row = PdfaPartRow(part);
    return row != nullptr && *row->infoModDateOnlyClause != L'\0';
}

} // namespace pdfxmp
