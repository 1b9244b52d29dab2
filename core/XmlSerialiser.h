// Serialisation of a parsed document straight into UTF-8 bytes, for the packet writer.
//
// The text is the one wxXmlDocument::Save(stream, indentStep) writes for the document in UTF-8,
// with its processing instructions taken out, as the packet writer takes them out: no XML
// declaration (the line end after it stays), the DOCTYPE line, each top-level node followed by
// the document's line end, elements with their attributes in order, children indented by
// `indentStep` spaces per level except where a text node makes the content mixed, text
// escaped as Save escapes it, and a processing instruction replaced by nothing (the indentation
// before it stays). No wide copy of the text is made on the way.
#pragma once

#include <wx/xml/xml.h>

#include <cstddef>
#include <string>

namespace pdfxmp {

// Appends the XML of `doc` to `out`. False, with `out` holding a part of the text, when the
// document has no root element, holds a node of a kind Save cannot write (entity nodes and the
// like), or holds a character no UTF-8 can carry (a lone surrogate, a value above U+10FFFF) or,
// in a name, one that XML does not allow: Save would stop or write a broken packet there.
// A negative `indentStep` writes no indentation at all.
bool AppendXmlUtf8(const wxXmlDocument& doc, int indentStep, std::string& out);

// The length in bytes of what AppendXmlUtf8 appends, found without writing it, so that a
// buffer can be given its size once. False where AppendXmlUtf8 fails.
bool XmlUtf8Length(const wxXmlDocument& doc, int indentStep, std::size_t& length);

// Appends the XML of `doc` to `out` as AppendXmlUtf8 does while it fits in `limit` bytes, and
// sets `length` to the length of the whole: when that is more than `limit`, `out` holds only
// the part that fitted (a piece short of the limit at most). One pass where the text is small,
// and the exact size for a second one where it is not. False where AppendXmlUtf8 fails.
bool AppendXmlUtf8Within(const wxXmlDocument& doc,
                         int indentStep,
                         std::size_t limit,
                         std::string& out,
                         std::size_t& length);

} // namespace pdfxmp
