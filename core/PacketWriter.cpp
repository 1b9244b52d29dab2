// Serialisation of a packet and its write-back into the metadata stream.
//
// The bytes written are always a complete packet: the xpacket header (with the UTF-8 byte-order
// mark in `begin`), the XML without processing instructions, ten lines of padding and the
// writable trailer. Every check that can make the write impossible runs before the document is
// touched, so a failed write-back leaves the document as it was: no half-written stream and no
// /Metadata reference to an object without content.
#include "core/PacketWriter.h"

#include "core/TextRules.h"
#include "core/XmlSerialiser.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <wx/xml/xml.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr const wchar_t* kPacketHeader = L"<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>";
constexpr const wchar_t* kPacketTrailer = L"<?xpacket end='w'?>";
// The same as UTF-8 bytes, with the byte-order mark in `begin`.
constexpr const char* kPacketHeaderUtf8 =
    "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>";
constexpr const char* kPacketTrailerUtf8 = "<?xpacket end='w'?>";
// Room for in-place edits by other tools: ten lines of 100 spaces, each ended by CR LF.
constexpr int kPaddingLines = 10;
constexpr std::size_t kPaddingWidth = 100;
constexpr int kIndentStep = 2;

constexpr std::wstring_view kCommentStart = L"<!--";
constexpr std::wstring_view kCommentEnd = L"-->";
constexpr std::wstring_view kCDataStart = L"<![CDATA[";
constexpr std::wstring_view kCDataEnd = L"]]>";
constexpr std::wstring_view kDoctypeStart = L"<!DOCTYPE";
constexpr std::wstring_view kInstructionStart = L"<?";
constexpr std::wstring_view kInstructionEnd = L"?>";

bool StartsWithAt(std::wstring_view text, std::size_t at, std::wstring_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// The offset after the construct that starts at `at` with `start` and ends at the first `end`
// after it, or the end of the text when it never ends.
std::size_t
SkipPast(std::wstring_view text, std::size_t at, std::wstring_view start, std::wstring_view end) {
    std::size_t stop = text.find(end, at + start.size());
    return stop == std::wstring_view::npos ? text.size() : stop + end.size();
}

// Copies `text` from `at` (where `start` stands) through the first `end` after it, or to the
// end of the text when there is none, into `out`; returns the offset after what was copied.
std::size_t CopySection(std::wstring_view text,
                        std::size_t at,
                        std::wstring_view start,
                        std::wstring_view end,
                        std::wstring& out) {
    const std::size_t stop = SkipPast(text, at, start, end);
    out.append(text.substr(at, stop - at));
    return stop;
}

// The offset after the DOCTYPE declaration that starts at `at`. Its quoted literals, and the
// comments, instructions and literals of its internal subset, may hold any of '<', '?', '>'
// and ']': they are stepped over whole, so that only the declaration's own '>' ends it.
std::size_t SkipDoctype(std::wstring_view text, std::size_t at) {
    std::size_t i = at + kDoctypeStart.size();
    bool inSubset = false;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'"' || c == L'\'') {
            i = SkipPast(text, i, std::wstring_view(&c, 1), std::wstring_view(&c, 1));
        } else if (inSubset && StartsWithAt(text, i, kCommentStart)) {
            i = SkipPast(text, i, kCommentStart, kCommentEnd);
        } else if (inSubset && StartsWithAt(text, i, kInstructionStart)) {
            i = SkipPast(text, i, kInstructionStart, kInstructionEnd);
        } else if (c == L'>' && !inSubset) {
            return i + 1;
        } else {
            inSubset = (inSubset || c == L'[') && c != L']';
            ++i;
        }
    }
    return text.size();
}

// Appends `xml` to `out` without its processing instructions (the XML declaration among them),
// in one pass. Removing an instruction can join a '<' before it with a '?' after it into the
// start of another one, which is removed too. An instruction without its "?>" ends the removal:
// the rest is kept as it is. Comments and CDATA sections are copied untouched: a "<?" inside
// them is not an instruction, and removing through a later "?>" would cut the comment's end.
// A DOCTYPE declaration is copied untouched for the same reason: a literal such as
// SYSTEM "a<?b" is no instruction, and removing from there would take the packet with it.
void AppendWithoutInstructions(std::wstring_view xml, std::wstring& out) {
    const std::size_t start = out.size();
    std::size_t i = 0;
    while (i < xml.size()) {
        std::size_t next = i;
        while (next < xml.size() && xml[next] != L'<' && xml[next] != L'?') {
            ++next;
        }
        out.append(xml.substr(i, next - i));
        i = next;
        if (i == xml.size()) {
            return;
        }
        bool markup = xml[i] == L'<' && i + 1 < xml.size() && xml[i + 1] == L'!';
        if (markup && StartsWithAt(xml, i, kCommentStart)) {
            i = CopySection(xml, i, kCommentStart, kCommentEnd, out);
        } else if (markup && StartsWithAt(xml, i, kCDataStart)) {
            i = CopySection(xml, i, kCDataStart, kCDataEnd, out);
        } else if (markup && StartsWithAt(xml, i, kDoctypeStart)) {
            const std::size_t stop = SkipDoctype(xml, i);
            out.append(xml.substr(i, stop - i));
            i = stop;
        } else if (xml[i] == L'?' && out.size() > start && out.back() == L'<') {
            std::size_t end = xml.find(kInstructionEnd, i);
            if (end == std::wstring_view::npos) {
                out.append(xml.substr(i));
                return;
            }
            out.pop_back();
            i = end + kInstructionEnd.size();
        } else {
            out += xml[i++];
        }
    }
}

bool IsHighSurrogate(wxUniChar::value_type c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wxUniChar::value_type c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// A character XML can carry on its own: half of a surrogate pair is none.
bool IsXmlChar(wxUniChar::value_type c) {
    return !IsHighSurrogate(c) && !IsLowSurrogate(c) &&
           pdfxmp::IsXmlCharacter(static_cast<wchar_t>(c));
}

// `text` without the characters XML cannot carry. Where wide characters are UTF-16, a
// surrogate pair is one character and stays.
wxString WithoutNonXmlChars(const wxString& text) {
    wxString kept;
    for (auto it = text.begin(); it != text.end(); ++it) {
        wxUniChar::value_type c = (*it).GetValue();
        auto next = it + 1;
        if (sizeof(wchar_t) == 2 && IsHighSurrogate(c) && next != text.end() &&
            IsLowSurrogate((*next).GetValue())) {
            kept += *it;
            kept += *next;
            it = next;
        } else if (IsXmlChar(c)) {
            kept += *it;
        }
    }
    return kept;
}

// True when `text` may hold a character that XML cannot carry.
bool NeedsScrubbing(const wxString& text) {
    for (wxUniChar c : text) {
        if (!IsXmlChar(c.GetValue())) {
            return true;
        }
    }
    return false;
}

// Removes from the contents and attribute values of `node` the characters XML cannot carry.
// Values come from /Info strings and host calls, which may hold control characters (a trailing
// NUL is common) or unpaired surrogates: written out, they would make the packet unreadable, and
// an unpaired surrogate makes the save stop halfway.
void ScrubNode(wxXmlNode* node) {
    if (NeedsScrubbing(node->GetContent())) {
        node->SetContent(WithoutNonXmlChars(node->GetContent()));
    }
    for (wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (NeedsScrubbing(a->GetValue())) {
            a->SetValue(WithoutNonXmlChars(a->GetValue()));
        }
    }
}

// Visits every node below `top` without recursion, so that a deep tree cannot exhaust the stack.
void ScrubTree(wxXmlNode* top) {
    wxXmlNode* node = top;
    while (node != nullptr) {
        ScrubNode(node);
        if (node->GetChildren() != nullptr) {
            node = node->GetChildren();
            continue;
        }
        while (node != top && node->GetNext() == nullptr) {
            node = node->GetParent();
        }
        node = node != top ? node->GetNext() : nullptr;
    }
}

// An element without children is written as `<name .../>`. A root written that way (a bare
// rdf:RDF whose last description was removed) leaves no end tag for readers that look for one
// to find the trailer, so an empty text child stands in while the packet is written and the
// root gets an explicit end tag.
class RootEndTag {
public:
    explicit RootEndTag(wxXmlNode* root) : m_root(root) {
        if (m_root->GetChildren() == nullptr) {
            m_filler = new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), wxString());
            m_root->AddChild(m_filler);
        }
    }
    ~RootEndTag() {
        if (m_filler != nullptr && m_root->RemoveChild(m_filler)) {
            delete m_filler;
        }
    }
    RootEndTag(const RootEndTag&) = delete;
    RootEndTag& operator=(const RootEndTag&) = delete;

private:
    wxXmlNode* m_root;
    wxXmlNode* m_filler = nullptr;
};

// The metadata stream `item` leads to, or null. An item that resolves to something other than a
// stream has no stream to write into; the write-back then treats it like a missing object and
// replaces the entry with a new stream, which repairs the document instead of failing on it.
CPdfStreamObj* ExistingStream(IPdfObjectDataBase* db, CPdfItem* item) {
    CPdfItem* object = item != nullptr ? db->ResolveObject(item) : nullptr;
    if (object == nullptr || object->GetType() != kPdfStream) {
        return nullptr;
    }
    return static_cast<CPdfStreamObj*>(object);
}

// The dictionary that receives a new /Metadata entry: the catalog for 0, else the object
// `objectNumber` when it is a dictionary, or its dictionary when it is a stream.
CPdfDictionary*
ReceivingDictionary(IPdfObjectDataBase* db, CPdfIndirectObject* root, unsigned int objectNumber) {
    CPdfIndirectObject* holder = objectNumber == 0 ? root : db->GetIndirectObject(objectNumber, 0);
    CPdfItem* object = holder != nullptr ? holder->GetObject() : nullptr;
    if (object == nullptr) {
        return nullptr;
    }
    if (object->GetType() == kPdfDictionary) {
        return static_cast<CPdfDictionary*>(object);
    }
    if (object->GetType() == kPdfStream && objectNumber != 0) {
        return static_cast<CPdfStreamObj*>(object)->GetDictionary();
    }
    return nullptr;
}

// The packet becomes the stream's content as it is, without a copy: at this size the packet
// and the parsed tree are what a write-back holds in memory.
void WritePacket(CPdfStreamObj* stream, std::string bytes) {
    stream->SetContentBytes(std::move(bytes));
    stream->UpdateLength();
    // The bytes are the decoded packet, used as they are when read back; a
    // /Filter the stream had stays and tells whoever saves the document how to encode it.
    stream->SetContentState(kStreamContentReplaced);
    stream->setStreamImportInfo(true, stream->GetImportAttributes());
}

} // namespace

namespace pdfxmp::detail {

namespace {

// Up to this size the packet is written in one pass into a string that grows: the count that
// sizes the string exactly would cost most of a second writing, to save memory that does not
// matter at this size. A larger packet is counted first (the first pass goes on counting past
// the limit) and then written into a string of its exact size: a growing string would hold its
// old and new buffer at once, three times the packet, beside the tree.
constexpr std::size_t kOnePassLimit = 256 * 1024;

void AppendPaddingAndTrailer(std::string& bytes) {
    for (int line = 0; line < kPaddingLines; ++line) {
        bytes.append(kPaddingWidth, ' ');
        bytes += "\r\n";
    }
    bytes += kPacketTrailerUtf8;
}

} // namespace

bool BuildPacketBytes(wxXmlDocument* doc, std::string& bytes, CPdfStreamObj* replaced) {
    if (doc == nullptr || doc->GetRoot() == nullptr) {
        return false;
    }
    ScrubTree(doc->GetDocumentNode());
    const RootEndTag endTag(doc->GetRoot());
    const std::string_view header(kPacketHeaderUtf8);
    const std::size_t frame = header.size() + kPaddingLines * (kPaddingWidth + 2) +
                              std::string_view(kPacketTrailerUtf8).size();
    bytes.clear();
    bytes += header;
    std::size_t xmlLength = 0;
    if (!pdfxmp::AppendXmlUtf8Within(*doc, kIndentStep, kOnePassLimit, bytes, xmlLength)) {
        bytes.clear();
        return false;
    }
    // The text is known to be writable now: the old content is no longer needed.
    if (replaced != nullptr) {
        replaced->ResetStream();
    }
    if (bytes.size() != header.size() + xmlLength) {
        std::string().swap(bytes);
        bytes.reserve(frame + xmlLength);
        bytes += header;
        // The same writer over the same tree: it cannot fail where the first pass succeeded.
        if (!pdfxmp::AppendXmlUtf8(*doc, kIndentStep, bytes)) {
            return false;
        }
    }
    AppendPaddingAndTrailer(bytes);
    return true;
}

// The write-back's access to the helper's documents and metadata object.
class PacketWriter {
public:
    // The document whose packet goes into an existing stream.
    static wxXmlDocument*
    PacketForStream(CMetadataHelperBase& helper, CPdfItem* item, bool useDocumentPacket) {
        if (useDocumentPacket && helper.m_metadataDoc == nullptr) {
            // Never loaded: load it now, and use it only when it parses. The scratch record
            // keeps m_metadataFields as it was.
            helper.LoadMetaData(item);
            MetadataNodesToSet scratch;
            useDocumentPacket =
                helper.m_metadataDoc != nullptr &&
                CMetadataHelperBase::ParseMetadata(helper.m_metadataDoc, &scratch, nullptr) != 0;
        }
        return useDocumentPacket ? helper.m_metadataDoc : helper.GetTemplateSchemasDoc();
    }

    // A new metadata stream, held by a new indirect object that `receiver` references under
    // "Metadata" (replacing any entry there). The stream is in place before the reference is.
    static CPdfStreamObj* NewMetadataStream(CMetadataHelperBase& helper, CPdfDictionary* receiver) {
        IPdfObjectDataBase* db = helper.m_database;
        CPdfIndirectObject* object = db->CreateIndirectObject();
        if (object == nullptr) {
            return nullptr;
        }
        auto* dictionary = new CPdfDictionary();
        dictionary->AddDictionaryItem("Subtype", new CPdfNamedObject("XML"));
        dictionary->AddDictionaryItem("Type", new CPdfNamedObject("Metadata"));
        auto* stream = new CPdfStreamObj(dictionary, db);
        object->SetObject(stream);
        CPdfReference storage;
        CPdfItem* reference = db->MakeReference(storage, object);
        if (reference == nullptr) {
            return nullptr;
        }
        // A direct entry is destroyed when replaced; the helper's metadata object must not be
        // left pointing at it, so it moves to the stream that took its place.
        CPdfItem* previous = receiver->GetDictionaryItem("Metadata");
        bool replacesHelperObject = previous != nullptr && previous == helper.m_metadataObject &&
                                    previous->GetType() != kPdfReference;
        receiver->AddDictionaryItem("Metadata", *reference);
        if (replacesHelperObject) {
            helper.m_metadataObject = stream;
        }
        return stream;
    }
};

} // namespace pdfxmp::detail

void CMetadataHelperBase::PackMetadata(wxString& xml) {
    std::wstring packet(kPacketHeader);
    packet.reserve(packet.size() + xml.length() + kPaddingLines * (kPaddingWidth + 2) + 20);
    const std::wstring text = xml.ToStdWstring();
    AppendWithoutInstructions(text, packet);
    for (int line = 0; line < kPaddingLines; ++line) {
        packet.append(kPaddingWidth, L' ');
        packet += L"\r\n";
    }
    packet += kPacketTrailer;
    xml = wxString(packet);
}

CPdfItem* CMetadataHelperBase::ApplyMetadataObject(CPdfItem* metadataItem,
                                                   unsigned int rootObjectNumber,
                                                   bool useDocumentPacket) {
    using pdfxmp::detail::PacketWriter;
    if (m_database == nullptr) {
        return nullptr;
    }
    CPdfStreamObj* existing = ExistingStream(m_database, metadataItem);
    CPdfDictionary* receiver = nullptr;
    wxXmlDocument* source = nullptr;
    if (existing != nullptr) {
        source = PacketWriter::PacketForStream(*this, metadataItem, useDocumentPacket);
    } else {
        receiver = ReceivingDictionary(m_database, m_rootObject, rootObjectNumber);
        if (receiver == nullptr) {
            return nullptr;
        }
        // A new metadata stream always receives the template's packet.
        source = GetTemplateSchemasDoc();
    }
    std::string bytes;
    if (!pdfxmp::detail::BuildPacketBytes(source, bytes, existing)) {
        return nullptr;
    }
    CPdfStreamObj* stream =
        existing != nullptr ? existing : PacketWriter::NewMetadataStream(*this, receiver);
    if (stream == nullptr) {
        return nullptr;
    }
    WritePacket(stream, std::move(bytes));
    m_modified = false;
    return stream;
}

bool CMetadataHelperBase::ApplyMetadataObject() {
    return ApplyMetadataObject(m_metadataObject, 0, true) != nullptr;
}
