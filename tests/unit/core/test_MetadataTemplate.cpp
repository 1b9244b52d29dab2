// Loading of the metadata template: the shipped file, other layouts, failures and reloading.
#include <pdfxmp/MetadataHelperBase.h>

#include "core/FieldRecordWalk.h"
#include "fakes/TestDocument.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The path is joined as UTF-8 and then widened, because LoadMetadataTemplate takes a wide string.
// Callers may pass DataPath(...).c_str() straight into a call: the returned temporary lives until
// the end of that full expression, but the pointer must not be kept longer.
std::wstring DataPath(const std::string& name) {
    return wxString::FromUTF8(std::string(PDFXMP_TEST_DATA) + "/core/" + name).ToStdWstring();
}

std::wstring ShippedTemplatePath() {
    return wxString::FromUTF8(std::string(PDFXMP_SOURCE_RESOURCES) + "/metadata.xml")
        .ToStdWstring();
}

// True when `node` is `doc`'s root or below it.
bool IsIn(wxXmlDocument* doc, const wxXmlNode* node) {
    // Climbs by parent pointers to the topmost node. wxXmlDocument keeps a document node above the
    // root element, so the climb ends there and the comparison below is with GetDocumentNode(),
    // not GetRoot(). A null node skips the loop and gives false.
    while (node != nullptr && node->GetParent() != nullptr) {
        node = node->GetParent();
    }
    return node != nullptr && doc != nullptr && node == doc->GetDocumentNode();
}

} // namespace

// No LoadMetadataTemplate call comes before the checks, so constructing the helper with nullptr
// has to supply the shipped template by itself.
TEST(AMetadataTemplate, IsFoundInTheResourcesAndLocatesEveryWellKnownProperty) {
    TestDocument doc;
    CMetadataHelperBase helper(&doc.db(), nullptr);
    ASSERT_NE(helper.GetTemplateSchemasDoc(), nullptr);
    const MetadataNodesToSet& fields = *helper.GetTemplateMetadataFields();
    EXPECT_NE(fields.m_rdfNode, nullptr);
    for (const wxXmlNode* description : {fields.m_xmpDescription,
                                         fields.m_dcDescription,
                                         fields.m_pdfDescription,
                                         fields.m_xmpMMDescription,
                                         fields.m_pdfaidDescription}) {
        EXPECT_NE(description, nullptr);
    }
    // Every property is an element of its own, so the setters can write it.
    for (const MetadataNodeEntry* entry : pdfxmp::AllEntries(fields)) {
        SCOPED_TRACE(wxString(entry->m_qualifiedName).utf8_str().data());
        // Fatal on purpose: a null property node would differ from its owner and so pass the next
        // comparison without proving anything.
        ASSERT_NE(entry->m_propertyNode, nullptr);
        // A property node equal to its owner would be the description itself instead of an element
        // below it.
        EXPECT_NE(entry->m_propertyNode, entry->m_ownerDescription);
    }
    EXPECT_TRUE(fields.m_hasPdfaId);
}

TEST(AMetadataTemplate, WithARdfRootLoads) {
    TestDocument doc;
    CMetadataHelperBase helper(&doc.db(), false);
    EXPECT_TRUE(helper.LoadMetadataTemplate(DataPath("template_rdf_root.xml").c_str()));
    ASSERT_NE(helper.GetTemplateSchemasDoc(), nullptr);
    // With rdf:RDF as the outermost element there is no x:xmpmeta above it, so the recorded rdf
    // node and the document root must be the same node, compared by address.
    EXPECT_EQ(helper.GetTemplateMetadataFields()->m_rdfNode,
              helper.GetTemplateSchemasDoc()->GetRoot());
    EXPECT_NE(helper.GetTemplateMetadataFields()->m_format.m_propertyNode, nullptr);
}

// Each row first fills a helper from the shipped template and then makes a second load fail, so
// the null checks show that the failure cleared the record and not merely that it started empty.
TEST(AMetadataTemplate, ThatIsMissingOrMalformedLeavesNoUsableTemplate) {
    struct Row {
        const char* name;
        std::wstring path;
        bool documentKept; // a malformed file still gives a document, without a root
    };
    const std::vector<Row> rows = {
        {"missing file", DataPath("template_missing.xml"), false},
        {"malformed file", DataPath("template_malformed.xml"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        CMetadataHelperBase helper(&doc.db(), false);
        // This load must succeed, or the record would have no old pointers for the failing load to
        // clear.
        ASSERT_TRUE(helper.LoadMetadataTemplate(ShippedTemplatePath().c_str()));
        EXPECT_FALSE(helper.LoadMetadataTemplate(row.path.c_str()));
        wxXmlDocument* templateDoc = helper.GetTemplateSchemasDoc();
        // The two failures differ here: the missing file leaves a null document, while the
        // malformed one leaves a document whose root is null. That is why the root is looked at
        // only behind the null check.
        EXPECT_EQ(templateDoc != nullptr, row.documentKept);
        if (templateDoc != nullptr) {
            EXPECT_EQ(templateDoc->GetRoot(), nullptr);
        }
        // Nothing may point into the template that was dropped.
        const MetadataNodesToSet& fields = *helper.GetTemplateMetadataFields();
        EXPECT_EQ(fields.m_rdfNode, nullptr);
        EXPECT_EQ(fields.m_dcDescription, nullptr);
        EXPECT_EQ(fields.m_pdfaidDescription, nullptr);
        for (const MetadataNodeEntry* entry : pdfxmp::AllEntries(fields)) {
            EXPECT_EQ(entry->m_propertyNode, nullptr);
            EXPECT_EQ(entry->m_ownerDescription, nullptr);
        }
    }
}

TEST(AMetadataTemplate, LoadedAgainReplacesTheFirstAndForgetsItsNodes) {
    TestDocument doc;
    CMetadataHelperBase helper(&doc.db(), nullptr);
    ASSERT_NE(helper.GetTemplateSchemasDoc(), nullptr);
    EXPECT_TRUE(helper.LoadMetadataTemplate(DataPath("template_rdf_root.xml").c_str()));
    // The document and the fields are fetched after the reload, since the pointers handed out
    // before it belong to the template that was replaced.
    wxXmlDocument* second = helper.GetTemplateSchemasDoc();
    const MetadataNodesToSet& fields = *helper.GetTemplateMetadataFields();
    // dc:format exists in the second template too, so a null check would not tell old from new.
    // Walking up to the second document's own node does.
    EXPECT_TRUE(IsIn(second, fields.m_format.m_propertyNode));
    // The second template has no pdf, xmp, xmpMM or pdfaid description: the entries the first
    // one filled are empty now.
    EXPECT_EQ(fields.m_pdfaidDescription, nullptr);
    EXPECT_EQ(fields.m_producer.m_propertyNode, nullptr);
    EXPECT_EQ(fields.m_producer.m_ownerDescription, nullptr);
    EXPECT_EQ(fields.m_createDate.m_propertyNode, nullptr);
    EXPECT_EQ(fields.m_instanceID.m_propertyNode, nullptr);
}

TEST(AMetadataTemplate, SharedWithACopyOutlivesAReloadOfTheSource) {
    TestDocument doc;
    CMetadataHelperBase source(&doc.db(), nullptr);
    CMetadataHelperBase copy(source);
    // Taken from the copy, not from the source, because the copy is the one that must keep this
    // document through the reload.
    wxXmlDocument* first = copy.GetTemplateSchemasDoc();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(source.LoadMetadataTemplate(DataPath("template_rdf_root.xml").c_str()));
    // The comparison of addresses means something only while the first document is alive: a freed
    // one could have its address reused by the new document.
    EXPECT_NE(source.GetTemplateSchemasDoc(), first);
    // The copy's template and record are still the first template's, and still alive.
    EXPECT_EQ(copy.GetTemplateSchemasDoc(), first);
    // The producer entry is empty after loading template_rdf_root.xml, so a node found here can
    // only come from the first template. IsIn also follows the node's parents, which needs the
    // tree to be still there.
    EXPECT_TRUE(IsIn(first, copy.GetTemplateMetadataFields()->m_producer.m_propertyNode));
}

TEST(AMetadataTemplate, ReadOncePerProcessIsEachHelpersOwnAndFollowsAnEditOfTheFile) {
    const std::string path = testing::TempDir() + "template_edited.xml";
    const std::wstring widePath = wxString::FromUTF8(path).ToStdWstring();
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // following load sees the whole text. Truncating drops the previous version, and binary mode
    // keeps the bytes as given.
    const auto write = [&path](const char* xml) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
    };
    write("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/>");
    TestDocument doc;
    CMetadataHelperBase first(&doc.db(), false);
    CMetadataHelperBase second(&doc.db(), false);
    first.LoadMetadataTemplate(widePath.c_str());
    second.LoadMetadataTemplate(widePath.c_str());
    ASSERT_NE(first.GetTemplateSchemasDoc(), nullptr);
    ASSERT_NE(second.GetTemplateSchemasDoc(), nullptr);
    // Changing one helper's template leaves the other's as the file has it.
    first.GetTemplateSchemasDoc()->GetRoot()->SetName(wxS("changed"));
    // Had both helpers been given the same tree, the renaming through the first would show up here
    // as "changed".
    EXPECT_EQ(second.GetTemplateSchemasDoc()->GetRoot()->GetName(), wxS("rdf:RDF"));

    // The new text has a different outermost element, so the root's name after the next load tells
    // which version of the file was read.
    write("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/></x:xmpmeta>");
    // The same helper loads the same path again. A result remembered from the first reading would
    // still have the root rdf:RDF.
    second.LoadMetadataTemplate(widePath.c_str());
    EXPECT_EQ(second.GetTemplateSchemasDoc()->GetRoot()->GetName(), wxS("x:xmpmeta"));
    std::remove(path.c_str());
}

namespace {

// Every pointer and the identification of two records, as one line each, for comparing them.
std::vector<std::string> Described(const MetadataNodesToSet& fields) {
    std::vector<std::string> lines;
    // Addresses are turned into numbers, so two records compare equal only when they point at the
    // very same nodes. Nodes with equal content in two different trees count as different.
    const auto pointer = [](const void* p) {
        return std::to_string(reinterpret_cast<std::uintptr_t>(p));
    };
    // AllNodeFields yields the addresses of the pointer members, hence the one dereference to get
    // at the node itself.
    for (wxXmlNode* const* node : pdfxmp::AllNodeFields(fields)) {
        lines.push_back(pointer(*node));
    }
    for (const MetadataNodeEntry* entry : pdfxmp::AllEntries(fields)) {
        lines.push_back(pointer(entry->m_propertyNode) + " " + pointer(entry->m_ownerDescription));
    }
    lines.push_back(std::string(fields.m_hasPdfaId ? "id " : "no id ") +
                    static_cast<char>(fields.m_pdfaPart) +
                    static_cast<char>(fields.m_pdfaConformance));
    return lines;
}

} // namespace

// The template's record is parsed once per read of its file and carried over to each helper's
// copy: it points into that copy, exactly where parsing the copy would point, and it keeps an
// identification the template does not carry, as a parse does.
TEST(AMetadataTemplate, RecordPointsIntoEachHelpersCopyAsItsOwnParseWould) {
    const std::string rdf = "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"";
    // The first row puts a processing instruction and a comment ahead of the root, so the root is
    // not the document node's first child, and it mixes properties written as attributes with one
    // written as an element. The last row is cut off inside its start tag and gives a document
    // without a root.
    const std::pair<const char*, std::string> rows[] = {
        {"identified, attribute form, markup before the root",
         "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><!-- c --><x:xmpmeta "
         "xmlns:x=\"adobe:ns:meta/\"><rdf:RDF " +
             rdf +
             "><rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
             "pdfaid:part=\"3\" pdfaid:conformance=\"U\"/><rdf:Description rdf:about=\"\" "
             "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"t\"><xmp:CreateDate>"
             "2020-01-01</xmp:CreateDate></rdf:Description></rdf:RDF></x:xmpmeta>"},
        {"no identification",
         "<rdf:RDF " + rdf +
             "><rdf:Description rdf:about=\"\" "
             "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:format>f"
             "</dc:format></rdf:Description></rdf:RDF>"},
        {"structure not understood", "<rdf:RDF " + rdf + "><other/></rdf:RDF>"},
        {"no root", "<rdf:RDF"},
    };
    const std::string path = testing::TempDir() + "template_carried.xml";
    const std::wstring widePath = wxString::FromUTF8(path).ToStdWstring();
    TestDocument doc;
    for (const auto& [name, xml] : rows) {
        SCOPED_TRACE(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
        // Both rounds load unchanged text from the same path with a new helper, so the second can
        // be served by what the first one read and must give the same result.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "read" : "from the cache");
            // Starts from the shipped template, which carries an identification.
            CMetadataHelperBase helper(&doc.db(), nullptr);
            // A copy by value, taken before the load. It holds the shipped identification, so
            // parsing into it below shows what a parse keeps when the text has no identification
            // of its own.
            MetadataNodesToSet expected = *helper.GetTemplateMetadataFields();
            const bool loaded = helper.LoadMetadataTemplate(widePath.c_str());
            wxXmlDocument* own = helper.GetTemplateSchemasDoc();
            ASSERT_NE(own, nullptr);
            // The helper's own tree is parsed again, not a second copy of it, so the addresses in
            // both records can be compared directly. A document without a root is not parsed and
            // counts as 0, the value that stands for a failed load.
            const int parsed = own->GetRoot() != nullptr
                                   ? CMetadataHelperBase::ParseMetadata(own, &expected, nullptr)
                                   : 0;
            // With no root there is no parse to compare with, so the expected record has empty
            // pointers. Its identification is taken from the helper, which leaves line-by-line
            // comparison to cover the pointers and the flag check after it to cover the
            // identification.
            if (own->GetRoot() == nullptr) {
                expected = MetadataNodesToSet();
                expected.m_hasPdfaId = helper.GetTemplateMetadataFields()->m_hasPdfaId;
                expected.m_pdfaPart = helper.GetTemplateMetadataFields()->m_pdfaPart;
                expected.m_pdfaConformance = helper.GetTemplateMetadataFields()->m_pdfaConformance;
            }
            EXPECT_EQ(loaded, parsed != 0);
            EXPECT_EQ(Described(*helper.GetTemplateMetadataFields()), Described(expected));
            // The first row brings its own identification; the other three have none and must keep
            // the one from the shipped template.
            EXPECT_TRUE(helper.GetTemplateMetadataFields()->m_hasPdfaId) << "kept or taken";
        }
    }
    std::remove(path.c_str());
}
