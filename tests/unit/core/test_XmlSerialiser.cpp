// The direct UTF-8 serialiser against the path it replaced: wxXmlDocument::Save into wide text,
// PackMetadata, and the UTF-8 encoding with the byte-order mark put into the header. The
// packets of the fixtures, of the benchmark inputs and of the corpus must come out byte for
// byte the same.
#include "core/PacketWriter.h"
#include "core/XmlParsing.h"
#include "core/XmlSerialiser.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using pdfxmp::ParseXmlBytes;
using pdfxmp::detail::BuildPacketBytes;

namespace {

namespace fs = std::filesystem;

// The packet as the write-back built it before: Save (with an empty text child standing in
// for a childless root's content, so that the root gets an end tag), PackMetadata, UTF-8 with
// the byte-order mark inserted into `begin`. Empty when Save fails. `doc` must have been
// scrubbed already.
std::string PacketThroughSave(wxXmlDocument& doc) {
    doc.SetFileEncoding(wxS("UTF-8"));
    wxString xml;
    wxStringOutputStream out(&xml, wxConvUTF8);
    wxXmlNode* root = doc.GetRoot();
    wxXmlNode* filler = nullptr;
    if (root->GetChildren() == nullptr) {
        filler = new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), wxString());
        root->AddChild(filler);
    }
    const bool saved = doc.Save(out, 2);
    if (filler != nullptr && root->RemoveChild(filler)) {
        delete filler;
    }
    if (!saved) {
        return std::string();
    }
    CMetadataHelperBase::PackMetadata(xml);
    std::string bytes = xml.utf8_string();
    const std::size_t at = bytes.find("' id='W5M0MpCehiHzreSzNTczkc9d");
    if (at != std::string::npos) {
        bytes.insert(at, "\xEF\xBB\xBF");
    }
    return bytes;
}

// Both packets of `doc`; the direct one first, so the old path sees the scrubbed tree too.
void ExpectSamePacket(wxXmlDocument& doc) {
    std::string direct;
    ASSERT_TRUE(BuildPacketBytes(&doc, direct));
    EXPECT_EQ(direct, PacketThroughSave(doc));
    // The length counted ahead, which sizes the packet's buffer, is the length written.
    std::size_t counted = 0;
    std::string xml;
    ASSERT_TRUE(pdfxmp::XmlUtf8Length(doc, 2, counted));
    ASSERT_TRUE(pdfxmp::AppendXmlUtf8(doc, 2, xml));
    EXPECT_EQ(counted, xml.size());
    // Written within a limit: the whole when it fits, else a part of it, and the whole length.
    for (std::size_t limit : {std::size_t{0}, xml.size() / 2, xml.size(), xml.size() + 1}) {
        std::string part;
        std::size_t length = 0;
        ASSERT_TRUE(pdfxmp::AppendXmlUtf8Within(doc, 2, limit, part, length));
        EXPECT_EQ(length, xml.size());
        EXPECT_LE(part.size(), limit);
        EXPECT_EQ(part, xml.substr(0, part.size()));
        EXPECT_EQ(part.size() == xml.size(), limit >= xml.size());
    }
}

void ExpectSamePacket(const std::string& xml) {
    std::unique_ptr<wxXmlDocument> doc = ParseXmlBytes(xml);
    if (doc == nullptr) {
        return; // not well-formed: nothing to write back
    }
    ExpectSamePacket(*doc);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The content of a Flate stream, or empty when it does not inflate.
std::string Inflate(const std::string& data) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return std::string();
    }
    std::string out;
    char buffer[1 << 14];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : std::string();
}

// Every XMP packet in `bytes`, from "<?xpacket begin" through the end instruction.
void CollectPackets(const std::string& bytes, std::vector<std::string>& packets) {
    std::size_t at = 0;
    while ((at = bytes.find("<?xpacket begin", at)) != std::string::npos) {
        std::size_t end = bytes.find("<?xpacket end", at);
        end = end == std::string::npos ? std::string::npos : bytes.find("?>", end);
        if (end == std::string::npos) {
            return;
        }
        packets.push_back(bytes.substr(at, end + 2 - at));
        at = end;
    }
}

// The packets of a PDF file: those stored as they are, and those in Flate streams.
std::vector<std::string> PacketsOfPdf(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    std::vector<std::string> packets;
    CollectPackets(bytes, packets);
    std::size_t at = 0;
    while ((at = bytes.find("stream", at)) != std::string::npos) {
        std::size_t start = at + 6;
        start += bytes.compare(start, 2, "\r\n") == 0 ? 2 : (bytes[start] == '\n' ? 1 : 0);
        const std::size_t end = bytes.find("endstream", start);
        if (end == std::string::npos) {
            break;
        }
        CollectPackets(Inflate(bytes.substr(start, end - start)), packets);
        at = end + 9;
    }
    return packets;
}

// The packets of every PDF below `folder`; empty when the folder is absent.
std::vector<std::string> PacketsBelow(const fs::path& folder) {
    std::vector<std::string> packets;
    if (!fs::is_directory(folder)) {
        return packets;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") {
            for (std::string& packet : PacketsOfPdf(entry.path())) {
                packets.push_back(std::move(packet));
            }
        }
    }
    return packets;
}

} // namespace

TEST(AXmlSerialiser, WritesWhatSaveAndPackMetadataWrote) {
    struct Row {
        const char* name;
        const char* xml;
    };
    const std::vector<Row> rows = {
        {"declaration and nested elements",
         "<?xml version=\"1.0\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><a><b/><c>t</c></a>"
         "</x:xmpmeta>"},
        {"text escapes", "<a>&lt;&gt;&amp;\"'&#xD;&#x9;\n]]&gt;</a>"},
        {"attribute escapes", "<a v=\"&lt;&gt;&amp;&quot;'&#xD;&#x9;&#xA;\" w='\"'/>"},
        {"CDATA and comments untouched", "<a><![CDATA[<&>?>]]><!-- <? & --></a>"},
        {"instructions at the top and inside", "<?pi a?><a><?pi b?><b/><?pi c?></a><?pi d?>"},
        {"mixed content", "<a>x<b/>y<c>z</c></a>"},
        {"content ending on an element", "<a>x<b/></a>"},
        {"comments after the root", "<a/><!-- one --><!-- two -->"},
        {"characters beyond ASCII",
         "<a t=\"caf\xC3\xA9\">\xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD</a>"},
        {"a DOCTYPE with a system and a public literal", "<!DOCTYPE a PUBLIC \"p\" 's\"y'><a/>"},
        {"a DOCTYPE with a name only", "<!DOCTYPE a><a/>"},
        {"a DOCTYPE whose literal holds '<?'", "<!DOCTYPE a SYSTEM \"s<?x\"><a><?pi?></a>"},
        {"a childless root gets an end tag", "<rdf:RDF xmlns:rdf=\"r\"/>"},
        {"white space kept in a leaf", "<a><b>  x  </b></a>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectSamePacket(row.xml);
    }
    // Past the size written in one pass, the packet is counted first and written again.
    SCOPED_TRACE("a packet larger than one pass writes");
    ExpectSamePacket("<a><b>" + std::string(300 * 1024, 'x') + "</b><c>\xE2\x82\xAC</c></a>");
}

TEST(AXmlSerialiser, WritesTreesBuiltByHandAsSaveDid) {
    wxXmlDocument doc;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("r"));
    doc.SetRoot(root);
    // Values from /Info may hold characters XML cannot carry; both paths drop them.
    root->AddAttribute(wxS("a"), wxString(L"x\x01y\xFFFE"));
    auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("c"));
    root->AddChild(child);
    child->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), wxString(L"t\x0Bu\0", 4)));
    root->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxS("text"), wxString()));
    ExpectSamePacket(doc);

    doc.SetFileType(wxTextFileType_Dos);
    ExpectSamePacket(doc);
}

TEST(AXmlSerialiser, RefusesWhatSaveCouldNotWrite) {
    struct Row {
        const char* name;
        wxXmlNodeType type;
        wxString nodeName;
    };
    const std::vector<Row> rows = {
        // Save wrote "</>" for such a name, a packet that no longer parses.
        {"a lone surrogate in an element name", wxXML_ELEMENT_NODE, wxString(L"r\xD800")},
        {"a control character in an element name", wxXML_ELEMENT_NODE, wxString(L"r\x01")},
        {"an entity node, which Save cannot write", wxXML_ENTITY_NODE, wxS("e")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        wxXmlDocument doc;
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("r"));
        doc.SetRoot(root);
        root->AddChild(new wxXmlNode(row.type, row.nodeName));
        std::string bytes;
        EXPECT_FALSE(BuildPacketBytes(&doc, bytes));
        // The stream the packet was for keeps its old content.
        CPdfStreamObj stream(nullptr, nullptr);
        stream.SetContentBytes("old packet");
        EXPECT_FALSE(BuildPacketBytes(&doc, bytes, &stream));
        EXPECT_EQ(stream.GetContentBytes(), "old packet");
    }
}

TEST(AXmlSerialiser, WritesATreeDeeperThanTheStackWouldAllowARecursion) {
    wxXmlDocument doc;
    wxXmlNode* node = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("a"));
    doc.SetRoot(node);
    constexpr int kDepth = 200000;
    for (int i = 0; i < kDepth; ++i) {
        auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("a"));
        node->AddChild(child);
        node = child;
    }
    std::string xml;
    ASSERT_TRUE(pdfxmp::AppendXmlUtf8(doc, -1, xml));
    std::string expected = "\n";
    for (int i = 0; i < kDepth; ++i) {
        expected += "<a>";
    }
    expected += "<a/>";
    for (int i = 0; i < kDepth; ++i) {
        expected += "</a>";
    }
    EXPECT_EQ(xml, expected + "\n");
    // The tree's destructor recurses: unlink the chain from the bottom first.
    while (node->GetParent() != doc.GetDocumentNode()) {
        wxXmlNode* parent = node->GetParent();
        parent->RemoveChild(node);
        delete node;
        node = parent;
    }
}

TEST(AXmlSerialiser, WritesTheFixturePacketsAsSaveDid) {
    for (const auto& entry : fs::recursive_directory_iterator(PDFXMP_TEST_DATA)) {
        const fs::path& path = entry.path();
        if (path.extension() == ".xmp" || path.extension() == ".xml") {
            SCOPED_TRACE(path.string());
            ExpectSamePacket(ReadFile(path));
        } else if (path.extension() == ".pdf") {
            for (const std::string& packet : PacketsOfPdf(path)) {
                SCOPED_TRACE(path.string());
                ExpectSamePacket(packet);
            }
        }
    }
    ExpectSamePacket(ReadFile(fs::path(PDFXMP_SOURCE_RESOURCES) / "metadata.xml"));
}

TEST(AXmlSerialiser, WritesTheBenchmarkAndCorpusPacketsAsSaveDid) {
    const fs::path shared(PDFXMP_SHARED_DIR);
    if (!fs::is_directory(shared)) {
        GTEST_SKIP() << "no " << shared << " beside the repository";
    }
    std::vector<std::string> packets = PacketsBelow(shared / "bench-inputs");
    for (std::string& packet : PacketsBelow(shared / "corpus")) {
        packets.push_back(std::move(packet));
    }
    ASSERT_FALSE(packets.empty());
    for (std::size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE("packet " + std::to_string(i) + ": " + packets[i].substr(0, 200));
        ExpectSamePacket(packets[i]);
    }
}
