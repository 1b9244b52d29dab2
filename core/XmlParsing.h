// Parsing of packet XML into a wxXmlDocument.
//
// The tree is the one wxXmlDocument::Load(stream, "UTF-8") builds: element, text, CDATA,
// comment ("comment") and processing-instruction nodes with their line numbers, text nodes
// that hold only white space dropped, the version, encoding and DOCTYPE of the document kept,
// references to internal entities in content dropped, external entities never fetched. It is
// built in time linear in the packet's size and never deeper than kMaxXmlDepth, which
// wxXmlDocument::Load does not guarantee (XmlParsing.cpp says why).
#pragma once

#include <wx/xml/xml.h>

#include <memory>
#include <string>

namespace pdfxmp {

// XMP needs about a dozen levels of nesting. Deeper documents are refused so that every
// recursive walk of the tree (its destruction among them) stays far from the end of the stack.
inline constexpr int kMaxXmlDepth = 256;

// The document parsed from UTF-8 `bytes`, or null when they are not well-formed XML, nest
// deeper than kMaxXmlDepth or have no root element. Writes no log.
std::unique_ptr<wxXmlDocument> ParseXmlBytes(const std::string& bytes);

} // namespace pdfxmp
