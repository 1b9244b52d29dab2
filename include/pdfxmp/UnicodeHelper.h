// Conversion between PDF text strings and wide text.
#pragma once

#include <pdfxmp/Export.h>

#include <string>

class PDFXMP_EXPORT UnicodeHelper {
public:
    // Decodes a PDF text string: UTF-16BE when it begins with 0xFE 0xFF (surrogate pairs
    // joined, language marks ESC xx[yy] ESC dropped), UTF-8 when it begins with 0xEF 0xBB 0xBF
    // (PDF 2.0), else PDFDocEncoding. Malformed input (an odd trailing byte, an unpaired
    // surrogate, an ill-formed UTF-8 sequence, a code PDFDocEncoding leaves undefined) decodes
    // to U+FFFD.
    static std::wstring pdfStringToUnicode(const std::string& bytes);
    // The 8-bit form: PDFDocEncoding. Text that PDFDocEncoding cannot hold is written in the
    // Unicode form instead (0xFE 0xFF and UTF-16BE), so that no character is lost; so is text
    // whose first bytes would read back as a byte order mark.
    static std::string unicodeStringToAnsiString(const std::wstring& text);
    // The Unicode form: 0xFE 0xFF followed by UTF-16BE (code points above U+FFFF as surrogate
    // pairs); empty text gives 0xFE 0xFF alone.
    static std::string unicodeStringToPdfUnicodeString(const std::wstring& text);
};
