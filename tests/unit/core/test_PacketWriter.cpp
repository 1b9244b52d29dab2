// Packing of serialised XML into an XMP packet, and its write-back into the metadata stream.
#include <pdfxmp/MetadataHelperBase.h>

#include <pdfxmp/IssueIds.h>

#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

namespace {

const std::string kHeader = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>";
const std::string kTrailer = "<?xpacket end='w'?>";

std::string PaddingAndTrailer() {
    std::string tail;
    for (int i = 0; i < 10; ++i) {
        tail += std::string(100, ' ') + "\r\n";
    }
    return tail + kTrailer;
}

// The XML between the header and the padding of a written packet; empty when the packet is not
// wrapped exactly as the write-back wraps it.
std::string BodyOf(const std::string& packet) {
    const std::string tail = PaddingAndTrailer();
    if (packet.size() < kHeader.size() + tail.size() ||
        packet.compare(0, kHeader.size(), kHeader) ||
        packet.compare(packet.size() - tail.size(), tail.size(), tail)) {
        return std::string();
    }
    return packet.substr(kHeader.size(), packet.size() - kHeader.size() - tail.size());
}

// The helper with its write-back flag in reach.
struct ExposedHelper : CMetadataHelperBase {
    using CMetadataHelperBase::CMetadataHelperBase;
    using CMetadataHelperBase::m_modified;
};
using Helper = RecordingHelperT<ExposedHelper>;

// A document packet told apart from the template by its dc:format.
std::string DocumentPacket() {
    return WrapPacket(XmpBody("<rdf:Description rdf:about=\"\" "
                              "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                              "<dc:format>text/x-document</dc:format></rdf:Description>"));
}

const char* kTemplateMark = "<dc:format>application/pdf</dc:format>";
const char* kDocumentMark = "<dc:format>text/x-document</dc:format>";

CPdfStreamObj* StreamOf(CPdfMemoryDataBase& db, CPdfItem* item) {
    CPdfItem* object = db.ResolveObject(item);
    return object != nullptr && object->GetType() == kPdfStream
               ? static_cast<CPdfStreamObj*>(object)
               : nullptr;
}

std::string NameOf(CPdfItem* item) {
    return item != nullptr && item->GetType() == kPdfName
               ? static_cast<CPdfNamedObject*>(item)->GetName()
               : std::string();
}

// The reference a dictionary holds under "Metadata": its object number, 0 when not a reference.
std::uint32_t MetadataReference(CPdfDictionary* dictionary) {
    CPdfItem* item = dictionary->GetDictionaryItem("Metadata");
    return item != nullptr && item->GetType() == kPdfReference
               ? static_cast<CPdfReference*>(item)->GetObjectNumber()
               : 0;
}

wxXmlNode* FindElement(wxXmlNode* node, const wxString& name) {
    for (; node != nullptr; node = node->GetNext()) {
        if (node->GetName() == name) {
            return node;
        }
        if (wxXmlNode* found = FindElement(node->GetChildren(), name)) {
            return found;
        }
    }
    return nullptr;
}

// Loads the document's packet afresh and returns the findings of that load. The load is called
// after construction: findings made inside a constructor never reach a derived class.
std::vector<Finding> ReloadFindings(TestDocument& doc, bool* loaded) {
    RecordingHelper reader(&doc.db(), nullptr);
    *loaded = reader.LoadMetaData(doc.catalog()->GetDictionaryItem("Metadata"));
    return reader.findings;
}

} // namespace

// ---- PackMetadata ------------------------------------------------------------------------------

TEST(PackMetadata, WrapsTheTextWithoutItsProcessingInstructions) {
    struct Row {
        const char* name;
        const wchar_t* xml;
        const wchar_t* body;
    };
    const std::vector<Row> rows = {
        {"declaration, line break, element",
         L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>",
         L"\n<a/>"},
        {"nothing at all", L"", L""},
        {"instructions anywhere", L"<?pi one?><a><?pi two?><b/></a><?pi three?>", L"<a><b/></a>"},
        {"the shortest instruction", L"<?><a/>", L"<a/>"},
        // Removing the inner instruction joins '<' and '?' into the start of another one.
        {"an instruction made by a removal", L"x<<?a?>?b?>y", L"xy"},
        {"an instruction that never ends stays", L"<a/><?pi", L"<a/><?pi"},
        {"a comment holding '<?' stays whole", L"<!-- <? --><a/><?pi x?>", L"<!-- <? --><a/>"},
        {"a CDATA section stays whole", L"<a><![CDATA[<?x?>]]></a>", L"<a><![CDATA[<?x?>]]></a>"},
        {"text beyond the first removal is kept", L"<?x?>caf\u00e9<?y?>\u00e9", L"caf\u00e9\u00e9"},
        // A DOCTYPE is no instruction, whatever its literals and internal subset hold.
        {"a DOCTYPE whose system literal holds '<?'",
         L"<!DOCTYPE x:xmpmeta SYSTEM \"a<?b\"><a/><?pi?>",
         L"<!DOCTYPE x:xmpmeta SYSTEM \"a<?b\"><a/>"},
        {"a DOCTYPE whose public literal holds '<?' and '>'",
         L"<!DOCTYPE a PUBLIC '<?p>' \"s?>\"><a/>",
         L"<!DOCTYPE a PUBLIC '<?p>' \"s?>\"><a/>"},
        {"a DOCTYPE with an internal subset",
         L"<!DOCTYPE a [<!ENTITY e \"]>?>\"><!-- ]> <? --><?pi ]>?>]><?x?><a/>",
         L"<!DOCTYPE a [<!ENTITY e \"]>?>\"><!-- ]> <? --><?pi ]>?>]><a/>"},
        {"a DOCTYPE that never ends stays", L"<?x?><!DOCTYPE a \"<?", L"<!DOCTYPE a \"<?"},
    };
    const wxString padding = wxString::FromUTF8(PaddingAndTrailer());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        wxString xml(row.xml);
        CMetadataHelperBase::PackMetadata(xml);
        // The text form carries no byte-order mark; it is added when the packet is encoded.
        EXPECT_EQ(xml,
                  wxString(L"<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>") + row.body +
                      padding);
    }
}

// ---- ApplyMetadataObject: where the packet goes ------------------------------------------------

TEST(ApplyMetadataObject, WithoutMetadataMakesAStreamReferencedFromTheCatalog) {
    TestDocument doc;
    Helper helper(&doc.db(), nullptr);
    helper.m_modified = true;
    CPdfItem* written = helper.ApplyMetadataObject(nullptr, 0, true);

    ASSERT_EQ(doc.db().GetCreatedObjectNumbers(), std::vector<std::uint32_t>{10});
    EXPECT_EQ(MetadataReference(doc.catalog()), 10u);
    CPdfStreamObj* stream = StreamOf(doc.db(), doc.catalog()->GetDictionaryItem("Metadata"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(written, stream);
    CPdfDictionary* dictionary = stream->GetDictionary();
    ASSERT_EQ(dictionary->GetCount(), 3u);
    EXPECT_EQ(dictionary->GetKeyAt(0), "Subtype");
    EXPECT_EQ(NameOf(dictionary->GetItemAt(0)), "XML");
    EXPECT_EQ(dictionary->GetKeyAt(1), "Type");
    EXPECT_EQ(NameOf(dictionary->GetItemAt(1)), "Metadata");
    EXPECT_EQ(dictionary->GetKeyAt(2), "Length");
    auto* length = static_cast<CPdfNumericObject*>(dictionary->GetItemAt(2));
    EXPECT_EQ(length->GetInteger(), static_cast<long long>(stream->GetContentBytes().size()));
    EXPECT_EQ(stream->GetContentState(), kStreamContentReplaced);
    EXPECT_TRUE(stream->GetImportFlag());

    // A new stream always holds the template's packet, wrapped, without an XML declaration.
    std::string body = BodyOf(doc.metadataBytes());
    EXPECT_NE(body.find(kTemplateMark), std::string::npos) << doc.metadataBytes();
    EXPECT_EQ(body.find("<?"), std::string::npos);
    EXPECT_EQ(body.rfind("</x:xmpmeta>\n"), body.size() - 13);
    EXPECT_FALSE(helper.m_modified);
    EXPECT_EQ(helper.m_metadataObject, nullptr);
}

TEST(ApplyMetadataObject, ReplacesAnExistingEntryWhenGivenNoItem) {
    TestDocument doc;
    doc.SetMetadata(DocumentPacket());
    CMetadataHelperBase helper(&doc.db(), nullptr);
    ASSERT_NE(helper.ApplyMetadataObject(nullptr, 0, true), nullptr);
    EXPECT_EQ(MetadataReference(doc.catalog()), 10u);
    EXPECT_NE(BodyOf(doc.metadataBytes()).find(kTemplateMark), std::string::npos);
    // The old stream is left alone; it is merely no longer referenced.
    auto* old = static_cast<CPdfStreamObj*>(doc.db().GetIndirectObject(3)->GetObject());
    EXPECT_EQ(old->GetContentBytes(), DocumentPacket());
}

TEST(ApplyMetadataObject, GivesTheNewEntryToTheObjectNamed) {
    struct Row {
        const char* name;
        CPdfItem* object;
        bool written;
    };
    auto* dictionary = new CPdfDictionary();
    auto* stream = new CPdfStreamObj(new CPdfDictionary(), nullptr);
    const std::vector<Row> rows = {
        {"a dictionary", dictionary, true},
        {"a stream, in its dictionary", stream, true},
        {"a number", new CPdfNumericObject(5LL), false},
        {"no object", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        if (row.object != nullptr) {
            doc.db().AddObject(5, row.object);
        }
        Helper helper(&doc.db(), nullptr);
        CPdfItem* written = helper.ApplyMetadataObject(nullptr, 5, false);
        EXPECT_EQ(written != nullptr, row.written);
        EXPECT_EQ(doc.catalog()->GetDictionaryItem("Metadata"), nullptr);
        if (!row.written) {
            EXPECT_TRUE(doc.db().GetCreatedObjectNumbers().empty());
            continue;
        }
        CPdfItem* held = doc.db().GetIndirectObject(5)->GetObject();
        CPdfDictionary* receiver = held->GetType() == kPdfStream
                                       ? static_cast<CPdfStreamObj*>(held)->GetDictionary()
                                       : static_cast<CPdfDictionary*>(held);
        EXPECT_EQ(MetadataReference(receiver), 10u);
        EXPECT_EQ(StreamOf(doc.db(), receiver->GetDictionaryItem("Metadata")), written);
    }
}

TEST(ApplyMetadataObject, WritesIntoTheExistingStreamInPlace) {
    struct Row {
        const char* name;
        std::string packet;
        bool flate;
        bool useDocumentPacket;
        const char* expected;
    };
    // The document's packet is loaded on demand; one whose descriptions are not understood is
    // not written back, the template stands in for it.
    const std::string unparsable = WrapPacket(XmpBody("<rdf:Bag/>"));
    const std::vector<Row> rows = {
        {"document packet", DocumentPacket(), false, true, kDocumentMark},
        {"template packet", DocumentPacket(), false, false, kTemplateMark},
        {"document packet of a compressed stream", DocumentPacket(), true, true, kDocumentMark},
        {"template packet into a compressed stream", DocumentPacket(), true, false, kTemplateMark},
        {"document packet that does not parse", unparsable, false, true, kTemplateMark},
        {"document packet that does not load", "<a/>", false, true, kTemplateMark},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        CPdfStreamObj* stream = doc.SetMetadata(row.packet, row.flate);
        Helper helper(&doc.db(), nullptr);
        CPdfItem* item = doc.catalog()->GetDictionaryItem("Metadata");
        EXPECT_EQ(helper.ApplyMetadataObject(item, 0, row.useDocumentPacket), stream);
        // Loading on demand fills the document's packet but never its field record.
        EXPECT_EQ(helper.GetMetadataFields()->m_rdfNode, nullptr);
        EXPECT_TRUE(doc.db().GetCreatedObjectNumbers().empty());
        EXPECT_EQ(MetadataReference(doc.catalog()), 3u);

        // The content is the plain packet, to be encoded by whoever saves; the filter stays.
        const std::string& content = stream->GetContentBytes();
        EXPECT_NE(BodyOf(content).find(row.expected), std::string::npos) << content;
        EXPECT_EQ(doc.metadataBytes(), content);
        EXPECT_EQ(stream->GetContentState(), kStreamContentReplaced);
        EXPECT_EQ(stream->GetDictionary()->GetDictionaryItem("Filter") != nullptr, row.flate);
        auto* length =
            static_cast<CPdfNumericObject*>(stream->GetDictionary()->GetDictionaryItem("Length"));
        EXPECT_EQ(length->GetInteger(), static_cast<long long>(content.size()));
    }
}

TEST(ApplyMetadataObject, WithNoArgumentsWritesTheLoadedPacketBack) {
    TestDocument doc;
    CPdfStreamObj* stream = doc.SetMetadata(DocumentPacket(), true);
    CMetadataHelperBase helper(&doc.db(), false);
    ASSERT_NE(helper.GetLoadedMetadataXmlDocument(), nullptr);
    EXPECT_TRUE(helper.ApplyMetadataObject());
    EXPECT_NE(BodyOf(stream->GetContentBytes()).find(kDocumentMark), std::string::npos);
}

// ---- ApplyMetadataObject: nothing to write, or nowhere to write it -----------------------------

TEST(ApplyMetadataObject, WithNothingToSerialiseWritesNothing) {
    struct Row {
        const char* name;
        bool hasMetadata;
        const char* templateFile; // nullptr: no template loaded
    };
    const std::vector<Row> rows = {
        {"no template, no /Metadata", false, nullptr},
        {"no template, template asked for an existing stream", true, nullptr},
        {"template without a root, no /Metadata", false, "template_malformed.xml"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        if (row.hasMetadata) {
            doc.SetMetadata(DocumentPacket());
        }
        Helper helper(&doc.db(), false);
        if (row.templateFile != nullptr) {
            std::string path = std::string(PDFXMP_TEST_DATA) + "/core/" + row.templateFile;
            helper.LoadMetadataTemplate(wxString::FromUTF8(path).wc_str());
        }
        helper.m_modified = true;
        CPdfItem* item = doc.catalog()->GetDictionaryItem("Metadata");
        EXPECT_EQ(helper.ApplyMetadataObject(item, 0, false), nullptr);
        // No new object, no reference to one, the old packet untouched.
        EXPECT_TRUE(doc.db().GetCreatedObjectNumbers().empty());
        EXPECT_EQ(MetadataReference(doc.catalog()), row.hasMetadata ? 3u : 0u);
        if (row.hasMetadata) {
            EXPECT_EQ(doc.metadataStream()->GetContentBytes(), DocumentPacket());
        }
        EXPECT_TRUE(helper.m_modified);
    }
}

TEST(ApplyMetadataObject, ReplacesAMetadataEntryThatIsNoStream) {
    struct Row {
        const char* name;
        bool direct; // the entry holds the dictionary itself, not a reference to it
    };
    for (const Row& row : {Row{"referenced dictionary", false}, Row{"direct dictionary", true}}) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        CPdfItem* entry = nullptr;
        if (row.direct) {
            doc.catalog()->AddDictionaryItem("Metadata", new CPdfDictionary());
        } else {
            doc.db().AddObject(3, new CPdfDictionary());
            doc.catalog()->AddDictionaryItem("Metadata", CPdfReference(3, 0));
        }
        entry = doc.catalog()->GetDictionaryItem("Metadata");
        CPdfItem* object = doc.db().ResolveObject(entry);
        Helper helper(&doc.db(), object);
        CPdfItem* written = helper.ApplyMetadataObject(entry, 0, true);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(MetadataReference(doc.catalog()), 10u);
        EXPECT_EQ(doc.metadataStream(), written);
        EXPECT_NE(BodyOf(doc.metadataBytes()).find(kTemplateMark), std::string::npos);
        // A direct entry is destroyed by the replacement: the helper must not keep pointing at
        // it. A referenced one lives on in its indirect object.
        EXPECT_EQ(helper.m_metadataObject, row.direct ? written : object);
    }
}

// ---- ApplyMetadataObject: what is written is always a valid packet -----------------------------

TEST(ApplyMetadataObject, DropsCharactersThatXmlCannotCarry) {
    TestDocument doc;
    Helper helper(&doc.db(), nullptr);
    wxXmlDocument* templateDoc = helper.GetTemplateSchemasDoc();
    ASSERT_NE(templateDoc, nullptr);
    wxXmlNode* format = FindElement(templateDoc->GetRoot(), wxS("dc:format"));
    ASSERT_NE(format, nullptr);
    ASSERT_NE(format->GetChildren(), nullptr);
    // A NUL (a common /Info quirk), a control character and an unpaired surrogate.
    wxString dirty = wxString(L"a\x01"
                              L"b") +
                     wxString(L"\0", 1) + L"c";
    if (sizeof(wchar_t) == 4) {
        dirty += wxString(1, static_cast<wchar_t>(0xD800));
    }
    format->GetChildren()->SetContent(dirty + L"\u00e9");
    FindElement(templateDoc->GetRoot(), wxS("rdf:Description"))
        ->AddAttribute(wxS("xmlns:t"), wxString(L"x\x02y"));

    ASSERT_NE(helper.ApplyMetadataObject(nullptr, 0, false), nullptr);
    std::string body = BodyOf(doc.metadataBytes());
    EXPECT_NE(body.find("<dc:format>abc\xC3\xA9</dc:format>"), std::string::npos) << body;
    EXPECT_NE(body.find("xmlns:t=\"xy\""), std::string::npos) << body;
    EXPECT_NE(body.find("</x:xmpmeta>"), std::string::npos) << body;
}

TEST(ApplyMetadataObject, WritesPacketsThatLoadAgainWithoutAFinding) {
    struct Row {
        const char* name;
        bool hasMetadata;
        bool flate;
        bool useDocumentPacket;
        std::string packet = DocumentPacket();
    };
    // A DOCTYPE whose literal holds "<?" once lost everything up to the next "?>".
    const std::string doctype =
        WrapPacket("<!DOCTYPE x:xmpmeta SYSTEM \"a<?b\">" +
                   XmpBody("<rdf:Description rdf:about=\"\" "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                           "<dc:format>text/x-document</dc:format></rdf:Description>"));
    const std::vector<Row> rows = {
        {"template into a new stream", false, false, false},
        {"template into an existing stream", true, false, false},
        {"document packet back into a compressed stream", true, true, true},
        {"document packet with a DOCTYPE holding '<?'", true, false, true, doctype},
    };
    // The filter of a compressed stream stays and is reported as such; the packet itself is
    // faultless.
    const Finding hasFilter{2, pdfxmp::check::kObjectCorrect, pdfxmp::msg::kHasFilter, {}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        if (row.hasMetadata) {
            doc.SetMetadata(row.packet, row.flate);
        }
        {
            Helper helper(&doc.db(), nullptr);
            CPdfItem* item = doc.catalog()->GetDictionaryItem("Metadata");
            ASSERT_NE(helper.ApplyMetadataObject(item, 0, row.useDocumentPacket), nullptr);
        }
        bool loaded = false;
        std::vector<Finding> expected;
        if (row.flate) {
            expected.push_back(hasFilter);
        }
        EXPECT_EQ(ReloadFindings(doc, &loaded), expected);
        EXPECT_TRUE(loaded);
        if (row.useDocumentPacket) {
            EXPECT_NE(BodyOf(doc.metadataBytes()).find(kDocumentMark), std::string::npos)
                << doc.metadataBytes();
        }
    }
}
