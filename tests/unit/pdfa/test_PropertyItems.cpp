// Properties read and written whole by name: every item and language, structure fields, an
// empty container that receives its first item, and the forms a whole write refuses.
#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "unit/XmlSnippet.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One property for each shape that is read whole: a language alternative without items, a list of
// two, and a structure with one field.
const std::string kPacket =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\""
    " xmlns:stRef=\"http://ns.adobe.com/xap/1.0/sType/ResourceRef#\">"
    "<dc:title><rdf:Alt/></dc:title>"
    "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Bo</rdf:li></rdf:Seq></dc:creator>"
    "<xmpMM:DerivedFrom rdf:parseType=\"Resource\"><stRef:documentID>d1</stRef:documentID>"
    "</xmpMM:DerivedFrom>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>";

// SetUp already validates, so a test can read by name at once. The tests validate again after a
// write and before they read the result, so that the record follows the tree.
class APropertyReadWhole : public ValidatorTest {
protected:
    void SetUp() override {
        ValidatorTest::SetUp();
        pdf.SetMetadata(WrapPacket(kPacket));
        validator = std::make_unique<RecordingValidator>(&pdf.db(), nullptr, PdfA2b);
        ASSERT_TRUE(validator->LoadMetaData(pdf.catalog()->GetDictionaryItem("Metadata")));
        validator->ValidateMetadata(false);
    }
    // "form: text[lang]{field}#index ..." for compact comparison.
    std::string Items(const char* name) {
        ePropertyForm form = ePropertyForm::kText;
        std::vector<PropertyItem> items;
        if (!validator->GetPropertyItems(name, form, items)) {
            // Kept apart from a property that exists without items, which gives its form and
            // nothing after the colon.
            return "absent";
        }
        // The form is printed as its enum number: 1 for the rdf:Seq, 4 for the language
        // alternative and 5 for the structure. Reordering the enum changes these expected strings.
        std::string text = std::to_string(static_cast<int>(form)) + ":";
        for (const PropertyItem& item : items) {
            text += " " + item.text + "[" + item.language + "]{" + item.field + "}#" +
                    std::to_string(item.index);
        }
        return text;
    }

    // Must stay ahead of the validator, which writes into it when destroyed.
    TestDocument pdf;
    std::unique_ptr<RecordingValidator> validator;
};

TEST_F(APropertyReadWhole, GivesEveryItemAndEveryField) {
    // List items are numbered from 1. The field of a structure has the index 0 and is told by its
    // prefixed name instead.
    EXPECT_EQ(Items("dc:creator"), "1: Ann[]{}#1 Bo[]{}#2");
    EXPECT_EQ(Items("xmpMM:DerivedFrom"), "5: d1[]{stRef:documentID}#0");
    EXPECT_EQ(Items("dc:title"), "4:") << "an empty rdf:Alt is a language alternative";
    EXPECT_EQ(Items("dc:rights"), "absent");
}

TEST_F(APropertyReadWhole, StoresTheFirstItemOfAnEmptyContainer) {
    ASSERT_TRUE(validator->SetPropertyValue("dc:title", "T"));
    validator->ValidateMetadata(false);
    // The caller named no language, so the first item of an empty alternative takes x-default.
    EXPECT_EQ(Items("dc:title"), "4: T[x-default]{}#1");
}

TEST_F(APropertyReadWhole, ReplacesAWholeListAndRefusesWhatItsFormCannotHold) {
    // The members are text, language, field and index. The index 0 given here is not stored:
    // reading back numbers the items 1 and 2 by their position.
    ASSERT_TRUE(validator->SetPropertyItems("dc:creator", {{"X", "", "", 0}, {"Y", "", "", 0}}));
    validator->ValidateMetadata(false);
    EXPECT_EQ(Items("dc:creator"), "1: X[]{}#1 Y[]{}#2");
    EXPECT_FALSE(validator->SetPropertyItems("dc:creator", {{"X", "de", "", 0}}))
        << "a language for a list";
    EXPECT_FALSE(validator->SetPropertyItems("xmpMM:DerivedFrom", {{"X", "", "", 0}}))
        << "a structure";
    // The refused write must leave the structure as it was, and not half replaced.
    EXPECT_EQ(Items("xmpMM:DerivedFrom"), "5: d1[]{stRef:documentID}#0");
}

} // namespace

// Every property as the packet stands, unvalidated (show --all): a structure whose fields are
// the attributes of an empty element or item, as Adobe applications write it, is read as that
// structure, and a language is no field.
class AllPropertiesAsStored : public ValidatorTest {};

TEST_F(AllPropertiesAsStored, ReadAStructureWrittenAsAttributes) {
    TestDocument doc;
    doc.SetMetadata(WrapPacket(
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\""
        " xmlns:stRef=\"http://ns.adobe.com/xap/1.0/sType/ResourceRef#\""
        " xmlns:stEvt=\"http://ns.adobe.com/xap/1.0/sType/ResourceEvent#\">"
        "<xmpMM:DerivedFrom stRef:documentID=\"d1\" stRef:instanceID=\"i1\"/>"
        "<xmpMM:History><rdf:Seq><rdf:li stEvt:action=\"saved\" xml:lang=\"en\"/></rdf:Seq>"
        "</xmpMM:History></rdf:Description></rdf:RDF></x:xmpmeta>"));
    // Declared after the document and so destroyed before it, which the write-back needs.
    RecordingValidator validator(&doc.db(), nullptr, PdfA2b);
    ASSERT_TRUE(validator.LoadMetaData(doc.catalog()->GetDictionaryItem("Metadata")));
    // Only the parsing step runs, without a validation, so the properties are recorded as the
    // packet has them.
    validator.ParseMetadata(validator.m_metadataDoc, validator.GetMetadataFields(), nullptr);
    std::vector<std::string> read;
    for (const PropertyRead& property : validator.GetAllProperties()) {
        std::string text = property.name + " " + std::to_string(static_cast<int>(property.form));
        for (const PropertyItem& item : property.items) {
            text += " " + item.text + "{" + item.field + "}#" + std::to_string(item.index);
        }
        read.push_back(text);
    }
    // The fields of a structure that is a property itself have index 0, those of a list item have
    // the item's index, here 1. The xml:lang of the item does not show up among the fields.
    EXPECT_EQ(read,
              (std::vector<std::string>{
                  "xmpMM:DerivedFrom 5 d1{stRef:documentID}#0 i1{stRef:instanceID}#0",
                  "xmpMM:History 1 saved{stEvt:action}#1"}));
}
