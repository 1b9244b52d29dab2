// What PDF/A-4 asks of a packet, beside what PDF/A-2 asks of the same packet: the
// identification with its revision year and a conformance letter only at the E and F levels, any
// well-formed property without an extension schema, UTF-8 only; and what fix makes of it.
#include "core/XmlSerialiser.h"
#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "unit/docinfo/DocInfoTestSupport.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

using namespace pdfxmp;
using docinfo_test::Dc;
using docinfo_test::SeqItem;

namespace {

std::string Identification(const std::string& attributes) {
    return Description("xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"" + attributes, "");
}

// A property of a namespace no template knows, and an event of xmpMM:History with a field
// the ResourceEvent type does not have.
const std::string kCustom = Description("xmlns:arc=\"http://example.org/archive/ns/\"",
                                        "<arc:ShelfMark>B-12</arc:ShelfMark>");
const std::string kHistory = Description(
    "xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" "
    "xmlns:stEvt=\"http://ns.adobe.com/xap/1.0/sType/ResourceEvent#\"",
    "<xmpMM:History><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><stEvt:When>2016-04-05T13:19:21Z"
    "</stEvt:When></rdf:li></rdf:Seq></xmpMM:History>");

std::vector<std::wstring> ErrorsOf(const std::vector<Finding>& findings) {
    std::vector<std::wstring> errors;
    for (const Finding& finding : findings) {
        if (finding.severity == kSeverityError) {
            errors.push_back(finding.messageId);
        }
    }
    return errors;
}

std::vector<Finding> Validate(const std::string& packet, eFileValidationMode mode, bool fixing) {
    TestDocument doc;
    CPdfItem* item = doc.SetMetadata(packet);
    RecordingValidator validator(&doc.db(), nullptr, mode);
    EXPECT_TRUE(validator.LoadMetaData(item));
    validator.ParseMetadata(validator.m_metadataDoc, validator.GetMetadataFields(), nullptr);
    validator.DoFixing(fixing);
    validator.ValidateMetadata(true);
    return validator.findings;
}

class PartFourRules : public ValidatorTest {};

TEST_F(PartFourRules, JudgeTheIdentificationAndThePropertiesByMode) {
    struct Row {
        const char* name;
        eFileValidationMode mode;
        std::string descriptions;
        std::vector<std::wstring> errors;
    };
    const std::wstring notAllowed = msg::kIncorrectValue;
    const std::wstring missing = msg::kMissedRequiredPropertyOfTheSchema;
    const std::wstring outOfUse = msg::kPropertyProhibitedOrDeprecated;
    const std::wstring undeclared = msg::kPropertyShallUseEmbeddedSchema;
    const std::wstring noSchema = msg::kNoSchemaDefinition;
    const std::string base = Identification(" pdfaid:part=\"4\" pdfaid:rev=\"2020\"");
    const std::string levelF =
        Identification(" pdfaid:part=\"4\" pdfaid:conformance=\"F\" pdfaid:rev=\"2020\"");
    const std::vector<Row> rows = {
        {"the base level: part and revision", PdfA4, base, {}},
        {"a later revision year",
         PdfA4,
         Identification(" pdfaid:part=\"4\" pdfaid:rev=\"2025\""),
         {}},
        {"no revision", PdfA4, Identification(" pdfaid:part=\"4\""), {missing}},
        // A value refused is one error: the property is there, so it is not also missing.
        {"a revision that is no year",
         PdfA4,
         Identification(" pdfaid:part=\"4\" pdfaid:rev=\"20\""),
         {notAllowed}},
        {"another part",
         PdfA4,
         Identification(" pdfaid:part=\"3\" pdfaid:rev=\"2020\""),
         {notAllowed}},
        {"a conformance at the base level", PdfA4, levelF, {outOfUse}},
        {"the F level", PdfA4f, levelF, {}},
        {"the E level without its letter", PdfA4e, base, {missing}},
        {"the F level with another letter",
         PdfA4f,
         Identification(" pdfaid:part=\"4\" pdfaid:conformance=\"E\" pdfaid:rev=\"2020\""),
         {notAllowed}},
        {"the identification under another prefix",
         PdfA4,
         Description("xmlns:id=\"http://www.aiim.org/pdfa/ns/id/\" id:part=\"4\" id:rev=\"2020\"",
                     ""),
         {msg::kPrefixNotRequired}},
        // Properties no schema table lists, and fields a structure type does not have.
        {"PDF/A-4: a custom property", PdfA4, base + kCustom, {}},
        {"PDF/A-4: an unknown field", PdfA4, base + kHistory, {}},
        {"PDF/A-4: the well-known schemas", PdfA4, base + Dc(SeqItem("dc:creator", "Ann")), {}},
        {"PDF/A-2: a custom property",
         PdfA2b,
         Identification(" pdfaid:part=\"2\" pdfaid:conformance=\"B\"") + kCustom,
         {noSchema, undeclared}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ErrorsOf(Validate(WrapPacket(XmpBody(row.descriptions)), row.mode, false)),
                  row.errors);
    }
}

TEST_F(PartFourRules, AllowUtf8PacketsOnly) {
    const std::string body = XmpBody(Identification(" pdfaid:part=\"4\" pdfaid:rev=\"2020\""));
    // The same packet in UTF-16BE with its byte order mark.
    std::string utf16 = "\xFE\xFF";
    for (char c : WrapPacket(body)) {
        utf16 += '\0';
        utf16 += c;
    }
    const std::wstring notUtf8 = msg::kPacketNotUtf8;
    EXPECT_EQ(ErrorsOf(Validate(utf16, PdfA4, false)), std::vector<std::wstring>{notUtf8});
    EXPECT_EQ(ErrorsOf(Validate(WrapPacket(body), PdfA4, false)), std::vector<std::wstring>{});
    // Other parts do not ask it.
    EXPECT_EQ(ErrorsOf(Validate(utf16, PdfA2b, false)),
              ErrorsOf(Validate(WrapPacket(body), PdfA2b, false)));
}

// What fix writes into the packet for each level: the revision added, the conformance removed
// at the base level and added at the others; a custom property kept, and no extension schema.
TEST_F(PartFourRules, RepairTheIdentificationWithoutDeclaringSchemas) {
    struct Row {
        eFileValidationMode mode;
        const char* conformance; // as written after the fix; "" when absent
    };
    const Row rows[] = {{PdfA4, ""}, {PdfA4e, "E"}, {PdfA4f, "F"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.conformance);
        TestDocument doc;
        CPdfItem* item = doc.SetMetadata(WrapPacket(
            XmpBody(Identification(" pdfaid:part=\"4\" pdfaid:conformance=\"B\"") + kCustom)));
        RecordingValidator validator(&doc.db(), nullptr, row.mode);
        ASSERT_TRUE(validator.LoadMetaData(item));
        validator.ParseMetadata(validator.m_metadataDoc, validator.GetMetadataFields(), nullptr);
        validator.DoFixing(true);
        ASSERT_TRUE(validator.ValidateMetadata(true));
        validator.findings.clear();
        validator.DoFixing(false);
        validator.ValidateMetadata(true);
        EXPECT_EQ(ErrorsOf(validator.findings), std::vector<std::wstring>{});

        std::string xml;
        ASSERT_TRUE(AppendXmlUtf8(*validator.m_metadataDoc, 1, xml));
        EXPECT_NE(xml.find("2020"), std::string::npos) << xml;
        EXPECT_NE(xml.find("arc:ShelfMark"), std::string::npos) << xml;
        EXPECT_EQ(xml.find("pdfaExtension"), std::string::npos) << xml;
        EXPECT_EQ(xml.find("conformance") != std::string::npos, *row.conformance != '\0') << xml;
        if (*row.conformance != '\0') {
            const std::string letter = row.conformance;
            EXPECT_TRUE(xml.find("conformance=\"" + letter + "\"") != std::string::npos ||
                        xml.find(">" + letter + "</pdfaid:conformance>") != std::string::npos)
                << xml;
        }
    }
}

} // namespace
