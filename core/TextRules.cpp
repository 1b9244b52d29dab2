// Rules about text values shared by both sides of the /Info–XMP matching.
#include "core/TextRules.h"

#include "host/Utf8.h"

#include <algorithm>

namespace pdfxmp {

namespace {

bool IsWhiteSpace(wchar_t ch) {
    return ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L'\r' || ch == L'\v' || ch == L'\f';
}

} // namespace

bool IsBlankText(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), IsWhiteSpace);
}

bool IsXmlCharacter(wchar_t ch) {
    const auto value = static_cast<unsigned long>(ch);
    if (value < 0x20) {
        return value == 0x09 || value == 0x0A || value == 0x0D;
    }
    if (value <= 0xD7FF) {
        return true;
    }
    if (value < 0xE000) {
        // A surrogate: half of a pair where wchar_t is 16 bits wide, else no character at all.
        return sizeof(wchar_t) < 4;
    }
    return value <= 0xFFFD || (value >= 0x10000 && value <= 0x10FFFF);
}

bool RemoveNonXmlCharacters(std::wstring& text) {
    const std::size_t before = text.size();
    text.erase(std::remove_if(text.begin(),
                              text.end(),
                              [](wchar_t ch) {
                                  return !IsXmlCharacter(ch);
                              }),
               text.end());
    return text.size() != before;
}

bool HoldsReplacementCharacter(const std::wstring& text) {
    return text.find(kReplacementChar) != std::wstring::npos;
}

bool HoldsNonAscii(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t ch) {
        return static_cast<unsigned long>(ch) > 0x7F;
    });
}

} // namespace pdfxmp
