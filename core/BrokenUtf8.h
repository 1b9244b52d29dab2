// Packets that are UTF-8 but for a few broken sequences.
//
// A packet that is not valid UTF-8 is either text in another 8-bit encoding written without
// saying so (a Latin-1 "Jörg"), or UTF-8 with a few damaged sequences (a value cut inside a
// character, a code point above U+10FFFF). The first is read byte for byte as Latin-1 (see
// TextConversion.h); read that way, the second turns every damaged byte into a character of its
// own ("\xF4\x90\x80\x80" into "ô" and three C1 controls), which a rewrite then stores as if
// meant. Such a packet is read as UTF-8 instead: its well-formed sequences as they are, and each
// byte of a broken one as U+FFFD, with the values that hold one named so that a rewrite can say
// what it changed.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

class wxXmlDocument;
class wxXmlNode;

namespace pdfxmp {

// True when `bytes` are not valid UTF-8 but most of their bytes from 0x80 up stand in sequences
// of UTF-8's shape (a lead byte followed by its number of continuation bytes, or cut short
// after one), well-formed or not: a Latin-1 text has its letters beside ASCII, where UTF-8 never
// puts a lone lead byte.
bool ReadsAsDamagedUtf8(const std::string& bytes);

// `bytes` with every well-formed sequence kept and each byte of an ill-formed one replaced by a
// mark, a code point XML carries and that holds the byte's value, so that the parsed tree still
// tells which values held broken bytes and what they were.
std::string MarkBrokenUtf8(const std::string& bytes);

// A value in which broken bytes were replaced.
struct RepairedValue {
    wxString property; // the property's qualified name (an attribute's own name)
    wxString bytes;    // the broken bytes as written, "\xF4\x90\x80\x80"
};

// The property a value in `element` belongs to: the element itself when it stands in a
// description, else its nearest ancestor that does (the element's own name outside any).
wxString PropertyOfValue(const wxXmlNode* element);

// Replaces every mark of MarkBrokenUtf8 in the document's texts and attribute values by U+FFFD
// and names each value that held one, in document order. A packet that already held such a code
// point (from plane 16's private use area) has it replaced as well: no writer puts those there.
std::vector<RepairedValue> ReplaceBrokenByteMarks(wxXmlDocument& document);

} // namespace pdfxmp
