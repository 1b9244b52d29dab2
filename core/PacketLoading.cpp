// Loading of the /Metadata stream into the document's parsed packet.
//
// A load fails only when the item does not resolve, when it is not a stream, when no XMP can
// be located in the packet, or when the XML has no root element; every other defect is
// reported and loading goes on. The previous document survives a failure that comes before
// parsing; once parsing starts it is destroyed, and m_metadataDoc is then the new document or
// null. The stream itself is never changed: the rewritten packet lives only during the load.
#include <pdfxmp/MetadataHelperBase.h>

#include "core/BrokenUtf8.h"
#include "core/IssueSink.h"
#include "core/LogSilencer.h"
#include "core/PacketEncoding.h"
#include "core/TextConversion.h"
#include "core/XmlParsing.h"
#include "host/PdfItemAccess.h"
#include "host/Utf8.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using pdfxmp::detail::IssueSink;

// The direct object of the /Metadata item. Without a database only a direct object can be
// used; a reference then leads nowhere.
CPdfItem* ResolveItem(IPdfObjectDataBase* db, CPdfItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    if (db != nullptr) {
        return db->ResolveObject(item);
    }
    return item->GetType() == kPdfReference ? nullptr : item;
}

// PDF/A forbids a /Filter on the metadata stream, so that the packet can be found in the file
// by byte scanning; whatever the filter, the content is still decoded and checked. This
// object model always gives a stream a dictionary (a null one becomes an empty one); a stream
// of another model that comes without one has no /Filter to report.
void ReportFilter(CMetadataHelperBase& helper, const CPdfStreamObj& stream) {
    const CPdfDictionary* dictionary = stream.GetDictionary();
    if (dictionary == nullptr || dictionary->GetDictionaryItem("Filter") == nullptr) {
        return;
    }
    IssueSink::Report(
        helper, pdfxmp::kSeverityError, pdfxmp::check::kObjectCorrect, pdfxmp::message::kHasFilter);
}

// The stream's decoded bytes, or empty when they cannot be read. Content that a host imported
// and the library has not replaced is taken as it is held in memory; everything else goes
// through the stream's own decoding.
std::string ReadPacketBytes(CPdfStreamObj& stream) {
    if (stream.GetImportFlag() && stream.GetContentState() != kStreamContentReplaced) {
        const CPdfStreamContent content = stream.getStreamContentData();
        if (content.getStreamSize() == 0 || content.getStream() == nullptr) {
            return std::string();
        }
        return std::string(content.getStream(), static_cast<std::size_t>(content.getStreamSize()));
    }
    quill_basic_stringstream out;
    CImage_atributes attributes;
    if (stream.ReadContent(&out, &attributes) == 0) {
        return std::string();
    }
    return out.str();
}

// How many leading bytes of a packet are kept aside while the stream lends it out: room for a
// byte order mark and a header found where the wrapper check looks for it.
constexpr std::size_t kKeptPrefix = 256;
constexpr std::size_t kHeaderReach = 100;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// True when checking the wrapper can change nothing but the first bytes, up to the end of the
// header: UTF-8 (with or without a byte order mark) that starts with its header.
bool ChangesOnlyItsHeader(const std::string& packet) {
    if (pdfxmp::DetectPacketEncoding(packet) != pdfxmp::PacketEncoding::kUtf8) {
        return false;
    }
    const std::size_t start = packet.compare(0, kBom.size(), kBom) == 0 ? kBom.size() : 0;
    const std::size_t end = packet.find("?>", start);
    return packet.compare(start, 2, "<?") == 0 && end != std::string::npos &&
           end - start <= kHeaderReach && end + 2 <= kKeptPrefix;
}

// The decoded bytes of an imported stream, lent for the check and the parse, so that the stream's
// copy and a working copy do not both stand beside the tree being built; the stream gets its
// original bytes back when the loan ends. The check only rewrites the header, and the prefix
// kept aside restores it. Other streams give a copy, as ReadPacketBytes reads it.
class LentPacket {
public:
    explicit LentPacket(CPdfStreamObj& stream) : m_stream(stream) {
        const std::string& held = stream.GetContentBytes();
        m_lent = stream.GetImportFlag() && stream.GetContentState() != kStreamContentReplaced &&
                 ChangesOnlyItsHeader(held);
        if (m_lent) {
            m_prefix = held.substr(0, kKeptPrefix);
            m_size = held.size();
            bytes = stream.TakeContentBytes();
        } else {
            bytes = ReadPacketBytes(stream);
        }
    }
    // The check replaced the first bytes (up to the header's end) by its own declaration, or,
    // stopped early, dropped at most the byte order mark. Either way the bytes keep their
    // capacity, so putting the prefix back allocates nothing.
    ~LentPacket() {
        if (!m_lent) {
            return;
        }
        const std::size_t declared = kDeclaration.size();
        if (bytes.compare(0, declared, kDeclaration) == 0 &&
            m_size + declared - bytes.size() <= m_prefix.size()) {
            bytes.replace(0, declared, m_prefix, 0, m_size + declared - bytes.size());
        } else if (bytes.size() <= m_size && m_size - bytes.size() <= m_prefix.size()) {
            bytes.insert(0, m_prefix, 0, m_size - bytes.size());
        }
        m_stream.SetContentBytes(std::move(bytes));
    }
    LentPacket(const LentPacket&) = delete;
    LentPacket& operator=(const LentPacket&) = delete;

    std::string bytes;

private:
    static constexpr std::string_view kDeclaration = "<?xml version='1.0' encoding='utf-8'?>";
    CPdfStreamObj& m_stream;
    bool m_lent = false;
    std::string m_prefix;
    std::size_t m_size = 0;
};

// Drops the processing instructions among `parent`'s children, and below them. Text on both
// sides of a dropped instruction is joined into one node, as the reader would read it without
// the instruction.
void DropInstructionsUnder(wxXmlNode* parent) {
    wxXmlNode* before = nullptr; // the child kept last
    wxXmlNode* child = parent->GetChildren();
    while (child != nullptr) {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_PI_NODE && parent->RemoveChild(child)) {
            delete child;
            if (before != nullptr && next != nullptr && before->GetType() == wxXML_TEXT_NODE &&
                next->GetType() == wxXML_TEXT_NODE && parent->RemoveChild(next)) {
                before->SetContent(before->GetContent() + next->GetContent());
                wxXmlNode* after = before->GetNext();
                delete next;
                next = after;
            }
        } else {
            if (child->GetType() == wxXML_ELEMENT_NODE) {
                DropInstructionsUnder(child);
            }
            before = child;
        }
        child = next;
    }
}

// The xpacket trailer (and any other xpacket instruction) is wrapper, not content: the writer
// puts its own around the packet. No other instruction is written into a packet either. Kept in
// the tree, each would leave a line of its own behind in the serialised text, so that a packet
// read back from its own write-back would not be written the same again (a damaged trailer,
// "<?xp\x80cket end='w'?>", is such an instruction, and so is one inside a property's array).
// The nesting is bounded by the reader's depth limit.
void DropWrapperInstructions(wxXmlDocument& document) {
    wxXmlNode* top = document.GetDocumentNode();
    if (top != nullptr) {
        DropInstructionsUnder(top);
    }
}

} // namespace

namespace pdfxmp::detail {

// The steps of LoadMetaData that reach the helper's private document ownership.
class PacketLoader {
public:
    static bool Load(CMetadataHelperBase& helper, CPdfItem* metadataItem) {
        CPdfItem* object = ResolveItem(helper.m_database, metadataItem);
        if (metadataItem != nullptr && object == nullptr) {
            return false;
        }
        helper.m_metadataObject = object;
        CPdfStreamObj* stream = AsStream(object);
        if (stream == nullptr) {
            IssueSink::Report(
                helper, kSeverityError, check::kObjectCorrect, message::kWrongReference);
            return false;
        }
        ReportFilter(helper, *stream);
        LentPacket packet(*stream);
        // Told before the wrapper check turns the packet into UTF-8.
        const PacketEncoding encoding = DetectPacketEncoding(packet.bytes);
        if (!helper.CheckPacketProperties(packet.bytes) || !Parse(helper, packet.bytes)) {
            return false;
        }
        if (encoding != PacketEncoding::kUtf8) {
            helper.m_metadataDoc->SetFileEncoding(PacketEncodingName(encoding));
        }
        return true;
    }

private:
    static void ReportParseFailure(CMetadataHelperBase& helper, const XmlParseFailure& failure) {
        if (failure.kind == XmlParseFailure::kTooDeep) {
            IssueSink::Report(helper,
                              kSeverityError,
                              check::kXMLCorrect,
                              message::kXMLNestedTooDeep,
                              std::to_wstring(kMaxXmlDepth).c_str());
        } else if (failure.kind == XmlParseFailure::kNamespaceError) {
            IssueSink::Report(helper,
                              kSeverityError,
                              check::kXMLCorrect,
                              message::kXMLNamespaceError,
                              wxString::FromUTF8(failure.detail).wc_str());
        } else {
            IssueSink::Report(helper, kSeverityError, check::kXMLCorrect, message::kXMLCorrupted);
        }
    }

    // The parse of `packet` in the reading its bytes call for: valid UTF-8 as it is, UTF-8 with
    // broken sequences with each of their bytes marked (BrokenUtf8.h), anything else in its
    // Latin-1 reading.
    static std::unique_ptr<wxXmlDocument> ParseDecoded(const std::string& packet,
                                                       bool& readAsLatin1,
                                                       bool& readAsDamaged,
                                                       XmlParseFailure& failure,
                                                       std::vector<DroppedReference>& dropped) {
        if (IsValidUtf8(packet)) {
            return ParseXmlBytes(packet, &failure, &dropped);
        }
        if (ReadsAsDamagedUtf8(packet)) {
            readAsDamaged = true;
            return ParseXmlBytes(MarkBrokenUtf8(packet), &failure, &dropped);
        }
        return ParseXmlBytes(
            TextToUtf8Bytes(PacketBytesToText(packet, &readAsLatin1)), &failure, &dropped);
    }

    // An entity reference in a value is dropped, never expanded: the guard against entity
    // bombs. The value written again no longer holds it, so each is named.
    static void ReportDroppedReferences(CMetadataHelperBase& helper,
                                        const std::vector<DroppedReference>& dropped) {
        for (const DroppedReference& reference : dropped) {
            IssueSink::Report(helper,
                              kSeverityWarning,
                              check::kXMLCorrect,
                              message::kEntityReferenceDropped,
                              PropertyOfValue(reference.element).wc_str(),
                              wxString::FromUTF8(reference.reference).wc_str());
        }
    }

    // The broken bytes become U+FFFD, and each value that held some is named: a rewrite cannot
    // store bytes that are not UTF-8, so it changes them, and the change is said.
    static void ReportBrokenValues(CMetadataHelperBase& helper, wxXmlDocument& document) {
        for (const RepairedValue& value : ReplaceBrokenByteMarks(document)) {
            IssueSink::Report(helper,
                              kSeverityWarning,
                              check::kXMLCorrect,
                              message::kValueNotUTF8,
                              value.property.wc_str(),
                              value.bytes.wc_str());
        }
    }

    // Replaces the document's packet by the parse of `packet`; false (and no document) when
    // the XML is corrupted. Bytes that are not UTF-8 are read as ParseDecoded says. A NUL byte,
    // which XML does not allow, makes it corrupted. The parser builds wxXmlDocument's tree in
    // linear time and bounded depth, and never expands or fetches entities beyond expat's limits
    // (XmlParsing.h).
    static bool Parse(CMetadataHelperBase& helper, const std::string& packet) {
        bool readAsLatin1 = false;
        bool readAsDamaged = false;
        XmlParseFailure failure;
        std::vector<DroppedReference> dropped;
        std::unique_ptr<wxXmlDocument> document;
        {
            LogSilencer silencer;
            // The field record points into the document destroyed here, and the description
            // parser fills a record without emptying it first: emptied now, it holds no
            // pointer into freed nodes whether or not the new packet parses.
            helper.ReplaceMetadataDoc(nullptr);
            helper.m_metadataFields = MetadataNodesToSet();
            document = ParseDecoded(packet, readAsLatin1, readAsDamaged, failure, dropped);
        }
        // Reported with logging restored, so a host callback that logs through wx is heard.
        if (document == nullptr) {
            ReportParseFailure(helper, failure);
            return false;
        }
        if (readAsLatin1) {
            document->SetFileEncoding(kLatin1Reading);
        }
        if (readAsDamaged) {
            ReportBrokenValues(helper, *document);
        }
        ReportDroppedReferences(helper, dropped);
        DropWrapperInstructions(*document);
        helper.ReplaceMetadataDoc(document.release());
        return true;
    }
};

} // namespace pdfxmp::detail

bool CMetadataHelperBase::LoadMetaData(CPdfItem* metadataItem) {
    return pdfxmp::detail::PacketLoader::Load(*this, metadataItem);
}
