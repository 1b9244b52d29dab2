// The property walk over whole packets validated against the shipped templates: each value
// shape, with fixing on, off and refused; a repaired packet validated again; deep nesting.
#include "pdfa/PropertyChecks.h"
#include "pdfa/StructureWalk.h"

#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "unit/XmlSnippet.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <functional>
#include <string>
#include <vector>

using namespace pdfxmp;

namespace {

// Starts with a space so that it can follow other attributes directly. Each row leaves many of
// these declarations unused and expects no finding for them, so a new entry has to be one the walk
// accepts unused, or most rows would fail.
const std::string kDeclarations =
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
    " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\""
    " xmlns:xmpRights=\"http://ns.adobe.com/xap/1.0/rights/\""
    " xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\""
    " xmlns:xmpTPg=\"http://ns.adobe.com/xap/1.0/t/pg/\""
    " xmlns:stDim=\"http://ns.adobe.com/xap/1.0/sType/Dimensions#\""
    " xmlns:stRef=\"http://ns.adobe.com/xap/1.0/sType/ResourceRef#\""
    " xmlns:stEvt=\"http://ns.adobe.com/xap/1.0/sType/ResourceEvent#\"";

// Adds only the two outer elements. Rows that need full control over the declarations, such as
// those with the prefix xap, build their description themselves and call this directly.
std::string Packet(const std::string& descriptions) {
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
           descriptions + "</rdf:RDF></x:xmpmeta>";
}

// One description declaring the usual namespaces, holding `properties`.
std::string Description(const std::string& properties,
                        const std::string& attributes = " rdf:about=\"\"") {
    // Passing attributes replaces the default, so a caller that still wants an rdf:about has to
    // include it. A caller must not declare a prefix that kDeclarations has already, since a
    // repeated attribute is not well-formed XML.
    return Packet("<rdf:Description" + attributes + kDeclarations + ">" + properties +
                  "</rdf:Description>");
}

// Two descriptions with the given rdf:about values, one holding the title, the other the PDF/A
// identification.
std::string TwoDescriptions(const std::string& first, const std::string& second) {
    // The two descriptions share no schema, so the only thing the walk can object to is the pair
    // of rdf:about values.
    return Packet("<rdf:Description rdf:about=\"" + first + "\"" + kDeclarations + ">" +
                  "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li></rdf:Alt>"
                  "</dc:title></rdf:Description><rdf:Description rdf:about=\"" +
                  second + "\"" + kDeclarations +
                  "><pdfaid:part>2</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"
                  "</rdf:Description>");
}

std::string Alt(const std::string& items) {
    return "<rdf:Alt>" + items + "</rdf:Alt>";
}

// kFixing lets the walk repair, and kNotFixing switches repairs off. kRefused leaves them switched
// on but answers no whenever the walk asks, so the finding is still reported while the tree should
// stay as it is.
enum class Mode { kFixing, kNotFixing, kRefused };

// The severity is 2 for an error and 1 for a warning. The arguments are part of the comparison, so
// their number and order have to match what the walk reports.
Finding
F(int severity, const wchar_t* check, const wchar_t* message, std::vector<std::wstring> args = {}) {
    return Finding{severity, check, message, std::move(args)};
}

// A plain text search: the part has to be written as the dump writes it, without blanks between
// elements.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One case: the packet and mode go in, the findings and the state after the walk are compared. The
// validation mode comes last with a default, so that only rows about another PDF/A part have to
// name it.
struct Row {
    const char* name;
    std::string xml;
    Mode mode;
    std::vector<Finding> findings;
    std::function<void(const std::string& dump, const CSchemaRegistry&)> check;
    eFileValidationMode validation = PdfA2b;
};

// Repeats the empty rdf:about because it replaces the default attributes of Description.
const std::string kQualifierDeclaration =
    " rdf:about=\"\" xmlns:xmpidq=\"http://ns.adobe.com/xmp/Identifier/qual/1.0/\"";

// A title that draws no finding by itself. Rows use it as harmless content, and also as the exact
// form that a repair has to arrive at.
const std::string kTitle =
    "<dc:title>" + Alt("<rdf:li xml:lang=\"x-default\">T</rdf:li>") + "</dc:title>";

// The findings of a row are the complete list in the order reported, so an empty list states that
// the walk finds nothing. Packets and findings that several rows share are built first, so that
// rows differing only in the mode really start from the same input.
std::vector<Row> Rows() {
    // For rows where the findings say it all. The check is called for each row, so it cannot be
    // left empty.
    const auto nothing = [](const std::string&, const CSchemaRegistry&) {};
    const std::string lowerBoolean = Description("<xmpRights:Marked>true</xmpRights:Marked>");
    // XMP spells a Boolean "True" or "False" only: another case or a number is an error, which
    // a repair rewrites.
    const Finding booleanFound =
        F(2, check::kXMPStructure, msg::kIncorrectValue, {L"true", L"xmpRights:Marked"});
    const std::string plainTitle = Description("<dc:title>Hello</dc:title>");
    const Finding titleShape =
        F(2, check::kXMPStructure, msg::kArray_Type, {L"simple", L"rdf:Alt", L"dc:title"});
    // The rows that use it validate as PDF/A-2b, where part 1 is a proper number but the wrong
    // one. The finding therefore comes from the value check and not from the structure check.
    const std::string wrongPart = Description("<pdfaid:part>1</pdfaid:part>");
    const Finding partFound =
        F(2, check::kXMPValueCheck, msg::kIncorrectValue, {L"1", L"pdfaid:part"});
    return {
        {"text before a property's array is dropped, not wrapped in a second array",
         Description("<dc:title>J" + Alt("<rdf:li xml:lang=\"x-default\">T</rdf:li>") +
                     "</dc:title>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kUnexpectedNode, {L"text"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The whole title is compared, closing tags included, so neither the stray text nor a
             // second array can be left in it.
             EXPECT_TRUE(Has(dump, kTitle)) << dump;
         }},
        {"an empty element before a property's array is dropped, not wrapped in a second array",
         Description("<dc:creator><dc:x/><rdf:Seq><rdf:li>A</rdf:li></rdf:Seq></dc:creator>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kUnexpectedNode, {L"dc:x"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The stray dc:x must not count as the value of the property. If it did, the real
             // array would be taken for something to wrap.
             EXPECT_TRUE(
                 Has(dump, "<dc:creator><rdf:Seq><rdf:li>A</rdf:li></rdf:Seq></dc:creator>"))
                 << dump;
         }},
        {"an instruction before a property's array is no value of it",
         Description("<dc:title><?pi x?>" + Alt("<rdf:li xml:lang=\"x-default\">T</rdf:li>") +
                     "</dc:title>"),
         Mode::kFixing,
         {},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The instruction draws no finding, and the array behind it is still recognized as
             // the value. Two arrays side by side would mean that it was not.
             EXPECT_FALSE(Has(dump, "</rdf:Alt><rdf:Alt>")) << dump;
         }},
        {"an empty language alternative takes its x-default item, and stays one array",
         Description("<dc:title><rdf:Alt/></dc:title>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kNoLanguageQuialifier, {L"dc:title"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The new item goes into the array that is there. The next check makes sure that no
             // empty array remains beside it.
             EXPECT_TRUE(Has(dump, "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\"")) << dump;
             EXPECT_FALSE(Has(dump, "<rdf:Alt/>")) << dump;
         }},
        {"text before a property's array stays without fixing",
         Description("<dc:title>J" + Alt("<rdf:li xml:lang=\"x-default\">T</rdf:li>") +
                     "</dc:title>"),
         Mode::kNotFixing,
         {F(2, check::kXMPStructure, msg::kUnexpectedNode, {L"text"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The same finding as with fixing, but the text is still in front of the array.
             EXPECT_TRUE(Has(dump, "<dc:title>J<rdf:Alt>")) << dump;
         }},
        // The walk takes any attribute named "about" for rdf:about, so a structure that turns
        // the description's attributes into elements leaves it an attribute.
        {"an about attribute of another prefix stays an attribute",
         Description("<xmpTPg:MaxPageSize rdf:parseType=\"Resource\"><stDim:w>1</stDim:w>"
                     "<stDim:h>1</stDim:h><stDim:unit>inch</stDim:unit></xmpTPg:MaxPageSize>",
                     " rdf:about=\"\" odf:about=\"\" pdf:Producer=\"P\""),
         Mode::kFixing,
         {F(1,
            check::kXMPDuplicatedSchema,
            msg::kBothNotationUsed,
            {L"xmpTPg:MaxPageSize", L"pdf:Producer"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The structure on this description forces pdf:Producer into element form, as a later
             // row shows. Only real properties may follow it, so the about attribute has to stay
             // behind.
             EXPECT_TRUE(Has(dump, "odf:about=\"\"")) << dump;
             EXPECT_FALSE(Has(dump, "<odf:about")) << dump;
         }},
        // Adobe applications write structures as the attributes of an empty element: the same
        // value as the rdf:parseType="Resource" form, and checked as that.
        {"a structure written as the attributes of an empty element",
         Description(
             "<xmpMM:DerivedFrom stRef:documentID=\"uuid:d\" stRef:instanceID=\"uuid:i\"/>"),
         Mode::kNotFixing,
         {},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The attributes are turned into field elements even though fixing is off, and no
             // finding is reported: this is a change of notation and not a repair. The later
             // checks then see one form of structure only.
             EXPECT_TRUE(
                 Has(dump,
                     "<xmpMM:DerivedFrom rdf:parseType=\"Resource\"><stRef:documentID>"
                     "uuid:d</stRef:documentID><stRef:instanceID>uuid:i</stRef:instanceID>"))
                 << dump;
         }},
        {"array items written as the attributes of empty items",
         Description("<xmpMM:History><rdf:Seq><rdf:li stEvt:action=\"saved\" "
                     "stEvt:when=\"2020-01-01T00:00:00Z\"/></rdf:Seq></xmpMM:History>"),
         Mode::kFixing,
         {},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The same change of notation inside an array: each attribute of the empty item
             // becomes a field, and the item gets rdf:parseType.
             EXPECT_TRUE(Has(dump,
                             "<rdf:li rdf:parseType=\"Resource\"><stEvt:action>saved</stEvt:action>"
                             "<stEvt:when>2020-01-01T00:00:00Z</stEvt:when></rdf:li>"))
                 << dump;
         }},
        {"a URI in rdf:resource stays as it is written",
         Description("<xmpRights:WebStatement rdf:resource=\"http://example.org/r\"/>"),
         Mode::kFixing,
         {},
         [](const std::string& dump, const CSchemaRegistry&) {
             // An attribute of an empty element is not always a structure field. This one is the
             // value itself and must not be turned into a child element.
             EXPECT_TRUE(
                 Has(dump, "<xmpRights:WebStatement rdf:resource=\"http://example.org/r\"/>"))
                 << dump;
         }},
        {"a structure with another rdf:parseType has it replaced once, not once per field",
         Description("<xmpMM:DerivedFrom rdf:parseType=\"Bogus\"><stRef:documentID>d"
                     "</stRef:documentID><stRef:instanceID>i</stRef:instanceID>"
                     "</xmpMM:DerivedFrom>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kMissingParseTypeAttribute, {L"xmpMM:DerivedFrom"}),
          F(1,
            check::kXMPValueCheck,
            msg::kIncorrectFieldValue,
            {L"d", L"stRef:documentID", L"xmpMM:DerivedFrom"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The structure has two fields but only one finding about its parse type. The second
             // finding is about the content: "d" is not accepted as a document ID, which is a
             // warning, so the value stays.
             EXPECT_TRUE(Has(dump, "<xmpMM:DerivedFrom rdf:parseType=\"Resource\"><stRef:"));
             EXPECT_FALSE(Has(dump, "Bogus"));
         }},
        {"a valid packet",
         Description(kTitle + "<dc:creator><rdf:Seq><rdf:li>A</rdf:li></rdf:Seq></dc:creator>"
                              "<xmp:CreateDate>2011-05-06T07:08:09+02:00</xmp:CreateDate>"
                              "<pdfaid:part>2</pdfaid:part>"
                              "<pdfaid:conformance>B</pdfaid:conformance>",
                     " rdf:about=\"\" pdf:Producer=\"P\""),
         Mode::kFixing,
         {F(1,
            check::kXMPDuplicatedSchema,
            msg::kBothNotationUsed,
            {L"dc:title", L"pdf:Producer"})},
         [](const std::string&, const CSchemaRegistry& r) {
             // The registry files properties by prefix first and local name second, and remembers
             // which notation each was found in. The one warning comes from mixing both notations,
             // since the title is an element and the producer an attribute.
             EXPECT_EQ(r.m_usedPropertiesByPrefix.at("dc")->count("title"), 1u);
             EXPECT_TRUE(r.m_usedPropertiesByPrefix.at("pdf")->at("Producer").m_attributeForm);
         }},
        {"a Boolean in the wrong case is rewritten",
         lowerBoolean,
         Mode::kFixing,
         {booleanFound},
         [](const std::string& dump, const CSchemaRegistry&) {
             // Only the case is wrong, so the intended value is clear and the repair can write it
             // instead of removing the property.
             EXPECT_TRUE(Has(dump, "<xmpRights:Marked>True</xmpRights:Marked>"));
         }},
        {"a Boolean in the wrong case stays without fixing",
         lowerBoolean,
         Mode::kNotFixing,
         {booleanFound},
         [](const std::string& dump, const CSchemaRegistry&) {
             EXPECT_TRUE(Has(dump, "<xmpRights:Marked>true</xmpRights:Marked>"));
         }},
        {"a Boolean in capitals is an error in PDF/A-1 too",
         Description("<xmpRights:Marked>FALSE</xmpRights:Marked>"),
         Mode::kNotFixing,
         {F(2, check::kXMPStructure, msg::kIncorrectValue, {L"FALSE", L"xmpRights:Marked"})},
         nothing,
         PdfA1b},
        {"a Boolean written as a number is an error and becomes False",
         Description("<xmpRights:Marked>0</xmpRights:Marked>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kIncorrectValue, {L"0", L"xmpRights:Marked"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // A number has a clear meaning as well: 0 turns into False. The row runs as PDF/A-3b,
             // so the rule is not tied to the default mode.
             EXPECT_TRUE(Has(dump, "<xmpRights:Marked>False</xmpRights:Marked>"));
         },
         PdfA3b},
        {"qualified items keep their values and qualifiers, in either form",
         Description("<xmp:Identifier><rdf:Bag><rdf:li><rdf:Description>"
                     "<rdf:value>10.1000/1</rdf:value><xmpidq:Scheme>DOI</xmpidq:Scheme>"
                     "</rdf:Description></rdf:li><rdf:li rdf:parseType=\"Resource\">"
                     "<rdf:value>978-3</rdf:value><xmpidq:Scheme>ISBN</xmpidq:Scheme>"
                     "</rdf:li></rdf:Bag></xmp:Identifier>",
                     kQualifierDeclaration),
         Mode::kFixing,
         {},
         [](const std::string& dump, const CSchemaRegistry& r) {
             // One item wraps its value in a nested description and the other uses rdf:parseType.
             // Both have to come through with value and scheme, without being taken for structures
             // of the wrong type.
             EXPECT_TRUE(Has(dump, "<rdf:value>10.1000/1</rdf:value>"));
             EXPECT_TRUE(Has(dump, "<xmpidq:Scheme>ISBN</xmpidq:Scheme>"));
             EXPECT_EQ(r.m_usedPropertiesByPrefix.at("xmp")->count("Identifier"), 1u);
         }},
        {"a wrong qualified value is reported and left with its qualifiers",
         Description("<xmpRights:Marked rdf:parseType=\"Resource\"><rdf:value>maybe</rdf:value>"
                     "<xmpidq:Scheme>S</xmpidq:Scheme></xmpRights:Marked>",
                     kQualifierDeclaration),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kIncorrectValue, {L"maybe", L"xmpRights:Marked"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // Fixing is on, but a wrong value with qualifiers is neither rewritten nor removed.
             // Compare the next row, where a wrong value without qualifiers goes.
             EXPECT_TRUE(Has(dump, "<rdf:value>maybe</rdf:value><xmpidq:Scheme>S"));
         }},
        {"an Integer that is not one is removed",
         Description("<tiff:ImageWidth>4.2</tiff:ImageWidth>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kIncorrectValue, {L"4.2", L"tiff:ImageWidth"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // There is no obvious Integer for 4.2, so the repair takes the whole property away
             // rather than rounding it.
             EXPECT_FALSE(Has(dump, "ImageWidth"));
         }},
        {"a date with a short offset is written in its normal form",
         Description("<xmp:ModifyDate>2011-05-06T07:08:09+02</xmp:ModifyDate>"),
         Mode::kFixing,
         {F(2,
            check::kXMPStructure,
            msg::kIncorrectValue,
            {L"2011-05-06T07:08:09+02", L"xmp:ModifyDate"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The offset +02 lacks its minutes. That is an error, but one with a single reading,
             // so the repair completes it to +02:00.
             EXPECT_TRUE(Has(dump, ">2011-05-06T07:08:09+02:00<"));
         }},
        {"the wrong PDF/A part takes the mode's",
         wrongPart,
         Mode::kFixing,
         {partFound},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The walk runs for PDF/A-2b, so the 1 becomes a 2.
             EXPECT_TRUE(Has(dump, "<pdfaid:part>2</pdfaid:part>"));
         }},
        {"the wrong PDF/A part stays when refused",
         wrongPart,
         Mode::kRefused,
         {partFound},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The refusal stops the repair but not the report: the finding equals the one of the
             // previous row.
             EXPECT_TRUE(Has(dump, "<pdfaid:part>1</pdfaid:part>"));
         }},
        {"a value of its type outside a closed choice is a warning",
         Description("<tiff:PlanarConfiguration>13</tiff:PlanarConfiguration>"),
         Mode::kNotFixing,
         {F(1, check::kXMPValueCheck, msg::kIncorrectValue, {L"13", L"tiff:PlanarConfiguration"})},
         nothing},
        {"a value outside a closed choice in attribute form is a warning too",
         Description("", " rdf:about=\"\" tiff:YCbCrPositioning=\"7\""),
         Mode::kNotFixing,
         {F(1, check::kXMPValueCheck, msg::kIncorrectValue, {L"7", L"tiff:YCbCrPositioning"})},
         nothing,
         PdfA1b},
        {"a conformance outside its choices stays an error",
         Description("<pdfaid:part>2</pdfaid:part><pdfaid:conformance>Z</pdfaid:conformance>"),
         Mode::kNotFixing,
         {F(2, check::kXMPValueCheck, msg::kIncorrectValue, {L"Z", L"pdfaid:conformance"})},
         nothing},
        {"a Lang Alt written as text is wrapped",
         plainTitle,
         Mode::kFixing,
         {titleShape},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The text becomes the x-default item of a new rdf:Alt. With the language in place
             // there is no second finding, unlike in the next row.
             EXPECT_TRUE(Has(dump,
                             "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Hello"
                             "</rdf:li></rdf:Alt></dc:title>"));
         }},
        {"a Lang Alt written as text stays without fixing",
         plainTitle,
         Mode::kNotFixing,
         {titleShape, F(2, check::kXMPStructure, msg::kNoLanguageQuialifier, {L"dc:title"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // Without the repair the text has no language either, so the walk goes on to report
             // the missing x-default item too.
             EXPECT_TRUE(Has(dump, "<dc:title>Hello</dc:title>"));
         }},
        {"the x-default item moves first",
         Description("<dc:title>" +
                     Alt("<rdf:li xml:lang=\"de\">D</rdf:li>"
                         "<rdf:li xml:lang=\"x-default\">T</rdf:li>") +
                     "</dc:title>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kNoLanguageQuialifier, {L"dc:title"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // An x-default item exists here, but behind the German one. The finding is the same
             // as for a missing item, and the repair moves it instead of adding another.
             EXPECT_TRUE(Has(dump, "<rdf:Alt><rdf:li xml:lang=\"x-default\">T"));
         }},
        {"a second x-default item is removed",
         Description("<dc:title>" +
                     Alt("<rdf:li xml:lang=\"x-default\">T</rdf:li>"
                         "<rdf:li xml:lang=\"x-default\">U</rdf:li>") +
                     "</dc:title>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kNoLanguageQuialifier, {L"xml:lang"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The first x-default item wins. This finding names the attribute xml:lang, where the
             // other language rows name the property.
             EXPECT_FALSE(Has(dump, ">U<"));
         }},
        {"an unknown language becomes x-default",
         Description("<dc:title>" +
                     Alt("<rdf:li xml:lang=\"x-default\">T</rdf:li>"
                         "<rdf:li xml:lang=\"zz-QQ\">Z</rdf:li>"
                         "<rdf:li xml:lang=\"en-US\">E</rdf:li>") +
                     "</dc:title>"),
         Mode::kNotFixing,
         {F(2, check::kXMPStructure, msg::kNoLanguageQuialifier, {L"dc:title"})},
         nothing},
        {"items without a language: the first becomes x-default, the others go",
         Description("<dc:title>" + Alt("<rdf:li>A</rdf:li><rdf:li>B</rdf:li><rdf:li>C</rdf:li>") +
                     "</dc:title>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kNoLanguageQuialifier, {L"dc:title"}),
          F(2, check::kXMPStructure, msg::kNoLanguageQuialifier, {L"dc:title"}),
          F(2, check::kXMPStructure, msg::kNoLanguageQuialifier, {L"dc:title"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // One finding for each of the three items. The array closes directly after A, which
             // shows that B and C are gone.
             EXPECT_TRUE(Has(dump, "<rdf:Alt><rdf:li xml:lang=\"x-default\">A</rdf:li></rdf:Alt>"));
         }},
        {"a second array in a property is removed",
         Description("<dc:subject><rdf:Bag><rdf:li>a</rdf:li></rdf:Bag>"
                     "<rdf:Seq><rdf:li>b</rdf:li></rdf:Seq></dc:subject>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kExtraUsageOfArray, {L"rdf:Bag"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The first array is kept and the later one goes with all its items, so the text b
             // must not turn up anywhere.
             EXPECT_FALSE(Has(dump, ">b<"));
         }},
        {"an array of the wrong kind is renamed",
         Description("<dc:creator><rdf:Bag><rdf:li>A</rdf:li></rdf:Bag></dc:creator>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kArray_Type, {L"rdf:Bag", L"rdf:Seq", L"dc:creator"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // Only the array element changes its name, from rdf:Bag to the rdf:Seq declared for
             // dc:creator.
             EXPECT_TRUE(Has(dump, "<dc:creator><rdf:Seq>"));
         }},
        {"an array of the wrong kind keeps every item, reported once",
         Description("<dc:subject><rdf:Seq><rdf:li>Archiv</rdf:li><rdf:li>pikepdf</rdf:li>"
                     "</rdf:Seq></dc:subject>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kArray_Type, {L"rdf:Seq", L"rdf:Bag", L"dc:subject"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // Both items stay, in their order. The finding belongs to the array, so two items
             // must not make two findings.
             EXPECT_TRUE(Has(dump, "<rdf:Bag><rdf:li>Archiv</rdf:li><rdf:li>pikepdf</rdf:li>"));
         }},
        {"an array of the wrong kind is reported once, not once per item, when not fixing",
         Description("<dc:subject><rdf:Seq><rdf:li>Archiv</rdf:li><rdf:li>pikepdf</rdf:li>"
                     "</rdf:Seq></dc:subject>"),
         Mode::kNotFixing,
         {F(2, check::kXMPStructure, msg::kArray_Type, {L"rdf:Seq", L"rdf:Bag", L"dc:subject"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The array keeps its wrong name here, so each item is visited under an rdf:Seq. The
             // finding must still come only once.
             EXPECT_TRUE(Has(dump, "<rdf:Seq><rdf:li>Archiv</rdf:li><rdf:li>pikepdf</rdf:li>"));
         }},
        {"an array of the wrong kind is reported once when the repair is refused",
         Description("<dc:subject><rdf:Seq><rdf:li>Archiv</rdf:li><rdf:li>pikepdf</rdf:li>"
                     "</rdf:Seq></dc:subject>"),
         Mode::kRefused,
         {F(2, check::kXMPStructure, msg::kArray_Type, {L"rdf:Seq", L"rdf:Bag", L"dc:subject"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // Refusing leaves the same tree as not fixing. The array must not be reported again
             // for its second item.
             EXPECT_TRUE(Has(dump, "<rdf:Seq><rdf:li>Archiv</rdf:li><rdf:li>pikepdf</rdf:li>"));
         }},
        {"an array where a simple value is declared collapses",
         Description("<dc:format><rdf:Bag><rdf:li>application/pdf</rdf:li><rdf:li>x</rdf:li>"
                     "</rdf:Bag></dc:format>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kArray_Type, {L"rdf:Bag", L"simple", L"dc:format"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The first item becomes the simple value. The second, x, has no place in it and is
             // dropped.
             EXPECT_TRUE(Has(dump, "<dc:format>application/pdf</dc:format>"));
         }},
        {"an undeclared namespace: its property is kept, to be declared",
         Description("<foo:bar xmlns:foo=\"http://example.com/foo/\">x</foo:bar>",
                     " rdf:about=\"\" xmlns:foo=\"http://example.com/foo/\""),
         Mode::kFixing,
         {F(2, check::kSchemaEmbedding, msg::kNoSchemaDefinition, {L"foo"}),
          F(2, check::kSchemaEmbedding, msg::kPropertyShallUseEmbeddedSchema, {L"foo:bar"})},
         [](const std::string& dump, const CSchemaRegistry& r) {
             // The values belong to the file's author, so the repair does not delete them. Instead
             // the property is entered among the custom ones.
             EXPECT_TRUE(Has(dump, "<foo:bar xmlns:foo=\"http://example.com/foo/\">x</foo:bar>"));
             EXPECT_EQ(r.m_customProperties.count("foo:bar"), 1u);
         }},
        {"a namespace bound to a text that is no URI: its property goes",
         Description("<foo:bar>x</foo:bar>", " rdf:about=\"\" xmlns:foo=\"no uri\""),
         Mode::kFixing,
         {F(2, check::kSchemaEmbedding, msg::kNoSchemaDefinition, {L"foo"}),
          F(2, check::kXMPStructure, msg::kIncorrectDescriptionProperty, {L"foo:bar"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // A text that is no URI cannot be declared as a namespace at all, so this property is
             // removed, unlike the one in the previous row.
             EXPECT_FALSE(Has(dump, "foo:bar"));
         }},
        // A namespace the extension schema reader refuses (no "/" or "#" at its end) cannot be
        // declared: a declaration written for it would fail the next validation. The values are
        // the file's own, so they stay undeclared and the findings stand.
        {"a namespace the schema reader refuses, on the description: its property stays",
         Description("<foo:bar>x</foo:bar>", " rdf:about=\"\" xmlns:foo=\"http://example.com/ns\""),
         Mode::kFixing,
         {F(2, check::kSchemaEmbedding, msg::kNoSchemaDefinition, {L"foo"}),
          F(2, check::kSchemaEmbedding, msg::kPropertyShallUseEmbeddedSchema, {L"foo:bar"})},
         [](const std::string& dump, const CSchemaRegistry& r) {
             EXPECT_TRUE(Has(dump, "<foo:bar>x</foo:bar>"));
             // Being absent from the custom namespaces is what keeps a declaration from being
             // written for it.
             EXPECT_EQ(r.m_customNamespaces.count("foo"), 0u);
         }},
        {"a namespace the schema reader refuses, on the property: it stays",
         Description("<foo:bar xmlns:foo=\"o:\">x</foo:bar>"),
         Mode::kFixing,
         {F(2, check::kSchemaEmbedding, msg::kNoSchemaDefinition, {L"foo"}),
          F(2, check::kSchemaEmbedding, msg::kPropertyShallUseEmbeddedSchema, {L"foo:bar"})},
         [](const std::string& dump, const CSchemaRegistry& r) {
             // Here the namespace is declared on the property and not on the description, a second
             // way by which it reaches the walk. The outcome has to be the same.
             EXPECT_TRUE(Has(dump, "foo:bar"));
             EXPECT_TRUE(Has(dump, "o:"));
             EXPECT_EQ(r.m_customNamespaces.count("foo"), 0u);
         }},
        {"xmpMM:InstanceID needs an embedded schema for PDF/A-1",
         Description("<xmpMM:InstanceID>uuid:0a1b</xmpMM:InstanceID>"),
         Mode::kFixing,
         {F(1,
            check::kSchemaEmbedding,
            msg::kProperty_xmpMM_InstanceID_Not_Embedded,
            {L"xmpMM:InstanceID"})},
         [](const std::string&, const CSchemaRegistry& r) {
             // The finding is only a warning. The property is put on record as one that still
             // needs its schema embedded.
             EXPECT_EQ(r.m_unembeddedProperties.count("xmpMM:InstanceID"), 1u);
         },
         PdfA1b},
        {"a property the XMP text deprecates is still one PDF/A predefines",
         Description("<xmpMM:LastURL>http://a/</xmpMM:LastURL><xmpMM:SaveID>2</xmpMM:SaveID>"),
         Mode::kFixing,
         {},
         [](const std::string& dump, const CSchemaRegistry&) {
             // No finding and no removal with the shipped templates. The test of a property its
             // template puts out of use shows the opposite for the same xmpMM:LastURL.
             EXPECT_TRUE(Has(dump, "<xmpMM:LastURL>http://a/</xmpMM:LastURL>"));
             EXPECT_TRUE(Has(dump, "<xmpMM:SaveID>2</xmpMM:SaveID>"));
         }},
        {"a structure with rdf:parseType",
         Description("<xmpTPg:MaxPageSize rdf:parseType=\"Resource\"><stDim:w>1</stDim:w>"
                     "<stDim:h>2</stDim:h><stDim:unit>inch</stDim:unit></xmpTPg:MaxPageSize>"),
         Mode::kFixing,
         {},
         [](const std::string&, const CSchemaRegistry& r) {
             // The packet has one structure, and its three fields are recorded with it. The count
             // is asserted first because the next line reads the first entry.
             ASSERT_EQ(r.m_structuredValues.size(), 1u);
             EXPECT_EQ(r.m_structuredValues.begin()->second.m_fields.size(), 3u);
         }},
        {"a structure without rdf:parseType",
         Description("<xmpTPg:MaxPageSize><stDim:w>1</stDim:w><stDim:h>2</stDim:h>"
                     "</xmpTPg:MaxPageSize>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kMissingParseTypeAttribute, {L"xmpTPg:MaxPageSize"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The missing attribute is added to the existing element. The fields inside need no
             // change.
             EXPECT_TRUE(Has(dump, "<xmpTPg:MaxPageSize rdf:parseType=\"Resource\">"));
         }},
        {"a structure field of the wrong type",
         Description("<xmpTPg:MaxPageSize rdf:parseType=\"Resource\"><stDim:w>wide</stDim:w>"
                     "<stDim:h>2</stDim:h></xmpTPg:MaxPageSize>"),
         Mode::kFixing,
         {F(2,
            check::kXMPValueCheck,
            msg::kIncorrectFieldValue,
            {L"wide", L"stDim:w", L"xmpTPg:MaxPageSize"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // Only the wrong field is removed. The structure and its other field stay.
             EXPECT_FALSE(Has(dump, "stDim:w"));
             EXPECT_TRUE(Has(dump, "stDim:h"));
         }},
        {"a structure as a nested description",
         Description(
             "<xmpMM:DerivedFrom><rdf:Description><stRef:documentID>uuid:0a</stRef:documentID>"
             "</rdf:Description></xmpMM:DerivedFrom>"),
         Mode::kFixing,
         {},
         nothing},
        {"an array of structures",
         Description("<xmpMM:History><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
                     "<stEvt:action>saved</stEvt:action><stEvt:when>2011-05-06</stEvt:when>"
                     "</rdf:li><rdf:li rdf:parseType=\"Resource\"><stEvt:action>converted"
                     "</stEvt:action></rdf:li></rdf:Seq></xmpMM:History>"),
         Mode::kFixing,
         {},
         nothing},
        {"items of a bag of structures may share field names",
         Description("<xmpBJ:JobRef xmlns:xmpBJ=\"http://ns.adobe.com/xap/1.0/bj/\"><rdf:Bag>"
                     "<rdf:li rdf:parseType=\"Resource\"><stJob:name>a</stJob:name></rdf:li>"
                     "<rdf:li rdf:parseType=\"Resource\"><stJob:name>b</stJob:name></rdf:li>"
                     "</rdf:Bag></xmpBJ:JobRef>",
                     " rdf:about=\"\" xmlns:xmpBJ=\"http://ns.adobe.com/xap/1.0/bj/\""
                     " xmlns:stJob=\"http://ns.adobe.com/xap/1.0/sType/Job#\""),
         Mode::kNotFixing,
         {},
         nothing},
        {"a field repeated in one structure",
         Description("<xmpMM:Versions><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
                     "<stVer:version>1</stVer:version><stVer:version>2</stVer:version>"
                     "</rdf:li></rdf:Seq></xmpMM:Versions>",
                     " rdf:about=\"\" xmlns:stVer=\"http://ns.adobe.com/xap/1.0/sType/Version#\""),
         Mode::kNotFixing,
         {F(2,
            check::kSchemaEmbedding,
            msg::kPropertyFieldDuplicated,
            {L"xmpMM:Versions", L"stVer:version"})},
         nothing},
        {"one description may name the document by its UUID",
         Description(kTitle, " rdf:about=\"uuid:0a1b-2c3d\""),
         Mode::kFixing,
         {},
         [](const std::string& dump, const CSchemaRegistry& r) {
             // There is just one description, so nothing has to be made equal. The URI stays where
             // it is and is not copied into xmpMM:InstanceID.
             EXPECT_EQ(r.m_propertiesToSet.count("xmpMM:InstanceID"), 0u);
             EXPECT_TRUE(Has(dump, "rdf:about=\"uuid:0a1b-2c3d\""));
         }},
        {"descriptions sharing one URI",
         TwoDescriptions("uuid:0a1b", "uuid:0a1b"),
         Mode::kNotFixing,
         {},
         nothing},
        {"an empty rdf:about beside a URI is a warning, and takes the URI",
         TwoDescriptions("uuid:0a1b", ""),
         Mode::kFixing,
         {F(1, check::kRDFQualifiedAttribute, msg::kRDFaboutDiffers, {L"", L"uuid:0a1b"})},
         [](const std::string& dump, const CSchemaRegistry& r) {
             // An empty rdf:about names no other document, so this is a warning and not an error.
             // The finding gives the differing value first and the one it takes second.
             EXPECT_FALSE(Has(dump, "rdf:about=\"\"")) << dump;
             // Because the shared value is a UUID, it is also noted as the instance ID to set.
             EXPECT_EQ(r.m_propertiesToSet.at("xmpMM:InstanceID"), "uuid:0a1b");
         }},
        {"a URI after an empty rdf:about is what the empty one takes",
         TwoDescriptions("", "http://example.com/doc"),
         Mode::kFixing,
         {F(1,
            check::kRDFQualifiedAttribute,
            msg::kRDFaboutDiffers,
            {L"", L"http://example.com/doc"})},
         [](const std::string& dump, const CSchemaRegistry& r) {
             // The empty value comes first this time, so the URI has to be taken from a later
             // description.
             EXPECT_FALSE(Has(dump, "rdf:about=\"\"")) << dump;
             // The shared value is an http address and not a UUID, so no instance ID is derived
             // from it.
             EXPECT_EQ(r.m_propertiesToSet.count("xmpMM:InstanceID"), 0u);
         }},
        {"two different URIs are an error; the second takes the first",
         TwoDescriptions("uuid:0a1b", "uuid:2c3d"),
         Mode::kFixing,
         {F(2, check::kRDFQualifiedAttribute, msg::kRDFaboutDiffers, {L"uuid:2c3d", L"uuid:0a1b"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // Two filled values contradict each other, hence the error. The first description
             // decides, and the second value has to disappear.
             EXPECT_FALSE(Has(dump, "uuid:2c3d")) << dump;
         }},
        {"two different URIs stay without fixing",
         TwoDescriptions("uuid:0a1b", "uuid:2c3d"),
         Mode::kNotFixing,
         {F(2, check::kRDFQualifiedAttribute, msg::kRDFaboutDiffers, {L"uuid:2c3d", L"uuid:0a1b"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             EXPECT_TRUE(Has(dump, "uuid:2c3d"));
         }},
        {"a nested description carries no rdf:about",
         Description("<xmpMM:DerivedFrom><rdf:Description rdf:about=\"x\">"
                     "<stRef:documentID>uuid:0a</stRef:documentID>"
                     "</rdf:Description></xmpMM:DerivedFrom>"),
         Mode::kFixing,
         {F(2, check::kRDFQualifiedAttribute, msg::kIncorrectRDFabout, {L"x"})},
         nothing},
        {"an unqualified about",
         Description(kTitle, " about=\"x\""),
         Mode::kFixing,
         {F(1, check::kRDFQualifiedAttribute, msg::kUsedNonQualifiedName, {L"about"})},
         [](const std::string& dump, const CSchemaRegistry& r) {
             // The value is kept and only the name gets its prefix. As it is no UUID, no instance
             // ID follows from it.
             EXPECT_TRUE(Has(dump, "rdf:about=\"x\""));
             EXPECT_EQ(r.m_propertiesToSet.count("xmpMM:InstanceID"), 0u);
         }},
        {"an unqualified about beside rdf:about goes, so that no attribute is written twice",
         Description(kTitle, " rdf:about=\"\" about=\"x\""),
         Mode::kFixing,
         {F(1, check::kRDFQualifiedAttribute, msg::kUsedNonQualifiedName, {L"about"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             EXPECT_TRUE(Has(dump, "rdf:about=\"\"")) << dump;
             // This text is also contained in rdf:about="x", so the check rules out both the
             // leftover attribute and a value carried over into the qualified one.
             EXPECT_FALSE(Has(dump, "about=\"x\"")) << dump;
         }},
        {"the PDF/A identification under another prefix is an error, renamed by fix",
         Packet("<rdf:Description rdf:about=\"\" xmlns:pdfa=\"http://www.aiim.org/pdfa/ns/id/\""
                " pdfa:part=\"2\" pdfa:conformance=\"B\"/>"),
         Mode::kFixing,
         {F(2, check::kXMPNamespaces, msg::kPrefixNotRequired, {L"pdfa", L"pdfaid"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // For this namespace the prefix pdfaid is mandatory, so the finding is an error,
             // where the next row gets a warning for a prefix that is merely not preferred.
             EXPECT_TRUE(Has(dump, "pdfaid:part=\"2\"")) << dump;
         }},
        {"a prefix that is not the preferred one",
         Packet("<rdf:Description rdf:about=\"\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\">"
                "<xap:CreateDate>2011-05-06</xap:CreateDate></rdf:Description>"),
         Mode::kFixing,
         {F(1, check::kXMPNamespaces, msg::kPrefixNotPreferred, {L"xap", L"xmp"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The declaration and the names that use it have to change together. A renamed
             // element without its declaration would have an unbound prefix.
             EXPECT_TRUE(Has(dump, "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""));
             EXPECT_TRUE(Has(dump, "<xmp:CreateDate>"));
         }},
        {"a prefix that is not the preferred one, refused",
         Packet("<rdf:Description rdf:about=\"\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\">"
                "<xap:CreateDate>2011-05-06</xap:CreateDate></rdf:Description>"),
         Mode::kRefused,
         {F(1, check::kXMPNamespaces, msg::kPrefixNotPreferred, {L"xap", L"xmp"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // Refusal has to hold for the declaration and the element alike, so both are checked.
             EXPECT_TRUE(Has(dump, "xmlns:xap=") && Has(dump, "<xap:CreateDate>"))
                 << "a name never takes a prefix its description does not declare";
         }},
        {"a prefix declared twice under both names",
         Packet("<rdf:Description rdf:about=\"\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\""
                " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"><xap:CreateDate>2011-05-06"
                "</xap:CreateDate></rdf:Description>"),
         Mode::kFixing,
         {F(1, check::kXMPNamespaces, msg::kPrefixNotPreferred, {L"xap", L"xmp"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The preferred prefix is declared already. Renaming xap would declare xmp twice, so
             // its declaration is dropped and only the element is renamed.
             EXPECT_FALSE(Has(dump, "xmlns:xap="));
             EXPECT_TRUE(Has(dump, "<xmp:CreateDate>"));
             // Parsing the dump again is the test for this, because an element with a repeated
             // attribute is not well-formed.
             EXPECT_NE(LoadXml(dump), nullptr) << "no attribute is declared twice";
         }},
        {"a property under both prefixes of one namespace, as attributes",
         Packet("<rdf:Description rdf:about=\"\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\""
                " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xap:CreateDate=\"2011-05-06\""
                " xmp:CreateDate=\"2012-05-06\"/>"),
         Mode::kFixing,
         {F(1, check::kXMPNamespaces, msg::kPrefixNotPreferred, {L"xap", L"xmp"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             EXPECT_NE(LoadXml(dump), nullptr) << "no attribute is written twice: " << dump;
             // Renaming xap:CreateDate would collide with the attribute that already has the
             // preferred prefix. That one keeps its value of 2012, and the 2011 value goes.
             EXPECT_TRUE(Has(dump, "xmp:CreateDate=\"2012-05-06\"")) << dump;
         }},
        {"both notations: the element comes back as an attribute",
         Description("<pdf:Keywords>k</pdf:Keywords>", " rdf:about=\"\" pdf:Producer=\"P\""),
         Mode::kFixing,
         {F(1,
            check::kXMPDuplicatedSchema,
            msg::kBothNotationUsed,
            {L"pdf:Keywords", L"pdf:Producer"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // The description has an attribute property already, and a simple value fits that
             // notation, so the element is the one that changes.
             EXPECT_TRUE(Has(dump, "pdf:Keywords=\"k\""));
             EXPECT_FALSE(Has(dump, "<pdf:Keywords>"));
         }},
        {"both notations with a structure: attributes become elements",
         Description("<xmpTPg:MaxPageSize rdf:parseType=\"Resource\"><stDim:w>1</stDim:w>"
                     "</xmpTPg:MaxPageSize>",
                     " rdf:about=\"\" pdf:Producer=\"P\""),
         Mode::kNotFixing,
         {F(1,
            check::kXMPDuplicatedSchema,
            msg::kBothNotationUsed,
            {L"xmpTPg:MaxPageSize", L"pdf:Producer"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // A structure does not fit into an attribute, so the change goes the other way and
             // the producer becomes an element. This happens without fixing too.
             EXPECT_TRUE(Has(dump, "<pdf:Producer>P</pdf:Producer>"));
         }},
        {"a structure written as plain text: the finding names the property",
         Description("<xmpTPg:MaxPageSize>A4</xmpTPg:MaxPageSize>"),
         Mode::kFixing,
         {F(2,
            check::kXMPStructure,
            msg::kWrongValueForTypeWithFields,
            {L"xmpTPg:MaxPageSize", L"Dimensions"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // "A4" gives no field of the type Dimensions, so there is nothing to build a
             // structure from and the property is removed.
             EXPECT_FALSE(Has(dump, "MaxPageSize"));
         }},
        // A declaration nothing uses is never an error, whatever its URI.
        {"an unused declaration of a malformed URI is a warning, and goes",
         Description("<dc:format>application/pdf</dc:format>",
                     " rdf:about=\"\" xmlns:stX=\"http:ns.adobe.com/xap/1.0/sType/Dimensions#\""),
         Mode::kFixing,
         {F(1, check::kXMPNamespaces, msg::kUnusedNamespaceDeclaration, {L"stX"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             // With fixing on the declaration is removed. The next row has it off and keeps its
             // declaration, with the same kind of warning.
             EXPECT_FALSE(Has(dump, "xmlns:stX"));
         }},
        {"an unused declaration of an unknown namespace is a warning",
         Description("<dc:format>application/pdf</dc:format>",
                     " rdf:about=\"\" xmlns:foo=\"http://example.com/foo/\""),
         Mode::kNotFixing,
         {F(1, check::kXMPNamespaces, msg::kUnusedNamespaceDeclaration, {L"foo"})},
         [](const std::string& dump, const CSchemaRegistry&) {
             EXPECT_TRUE(Has(dump, "xmlns:foo"));
         }},
        {"an unused declaration of a wrong variant of a known URI is a warning",
         Description("<dc:format>application/pdf</dc:format>",
                     " rdf:about=\"\" xmlns:xmpG=\"http://ns.adobe.com/xap/1.0/g\""),
         Mode::kNotFixing,
         {F(1, check::kXMPNamespaces, msg::kUnusedNamespaceDeclaration, {L"xmpG"})},
         nothing},
    };
}

// These tests hand a parsed tree straight to WalkPacket, together with the validator's registry,
// and do not go through a whole validation. The validator records the findings, the registry what
// was met, and the tree is changed in place. Whether the walk may repair is set in the shared
// context, so each test sets it before its walk.
class APropertyWalk : public ValidatorTest {};

TEST_F(APropertyWalk, ChecksEachValueShape) {
    // The validators need a document to be constructed with. The packets do not come from it but
    // from the rows, so one serves them all.
    TestDocument pdf;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // A new validator for each row, so that findings and registry entries of earlier rows
        // cannot leak into this one.
        RecordingValidator validator(&pdf.db(), nullptr, row.validation);
        if (row.mode == Mode::kRefused) {
            // Answers no to every finding the walk asks about. In the other modes the validator's
            // own default answer applies.
            validator.consent = [](const Finding&) {
                return false;
            };
        }
        // Nodes that a walk takes out are held by the context. This frees those of the row before,
        // so they do not pile up over the table.
        g_validationContext.FreeRemovedNodes();
        // True for kRefused as well: the walk has to get as far as asking for its repair before it
        // can be refused.
        g_validationContext.m_doFixing = row.mode != Mode::kNotFixing;
        auto doc = LoadXml(row.xml);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(WalkPacket(g_validationContext, doc.get(), validator.m_registry.get()));
        // Compares number, order and arguments. A mismatch does not end the test, so the state of
        // the tree is still checked for this row and the later rows still run.
        EXPECT_EQ(validator.findings, row.findings);
        row.check(Dump(doc->GetRoot()), *validator.m_registry);
    }
}

TEST_F(APropertyWalk, ReportsAndDropsAPropertyItsTemplatePutsOutOfUse) {
    // Declared first and held to the end of the test, so the altered templates are in place while
    // the validator is created and used.
    OutOfUseTemplates templates({"LastURL"});
    TestDocument pdf;
    RecordingValidator validator(&pdf.db(), nullptr, PdfA2b);
    g_validationContext.m_doFixing = true;
    auto doc = LoadXml(Description("<xmpMM:LastURL>http://a/</xmpMM:LastURL>"));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(WalkPacket(g_validationContext, doc.get(), validator.m_registry.get()));
    const std::vector<Finding> expected = {
        F(2, check::kXMPValueCheck, msg::kPropertyProhibitedOrDeprecated, {L"xmpMM:LastURL"})};
    EXPECT_EQ(validator.findings, expected);
    // With fixing on, the finding is followed by removal, and not even the name may remain in the
    // tree.
    EXPECT_FALSE(Has(Dump(doc->GetRoot()), "LastURL"));
}

TEST_F(APropertyWalk, LeavesNothingToRepairInARepairedPacket) {
    TestDocument pdf;
    // Seven defects: the title as plain text, the Boolean in lower case, the creator in a Bag, the
    // width that is no number, the wrong part, the structure without rdf:parseType, and the prefix
    // xap. That is where the lower bound of 7 below comes from.
    const std::string defective =
        Description("<dc:title>Hello</dc:title><xmpRights:Marked>true</xmpRights:Marked>"
                    "<dc:creator><rdf:Bag><rdf:li>A</rdf:li></rdf:Bag></dc:creator>"
                    "<tiff:ImageWidth>wide</tiff:ImageWidth><pdfaid:part>3</pdfaid:part>"
                    "<xmpTPg:MaxPageSize><stDim:w>1</stDim:w></xmpTPg:MaxPageSize>",
                    " rdf:about=\"uuid:0a1b\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\"");
    auto doc = LoadXml(defective);
    {
        // The inner scope ends the first validator before the second is made, so only the repaired
        // tree passes from one walk to the other.
        RecordingValidator validator(&pdf.db(), nullptr, PdfA2b);
        g_validationContext.m_doFixing = true;
        ASSERT_TRUE(WalkPacket(g_validationContext, doc.get(), validator.m_registry.get()));
        EXPECT_GE(validator.findings.size(), 7u);
    }
    RecordingValidator again(&pdf.db(), nullptr, PdfA2b);
    // The second walk starts without the nodes the first one removed. The tree itself is not
    // affected, as they are no longer part of it.
    g_validationContext.FreeRemovedNodes();
    g_validationContext.m_doFixing = true;
    ASSERT_TRUE(WalkPacket(g_validationContext, doc.get(), again.m_registry.get()));
    // Fixing is still on, so a repair that produces something the walk objects to would show up
    // here as a new finding.
    EXPECT_EQ(again.findings, std::vector<Finding>{}) << Dump(doc->GetRoot());
}

TEST_F(APropertyWalk, DropsDescriptionsNestedTooDeep) {
    TestDocument pdf;
    RecordingValidator validator(&pdf.db(), nullptr, PdfA2b);
    g_validationContext.m_doFixing = true;
    auto doc = LoadXml(Description(""));
    // From the root to rdf:RDF and on to its description. This works because Packet writes no
    // blanks between the elements, which could otherwise be the first child.
    wxXmlNode* description = doc->GetRoot()->GetChildren()->GetChildren();
    wxXmlNode* level = description;
    // Built node by node and not parsed from text. Each round adds two nodes, a property and the
    // description inside it, so the tree becomes 200000 nodes deep. A walk without a limit would
    // recurse that far.
    for (int i = 0; i < 100000; ++i) {
        auto* property = new wxXmlNode(wxXML_ELEMENT_NODE, "xmpMM:DerivedFrom");
        auto* nested = new wxXmlNode(wxXML_ELEMENT_NODE, "rdf:Description");
        property->AddChild(nested);
        level->AddChild(property);
        level = nested;
    }
    ASSERT_TRUE(WalkPacket(g_validationContext, doc.get(), validator.m_registry.get()));
    ASSERT_FALSE(validator.findings.empty());
    // Only the first finding is fixed here: the error names the property whose nested description
    // goes past the limit.
    EXPECT_EQ(
        validator.findings.front(),
        F(2, check::kXMPStructure, msg::kIncorrectDescriptionProperty, {L"xmpMM:DerivedFrom"}));
    // What is left is bounded: the part below the limit was removed.
    int depth = 0;
    // Following the first child is enough, because the loop above gave each node just one.
    for (wxXmlNode* n = description; n != nullptr && n->GetChildren() != nullptr;
         n = n->GetChildren()) {
        ++depth;
    }
    // Each level of nesting is a property and a description, hence twice the limit. The 2 leaves
    // room for the nodes at either end.
    EXPECT_LE(depth, 2 * kMaxDescriptionNesting + 2);
    // The part that was cut off holds nearly all of the nodes, so it is freed here and not left to
    // a later test.
    g_validationContext.FreeRemovedNodes();
}

} // namespace
