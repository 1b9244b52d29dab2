// Reading, writing and deleting properties by name after a validation: values, dates in PDF
// form, buffer sizes, creation of missing properties and the write-back on destruction.
#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "unit/XmlSnippet.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The first description holds its properties as elements and the second holds one as an attribute,
// so the tests meet both notations. The title has two languages, which lets a write to one be
// checked against the other. The dates carry an offset in two cases and Z in the third, and
// pdf:Keywords is ten characters long for the read into a short buffer.
const std::string kPacket =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">"
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Erster</rdf:li>"
    "<rdf:li xml:lang=\"en\">First</rdf:li></rdf:Alt></dc:title>"
    "<xmp:CreateDate>2011-05-06T07:08:09+02:00</xmp:CreateDate>"
    "<xmp:ModifyDate>2011-05-06T07:08:09+02:00</xmp:ModifyDate>"
    "<xmp:MetadataDate>2011-05-06T07:08:09Z</xmp:MetadataDate>"
    "<pdf:Producer>abc</pdf:Producer><pdf:Keywords>0123456789</pdf:Keywords>"
    "</rdf:Description>"
    "<rdf:Description rdf:about=\"\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\""
    " xmpMM:DocumentID=\"uuid:1\"/>"
    "</rdf:RDF></x:xmpmeta>";

// SetUp only loads the packet. Each test runs Validate itself, because lookup by name answers from
// what a validation recorded. Get then reads through the public call, and DumpPacket shows the
// tree that the writes changed. Destroying the validator writes the packet back into its document,
// so a test that points the validator at a local document has to reset it before that document
// goes out of scope.
class APropertyAccess : public ValidatorTest {
protected:
    void SetUp() override {
        ValidatorTest::SetUp();
        pdf.SetMetadata(WrapPacket(kPacket));
        validator = std::make_unique<RecordingValidator>(&pdf.db(), nullptr, PdfA2b);
        // The stream has to be in the catalog before this load. A fatal failure here makes the
        // test framework skip the test body, so no test runs on a validator without a packet.
        ASSERT_TRUE(validator->LoadMetaData(pdf.catalog()->GetDictionaryItem("Metadata")));
    }
    void Validate() {
        // The false leaves out the step that looks for required properties. The packet has no
        // PDF/A identification, and these tests are not about that.
        validator->ValidateMetadata(false);
    }
    // The value and the size reported, or no value when the call failed.
    std::optional<std::pair<std::string, unsigned long>> Get(const char* name,
                                                             unsigned long capacity = 64) {
        // Filled with 'x' and not with zeros, so that a terminator found in the buffer was put
        // there by the call. The additional byte keeps the buffer non-empty for a capacity of 0
        // and is not announced to the call.
        std::vector<char> buffer(capacity + 1, 'x');
        // The size goes both ways: the room in the buffer on the way in, the length of the value
        // on the way out.
        unsigned long size = capacity;
        if (!validator->GetPropertyValue(name, buffer.data(), &size)) {
            return std::nullopt;
        }
        // The string ends at the first terminator and so shows what was really copied, while the
        // size is what the call reported. The two differ when a value was cut.
        return std::make_pair(std::string(buffer.data()), size);
    }
    std::string DumpPacket() {
        // This is the validator's own tree and not the stream in the PDF, so a write is visible
        // here before anything is written back.
        return Dump(validator->m_metadataDoc->GetRoot());
    }

    // Declared before the validator: members are destroyed in reverse order, so the document still
    // exists when the validator's destructor writes into it.
    TestDocument pdf;
    std::unique_ptr<RecordingValidator> validator;
};

using Got = std::optional<std::pair<std::string, unsigned long>>;

// The packet is already loaded and has a dc:title, yet the lookup fails: loading alone records no
// properties.
TEST_F(APropertyAccess, FindsNothingBeforeAValidation) {
    EXPECT_EQ(Get("dc:title"), std::nullopt);
}

TEST_F(APropertyAccess, ReadsValuesItemsAndDates) {
    Validate();
    // A language alternative gives its x-default text, and a name without a prefix is accepted. A
    // text reports its exact length, 3 for "abc", but a date reports one more than its characters:
    // D:20110506070809Z has 17 and gives 18. The prefix xap is not declared in this packet, so
    // xap:CreateDate is not taken for xmp:CreateDate.
    const std::vector<std::pair<const char*, Got>> rows = {
        {"dc:title", Got({"Erster", 6})},
        {"title", Got({"Erster", 6})},
        {"xmp:CreateDate", Got({"D:20110506070809+02'00'", 24})},
        {"xmp:MetadataDate", Got({"D:20110506070809Z", 18})},
        {"pdf:Producer", Got({"abc", 3})},
        {"xmpMM:DocumentID", Got({"uuid:1", 6})},
        {"dc:subject", std::nullopt},
        {"xap:CreateDate", std::nullopt},
    };
    for (const auto& [name, expected] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Get(name), expected);
    }
    // Room for 4 bytes holds three characters and the terminator. The reported 10 tells the caller
    // how much the whole value needs.
    EXPECT_EQ(Get("pdf:Keywords", 4), Got({"012", 10})) << "cut to the buffer, full length told";
    unsigned long size = 8;
    // A null buffer makes the call fail even with a valid size, so it is no way to ask for the
    // length alone.
    EXPECT_FALSE(validator->GetPropertyValue("dc:title", nullptr, &size));
}

TEST_F(APropertyAccess, WritesDatesGivenInEitherForm) {
    Validate();
    // Whatever form is given, the packet stores the XMP form. The second row leaves out the "D:"
    // and still becomes 2011-05-06T07:08:09+01:00, with the PDF apostrophes turned into a colon.
    const std::vector<std::pair<const char*, const char*>> written = {
        {"D:20110506070809Z", "2011-05-06T07:08:09Z"},
        {"20110506070809+01'00'", "2011-05-06T07:08:09+01:00"},
        {"2012-01-02T03:04:05Z", "2012-01-02T03:04:05Z"},
    };
    for (const auto& [given, stored] : written) {
        SCOPED_TRACE(given);
        ASSERT_TRUE(validator->SetPropertyValue("xmp:ModifyDate", given));
        // The "<" after the value pins its end, so a stored date with anything left over behind it
        // does not match.
        EXPECT_NE(DumpPacket().find(std::string("<xmp:ModifyDate>") + stored + "<"),
                  std::string::npos)
            << DumpPacket();
    }
    // Comparing the whole dump shows that a refused value changes nothing, neither the old date
    // nor anything around it.
    const std::string before = DumpPacket();
    EXPECT_FALSE(validator->SetPropertyValue("xmp:ModifyDate", "yesterday"));
    EXPECT_EQ(DumpPacket(), before);
}

TEST_F(APropertyAccess, WritesTextsInPlaceAndDeletes) {
    Validate();
    EXPECT_TRUE(validator->SetPropertyValue("dc:title", "Zweiter \xC3\xA9"));
    // The size counts UTF-8 bytes and not characters: "Zweiter " is 8 and the accented letter is
    // 2, which makes 10. The new value is read without another validation, since the property was
    // already on record.
    EXPECT_EQ(Get("dc:title"), Got({"Zweiter \xC3\xA9", 10}));
    // Writing the title replaces the x-default item only. The English item has to survive.
    EXPECT_NE(DumpPacket().find("<rdf:li xml:lang=\"en\">First</rdf:li>"), std::string::npos);
    // This property is an attribute of the second description, so the same call has to work on
    // both notations.
    EXPECT_TRUE(validator->SetPropertyValue("xmpMM:DocumentID", "uuid:2"));
    EXPECT_EQ(Get("xmpMM:DocumentID"), Got({"uuid:2", 6}));

    // A null value deletes the property. It disappears from the lookup at once as well as from the
    // tree, with no validation in between.
    EXPECT_TRUE(validator->SetPropertyValue("pdf:Keywords", nullptr));
    EXPECT_EQ(Get("pdf:Keywords"), std::nullopt);
    EXPECT_EQ(DumpPacket().find("Keywords"), std::string::npos);
    // An empty string deletes too, here for a property in attribute form.
    EXPECT_TRUE(validator->SetPropertyValue("xmpMM:DocumentID", ""));
    EXPECT_EQ(DumpPacket().find("DocumentID"), std::string::npos);
    // Deleting reports failure when there is nothing to delete, so a caller can tell the two cases
    // apart.
    EXPECT_FALSE(validator->SetPropertyValue("pdf:Keywords", "")) << "already gone";
}

// Names beyond ASCII are found and written by their own name, each apart from the others (the
// record of properties met keeps them in UTF-8). The whole-value calls take UTF-8 names.
TEST_F(APropertyAccess, FindsAndWritesPropertiesWhoseNamesAreNotAscii) {
    TestDocument doc;
    // The literals are broken after \x9F because a hex escape takes in every hex digit that
    // follows, and the "e" of the name would become part of it. Two of the names differ only in
    // their spelling with one letter or with "ss", so that a lossy conversion would mix them up.
    CPdfItem* item = doc.SetMetadata(
        WrapPacket("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                   "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                   "<rdf:Description rdf:about=\"\" xmlns:ex=\"http://ns.example.com/x/\">"
                   "<ex:Gr\xC3\xB6\xC3\x9F"
                   "e>42</ex:Gr\xC3\xB6\xC3\x9F"
                   "e><ex:Gr\xC3\xB6sse>7</ex:Gr\xC3\xB6sse>"
                   "<ex:\xE4\xB8\xAD>mid</ex:\xE4\xB8\xAD><ex:\xCE\xA9>omega</ex:\xCE\xA9>"
                   "</rdf:Description></rdf:RDF></x:xmpmeta>"));
    // The fixture's validator, over this document until the end of the test.
    validator = std::make_unique<RecordingValidator>(&doc.db(), nullptr, PdfA2b);
    ASSERT_TRUE(validator->LoadMetaData(item));
    Validate();
    // Gives the text of the first item. A property that is not found and one without items both
    // come out as no value.
    auto text = [this](const char* name) -> std::optional<std::string> {
        ePropertyForm form = ePropertyForm::kText;
        std::vector<PropertyItem> items;
        if (!validator->GetPropertyItems(name, form, items) || items.empty()) {
            return std::nullopt;
        }
        return items[0].text;
    };
    // The fourth name has no prefix and is found by its local name alone. The last is the common
    // beginning of two existing names and must match neither.
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"ex:Gr\xC3\xB6\xC3\x9F"
         "e",
         "42"},
        {"ex:Gr\xC3\xB6sse", "7"},
        {"ex:\xE4\xB8\xAD", "mid"},
        {"\xCE\xA9", "omega"},
        {"ex:Gr\xC3\xB6", std::nullopt},
    };
    for (const auto& [name, expected] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(text(name), expected);
    }
    PropertyItem eight;
    eight.text = "8";
    EXPECT_TRUE(validator->SetPropertyItems("ex:Gr\xC3\xB6sse", {eight}));
    EXPECT_EQ(text("ex:Gr\xC3\xB6sse"), "8");
    // The similarly spelled neighbour keeps its own value after the write.
    EXPECT_EQ(text("ex:Gr\xC3\xB6\xC3\x9F"
                   "e"),
              "42");
    // The document is local and would be destroyed before the fixture's validator, which still has
    // to write into it.
    validator.reset();
}

// A qualified value is read and written through its rdf:value; its qualifiers stay.
TEST_F(APropertyAccess, ReadsAndWritesAQualifiedValueThroughItsRdfValue) {
    // The title is qualified on its list item and the producer on the property itself. Their
    // qualifiers have different texts, s and t, so the check after a write can tell which of the
    // two it found.
    const std::string qualified =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\""
        " xmlns:xmpidq=\"http://ns.adobe.com/xmp/Identifier/qual/1.0/\">"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\" rdf:parseType=\"Resource\">"
        "<rdf:value>XMP title</rdf:value><xmpidq:Scheme>s</xmpidq:Scheme></rdf:li></rdf:Alt>"
        "</dc:title><pdf:Producer rdf:parseType=\"Resource\"><rdf:value>P</rdf:value>"
        "<xmpidq:Scheme>t</xmpidq:Scheme></pdf:Producer></rdf:Description></rdf:RDF></x:xmpmeta>";
    TestDocument own;
    own.SetMetadata(WrapPacket(qualified));
    validator = std::make_unique<RecordingValidator>(&own.db(), nullptr, PdfA2b);
    ASSERT_TRUE(validator->LoadMetaData(own.catalog()->GetDictionaryItem("Metadata")));
    Validate();
    // Each expected text runs on into the qualifier, so a write that drops the qualifier or puts
    // the value behind it fails.
    const struct {
        const char* name;
        Got before;
        const char* written; // the element that holds the new value afterwards
    } rows[] = {
        {"dc:title", Got({"XMP title", 9}), "<rdf:value>new</rdf:value><xmpidq:Scheme>s<"},
        {"pdf:Producer", Got({"P", 1}), "<rdf:value>new</rdf:value><xmpidq:Scheme>t<"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Get(row.name), row.before);
        ASSERT_TRUE(validator->SetPropertyValue(row.name, "new"));
        // Read again without a validation: the recorded property still leads to the rdf:value
        // after the write.
        EXPECT_EQ(Get(row.name), Got({"new", 3}));
        EXPECT_NE(DumpPacket().find(row.written), std::string::npos) << DumpPacket();
    }
    validator.reset(); // writes back into `own` while it lives
}

TEST_F(APropertyAccess, CreatesAMissingPropertyAndWritesThePacketBackOnDestruction) {
    Validate();
    ASSERT_TRUE(validator->SetPropertyValue("dc:creator", "Ann"));
    // A missing property can be created only if its prefix leads to a known namespace, because the
    // new element needs a declaration.
    EXPECT_FALSE(validator->SetPropertyValue("nobody:thing", "x")) << "no namespace known";
    // The element is in the tree by now, but the record of properties comes from the last
    // validation and does not contain it yet.
    EXPECT_EQ(Get("dc:creator"), std::nullopt) << "found by the next validation";
    Validate();
    EXPECT_EQ(Get("dc:creator"), Got({"Ann", 3}));
    // Destruction is what puts the changed packet into the PDF's stream, so the stream is read
    // only after this.
    validator.reset();
    // The stream starts with the packet wrapper, so parsing begins at the root element.
    auto written = LoadXml(pdf.metadataBytes().substr(pdf.metadataBytes().find("<x:xmpmeta")));
    ASSERT_NE(written, nullptr);
    const std::string dump = Dump(written->GetRoot());
    // The creator lands directly behind pdf:Keywords, the last element of the first description,
    // because dc:title is there already. It becomes an rdf:Seq, the array declared for dc:creator,
    // although a plain text was given.
    EXPECT_NE(dump.find("<pdf:Keywords>0123456789</pdf:Keywords>"
                        "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>"),
              std::string::npos)
        << "in the description of the schema's other properties: " << dump;
}

TEST_F(APropertyAccess, FindsAnAttributeWrittenWithAnotherPrefixOfItsNamespace) {
    TestDocument other;
    other.SetMetadata(
        WrapPacket("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                   "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                   "<rdf:Description rdf:about=\"\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\""
                   " xap:CreatorTool=\"Tool\"/></rdf:RDF></x:xmpmeta>"));
    validator = std::make_unique<RecordingValidator>(&other.db(), nullptr, PdfA2b);
    ASSERT_TRUE(validator->LoadMetaData(other.catalog()->GetDictionaryItem("Metadata")));
    Validate(); // fixing off: the prefix stays as written
    // Here the packet binds xap to the namespace that xmp normally stands for, so the lookup goes
    // by the namespace and finds the attribute.
    EXPECT_EQ(Get("xmp:CreatorTool"), Got({"Tool", 4}));
    EXPECT_TRUE(validator->SetPropertyValue("xmp:CreatorTool", "New"));
    // The write keeps the packet's own prefix. Writing xmp:CreatorTool would use a prefix that
    // this description does not declare.
    EXPECT_NE(DumpPacket().find("xap:CreatorTool=\"New\""), std::string::npos) << DumpPacket();
    EXPECT_TRUE(validator->SetPropertyValue("xmp:CreatorTool", nullptr));
    EXPECT_EQ(DumpPacket().find("CreatorTool"), std::string::npos) << DumpPacket();
    validator.reset();
}

// A property the walk finds fault with (a namespace nothing declares, a value its type refuses),
// in attribute form or as an element without content, stays in the packet without fixing, so
// it is found as any other, and the required-property step does not also call it missing.
TEST_F(APropertyAccess, FindsAPropertyTheWalkFaultedAndLeftInPlace) {
    // The first member only labels the row. Prefix and local name are repeated as wide strings
    // because a finding carries its arguments that way. The last row expects an empty value of
    // size 0, which differs from no value: the property is there.
    const struct {
        const char* name;
        const char* attributes;
        const char* body;
        const char* property;
        const wchar_t* prefix;
        const wchar_t* local;
        Got expected;
    } rows[] = {
        {"namespace nothing declares",
         " xmlns:a=\"http://example.org/a/\" a:Shelf=\"A-12\"",
         "",
         "a:Shelf",
         L"a",
         L"Shelf",
         Got({"A-12", 4})},
        {"value its type refuses",
         " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:part=\"X\""
         " pdfaid:conformance=\"B\"",
         "",
         "pdfaid:part",
         L"pdfaid",
         L"part",
         Got({"X", 1})},
        {"a URI in rdf:resource, of a namespace nothing declares",
         " xmlns:a=\"http://example.org/a/\"",
         "<a:Link rdf:resource=\"http://example.org/l\"/>",
         "a:Link",
         L"a",
         L"Link",
         Got({"http://example.org/l", 20})},
        {"an empty element its type refuses",
         " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:conformance=\"B\"",
         "<pdfaid:part/>",
         "pdfaid:part",
         L"pdfaid",
         L"part",
         Got({"", 0})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row from a fresh context, so that nothing recorded for the previous packet
        // answers for this one.
        pdfxmp::ResetValidationContext();
        TestDocument other;
        other.SetMetadata(WrapPacket(std::string("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                                 "xmlns:rdf=\"http://www.w3.org/1999/02/"
                                                 "22-rdf-syntax-ns#\"><rdf:Description "
                                                 "rdf:about=\"\"") +
                                     row.attributes + ">" + row.body +
                                     "</rdf:Description></rdf:RDF></x:xmpmeta>"));
        validator = std::make_unique<RecordingValidator>(&other.db(), nullptr, PdfA2b);
        ASSERT_TRUE(validator->LoadMetaData(other.catalog()->GetDictionaryItem("Metadata")));
        validator->ValidateMetadata(true); // with the required-property step
        EXPECT_EQ(Get(row.property), row.expected);
        // This finding names the local name first and the prefix second. The order matters,
        // because findings are compared with their arguments.
        const Finding missing{pdfxmp::kSeverityError,
                              pdfxmp::check::kSchemaEmbedding,
                              pdfxmp::message::kMissedRequiredPropertyOfTheSchema.text,
                              {row.local, row.prefix}};
        for (const Finding& f : validator->findings) {
            EXPECT_FALSE(f == missing) << f;
        }
        EXPECT_NE(DumpPacket().find(row.property), std::string::npos) << "left in place";
        // Has to happen inside the loop, while this row's document still exists.
        validator.reset();
    }
}

TEST_F(APropertyAccess, CreatesAPropertyInTheShapeThePacketsOwnSchemaDeclares) {
    TestDocument other;
    // The packet declares a schema with a property "steps" of type "seq Text" but neither uses the
    // property nor binds the prefix my in the description. Namespace and shape can therefore come
    // only from that declaration.
    other.SetMetadata(WrapPacket(
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\""
        " xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\""
        " xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\""
        " xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">"
        "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
        "<pdfaSchema:schema>Mine</pdfaSchema:schema>"
        "<pdfaSchema:namespaceURI>http://example.com/my/</pdfaSchema:namespaceURI>"
        "<pdfaSchema:prefix>my</pdfaSchema:prefix>"
        "<pdfaSchema:property><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
        "<pdfaProperty:name>steps</pdfaProperty:name>"
        "<pdfaProperty:valueType>seq Text</pdfaProperty:valueType>"
        "<pdfaProperty:category>external</pdfaProperty:category>"
        "<pdfaProperty:description>d</pdfaProperty:description>"
        "</rdf:li></rdf:Seq></pdfaSchema:property></rdf:li></rdf:Bag></pdfaExtension:schemas>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>"));
    validator = std::make_unique<RecordingValidator>(&other.db(), nullptr, PdfA2b);
    ASSERT_TRUE(validator->LoadMetaData(other.catalog()->GetDictionaryItem("Metadata")));
    Validate();
    ASSERT_TRUE(validator->SetPropertyValue("my:steps", "one"));
    // Creating the property also adds the missing namespace declaration, and the single text
    // becomes the first item of an rdf:Seq because the declared type is a sequence.
    EXPECT_NE(DumpPacket().find("xmlns:my=\"http://example.com/my/\"><my:steps><rdf:Seq>"
                                "<rdf:li>one</rdf:li></rdf:Seq></my:steps>"),
              std::string::npos)
        << DumpPacket();
    Validate();
    EXPECT_EQ(Get("my:steps"), Got({"one", 3}));
    // The created property has to pass the packet's own schema, so the second validation must
    // report nothing.
    EXPECT_EQ(validator->findings, std::vector<Finding>{});
    validator.reset();
}

} // namespace
