// The repairs after the walk on whole packets validated against the shipped templates: missing
// required properties, substitutes, embedded declarations (read back by the next validation),
// required fields of structures, and the building of a missing property node.
#include "pdfa/Repairs.h"

#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "unit/XmlSnippet.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <vector>

using namespace pdfxmp;

namespace {

// This string has no leading blank because Packet writes one before it. The namespace strings
// below begin with a blank, so that they can be chained, as in kPdf + kDc, and put straight after
// another attribute.
const std::string kRdf = "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"";
const std::string kPdfaid = " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"";
const std::string kDc = " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
const std::string kPdf = " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"";
const std::string kXmpMM = " xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"";

// Binds just the x and rdf prefixes. A description has to declare the other prefixes it uses,
// which lets a row leave a declaration out on purpose. The text is only the XML; Load passes it
// through WrapPacket.
std::string Packet(const std::string& descriptions) {
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF " + kRdf + ">" + descriptions +
           "</rdf:RDF></x:xmpmeta>";
}

// The attributes follow the closing quote of rdf:about directly, so a non-empty string must start
// with a blank or the XML is not well formed. A test that needs a filled rdf:about writes its
// description by hand.
std::string Desc(const std::string& attributes, const std::string& body) {
    return "<rdf:Description rdf:about=\"\"" + attributes + ">" + body + "</rdf:Description>";
}

// Uses the dc prefix without declaring it, so the description around it must be given kDc.
const std::string kDcTitle =
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li></rdf:Alt></dc:title>";

// Fills Finding by position. Tests compare whole findings, so severity, check, message and the
// order of the arguments all have to match.
Finding
F(int severity, const wchar_t* check, const wchar_t* message, std::vector<std::wstring> args) {
    return Finding{severity, check, message, std::move(args)};
}

// The arguments are the property's local name and then its prefix: a missing pdfaid:part is
// reported as "part", "pdfaid".
Finding Missing(const wchar_t* name) {
    return F(
        2, check::kSchemaEmbedding, msg::kMissedRequiredPropertyOfTheSchema, {name, L"pdfaid"});
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// kRefused still turns fixing on; what differs is that the consent callback answers false.
// kNotFixing turns fixing itself off and installs no callback.
enum class Mode { kFixing, kNotFixing, kRefused };

// A validator of `mode` over `pdf` holding `packet`, loaded and parsed.
std::unique_ptr<RecordingValidator> Load(TestDocument& pdf,
                                         const std::string& packet,
                                         eFileValidationMode mode = PdfA2b,
                                         Mode fixing = Mode::kFixing) {
    // The validator is given a pointer to this document's database. Callers therefore declare the
    // TestDocument before the validator, so that it is destroyed after it.
    pdf.SetMetadata(WrapPacket(packet));
    auto validator = std::make_unique<RecordingValidator>(&pdf.db(), nullptr, mode);
    // An EXPECT, since the fatal ASSERT macros of GoogleTest work only in functions that return
    // void.
    EXPECT_TRUE(validator->LoadMetaData(pdf.catalog()->GetDictionaryItem("Metadata")));
    // Fills m_metadataDoc, the tree that DumpOf prints and from which the tests below take their
    // nodes.
    CMetadataHelperBase::ParseMetadata(
        validator->m_metadataDoc, validator->GetMetadataFields(), nullptr);
    // True for kRefused as well, otherwise the refusal below would not be what stops the repair.
    validator->DoFixing(fixing != Mode::kNotFixing);
    if (fixing == Mode::kRefused) {
        // Refuses each finding it is asked about. The finding is still recorded: the refused row
        // below expects the same Missing(L"part") as the row that is repaired.
        validator->consent = [](const Finding&) {
            return false;
        };
    }
    return validator;
}

// Prints the tree in memory, so repairs show without saving the document and loading it again.
std::string DumpOf(RecordingValidator& validator) {
    return Dump(validator.m_metadataDoc->GetRoot());
}

// One validation of a packet as PdfA2b. The findings are compared as a whole and in order, while
// present and absent are substrings looked for in the dump.
struct RequiredRow {
    const char* name;
    std::string packet;
    Mode mode;
    // Passed to ValidateMetadata; result below is the value that call must return.
    bool finalRepairs;
    bool result;
    std::vector<Finding> findings;
    std::vector<std::string> present; // in the packet afterwards
    std::vector<std::string> absent;
};

// Built from the strings above, through Packet also from kRdf. Globals of one source file are
// initialised from top to bottom, so this has to stay below them.
const std::string kOnlyConformance =
    Packet(Desc(kPdfaid, "<pdfaid:conformance>B</pdfaid:conformance>"));
// Has a description, but none that declares pdfaid, so a repair has no place yet for the
// identification.
const std::string kNoPdfaid = Packet(Desc(kDc, kDcTitle));

// The first three rows share a packet and a finding and differ in the mode: the result is true
// where the part was added and false where it stays missing. With no pdfaid description,
// conformance is reported before part and written in that order. The values follow PdfA2b, giving
// B and 2. The closing rdf:RDF tag in that row's text pins the new description to the end. Looking
// for a bare "pdfaid" as absent also rules out a leftover namespace declaration.
std::vector<RequiredRow> RequiredRows() {
    return {
        {"a missing part is added beside the conformance",
         kOnlyConformance,
         Mode::kFixing,
         true,
         true,
         {Missing(L"part")},
         {"<pdfaid:conformance>B</pdfaid:conformance><pdfaid:part>2</pdfaid:part>"},
         {}},
        {"without fixing the part is reported and stays missing",
         kOnlyConformance,
         Mode::kNotFixing,
         true,
         false,
         {Missing(L"part")},
         {},
         {"pdfaid:part"}},
        {"a refused finding adds nothing",
         kOnlyConformance,
         Mode::kRefused,
         true,
         false,
         {Missing(L"part")},
         {},
         {"pdfaid:part"}},
        {"without final repairs nothing is reported",
         kOnlyConformance,
         Mode::kFixing,
         false,
         true,
         {},
         {},
         {"pdfaid:part"}},
        {"no pdfaid description: a new one holds both, with the mode's values",
         kNoPdfaid,
         Mode::kFixing,
         true,
         true,
         {Missing(L"conformance"), Missing(L"part")},
         {"<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">"
          "<pdfaid:conformance>B</pdfaid:conformance><pdfaid:part>2</pdfaid:part>"
          "</rdf:Description></rdf:RDF>"},
         {}},
        {"no pdfaid description and no fixing: no description is added",
         kNoPdfaid,
         Mode::kNotFixing,
         true,
         false,
         {Missing(L"conformance"), Missing(L"part")},
         {},
         {"pdfaid"}},
        {"a description in attribute form takes the part as an attribute",
         Packet(Desc(kPdfaid + " pdfaid:conformance=\"B\"", "")),
         Mode::kFixing,
         true,
         true,
         {Missing(L"part")},
         {"pdfaid:conformance=\"B\" pdfaid:part=\"2\""},
         {"<pdfaid:part>"}},
    };
}

class ARepairStep : public ValidatorTest {};

TEST_F(ARepairStep, ReportsAndAddsTheRequiredProperties) {
    for (const RequiredRow& row : RequiredRows()) {
        SCOPED_TRACE(row.name);
        // Each row gets its own document and validator, so a repair made for one row cannot show
        // in the dump of the next.
        TestDocument pdf;
        auto validator = Load(pdf, row.packet, PdfA2b, row.mode);
        EXPECT_EQ(validator->ValidateMetadata(row.finalRepairs), row.result);
        EXPECT_EQ(validator->findings, row.findings);
        const std::string dump = DumpOf(*validator);
        for (const std::string& part : row.present) {
            EXPECT_TRUE(Has(dump, part)) << dump;
        }
        for (const std::string& part : row.absent) {
            EXPECT_FALSE(Has(dump, part)) << dump;
        }
    }
}

// Repairs a packet without identification, then validates the same tree again. PdfA1b is used
// here, so the added values have to follow the mode and not be fixed to part 2.
TEST_F(ARepairStep, GivesAPacketTheNextValidationPasses) {
    TestDocument pdf;
    auto validator = Load(pdf, kNoPdfaid, PdfA1b);
    // Fatal, because the second validation means nothing unless the first one repaired the packet.
    ASSERT_TRUE(validator->ValidateMetadata(true));
    EXPECT_TRUE(validator->IsPDFA1b()) << DumpOf(*validator);
    // The validator keeps adding to this list, so the findings of the first run must go before the
    // second is judged.
    validator->findings.clear();
    // With fixing off, a defect the first run left behind would be reported and not quietly
    // repaired by the second run.
    validator->DoFixing(false);
    EXPECT_TRUE(validator->ValidateMetadata(true));
    EXPECT_EQ(validator->findings, std::vector<Finding>{});
}

// Two packets whose first description carries the UUID in rdf:about. The first packet has a
// DocumentID but no InstanceID and gains one made from the UUID; the second already has InstanceID
// uuid:1, which must survive.
TEST_F(ARepairStep, WritesASubstituteOnlyWhereThePacketLacksIt) {
    // Plain ASCII, which matters because the expected finding widens it character by character.
    const std::string uuid = "uuid:0a1b2c3d-0000-1111-2222-333344445555";
    // The identification's description has an empty rdf:about beside the UUID: it takes the
    // UUID, which names the document's instance where the packet has no instance ID.
    const Finding about = F(1,
                            check::kRDFQualifiedAttribute,
                            msg::kRDFaboutDiffers,
                            {L"", std::wstring(uuid.begin(), uuid.end())});
    // The identification is complete, so no required pdfaid property is missing and the findings
    // come from the rest of the packet.
    const std::string pdfaid =
        Desc(kPdfaid, "<pdfaid:part>2</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>");
    {
        TestDocument pdf;
        auto validator = Load(pdf,
                              Packet("<rdf:Description rdf:about=\"" + uuid + "\"" + kXmpMM +
                                     "><xmpMM:DocumentID>uuid:d</xmpMM:DocumentID>"
                                     "</rdf:Description>" +
                                     pdfaid));
        ASSERT_TRUE(validator->ValidateMetadata(true));
        // The expected text runs across both elements, so it also checks that the InstanceID is
        // added to the same description, right after the DocumentID.
        EXPECT_TRUE(Has(DumpOf(*validator),
                        "<xmpMM:DocumentID>uuid:d</xmpMM:DocumentID><xmpMM:InstanceID>" + uuid +
                            "</xmpMM:InstanceID>"))
            << DumpOf(*validator);
    }
    TestDocument pdf;
    auto validator = Load(pdf,
                          Packet("<rdf:Description rdf:about=\"" + uuid + "\"" + kXmpMM +
                                 "><xmpMM:InstanceID>uuid:1</xmpMM:InstanceID>"
                                 "</rdf:Description>" +
                                 pdfaid));
    ASSERT_TRUE(validator->ValidateMetadata(true));
    // Pins the first finding and leaves later ones open. Its arguments are the value found in
    // rdf:about and then the UUID that replaces it.
    EXPECT_EQ(validator->findings.front(), about);
    const std::string dump = DumpOf(*validator);
    EXPECT_TRUE(Has(dump, "<xmpMM:InstanceID>uuid:1</xmpMM:InstanceID>")) << dump;
    EXPECT_FALSE(Has(dump, "0a1b2c3d</xmpMM:InstanceID>")) << dump;
}

// Properties and value types the part does not predefine: the packet must declare them.
struct EmbeddingRow {
    const char* name;
    eFileValidationMode mode;
    // Both this field and declarations hold whole descriptions as Desc builds them, not bare
    // properties.
    std::string properties;
    std::string declarations;
    std::string embedded; // in the repaired packet
};

// Runs each packet twice: once with fixing, which must embed the declarations, and once without,
// which must accept the packet because of what was embedded.
TEST_F(ARepairStep, EmbedsDeclarationsTheNextValidationReads) {
    const std::string pdfaid =
        Desc(kPdfaid, "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>");
    const std::string tpg = " xmlns:xmpTPg=\"http://ns.adobe.com/xap/1.0/t/pg/\""
                            " xmlns:stFnt=\"http://ns.adobe.com/xap/1.0/sType/Font#\"";
    // The rows go from a schema declaration for a property, to one that also describes the Font
    // structure its values use, to a packet whose pdfaExtension:schemas holds an empty bag. In the
    // last row the text wanted is a list item directly inside that existing bag.
    const std::vector<EmbeddingRow> rows = {
        {"a property",
         PdfA1b,
         Desc(kXmpMM, "<xmpMM:InstanceID>uuid:1</xmpMM:InstanceID>"),
         "",
         "<pdfaSchema:prefix>xmpMM</pdfaSchema:prefix>"},
        {"a property and its structured value type",
         PdfA1b,
         Desc(tpg,
              "<xmpTPg:Fonts><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
              "<stFnt:fontName>F</stFnt:fontName></rdf:li></rdf:Bag></xmpTPg:Fonts>"),
         "",
         "<pdfaType:type>Font</pdfaType:type>"},
        {"into a block the packet already has",
         PdfA1b,
         Desc(kXmpMM, "<xmpMM:InstanceID>uuid:1</xmpMM:InstanceID>"),
         Desc(" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"",
              "<pdfaExtension:schemas><rdf:Bag/></pdfaExtension:schemas>"),
         "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"}};
    for (const EmbeddingRow& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument pdf;
        // The packet's own declarations come first, then the properties that need them, then the
        // identification.
        auto validator = Load(pdf, Packet(row.declarations + row.properties + pdfaid), row.mode);
        ASSERT_TRUE(validator->ValidateMetadata(true));
        // Shows that the declaration was missing and reported. Without this, a packet accepted as
        // it stood would also satisfy the second run.
        EXPECT_FALSE(validator->findings.empty());
        const std::string repaired = DumpOf(*validator);
        EXPECT_TRUE(Has(repaired, row.embedded)) << repaired;
        EXPECT_FALSE(Has(repaired, "pdfaValidate")) << repaired;
        // The first and the last occurrence coincide when there is no second block. It matters
        // most for the row that starts with a block, where the repair has to extend it and not add
        // another.
        EXPECT_EQ(repaired.find("<pdfaExtension:schemas>"),
                  repaired.rfind("<pdfaExtension:schemas>"))
            << "one block";
        validator->findings.clear();
        // Fixing is off now, so a declaration that could not be read back would turn up as a
        // finding.
        validator->DoFixing(false);
        EXPECT_TRUE(validator->ValidateMetadata(true));
        EXPECT_EQ(validator->findings, std::vector<Finding>{}) << repaired;
    }
}

TEST_F(ARepairStep, ReportsAndAddsTheRequiredFieldsOfAStructure) {
    TestDocument pdf;
    const std::string tpg = " xmlns:xmpTPg=\"http://ns.adobe.com/xap/1.0/t/pg/\""
                            " xmlns:stDim=\"http://ns.adobe.com/xap/1.0/sType/Dimensions#\"";
    // MaxPageSize has a width and no unit. The identification sits complete in the same
    // description, so that the missing field can be the single finding.
    auto validator = Load(pdf,
                          Packet(Desc(tpg + kPdfaid,
                                      "<xmpTPg:MaxPageSize rdf:parseType=\"Resource\">"
                                      "<stDim:w>1</stDim:w></xmpTPg:MaxPageSize>"
                                      "<pdfaid:part>2</pdfaid:part>"
                                      "<pdfaid:conformance>B</pdfaid:conformance>")));
    // The shipped templates make no field required; this test's template does.
    for (auto& [prefix, types] : g_validationContext.m_templateRegistry.m_valueTypesByPrefix) {
        // The map may hold null entries, and at() throws for an unknown name, so both are ruled
        // out before the fields are read. The change is made before ValidateMetadata, which has to
        // see it.
        if (types && types->count(L"Dimensions") != 0) {
            for (CPropertyDecl& field : types->at(L"Dimensions").m_fields) {
                if (field.m_name == L"unit") {
                    // The status makes the field required, and the default is the value the repair
                    // writes: "inch" comes back in the dump below.
                    field.m_attributes[L"status"] = L"required";
                    field.m_attributes[L"default"] = L"inch";
                }
            }
        }
    }
    ASSERT_TRUE(validator->ValidateMetadata(true));
    // The arguments are the field, the property that holds the structure, and the value type. Just
    // unit was marked as required, so other absent fields are not reported.
    const std::vector<Finding> expected = {
        F(2,
          check::kSchemaEmbedding,
          msg::kMissedRequiredFieldInPropValueType,
          {L"stDim:unit", L"xmpTPg:MaxPageSize", L"Dimensions"})};
    EXPECT_EQ(validator->findings, expected);
    EXPECT_TRUE(Has(DumpOf(*validator), "<stDim:w>1</stDim:w><stDim:unit>inch</stDim:unit>"))
        << DumpOf(*validator);
}

struct NodeRow {
    const char* name;
    std::string description; // attributes and body of the packet's one description
    std::string property;
    // When true, the test passes a null description and the call has to create one under rdf:RDF.
    bool toNewDescription;
    std::string expected; // in the packet afterwards; empty: nothing is built
    // Checked twice: against the flag the call sets, and by whether the node returned is the
    // description itself.
    bool attributeForm;
};

TEST_F(ARepairStep, BuildsAMissingPropertyInTheShapeTheTemplateDeclares) {
    // The shape follows the declared type: dc:creator with V becomes a Seq with one item, dc:title
    // an Alt with an x-default item. In a description that already uses attributes, a simple value
    // becomes one more attribute. An array cannot be written as an attribute, so there
    // pdf:Producer is first turned into an element.
    const std::vector<NodeRow> rows = {
        {"an ordered array",
         kDc,
         "dc:creator",
         false,
         "<dc:creator><rdf:Seq><rdf:li>V</rdf:li></rdf:Seq></dc:creator>",
         false},
        {"a language alternative",
         kDc,
         "dc:title",
         false,
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">V</rdf:li></rdf:Alt></dc:title>",
         false},
        {"a simple value beside attribute properties",
         kPdf + " pdf:Producer=\"P\"",
         "pdf:Keywords",
         false,
         "pdf:Producer=\"P\" pdf:Keywords=\"V\"",
         true},
        {"an array beside attribute properties turns them into elements",
         kPdf + kDc + " pdf:Producer=\"P\"",
         "dc:creator",
         false,
         "<pdf:Producer>P</pdf:Producer><dc:creator><rdf:Seq>",
         false},
        {"a property the template does not declare is a simple value",
         " xmlns:my=\"http://example.com/my/\"",
         "my:thing",
         false,
         "<my:thing>V</my:thing>",
         false},
        {"a prefix not yet declared is declared",
         "",
         "pdf:Keywords",
         false,
         "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"><pdf:Keywords>V</pdf:Keywords>",
         false},
        {"a new description for a schema of its own",
         kDc,
         "pdf:Keywords",
         true,
         "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">"
         "<pdf:Keywords>V</pdf:Keywords></rdf:Description>",
         false},
        {"a name without a prefix is refused", kDc, "title", false, "", false},
        {"a prefix no one declares is refused", kDc, "nobody:thing", true, "", false},
    };
    for (const NodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument pdf;
        // Fixing is off, and the validation below runs without final repairs, so that the call
        // under test is what builds the node.
        auto validator = Load(pdf, Packet(Desc(row.description, "")), PdfA2b, Mode::kNotFixing);
        ASSERT_TRUE(validator->ValidateMetadata(false));
        // The root is x:xmpmeta and its first child is rdf:RDF, since Packet puts nothing between
        // the two. The one description is in turn the first child of rdf:RDF.
        wxXmlNode* rdf = validator->m_metadataDoc->GetRoot()->GetChildren();
        wxXmlNode* description = row.toNewDescription ? nullptr : rdf->GetChildren();
        // Taken after the validation, so that it differs from the later dump by the effect of the
        // call alone.
        const std::string before = DumpOf(*validator);
        wxString value = "V";
        bool attributeForm = false;
        wxXmlNode* node = validator->GenerateMissedPropertyNode(
            row.property, value, description, rdf, attributeForm);
        const std::string dump = DumpOf(*validator);
        // A refused name must return null and leave the tree as it was. For nobody:thing, which
        // asks for a new description, this also means that no empty description stays behind.
        if (row.expected.empty()) {
            EXPECT_EQ(node, nullptr);
            EXPECT_EQ(dump, before);
            continue;
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(attributeForm, row.attributeForm);
        // An attribute has no node of its own, so in that form the call returns the description
        // that received it; otherwise it returns the new element.
        EXPECT_EQ(node == description, row.attributeForm);
        EXPECT_TRUE(Has(dump, row.expected)) << dump;
    }
}

// Two calls, each with a null description, must still share one: the second has to find the pdf
// description made by the first.
TEST_F(ARepairStep, KeepsTheMissingPropertiesOfOneSchemaInOneNewDescription) {
    TestDocument pdf;
    auto validator = Load(pdf, Packet(Desc(kDc, kDcTitle)), PdfA2b, Mode::kNotFixing);
    ASSERT_TRUE(validator->ValidateMetadata(false));
    wxXmlNode* rdf = validator->m_metadataDoc->GetRoot()->GetChildren();
    for (const char* name : {"pdf:Keywords", "pdf:Producer"}) {
        // Declared inside the loop so that it is null again for the second property.
        wxXmlNode* description = nullptr;
        wxString value = "V";
        bool attributeForm = false;
        ASSERT_NE(
            validator->GenerateMissedPropertyNode(name, value, description, rdf, attributeForm),
            nullptr);
    }
    // The properties stand in the order of the calls, and the closing rdf:RDF tag shows that the
    // new description was added after the one for dc.
    EXPECT_TRUE(Has(DumpOf(*validator),
                    "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">"
                    "<pdf:Keywords>V</pdf:Keywords><pdf:Producer>V</pdf:Producer>"
                    "</rdf:Description></rdf:RDF>"))
        << DumpOf(*validator);
}

} // namespace
