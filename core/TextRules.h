// Rules about text values shared by both sides of the /Info–XMP matching: what counts as blank,
// which characters XML can carry, and which texts show the marks of a lossy conversion.
#pragma once

#include <string>

namespace pdfxmp {

// True when `text` is empty or holds only white space (spaces, tabs, line ends, form feeds).
// Such a value is read as empty from /Info and from the packet alike.
bool IsBlankText(const std::wstring& text);

// True when XML 1.0 can carry `ch`: TAB, LF, CR, U+0020 to U+D7FF, U+E000 to U+FFFD and, where
// wchar_t is wide enough, U+10000 to U+10FFFF.
bool IsXmlCharacter(wchar_t ch);

// Removes every character XML cannot carry from `text`; true when one was removed.
bool RemoveNonXmlCharacters(std::wstring& text);

// True when `text` holds U+FFFD, which decoders put where they met bytes they could not read.
bool HoldsReplacementCharacter(const std::wstring& text);

// True when `text` holds a character beyond ASCII.
bool HoldsNonAscii(const std::wstring& text);

} // namespace pdfxmp
