// The field record: its starting values and copies.
#include <pdfxmp/MetadataNodesToSet.h>

#include "core/FieldRecordWalk.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

namespace {

// The names the twelve entries carry, in declaration order.
const wchar_t* const kEntryNames[] = {L"xmp:CreateDate",
                                      L"xmp:CreatorTool",
                                      L"xmp:ModifyDate",
                                      L"xmp:MetadataDate",
                                      L"dc:title",
                                      L"dc:creator",
                                      L"dc:description",
                                      L"dc:format",
                                      L"pdf:Keywords",
                                      L"pdf:Producer",
                                      L"xmpMM:DocumentID",
                                      L"xmpMM:InstanceID"};

} // namespace

// Fixes the state that the parse tests rely on for a new record: no identification, no nodes, and
// each entry already carrying its qualified name before anything is parsed.
TEST(AFieldRecord, StartsEmptyWithItsTwelveNames) {
    MetadataNodesToSet record;
    EXPECT_FALSE(record.m_hasPdfaId);
    // Blank, and not the null character, stands for a part or conformance that is not known.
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
    // The walk that clears records visits each entry once, in declaration order.
    const auto entries = pdfxmp::AllEntries(record);
    // The bound comes from the walk, and the names are read by the same index. An entry added to
    // the record therefore needs its name added to kEntryNames at the same position.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(wxString(kEntryNames[i]).utf8_str().data());
        EXPECT_EQ(entries[i]->m_qualifiedName, kEntryNames[i]);
        EXPECT_EQ(entries[i]->m_propertyNode, nullptr);
        EXPECT_EQ(entries[i]->m_ownerDescription, nullptr);
    }
}

// A record only points at nodes and does not own them, so copying, assigning and destroying
// records must not change the tree.
TEST(AFieldRecord, CopyPointsAtTheSameNodesAndLeavesTheTreeAlone) {
    wxXmlNode description(wxXML_ELEMENT_NODE, "rdf:Description");
    // Created with a parent, the node is linked in as its child and deleted with it, so the test
    // must not delete it.
    auto* producer = new wxXmlNode(&description, wxXML_ELEMENT_NODE, "pdf:Producer");
    MetadataNodesToSet source;
    source.m_pdfDescription = &description;
    source.m_producer.m_propertyNode = producer;
    source.m_producer.m_ownerDescription = &description;
    source.m_hasPdfaId = true;
    source.m_pdfaPart = L'2';
    {
        // The inner block destroys both copies before the tree is checked again below.
        MetadataNodesToSet copy(source);
        EXPECT_EQ(copy.m_producer.m_propertyNode, producer);
        EXPECT_EQ(copy.m_pdfDescription, &description);
        EXPECT_EQ(copy.m_pdfaPart, L'2');
        MetadataNodesToSet assigned;
        assigned = copy;
        // Assigning a record to itself must leave its pointers and names as they were.
        assigned = assigned;
        EXPECT_EQ(assigned.m_producer.m_ownerDescription, &description);
        EXPECT_EQ(assigned.m_producer.m_qualifiedName, L"pdf:Producer");
    }
    // Reached after the copies are gone: the child is still linked to its parent, and the source
    // still points at it.
    EXPECT_EQ(description.GetChildren(), producer);
    EXPECT_EQ(source.m_producer.m_propertyNode, producer);
}
