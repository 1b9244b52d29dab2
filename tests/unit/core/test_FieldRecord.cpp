// The field record: its starting values and copies.
#include <pdfxmp/MetadataNodesToSet.h>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

namespace {

// Every entry of the record with the name it must carry, in declaration order.
std::vector<std::pair<const MetadataNodeEntry*, const wchar_t*>>
Entries(const MetadataNodesToSet& r) {
    return {{&r.m_createDate, L"xmp:CreateDate"},
            {&r.m_creatorTool, L"xmp:CreatorTool"},
            {&r.m_modifyDate, L"xmp:ModifyDate"},
            {&r.m_metadataDate, L"xmp:MetadataDate"},
            {&r.m_title, L"dc:title"},
            {&r.m_creator, L"dc:creator"},
            {&r.m_description, L"dc:description"},
            {&r.m_format, L"dc:format"},
            {&r.m_keywords, L"pdf:Keywords"},
            {&r.m_producer, L"pdf:Producer"},
            {&r.m_documentID, L"xmpMM:DocumentID"},
            {&r.m_instanceID, L"xmpMM:InstanceID"}};
}

} // namespace

TEST(AFieldRecord, StartsEmptyWithItsTwelveNames) {
    MetadataNodesToSet record;
    EXPECT_FALSE(record.m_hasPdfaId);
    EXPECT_EQ(record.m_pdfaPart, L' ');
    EXPECT_EQ(record.m_pdfaConformance, L' ');
    for (wxXmlNode* node : {record.m_rdfNode,
                            record.m_xmpDescription,
                            record.m_dcDescription,
                            record.m_pdfDescription,
                            record.m_xmpMMDescription,
                            record.m_pdfaidDescription}) {
        EXPECT_EQ(node, nullptr);
    }
    for (const auto& [entry, name] : Entries(record)) {
        SCOPED_TRACE(wxString(name).utf8_str().data());
        EXPECT_EQ(entry->m_qualifiedName, name);
        EXPECT_EQ(entry->m_propertyNode, nullptr);
        EXPECT_EQ(entry->m_ownerDescription, nullptr);
    }
}

TEST(AFieldRecord, CopyPointsAtTheSameNodesAndLeavesTheTreeAlone) {
    wxXmlNode description(wxXML_ELEMENT_NODE, "rdf:Description");
    auto* producer = new wxXmlNode(&description, wxXML_ELEMENT_NODE, "pdf:Producer");
    MetadataNodesToSet source;
    source.m_pdfDescription = &description;
    source.m_producer.m_propertyNode = producer;
    source.m_producer.m_ownerDescription = &description;
    source.m_hasPdfaId = true;
    source.m_pdfaPart = L'2';
    {
        MetadataNodesToSet copy(source);
        EXPECT_EQ(copy.m_producer.m_propertyNode, producer);
        EXPECT_EQ(copy.m_pdfDescription, &description);
        EXPECT_EQ(copy.m_pdfaPart, L'2');
        MetadataNodesToSet assigned;
        assigned = copy;
        assigned = assigned;
        EXPECT_EQ(assigned.m_producer.m_ownerDescription, &description);
        EXPECT_EQ(assigned.m_producer.m_qualifiedName, L"pdf:Producer");
    }
    EXPECT_EQ(description.GetChildren(), producer);
    EXPECT_EQ(source.m_producer.m_propertyNode, producer);
}
