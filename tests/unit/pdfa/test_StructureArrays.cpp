// Arrays the declaration does not want as they are: an array of structures of another kind, and
// an array where a single value is declared, in whole packets validated against the templates.
#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "unit/XmlSnippet.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

using namespace pdfxmp;

namespace {

// Builds a packet whose xmpMM:History holds two equal structures inside one RDF container. The
// kind is spliced into both the opening and the closing tag, so "Bag" gives
// <rdf:Bag>...</rdf:Bag>, and the text stays well formed only if the kind is a plain name.
std::string History(const std::string& kind) {
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\""
           " xmlns:stEvt=\"http://ns.adobe.com/xap/1.0/sType/ResourceEvent#\">"
           "<xmpMM:History><rdf:" +
           kind +
           "><rdf:li rdf:parseType=\"Resource\"><stEvt:action>saved</stEvt:action></rdf:li>"
           "<rdf:li rdf:parseType=\"Resource\"><stEvt:action>saved</stEvt:action></rdf:li>"
           "</rdf:" +
           kind + "></xmpMM:History></rdf:Description></rdf:RDF></x:xmpmeta>";
}

struct Row {
    const char* name;
    std::string kind;
    bool fixing;
    std::vector<Finding> findings;
    // The opening tag that must directly follow <xmpMM:History> in the dump.
    std::string container; // afterwards
};

class AnArray : public ValidatorTest {};

TEST_F(AnArray, OfStructuresHasTheDeclaredKind) {
    // The arguments run: kind found, kind declared, property. The same finding is expected with
    // fixing on and off, since the switch decides only whether the container is renamed.
    const Finding bagForSeq{
        2, check::kXMPStructure, msg::kArray_Type, {L"rdf:Bag", L"rdf:Seq", L"xmpMM:History"}};
    const std::vector<Row> rows = {
        {"the declared kind", "Seq", true, {}, "<rdf:Seq>"},
        {"another kind is renamed", "Bag", true, {bagForSeq}, "<rdf:Seq>"},
        {"without fixing it stays", "Bag", false, {bagForSeq}, "<rdf:Bag>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument pdf;
        pdf.SetMetadata(WrapPacket(History(row.kind)));
        RecordingValidator validator(&pdf.db(), nullptr, PdfA2b);
        ASSERT_TRUE(validator.LoadMetaData(pdf.catalog()->GetDictionaryItem("Metadata")));
        // Has to come before ValidateMetadata, which takes over the switch when it starts.
        validator.DoFixing(row.fixing);
        ASSERT_TRUE(validator.ValidateMetadata(false));
        EXPECT_EQ(validator.findings, row.findings);
        const std::string dump = Dump(validator.m_metadataDoc->GetRoot());
        // Searching for both tags joined together proves that the container is the direct child of
        // the property, not merely somewhere in the packet.
        EXPECT_NE(dump.find("<xmpMM:History>" + row.container), std::string::npos) << dump;
    }
}

TEST_F(AnArray, WhereASingleValueIsDeclaredGoesWithAPropertyOutOfUse) {
    // Stands before the validator because the validator's constructor reads the templates.
    OutOfUseTemplates templates({"LastURL"});
    TestDocument pdf;
    pdf.SetMetadata(WrapPacket(
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\">"
        "<xmpMM:LastURL><rdf:Seq><rdf:li>http://example.com/</rdf:li></rdf:Seq></xmpMM:LastURL>"
        "<xmpMM:DocumentID>uuid:1</xmpMM:DocumentID>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>"));
    RecordingValidator validator(&pdf.db(), nullptr, PdfA1b);
    ASSERT_TRUE(validator.LoadMetaData(pdf.catalog()->GetDictionaryItem("Metadata")));
    validator.DoFixing(true);
    ASSERT_TRUE(validator.ValidateMetadata(false));
    const std::string dump = Dump(validator.m_metadataDoc->GetRoot());
    // The bare name is searched for, so neither an emptied element nor a renamed container inside
    // it would pass. The DocumentID check below shows that the removal stops at this one property.
    EXPECT_EQ(dump.find("LastURL"), std::string::npos) << dump;
    EXPECT_NE(dump.find("<xmpMM:DocumentID>uuid:1</xmpMM:DocumentID>"), std::string::npos);
}

} // namespace
