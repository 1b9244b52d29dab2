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
#include <vector>

namespace pdfxmp {

// XMP needs about a dozen levels of nesting. Deeper documents are refused so that every
// recursive walk of the tree (its destruction among them) stays far from the end of the stack.
inline constexpr int kMaxXmlDepth = 256;

// Why a parse gave no document.
struct XmlParseFailure {
    enum Kind {
        kNone,           // parsed
        kNotWellFormed,  // not well-formed XML, or no root element
        kTooDeep,        // nested deeper than kMaxXmlDepth (whether well-formed or not)
        kNamespaceError, // well-formed, but a name or declaration breaks the namespace rules
    };
    Kind kind = kNone;
    std::string detail; // kNamespaceError: the name or declaration at fault, as written
};

// A reference to an entity in content, which the parser drops (so that no entity can multiply
// the text): the element it stood in, a node of the document returned, and the reference as
// written ("&name;").
struct DroppedReference {
    const wxXmlNode* element = nullptr;
    std::string reference;
};

// The document parsed from UTF-8 `bytes`, or null when they are not well-formed XML, nest
// deeper than kMaxXmlDepth, are not namespace-well-formed or have no root element; `failure`,
// when given, says which. Writes no log.
//
// Names are kept as written (no namespace processing), but a packet whose names could not be
// resolved by any namespace-aware reader is refused: a prefixed declaration with an empty
// value (xmlns:dc=""), a declaration of the reserved prefix xmlns, the prefix xml bound to
// another namespace or another prefix bound to xml's, and a name with more than one colon or an
// empty prefix or local part.
// `dropped`, when given, receives the first entity reference dropped from each element's content,
// in document order
// (its elements are valid only when a document is returned).
std::unique_ptr<wxXmlDocument> ParseXmlBytes(const std::string& bytes,
                                             XmlParseFailure* failure = nullptr,
                                             std::vector<DroppedReference>* dropped = nullptr);

// `length` bytes of well-formed UTF-8 as text, as the parser converts names and values.
wxString XmlTextFromUtf8(const char* text, std::size_t length);

} // namespace pdfxmp
