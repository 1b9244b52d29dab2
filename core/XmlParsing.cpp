// Parsing of packet XML into a wxXmlDocument with expat, building the tree that
// wxXmlDocument::Load builds, node for node.
//
// wxXmlDocument::Load (wxWidgets 3.2) cannot be given untrusted packets of any size:
// - it appends every piece of character data to its text node by copying the whole content
//   (expat reports a piece at each line end, reference and read boundary), so a text of a
//   megabyte with short lines takes seconds and one of several megabytes minutes;
// - it appends every attribute by walking the element's attribute list, quadratic again;
// - it feeds expat 16 KB at a time, and expat 2.5 rescans a token that spans such reads from
//   its start at every read, quadratic in the token's length;
// - it nests without limit, and the tree is destroyed recursively: a packet of a few
//   megabytes of unclosed start tags overflows the stack.
// Here text is gathered and stored once per node, attributes are chained in order, the input
// goes to expat in chunks that grow with the part already parsed (so that a token spanning
// chunks is rescanned only a bounded number of times, while expat's copy of the input stays a
// fraction of it), and nesting stops at kMaxXmlDepth. The handlers otherwise do what
// wxXmlDocument's do, so the rest of the library sees the same trees, with one difference by
// design (and two more: a CDATA section in a value becomes part of its text node, see
// KeepOnlyTheValue, and in mixed content a text loses the white space that ends it before
// another node, see TrimMixedContent): Load drops every piece of character data that holds only
// white space while no text node is open, so a leading line end, a leading "&#xD;" or the blanks
// before one vanish from a value (and which pieces vanish depends on where its 16 KB reads fall).
// Here the pieces are joined first: white space is dropped only when it stands between elements,
// and an element holding nothing but white space keeps it as its text.
#include "core/XmlParsing.h"

// Expat declares its amplification limits only for a library built with DTD support, which is
// what expands entities at all; its config header, which says so, is not meant for users.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

namespace pdfxmp {

namespace {

// The longest input handed to expat in one call (its length is an int).
constexpr std::size_t kMaxParseChunk = INT_MAX / 2;
// The shortest one, unless the input ends: expat copies each chunk into its own buffer, which
// holds the chunk and any token still open.
constexpr std::size_t kMinParseChunk = std::size_t{1} << 20;
// Each chunk is at least this fraction of what was parsed before it.
constexpr std::size_t kChunkGrowthDivisor = 8;
// Gathered text kept in the builder's buffer beyond this is released once stored.
constexpr std::size_t kKeptTextCapacity = std::size_t{64} << 10;
// Names and most values are shorter than this many characters.
constexpr std::size_t kShortText = 256;
// Entity references in attribute values are expanded. Expat refuses a document whose
// expansions grow it more than a hundredfold, but only once they pass this many bytes; its
// own default, 8 MiB, let a packet of a few hundred bytes become megabytes of one attribute
// (four times that as wide text) before it was refused. A packet has no use for entities, so
// a small allowance is plenty.
constexpr unsigned long long kEntityExpansionAllowance = 64 << 10;

struct TreeBuilder {
    XML_Parser parser = nullptr;
    wxXmlNode* node = nullptr;      // the element (or the document node) being filled
    wxXmlNode* lastChild = nullptr; // its last child so far
    wxXmlNode* openText = nullptr;  // its last child while character data still goes there
    std::string pendingText;        // character data for openText not stored in it yet
    std::string pendingWhite;       // white space seen while no text node is open
    int depth = 0;
    bool tooDeep = false;
    std::string namespaceError; // the first name or declaration that breaks the namespace rules
    wxString version;
    wxString encoding = wxS("UTF-8");
    wxXmlDoctype doctype;
    std::vector<DroppedReference>* dropped = nullptr; // where dropped references are told
};

wxString FromUtf8(const char* text, std::size_t length) {
    return XmlTextFromUtf8(text, length);
}

wxString FromUtf8(const char* text) {
    return text != nullptr ? FromUtf8(text, std::strlen(text)) : wxString();
}

int LineNumber(const TreeBuilder& builder) {
    return static_cast<int>(XML_GetCurrentLineNumber(builder.parser));
}

bool IsWhiteOnly(const char* text, int length) {
    return std::all_of(text, text + length, [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
    });
}

// Stores the gathered character data in its node and closes it: what follows goes elsewhere.
// A node's text is stored once, when complete, so its content is still empty here.
void CloseText(TreeBuilder& builder) {
    if (builder.openText != nullptr && !builder.pendingText.empty()) {
        builder.openText->SetContent(
            FromUtf8(builder.pendingText.data(), builder.pendingText.size()));
    }
    builder.pendingText.clear();
    if (builder.pendingText.capacity() > kKeptTextCapacity) {
        std::string().swap(builder.pendingText);
    }
    builder.pendingWhite.clear();
    builder.openText = nullptr;
}

void AddChild(TreeBuilder& builder, wxXmlNode* child) {
    builder.node->InsertChildAfter(child, builder.lastChild);
    builder.lastChild = child;
}

// The attributes in document order, chained as wxXmlNode::AddAttribute would chain them.
wxXmlAttribute* MakeAttributes(const XML_Char** attributes) {
    wxXmlAttribute* first = nullptr;
    wxXmlAttribute* last = nullptr;
    for (const XML_Char** pair = attributes; pair != nullptr && *pair != nullptr; pair += 2) {
        auto* attribute = new wxXmlAttribute(FromUtf8(pair[0]), FromUtf8(pair[1]));
        if (last == nullptr) {
            first = attribute;
        } else {
            last->SetNext(attribute);
        }
        last = attribute;
    }
    return first;
}

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// A name is a namespace QName when it has at most one colon with something on either side.
bool IsQualifiedName(std::string_view name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return true;
    }
    return colon > 0 && colon + 1 < name.size() &&
           name.find(':', colon + 1) == std::string_view::npos;
}

// True when the declaration `name`="`value`" is allowed by the namespace rules. Binding a prefix
// to nothing ("undeclaring" it) is an XML 1.1 feature; in XML 1.0 no reader can resolve it.
bool IsAllowedDeclaration(std::string_view name, std::string_view value) {
    if (name == "xmlns") {
        return value != kXmlNamespace && value != kXmlnsNamespace;
    }
    const std::string_view prefix = name.substr(6);
    if (prefix == "xmlns" || value.empty() || value == kXmlnsNamespace) {
        return false;
    }
    return (prefix == "xml") == (value == kXmlNamespace);
}

// The first name or declaration of a start tag that breaks the namespace rules, or empty.
std::string NamespaceFault(const XML_Char* name, const XML_Char** attributes) {
    if (!IsQualifiedName(name)) {
        return name;
    }
    for (const XML_Char** pair = attributes; pair != nullptr && *pair != nullptr; pair += 2) {
        const std::string_view attribute = pair[0];
        const bool declaration = attribute == "xmlns" || attribute.rfind("xmlns:", 0) == 0;
        if (!IsQualifiedName(attribute) ||
            (declaration && !IsAllowedDeclaration(attribute, pair[1]))) {
            return std::string(attribute) + "=\"" + pair[1] + "\"";
        }
    }
    return std::string();
}

// True once the parse was stopped: expat may still report the end of an empty element whose
// start was refused, and nothing more may enter the tree.
bool Stopped(const TreeBuilder& builder) {
    return builder.tooDeep || !builder.namespaceError.empty();
}

// Stops the parse when the start tag cannot take its place in the tree: too deep, or not
// namespace-well-formed.
bool RefuseStartTag(TreeBuilder& builder, const XML_Char* name, const XML_Char** attributes) {
    if (builder.depth >= kMaxXmlDepth) {
        builder.tooDeep = true;
    } else {
        builder.namespaceError = NamespaceFault(name, attributes);
        if (builder.namespaceError.empty()) {
            return false;
        }
    }
    XML_StopParser(builder.parser, XML_FALSE);
    return true;
}

void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& builder = *static_cast<TreeBuilder*>(data);
    if (Stopped(builder)) {
        return;
    }
    CloseText(builder);
    if (RefuseStartTag(builder, name, attributes)) {
        return;
    }
    auto* element =
        new wxXmlNode(wxXML_ELEMENT_NODE, FromUtf8(name), wxString(), LineNumber(builder));
    element->SetAttributes(MakeAttributes(attributes));
    AddChild(builder, element);
    builder.node = element;
    builder.lastChild = nullptr;
    ++builder.depth;
}

// Opens a text node holding the white space gathered so far.
void OpenText(TreeBuilder& builder) {
    auto* node = new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), wxString(), LineNumber(builder));
    AddChild(builder, node);
    builder.openText = node;
    builder.pendingText.swap(builder.pendingWhite);
    builder.pendingWhite.clear();
}

bool IsMarkup(const wxXmlNode* node) {
    return node->GetType() == wxXML_COMMENT_NODE || node->GetType() == wxXML_PI_NODE;
}

// An element without child elements holds a value: comments and processing instructions in it
// ("T<!--c-->itle") are dropped and the pieces of text around them joined, since a node there
// would split the value in two, and the writer's line break before it would enter the value.
// A CDATA section is text written another way ("<![CDATA[a < b]]>" is "a &lt; b"): it joins the
// value too, so that every reader of the tree finds one text node, and the value is written
// back as escaped text.
void KeepOnlyTheValue(wxXmlNode* element) {
    bool split = false;
    for (const wxXmlNode* child = element->GetChildren(); child != nullptr;
         child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE) {
            return;
        }
        split = split || child->GetType() != wxXML_TEXT_NODE;
    }
    if (!split) {
        return;
    }
    wxString text;
    while (wxXmlNode* child = element->GetChildren()) {
        if (!IsMarkup(child)) {
            text += child->GetContent();
        }
        element->RemoveChild(child);
        delete child;
    }
    if (!text.empty()) {
        element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), text));
    }
}

bool IsWhiteChar(wxUniChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool HasElementChild(const wxXmlNode* element) {
    for (const wxXmlNode* c = element->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_ELEMENT_NODE) {
            return true;
        }
    }
    return false;
}

// In mixed content (text beside child elements, which holds no value) the writer puts a line
// break and indentation before every node that follows a text; read back, they would join the
// text, which would then grow at every rewrite. The white space that ends a text followed by
// another node is therefore dropped, with a text that holds nothing else.
void TrimMixedContent(wxXmlNode* element) {
    if (!HasElementChild(element)) {
        return;
    }
    wxXmlNode* child = element->GetChildren();
    while (child != nullptr) {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_TEXT_NODE && next != nullptr) {
            wxString text = child->GetContent();
            while (!text.empty() && IsWhiteChar(text.Last())) {
                text.RemoveLast();
            }
            child->SetContent(text);
            if (text.empty() && element->RemoveChild(child)) {
                delete child;
            }
        }
        child = next;
    }
}

void XMLCALL OnEndElement(void* data, const XML_Char* /*name*/) {
    auto& builder = *static_cast<TreeBuilder*>(data);
    if (Stopped(builder)) {
        return;
    }
    // An element with nothing in it but white space keeps that white space as its text.
    if (builder.lastChild == nullptr && !builder.pendingWhite.empty()) {
        OpenText(builder);
    }
    CloseText(builder);
    KeepOnlyTheValue(builder.node);
    TrimMixedContent(builder.node);
    builder.lastChild = builder.node;
    builder.node = builder.node->GetParent();
    --builder.depth;
}

// A piece of character data joins the open text node. While none is open, white space is held
// back: it opens a text node together with the first piece that is not white space, and is
// dropped when an element, comment or processing instruction comes first (the indentation
// between elements).
void XMLCALL OnCharacterData(void* data, const XML_Char* text, int length) {
    auto& builder = *static_cast<TreeBuilder*>(data);
    if (Stopped(builder) || length <= 0) {
        return;
    }
    if (builder.openText == nullptr) {
        if (IsWhiteOnly(text, length)) {
            builder.pendingWhite.append(text, static_cast<std::size_t>(length));
            return;
        }
        OpenText(builder);
    }
    builder.pendingText.append(text, static_cast<std::size_t>(length));
}

void XMLCALL OnStartCdata(void* data) {
    auto& builder = *static_cast<TreeBuilder*>(data);
    CloseText(builder);
    auto* node =
        new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxS("cdata"), wxString(), LineNumber(builder));
    AddChild(builder, node);
    builder.openText = node;
}

void XMLCALL OnEndCdata(void* data) {
    CloseText(*static_cast<TreeBuilder*>(data));
}

void XMLCALL OnComment(void* data, const XML_Char* text) {
    auto& builder = *static_cast<TreeBuilder*>(data);
    CloseText(builder);
    AddChild(
        builder,
        new wxXmlNode(wxXML_COMMENT_NODE, wxS("comment"), FromUtf8(text), LineNumber(builder)));
}

void XMLCALL OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text) {
    auto& builder = *static_cast<TreeBuilder*>(data);
    CloseText(builder);
    AddChild(builder,
             new wxXmlNode(wxXML_PI_NODE, FromUtf8(target), FromUtf8(text), LineNumber(builder)));
}

void XMLCALL OnStartDoctype(void* data,
                            const XML_Char* name,
                            const XML_Char* systemId,
                            const XML_Char* publicId,
                            int /*hasInternalSubset*/) {
    static_cast<TreeBuilder*>(data)->doctype =
        wxXmlDoctype(FromUtf8(name), FromUtf8(systemId), FromUtf8(publicId));
}

void XMLCALL OnXmlDeclaration(void* data,
                              const XML_Char* version,
                              const XML_Char* encoding,
                              int /*standalone*/) {
    auto& builder = *static_cast<TreeBuilder*>(data);
    if (version != nullptr) {
        builder.version = FromUtf8(version);
    }
    if (encoding != nullptr) {
        builder.encoding = FromUtf8(encoding);
    }
}

// Installing a default handler turns off expat's expansion of internal entities in content:
// their references come here and are dropped, so no entity can multiply the text. Expansion
// in attribute values stays, bounded by expat's amplification limit (kEntityExpansionAllowance).
// Inside the root element nothing else reaches this handler; each reference is told, so that a
// caller can say that a value lost it.
void XMLCALL OnDefault(void* data, const XML_Char* text, int length) {
    auto& builder = *static_cast<TreeBuilder*>(data);
    if (Stopped(builder) || builder.dropped == nullptr || builder.depth == 0 || length < 3 ||
        text[0] != '&' || text[length - 1] != ';') {
        return;
    }
    // One per element: a value of a million references is named once, by its first.
    if (builder.dropped->empty() || builder.dropped->back().element != builder.node) {
        builder.dropped->push_back(
            {builder.node, std::string(text, static_cast<std::size_t>(length))});
    }
}

void InstallHandlers(XML_Parser parser, TreeBuilder& builder) {
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(parser, OnCharacterData);
    XML_SetCdataSectionHandler(parser, OnStartCdata, OnEndCdata);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetProcessingInstructionHandler(parser, OnProcessingInstruction);
    XML_SetStartDoctypeDeclHandler(parser, OnStartDoctype);
    XML_SetXmlDeclHandler(parser, OnXmlDeclaration);
    XML_SetDefaultHandler(parser, OnDefault);
}

bool Feed(XML_Parser parser, const std::string& bytes) {
    std::size_t offset = 0;
    do {
        const std::size_t wanted = std::max(kMinParseChunk, offset / kChunkGrowthDivisor);
        const std::size_t chunk = std::min({bytes.size() - offset, wanted, kMaxParseChunk});
        const bool last = offset + chunk == bytes.size();
        if (XML_Parse(parser, bytes.data() + offset, static_cast<int>(chunk), last ? 1 : 0) !=
            XML_STATUS_OK) {
            return false;
        }
        offset += chunk;
    } while (offset < bytes.size());
    return true;
}

// Why the parse stopped, or kNone when it did not.
XmlParseFailure FailureOf(const TreeBuilder& builder, bool fed) {
    XmlParseFailure failure;
    if (builder.tooDeep) {
        failure.kind = XmlParseFailure::kTooDeep;
    } else if (!builder.namespaceError.empty()) {
        failure.kind = XmlParseFailure::kNamespaceError;
        failure.detail = builder.namespaceError;
    } else if (!fed) {
        failure.kind = XmlParseFailure::kNotWellFormed;
    }
    return failure;
}

} // namespace

// Text expat hands over (always well-formed UTF-8) as a wxString. Names and most values are
// ASCII: those widen byte for byte (through a buffer on the stack when short), where wxWidgets'
// conversion measures, converts into a buffer of its own and copies.
wxString XmlTextFromUtf8(const char* text, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (std::any_of(bytes, bytes + length, [](unsigned char byte) {
            return byte >= 0x80;
        })) {
        return wxString::FromUTF8Unchecked(text, length);
    }
    wchar_t shortText[kShortText];
    if (length <= kShortText) {
        std::copy(bytes, bytes + length, shortText);
        return wxString(shortText, length);
    }
    return wxString(std::wstring(bytes, bytes + length));
}

std::unique_ptr<wxXmlDocument> ParseXmlBytes(const std::string& bytes,
                                             XmlParseFailure* failure,
                                             std::vector<DroppedReference>* dropped) {
    XmlParseFailure ignored;
    XmlParseFailure& result = failure != nullptr ? *failure : ignored;
    result = XmlParseFailure();
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        result.kind = XmlParseFailure::kNotWellFormed;
        return nullptr;
    }
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, kEntityExpansionAllowance);
    auto root = std::make_unique<wxXmlNode>(wxXML_DOCUMENT_NODE, wxString());
    TreeBuilder builder;
    builder.parser = parser;
    builder.node = root.get();
    builder.dropped = dropped;
    InstallHandlers(parser, builder);
    const bool fed = Feed(parser, bytes);
    XML_ParserFree(parser);
    result = FailureOf(builder, fed);
    if (result.kind != XmlParseFailure::kNone) {
        return nullptr;
    }
    CloseText(builder);
    auto document = std::make_unique<wxXmlDocument>();
    document->SetVersion(builder.version); // empty without a declaration, as Load leaves it
    document->SetFileEncoding(builder.encoding);
    document->SetDoctype(builder.doctype);
    document->SetDocumentNode(root.release());
    if (document->GetRoot() == nullptr) {
        result.kind = XmlParseFailure::kNotWellFormed;
        return nullptr;
    }
    return document;
}

} // namespace pdfxmp
