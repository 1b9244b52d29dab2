// Regeneration of the packet, removal of the PDF/A label and the last-modified stamp, on
// in-memory documents.
#include "unit/docinfo/DocInfoTestSupport.h"

#include "core/FieldRecordWalk.h"
#include "fakes/FakePlatform.h"
#include "fakes/WrittenPacket.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <unordered_set>

using namespace docinfo_test;

namespace {

// Callers keep the result in a named variable because LoadMetadataTemplate is handed its c_str(),
// which must stay valid during the call. PDFXMP_TEST_DATA has to be a string literal for the
// compile-time joining with the path to work.
std::wstring TemplatePath() {
    return wxString(PDFXMP_TEST_DATA "/docinfo/template_full.xml").ToStdWstring();
}

// Every node of the tree under `node`.
void CollectNodes(const wxXmlNode* node, std::unordered_set<const wxXmlNode*>& nodes) {
    // The loop takes the siblings and the recursion takes the children, so calling this with a
    // node also collects the siblings that follow it. A null node ends the recursion, which also
    // makes an empty tree acceptable.
    for (; node != nullptr; node = node->GetNext()) {
        nodes.insert(node);
        CollectNodes(node->GetChildren(), nodes);
    }
}

// Every pointer of `fields` is null or refers to a node still in `doc`.
void ExpectPointsOnlyInto(const MetadataNodesToSet& fields, const wxXmlDocument* doc) {
    // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
    // carries on after the call.
    ASSERT_NE(doc, nullptr);
    std::unordered_set<const wxXmlNode*> nodes;
    CollectNodes(doc->GetRoot(), nodes);
    // The lookup compares addresses and does not dereference the pointer, so a dangling one is
    // reported instead of being read.
    auto check = [&](const wxXmlNode* pointer, const char* what) {
        EXPECT_TRUE(pointer == nullptr || nodes.count(pointer) != 0) << what;
    };
    check(fields.m_rdfNode, "rdf:RDF");
    check(fields.m_xmpDescription, "xmp description");
    check(fields.m_dcDescription, "dc description");
    check(fields.m_pdfDescription, "pdf description");
    check(fields.m_xmpMMDescription, "xmpMM description");
    check(fields.m_pdfaidDescription, "pdfaid description");
    // An entry holds two pointers that can be set independently: a description can be recorded as
    // owner while the property itself is absent, so both are checked.
    for (const MetadataNodeEntry* entry : pdfxmp::AllEntries(fields)) {
        std::string name = wxString(entry->m_qualifiedName).ToStdString();
        check(entry->m_propertyNode, name.c_str());
        check(entry->m_ownerDescription, name.c_str());
    }
}

// True when some node of the tree declares the pdfaid namespace.
bool DeclaresPdfaid(const wxXmlNode* node) {
    // Siblings are covered by the loop and descendants by the recursion. The test is for the
    // literal prefix pdfaid; tests that bind the namespace to another prefix search the written
    // bytes for its URI instead.
    for (; node != nullptr; node = node->GetNext()) {
        if (node->HasAttribute("xmlns:pdfaid") || DeclaresPdfaid(node->GetChildren())) {
            return true;
        }
    }
    return false;
}

// Opening tag only: the user appends "</rdf:RDF>", or leaves it out to get a broken packet. It has
// to stay above kUnusablePacket, whose initializer uses it, since objects in one source file are
// initialized from top to bottom.
const std::string kRdfOpen = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";

} // namespace

// ---- DeletePDFALabel ------------------------------------------------------------------------

TEST(ALabelRemoval, TakesThePdfaidDescriptionOutWhereverItHangsInThePacket) {
    struct Row {
        const char* name;
        std::string body;
    };
    const Row rows[] = {
        {"under x:xmpmeta and rdf:RDF", XmpBody(Dc(AltItem("dc:title", "T")) + PdfaId())},
        {"under a bare rdf:RDF root",
         kRdfOpen + Dc(AltItem("dc:title", "T")) + PdfaId() + "</rdf:RDF>"},
        // As pikepdf writes it: each half in a description of its own, one shared with dc.
        {"split over two descriptions",
         XmpBody(
             Description("xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:part=\"1\"", "") +
             Description(
                 "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                 "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:conformance=\"B\"",
                 AltItem("dc:title", "T")))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        doc.SetMetadata(WrapPacket(row.body));
        // No load call follows, so a helper constructed with false must already have read and
        // parsed the document's packet here.
        RecordingHelper helper(&doc.db(), false);
        ASSERT_NE(helper.GetMetadataFields()->m_pdfaidDescription, nullptr);

        EXPECT_TRUE(helper.DeletePDFALabel(true));

        // Nothing has been written back at this point, so the checks below look at the helper's
        // tree in memory and not at the stream.
        const wxXmlDocument* xml = helper.GetLoadedMetadataXmlDocument();
        ASSERT_NE(xml, nullptr);
        // The record has room for one pdfaid description, yet the last row spreads the label over
        // two. Searching the whole tree shows that both halves went.
        EXPECT_FALSE(DeclaresPdfaid(xml->GetRoot()));
        EXPECT_EQ(helper.GetMetadataFields()->m_pdfaidDescription, nullptr);
        // The record no longer claims what the packet lost.
        EXPECT_FALSE(helper.IsPDFA1b());
        // In the split row the title sits in the same description as pdfaid:conformance, so it
        // survives only if that description is kept and just the label is taken out of it.
        std::wstring title;
        EXPECT_TRUE(helper.GetTitle(title));
        EXPECT_EQ(title, L"T");
        // A second call has nothing left to remove and has to say so with false.
        EXPECT_FALSE(helper.DeletePDFALabel(true));
    }
}

TEST(ALabelRemoval, ClearsEveryPointerIntoTheRemovedDescription) {
    // The pdfaid description also declares the xmp schema without holding any xmp property, so
    // the xmp description field and the xmp entries' owners point at it.
    TestDocument doc;
    doc.SetMetadata(Packet(
        Dc(AltItem("dc:title", "T")) +
        Description("xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
                    "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"",
                    "<pdfaid:part>2</pdfaid:part><pdfaid:conformance>U</pdfaid:conformance>")));
    RecordingHelper helper(&doc.db(), false);
    // A reference to the helper's own record, not a copy, so the checks after the removal see the
    // pointers as the helper left them.
    const MetadataNodesToSet& fields = *helper.GetMetadataFields();
    ASSERT_NE(fields.m_pdfaidDescription, nullptr);
    // Without this shared pointer the test would prove nothing: the removal has to clear fields
    // that belong to another schema but refer to the same node.
    ASSERT_EQ(fields.m_createDate.m_ownerDescription, fields.m_pdfaidDescription);

    EXPECT_TRUE(helper.DeletePDFALabel(true));

    ExpectPointsOnlyInto(fields, helper.GetLoadedMetadataXmlDocument());
    EXPECT_EQ(fields.m_xmpDescription, nullptr);
    EXPECT_EQ(fields.m_createDate.m_ownerDescription, nullptr);
    std::wstring value;
    EXPECT_TRUE(helper.GetTitle(value));
    // The setters find nothing to change and nothing dangling.
    wxString date("2011-05-06T07:08:09Z");
    // There is no expectation on the result. A stale owner pointer would make this call touch a
    // destroyed node, so getting through it is the check.
    helper.SetCreateDate(helper.GetMetadataFields(), date);
}

TEST(ALabelRemoval, KeepsTheOtherPropertiesOfADescriptionItSharesUnderAnyPrefix) {
    // The list holds string literals; the loop variable's type turns them into std::string so that
    // they can be joined with +. With "id" the packet contains <id:part>2</id:part> and an
    // id:conformance attribute.
    for (const std::string prefix : {"pdfaid", "id"}) {
        SCOPED_TRACE(prefix);
        TestDocument doc;
        // Both notations are mixed on purpose: conformance is an attribute and part an element,
        // and of the properties to keep, Producer is an attribute and CreateDate an element.
        // Removal has to handle either form without taking its neighbours along.
        doc.SetMetadata(Packet(
            Description("xmlns:" + prefix +
                            "=\"http://www.aiim.org/pdfa/ns/id/\" "
                            "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                            "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" pdf:Producer=\"P\" " +
                            prefix + ":conformance=\"U\"",
                        "<" + prefix + ":part>2</" + prefix + ":part>" +
                            Element("xmp:CreateDate", "2011-05-06T07:08:09Z"))));
        RecordingHelper helper(&doc.db(), false);
        // The label here is part 2, conformance U, so a true answer from IsPDFA1b is not limited
        // to part 1, conformance B.
        ASSERT_TRUE(helper.IsPDFA1b());

        EXPECT_TRUE(helper.DeletePDFALabel(true));

        const MetadataNodesToSet& fields = *helper.GetMetadataFields();
        EXPECT_EQ(fields.m_pdfaidDescription, nullptr);
        ExpectPointsOnlyInto(fields, helper.GetLoadedMetadataXmlDocument());
        EXPECT_FALSE(helper.DeletePDFALabel(true));

        // Writing the packet and reading it with a fresh helper makes the remaining checks depend
        // on the stored bytes, not on what the first helper remembers.
        ASSERT_NE(helper.ApplyMetadataObject(helper.m_metadataObject, 0, true), nullptr);
        // Part of the namespace URI is searched for, which works for both prefixes and also
        // catches a leftover xmlns declaration with no property using it.
        EXPECT_EQ(doc.metadataBytes().find("pdfa/ns/id"), std::string::npos);
        RecordingHelper reloaded(&doc.db(), false);
        EXPECT_FALSE(reloaded.IsPDFA1b());
        std::wstring producer;
        std::wstring created;
        EXPECT_TRUE(reloaded.GetProducer(producer));
        EXPECT_TRUE(reloaded.GetCreationDate(created));
        EXPECT_EQ(producer, L"P");
        // The getter returns the PDF date form: 2011-05-06T07:08:09Z in the packet becomes
        // D:20110506070809Z.
        EXPECT_EQ(created, L"D:20110506070809Z");
    }
}

TEST(ALabelRemoval, RemovesADescriptionOfTheLabelAloneUnderAnyPrefix) {
    for (const std::string prefix : {"pdfaid", "id"}) {
        SCOPED_TRACE(prefix);
        TestDocument doc;
        // This description holds nothing besides the label, so unlike in the previous test it can
        // go as a whole, while the dc description next to it has to stay.
        doc.SetMetadata(
            Packet(Dc(AltItem("dc:title", "T")) +
                   Description("xmlns:" + prefix + "=\"http://www.aiim.org/pdfa/ns/id/\"",
                               "<" + prefix + ":part>1</" + prefix + ":part><" + prefix +
                                   ":conformance>B</" + prefix + ":conformance>")));
        RecordingHelper helper(&doc.db(), false);
        ASSERT_TRUE(helper.IsPDFA1b());

        EXPECT_TRUE(helper.DeletePDFALabel(true));

        ASSERT_NE(helper.ApplyMetadataObject(helper.m_metadataObject, 0, true), nullptr);
        // An emptied description left behind with its xmlns declaration would still contain the
        // URI and fail here.
        EXPECT_EQ(doc.metadataBytes().find("pdfa/ns/id"), std::string::npos);
        RecordingHelper reloaded(&doc.db(), false);
        EXPECT_FALSE(reloaded.IsPDFA1b());
        std::wstring title;
        EXPECT_TRUE(reloaded.GetTitle(title));
        EXPECT_EQ(title, L"T");
    }
}

TEST(ALabelRemoval, TakesANestedNodeFromItsOwnParentAndForgetsItsSubtree) {
    TestDocument doc;
    doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T") + SeqItem("dc:creator", "C"))));
    RecordingHelper helper(&doc.db(), false);
    MetadataNodesToSet& fields = *helper.GetMetadataFields();
    ASSERT_NE(fields.m_title.m_propertyNode, nullptr);
    // A record pointing at a node deeper in the packet, as a host may set it.
    fields.m_pdfaidDescription = fields.m_title.m_propertyNode;

    // The removal goes by the pointer in the record: the node it names is taken out, here
    // dc:title, although it has nothing to do with the pdfaid schema.
    EXPECT_TRUE(helper.DeletePDFALabel(true));

    // The title entry referred to the destroyed node as well, so it has to be cleared along with
    // the pdfaid pointer.
    ExpectPointsOnlyInto(fields, helper.GetLoadedMetadataXmlDocument());
    EXPECT_EQ(fields.m_title.m_propertyNode, nullptr);
    // Only the nested node was unlinked from its parent. The dc description stays, and with it the
    // creator that was the title's sibling.
    EXPECT_NE(fields.m_dcDescription, nullptr);
    std::wstring value;
    EXPECT_FALSE(helper.GetTitle(value));
    EXPECT_TRUE(helper.GetAuthor(value));
}

TEST(ALabelRemoval, LeavesANodeThatCannotBeUnlinkedAndKeepsThePointer) {
    TestDocument doc;
    doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T"))));
    RecordingHelper helper(&doc.db(), false);
    MetadataNodesToSet& fields = *helper.GetMetadataFields();
    wxXmlDocument* xml = helper.GetLoadedMetadataXmlDocument();
    ASSERT_NE(xml, nullptr);

    // First case, the root element: removing it would leave the document without a tree. The call
    // has to return false and change neither the tree nor the pointer.
    fields.m_pdfaidDescription = xml->GetRoot();
    EXPECT_FALSE(helper.DeletePDFALabel(true));
    EXPECT_EQ(fields.m_pdfaidDescription, xml->GetRoot());
    EXPECT_EQ(xml->GetRoot()->GetName(), "x:xmpmeta");

    // A node outside the packet: not the helper's to destroy.
    auto outside = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "rdf:Description");
    fields.m_pdfaidDescription = outside.get();
    EXPECT_FALSE(helper.DeletePDFALabel(true));
    EXPECT_EQ(fields.m_pdfaidDescription, outside.get());
    // Locals are destroyed in reverse order, so the outside node goes before the helper. Resetting
    // the pointer keeps the helper from being left with a dangling one.
    fields.m_pdfaidDescription = nullptr;
}

TEST(ALabelRemoval, LeavesABareRdfRootThatIsWrittenWithItsEndTag) {
    // Without its only description the root has no children; written as `<rdf:RDF .../>` it
    // was then read back as a packet with a broken trailer.
    TestDocument doc;
    // The rdf:RDF element is itself the root here, with no x:xmpmeta around it, and the pdfaid
    // description is its single child.
    doc.SetMetadata(WrapPacket(kRdfOpen + PdfaId() + "</rdf:RDF>"));
    RecordingHelper helper(&doc.db(), false);
    ASSERT_TRUE(helper.DeletePDFALabel(true));
    ASSERT_TRUE(helper.ApplyMetadataObject());
    const WrittenPacket written = ReadWrittenPacket(doc);
    EXPECT_NE(written.bytes.find("</rdf:RDF>"), std::string::npos) << written.bytes;
    EXPECT_FALSE(written.pdfa);
    // Saving adds nothing to the helper's own tree.
    EXPECT_EQ(helper.GetLoadedMetadataXmlDocument()->GetRoot()->GetChildren(), nullptr);
}

TEST(ALabelRemoval, TakesTheLabelOutOfTheTemplate) {
    TestDocument doc;
    // The document has no packet; the record under test comes from the template loaded explicitly
    // below.
    RecordingHelper helper(&doc.db(), nullptr);
    std::wstring path = TemplatePath();
    ASSERT_TRUE(helper.LoadMetadataTemplate(path.c_str()));

    // The argument picks the record to work on: true for the document's packet, false for the
    // template.
    EXPECT_TRUE(helper.DeletePDFALabel(false));

    ASSERT_NE(helper.GetTemplateSchemasDoc(), nullptr);
    EXPECT_FALSE(DeclaresPdfaid(helper.GetTemplateSchemasDoc()->GetRoot()));
    ExpectPointsOnlyInto(*helper.GetTemplateMetadataFields(), helper.GetTemplateSchemasDoc());
    // The template has to stay usable for building a packet, so its other properties must still be
    // found after the label is gone.
    EXPECT_NE(helper.GetTemplateMetadataFields()->m_title.m_propertyNode, nullptr);
    EXPECT_FALSE(helper.DeletePDFALabel(false));
}

TEST(ALabelRemoval, FindsNothingToRemoveInAPacketWithoutLabel) {
    TestDocument doc;
    doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T"))));
    RecordingHelper helper(&doc.db(), false);
    EXPECT_FALSE(helper.DeletePDFALabel(true));
    // No packet at all.
    TestDocument empty;
    // This document has no /Metadata, so there is neither a tree nor a label; the answer is false,
    // as for a packet without one.
    RecordingHelper bare(&empty.db(), false);
    EXPECT_FALSE(bare.DeletePDFALabel(true));
}

// ---- copies that share a packet ------------------------------------------------------------

TEST(AHelperCopy, NeverFollowsANodeAnotherCopyDestroyed) {
    struct Row {
        const char* name;
        std::function<void(RecordingHelper&)> destroy;
        // The record that pointed at what was destroyed, and its pointer to it.
        std::function<MetadataNodesToSet*(RecordingHelper&)> record;
        // Takes the record as an argument, so the same row can inspect any of the helpers that
        // share the node.
        std::function<wxXmlNode*(MetadataNodesToSet&)> pointer;
        // Uses the destroyed node when the copy still points at it; false once forgotten.
        std::function<bool(RecordingHelper&)> use;
    };
    auto metadata = [](RecordingHelper& h) {
        return h.GetMetadataFields();
    };
    auto label = [](MetadataNodesToSet& f) {
        return f.m_pdfaidDescription;
    };
    const Row rows[] = {
        {"the label removed from the packet",
         [](RecordingHelper& h) {
             h.DeletePDFALabel(true);
         },
         metadata,
         label,
         [](RecordingHelper& h) {
             return h.DeletePDFALabel(true);
         }},
        {"the label removed from the template",
         [](RecordingHelper& h) {
             h.DeletePDFALabel(false);
         },
         [](RecordingHelper& h) {
             return h.GetTemplateMetadataFields();
         },
         label,
         [](RecordingHelper& h) {
             return h.DeletePDFALabel(false);
         }},
        {"the title removed by its setter",
         [](RecordingHelper& h) {
             // Setting an empty title takes the property out of the packet, which makes this a way
             // of destroying a node that does not go through DeletePDFALabel.
             wxString empty;
             h.SetTitle(h.GetMetadataFields(), empty);
         },
         metadata,
         [](MetadataNodesToSet& f) {
             return f.m_title.m_propertyNode;
         },
         [](RecordingHelper& h) {
             std::wstring title;
             return h.GetTitle(title);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T")) + PdfaId()));
        RecordingHelper source(&doc.db(), false);
        std::wstring path = TemplatePath();
        // The template is loaded before copying, because the copies have to share it for the row
        // that removes the template's label.
        ASSERT_TRUE(source.LoadMetadataTemplate(path.c_str()));
        RecordingHelper copy(source);
        // Both ways of copying are covered. This helper starts with a packet it read itself, which
        // the assignment then replaces with the one shared with source.
        RecordingHelper assigned(&doc.db(), false);
        assigned = source;
        // A copy that is gone by then must not be reached.
        std::make_unique<RecordingHelper>(source).reset();
        // The copy has to point at the node beforehand; otherwise the null check after the
        // destruction would pass without showing anything.
        ASSERT_NE(row.pointer(*row.record(copy)), nullptr);

        // Only source is told to destroy the node. The other two helpers have to learn of it
        // without a call of their own.
        row.destroy(source);

        for (RecordingHelper* other : {&copy, &assigned}) {
            // Checked before any use, so that a failure never reads freed memory.
            ASSERT_EQ(row.pointer(*row.record(*other)), nullptr);
            EXPECT_FALSE(row.use(*other));
        }
        // Both records are checked in every row, so destroying a node in the packet must not upset
        // the template's pointers, nor the other way round.
        ExpectPointsOnlyInto(*copy.GetMetadataFields(), copy.GetLoadedMetadataXmlDocument());
        ExpectPointsOnlyInto(*copy.GetTemplateMetadataFields(), copy.GetTemplateSchemasDoc());
    }
}

// ---- RegenMetadata ---------------------------------------------------------------------------

namespace {

// A helper over `doc` with fixing on, whose template is tests/data/docinfo's.
std::unique_ptr<MatchingHelper> RegenHelper(TestDocument& doc) {
    // The helper keeps the address of the document's database, so `doc` has to outlive the
    // returned object; the tests declare it first.
    auto helper = std::make_unique<MatchingHelper>(&doc.db(), nullptr);
    std::wstring path = TemplatePath();
    // EXPECT and not ASSERT: a fatal assertion returns without a value and so does not compile in
    // a function that returns one.
    EXPECT_TRUE(helper->LoadMetadataTemplate(path.c_str()));
    helper->m_doFixing = true;
    // Cleared last, so that anything reported while constructing the helper or loading the
    // template is not counted as a finding of the regeneration.
    helper->findings.clear();
    return helper;
}

// Keeps the order of the findings and drops those of other checks, so a test can compare the whole
// list without depending on what else was reported.
std::vector<Finding> SyncFindings(const std::vector<Finding>& findings) {
    std::vector<Finding> sync;
    for (const Finding& finding : findings) {
        if (finding.checkId == pdfxmp::check::kDocInfoSync) {
            sync.push_back(finding);
        }
    }
    return sync;
}

// The Description, RDF and xmpmeta elements are left open, so this is not well-formed XML and
// cannot be parsed.
const std::string kUnusablePacket =
    WrapPacket("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + kRdfOpen + "<rdf:Description>");

} // namespace

TEST(ARegeneration, ReconcilesAndWritesBackInEachModeWhateverTheHostAnswers) {
    // `consent` is the host's answer to every finding. The last three fields are the outcome: the
    // sync findings reported, the title in /Info afterwards and the title in the written packet.
    struct Row {
        const char* name;
        std::string packet;
        bool preferDocInfo;
        bool consent;
        std::vector<Finding> findings;
        std::string infoTitle;
        std::wstring writtenTitle;
    };
    // The packet says "Packet title" while /Info below says "Info title", so the title found at
    // the end tells which side won.
    const std::string disagreeing = Packet(Dc(AltItem("dc:title", "Packet title")));
    // clang-format off
    const Row rows[] = {
        {"comparing, consenting host: the packet wins", disagreeing, false, true,
         {Mismatch(L"Title", L"dc:title")}, std::string("Packet title"), L"Packet title"},
        {"comparing, refusing host: /Info is left alone", disagreeing, false, false,
         {Mismatch(L"Title", L"dc:title")}, "Info title", L"Packet title"},
        {"document mode, consenting host: /Info wins unasked", disagreeing, true, true,
         {}, std::string("Info title"), L"Info title"},
        {"document mode, refusing host: nothing to refuse", disagreeing, true, false,
         {}, std::string("Info title"), L"Info title"},
        {"unusable packet, consenting host: the template takes /Info", kUnusablePacket, false, true,
         {}, std::string("Info title"), L"Info title"},
        {"unusable packet, refusing host: nothing to refuse", kUnusablePacket, false, false,
         {}, std::string("Info title"), L"Info title"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakePlatform platform;
        TestDocument doc;
        doc.SetInfo({{"Title", "Info title"}});
        doc.SetMetadata(row.packet);
        auto helper = RegenHelper(doc);
        helper->consent = [&row](const Finding&) {
            return row.consent;
        };

        // Success does not depend on the host's answer: a refusal leaves /Info alone, but the
        // packet is still written and the call still returns true.
        EXPECT_TRUE(helper->RegenMetadata(false, row.preferDocInfo));

        // A finding is expected only where a usable packet is compared with /Info. When /Info is
        // preferred or the packet is unusable there is no mismatch to ask about.
        EXPECT_EQ(SyncFindings(helper->findings), row.findings);
        EXPECT_EQ(InfoBytes(doc, "Title"), row.infoTitle);
        WrittenPacket written = ReadWrittenPacket(doc);
        EXPECT_EQ(written.title, row.writtenTitle);
        // The template carries a PDF/A label of its own. In the rows where it replaces the packet,
        // that label must not end up in a document that made no such claim.
        EXPECT_FALSE(written.pdfa);
    }
}

TEST(ARegeneration, KeepsTheDocumentsLabelUnlessAskedToRemoveIt) {
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removing" : "keeping");
        FakePlatform platform;
        TestDocument doc;
        doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T")) + PdfaId("2", "U")));
        auto helper = RegenHelper(doc);

        EXPECT_TRUE(helper->RegenMetadata(remove, false));

        WrittenPacket written = ReadWrittenPacket(doc);
        EXPECT_EQ(written.pdfa, !remove);
        // Both sides are booleans: when removing, no trace of the prefix may remain in the bytes,
        // and when keeping, it has to be there.
        EXPECT_EQ(written.bytes.find("pdfaid") == std::string::npos, remove);
        EXPECT_EQ(written.title, L"T");
    }
}

TEST(ARegeneration, WritesTheTemplateWithoutLabelIntoANewStream) {
    FakePlatform platform;
    TestDocument doc;
    // Only /Info is set. The document has no metadata stream, so the regeneration has to create
    // one.
    doc.SetInfo({{"Title", "T"}});
    auto helper = RegenHelper(doc);

    EXPECT_TRUE(helper->RegenMetadata(false, false));

    ASSERT_NE(doc.metadataStream(), nullptr);
    WrittenPacket written = ReadWrittenPacket(doc);
    EXPECT_EQ(written.title, L"T");
    EXPECT_FALSE(written.pdfa);
    EXPECT_EQ(written.bytes.find("pdfaid"), std::string::npos);
    // A new packet is a new instance: the template's identifier is not carried over.
    EXPECT_EQ(written.bytes.find("uuid:template-instance"), std::string::npos);
    // The search text includes the end of the opening tag and the start of the next one, so the
    // identifier has to be the element's entire content. The fake platform makes its value
    // predictable.
    EXPECT_NE(written.bytes.find("InstanceID>uuid:fake-uuid-2<"), std::string::npos)
        << written.bytes;
}

TEST(ARegeneration, ForgetsPropertiesTheReloadedPacketNoLongerHas) {
    FakePlatform platform;
    TestDocument doc;
    doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T"))));
    MatchingHelper helper(&doc.db(), false);
    std::wstring title;
    // Makes sure the record really holds a title before the packet is exchanged, since the test is
    // about losing it.
    ASSERT_TRUE(helper.GetTitle(title));
    // The host replaces the packet behind the helper's back.
    doc.metadataStream()->SetContentBytes(Packet(Dc(SeqItem("dc:creator", "C"))));

    EXPECT_TRUE(helper.RegenMetadata(false, false));

    // The regeneration reads the stream again. A record merely added to, without being reset,
    // would still point at the title of the tree it replaced.
    EXPECT_FALSE(helper.GetTitle(title));
    std::wstring author;
    EXPECT_TRUE(helper.GetAuthor(author));
    EXPECT_EQ(author, L"C");
    ExpectPointsOnlyInto(*helper.GetMetadataFields(), helper.GetLoadedMetadataXmlDocument());
}

// ---- ChangeLastModificationDate --------------------------------------------------------------

TEST(ALastModifiedStamp, ChangesOnlyAnExistingStringDirectlyInPieceInfo) {
    // `result` is what ChangeLastModificationDate returns: 1 when a string was stamped and 0 when
    // nothing was changed.
    struct Row {
        const char* name;
        std::function<CPdfDictionary*(TestDocument&)> build; // returns the dictionary to look in
        int result;
        std::optional<std::string> lastModified; // afterwards; nothing: no string
    };
    // The item is created together with the table and captured as a pointer, so the builder puts
    // that very object into the document. That is why a builder is run just once.
    auto pieceInfoWith = [](CPdfItem* lastModified) {
        return [lastModified](TestDocument& doc) {
            auto* pieceInfo = new CPdfDictionary();
            // Null stands for a /PieceInfo without the entry, as opposed to one holding an entry
            // of the wrong type.
            if (lastModified != nullptr) {
                pieceInfo->AddDictionaryItem("LastModified", lastModified);
            }
            doc.catalog()->AddDictionaryItem("PieceInfo", pieceInfo);
            return pieceInfo;
        };
    };
    // clang-format off
    const Row rows[] = {
        {"a string is stamped", pieceInfoWith(new CPdfStringObject("D:2000")), 1,
         std::string("D:20110506070809Z")},
        {"a name is left alone", pieceInfoWith(new CPdfNamedObject("D:2000")), 0, std::nullopt},
        {"a number is left alone", pieceInfoWith(new CPdfNumericObject(2000LL)), 0, std::nullopt},
        {"a missing entry is not created", pieceInfoWith(nullptr), 0, std::nullopt},
        {"no /PieceInfo", [](TestDocument&) { return static_cast<CPdfDictionary*>(nullptr); }, 0,
         std::nullopt},
        {"a /PieceInfo that is no dictionary",
         [](TestDocument& doc) {
             doc.catalog()->AddDictionaryItem("PieceInfo", new CPdfNamedObject("X"));
             return static_cast<CPdfDictionary*>(nullptr);
         }, 0, std::nullopt},
        {"both behind references",
         [](TestDocument& doc) {
             // The catalog refers to object 6, the dictionary, whose entry refers to object 5, the
             // string. Two references have to be followed before the date is found.
             doc.db().AddObject(5, new CPdfStringObject("D:2000"));
             auto* pieceInfo = new CPdfDictionary();
             pieceInfo->AddDictionaryItem("LastModified", CPdfReference(5, 0));
             doc.db().AddObject(6, pieceInfo);
             doc.catalog()->AddDictionaryItem("PieceInfo", CPdfReference(6, 0));
             return pieceInfo;
         }, 1, std::string("D:20110506070809Z")},
        {"an application's own entry is not looked at",
         [](TestDocument& doc) {
             // The entry lies one level deeper, in the application's dictionary. That dictionary
             // is returned so the check below can see that its D:2000 is still there.
             auto* application = new CPdfDictionary();
             application->AddDictionaryItem("LastModified", new CPdfStringObject("D:2000"));
             auto* pieceInfo = new CPdfDictionary();
             pieceInfo->AddDictionaryItem("Illustrator", application);
             doc.catalog()->AddDictionaryItem("PieceInfo", pieceInfo);
             return application;
         }, 0, std::string("D:2000")},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        CPdfDictionary* holder = row.build(doc);
        CMetadataHelperBase helper(&doc.db(), false);

        EXPECT_EQ(helper.ChangeLastModificationDate("D:20110506070809Z"), row.result);

        // The entry may be a reference, as in the row with objects 5 and 6, so it is resolved
        // before its type is looked at.
        CPdfItem* entry = holder != nullptr
                              ? doc.db().ResolveObject(holder->GetDictionaryItem("LastModified"))
                              : nullptr;
        std::optional<std::string> after;
        // Only a string fills `after`. A name or a number leaves it empty, which is what the rows
        // expect with std::nullopt.
        if (entry != nullptr && entry->GetType() == kPdfString) {
            after = static_cast<CPdfStringObject*>(entry)->GetBytes();
        }
        EXPECT_EQ(after, row.lastModified);
        // An empty `after` would not reveal a name that was changed to another name, so the value
        // itself is compared; the number gets the same check.
        if (entry != nullptr && entry->GetType() == kPdfName) {
            EXPECT_EQ(static_cast<CPdfNamedObject*>(entry)->GetName(), "D:2000");
        }
        if (entry != nullptr && entry->GetType() == kPdfNumber) {
            EXPECT_EQ(static_cast<CPdfNumericObject*>(entry)->GetInteger(), 2000);
        }
    }
}

// ---- A helper that reads the template only when it needs it ------------------------------------

namespace {

// The metadata stream's bytes with the per-run identifiers masked.
std::string WrittenWithoutIds(TestDocument& doc) {
    // 36 characters are the 32 hex digits and 4 hyphens of a standard UUID. An identifier of
    // another form, such as uuid:fake-uuid-2, is not masked and has to come out equal in both
    // runs.
    static const std::regex kUuid("uuid:[0-9a-fA-F-]{36}");
    return std::regex_replace(doc.metadataBytes(), kUuid, "uuid:*");
}

} // namespace

TEST(ADeferredTemplate, GivesWhatTheTemplateGivesWhereAnOperationNeedsIt) {
    struct Row {
        const char* name;
        std::string packet; // empty: no /Metadata
        std::function<void(MatchingHelper&)> operation;
    };
    const std::vector<Row> rows = {
        {"a packet built from /Info",
         "",
         [](MatchingHelper& h) {
             h.RegenMetadata(false, false);
         }},
        {"an unusable packet replaced",
         kUnusablePacket,
         [](MatchingHelper& h) {
             h.RegenMetadata(false, false);
         }},
        {"the template written into a new stream",
         "",
         [](MatchingHelper& h) {
             h.ApplyMetadataObject(nullptr, 0, true);
         }},
        {"the template's label removed, then written",
         "",
         [](MatchingHelper& h) {
             // For the deferred helper this is the first call that needs the template, so it has
             // to be read here, and the label must still be gone when the next call writes it.
             h.DeletePDFALabel(false);
             h.ApplyMetadataObject(nullptr, 0, false);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string written[2];
        // Pass 0 uses a helper that has its template from the start, pass 1 one that defers it.
        // Platform and document are new in each pass, so the second cannot profit from the first.
        for (int deferred = 0; deferred < 2; ++deferred) {
            FakePlatform platform;
            TestDocument doc;
            doc.SetInfo({{"Title", "Info title"}});
            if (!row.packet.empty()) {
                doc.SetMetadata(row.packet);
            }
            std::unique_ptr<MatchingHelper> helper =
                deferred != 0 ? std::make_unique<MatchingHelper>(
                                    &doc.db(), nullptr, CMetadataHelperBase::DeferTemplate{})
                              : std::make_unique<MatchingHelper>(&doc.db(), nullptr);
            helper->m_doFixing = true;
            row.operation(*helper);
            written[deferred] = WrittenWithoutIds(doc);
        }
        // Two empty results would also be equal, so the reference output must first be shown to
        // contain a packet.
        EXPECT_NE(written[0].find("xmpmeta"), std::string::npos) << written[0];
        EXPECT_EQ(written[1], written[0]);
    }
}

TEST(ADeferredTemplate, IsNotReadToShowAPacket) {
    // The using declarations make the member public and inherit the constructors, so the test can
    // look at the pointer directly.
    struct Helper : MatchingHelper {
        using MatchingHelper::m_templateDoc;
        using MatchingHelper::MatchingHelper;
    };
    FakePlatform platform;
    TestDocument doc;
    doc.SetInfo({{"Title", "Info title"}});
    doc.SetMetadata(Packet(Dc(AltItem("dc:title", "Packet title"))));
    Helper helper(&doc.db(), nullptr, CMetadataHelperBase::DeferTemplate{});
    // With the deferring constructor the packet is loaded and parsed by explicit calls, in this
    // order, because matching against /Info needs the filled record.
    ASSERT_TRUE(helper.LoadMetaData(doc.catalog()->GetDictionaryItem("Metadata")));
    ASSERT_NE(helper.ParseMetadata(
                  helper.GetLoadedMetadataXmlDocument(), helper.GetMetadataFields(), nullptr),
              0);
    helper.MatchDocInfoToMetadata(true, false);

    // The member is read directly because the getter below loads the template on demand. Asking
    // through the getter first would make this check fail.
    EXPECT_EQ(helper.m_templateDoc, nullptr);
    // Asked for, it is there.
    EXPECT_NE(helper.GetTemplateSchemasDoc(), nullptr);
    EXPECT_NE(helper.GetTemplateMetadataFields()->m_rdfNode, nullptr);
}
