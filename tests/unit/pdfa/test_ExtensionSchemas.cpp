// The extension-schema reader, custom value types and the checks after the blocks are read,
// on small packets validated against the PDF/A-2 template, with fixing on, off and refused.
#include "pdfa/StructureWalk.h"

#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "unit/XmlSnippet.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace pdfxmp;

namespace {

// Each declaration starts with a space, so the whole string can be put straight after an attribute
// or an element name. The rdf prefix is absent because Packet declares it on the outer element.
const std::string kNamespaces = " xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\""
                                " xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\""
                                " xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\""
                                " xmlns:pdfaType=\"http://www.aiim.org/pdfa/ns/type#\""
                                " xmlns:pdfaField=\"http://www.aiim.org/pdfa/ns/field#\"";

// Puts the text in as it stands, without escaping, so a test can pass any markup it wants but must
// keep it well-formed.
std::string Packet(const std::string& descriptions) {
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
           descriptions + "</rdf:RDF></x:xmpmeta>";
}

// The description of an extension-schema block holding `list` (the rdf:Bag and its entries).
std::string BlockDescription(const std::string& list,
                             const std::string& attributes = " rdf:about=\"\"") {
    // `attributes` follows the element name directly and so has to begin with a space. The five
    // pdfa namespaces are added in any case, which leaves a row to spell out just the declaration
    // it is about.
    return "<rdf:Description" + attributes + kNamespaces + "><pdfaExtension:schemas>" + list +
           "</pdfaExtension:schemas></rdf:Description>";
}

// A packet of that one block.
std::string Block(const std::string& list, const std::string& attributes = " rdf:about=\"\"") {
    return Packet(BlockDescription(list, attributes));
}

// Called with "" it gives a list without entries; rows about namespaces use that to keep findings
// about schemas out of the way.
std::string Bag(const std::string& entries) {
    return "<rdf:Bag>" + entries + "</rdf:Bag>";
}

// An empty `category` or a false `description` leaves the element out altogether instead of
// writing it empty, which is how rows produce a missing attribute. The name and the type are
// written in any case.
std::string Property(const std::string& name,
                     const std::string& type,
                     const std::string& category = "internal",
                     bool description = true) {
    return "<rdf:li rdf:parseType=\"Resource\"><pdfaProperty:name>" + name +
           "</pdfaProperty:name><pdfaProperty:valueType>" + type + "</pdfaProperty:valueType>" +
           (category.empty() ? ""
                             : "<pdfaProperty:category>" + category + "</pdfaProperty:category>") +
           (description ? "<pdfaProperty:description>d</pdfaProperty:description>" : "") +
           "</rdf:li>";
}

// An empty `uri`, `prefix` or `valueTypes` leaves its element out. The schema's name must stay the
// first element and keep this exact text, because UnnamedSchema cuts it off the front by its
// length.
std::string SchemaBody(const std::string& uri,
                       const std::string& prefix,
                       const std::string& properties,
                       const std::string& valueTypes = "") {
    std::string body = "<pdfaSchema:schema>S</pdfaSchema:schema>";
    if (!uri.empty()) {
        body += "<pdfaSchema:namespaceURI>" + uri + "</pdfaSchema:namespaceURI>";
    }
    if (!prefix.empty()) {
        body += "<pdfaSchema:prefix>" + prefix + "</pdfaSchema:prefix>";
    }
    body += "<pdfaSchema:property><rdf:Seq>" + properties + "</rdf:Seq></pdfaSchema:property>";
    if (!valueTypes.empty()) {
        body +=
            "<pdfaSchema:valueType><rdf:Seq>" + valueTypes + "</rdf:Seq></pdfaSchema:valueType>";
    }
    return body;
}

// The usual wrapping of an entry. Rows that test other wrappings, such as an rdf:Description
// inside the rdf:li, call SchemaBody and write their own.
std::string Schema(const std::string& uri,
                   const std::string& prefix,
                   const std::string& properties,
                   const std::string& valueTypes = "") {
    return "<rdf:li rdf:parseType=\"Resource\">" + SchemaBody(uri, prefix, properties, valueTypes) +
           "</rdf:li>";
}

// The custom value type MyStruct with `fields` (the content of pdfaType:field).
std::string MyStruct(const std::string& fields, bool description = true) {
    // `fields` goes in unwrapped, so a row can pass an rdf:Seq, an rdf:Bag, loose field elements
    // or nothing. The type's own prefix, myst, differs from the schema's, my, which lets the tests
    // see under which of the two something is registered.
    return "<rdf:li rdf:parseType=\"Resource\"><pdfaType:type>MyStruct</pdfaType:type>"
           "<pdfaType:namespaceURI>http://example.com/mystruct#</pdfaType:namespaceURI>"
           "<pdfaType:prefix>myst</pdfaType:prefix>" +
           std::string(description ? "<pdfaType:description>d</pdfaType:description>" : "") +
           "<pdfaType:field>" + fields + "</pdfaType:field></rdf:li>";
}

// An empty `type` leaves pdfaField:valueType out, the one fault a row needs to plant in a field.
std::string Field(const std::string& name, const std::string& type) {
    return "<rdf:li rdf:parseType=\"Resource\"><pdfaField:name>" + name + "</pdfaField:name>" +
           (type.empty() ? "" : "<pdfaField:valueType>" + type + "</pdfaField:valueType>") +
           "<pdfaField:description>d</pdfaField:description></rdf:li>";
}

const std::string kMyUri = "http://example.com/my/";
const wchar_t* const kPrefixField = L"pdfaSchema:prefix";
const wchar_t* const kList = L"pdfaExtension:schemas";

// Fixing on, fixing off, and fixing on with every request to change something turned down. The
// last two can leave different registries behind, so they are separate modes.
enum class Mode { kFixing, kNotFixing, kRefused };

// Shortens the expected findings in the rows. Severity 1 is a warning and 2 an error.
Finding
F(int severity, const wchar_t* check, const wchar_t* message, std::vector<std::wstring> args = {}) {
    return Finding{severity, check, message, std::move(args)};
}

// What a test looks at after the walk.
struct Outcome {
    // The registry and the document are held by reference, so an Outcome is good just for the call
    // it is made for, while both are still alive.
    CSchemaRegistry& registry;
    wxXmlDocument& doc;
    std::string dump; // the packet afterwards
};

// `findings` is compared as a whole, order included, before `check` looks at the registry and the
// packet. The validation mode stands last with a default, so a row that says nothing runs as
// PDF/A-2b.
struct Row {
    const char* name;
    std::string xml;
    Mode mode;
    std::vector<Finding> findings;
    std::function<void(const Outcome&)> check;
    eFileValidationMode validation = PdfA2b;
};

// A schema entry without pdfaSchema:schema.
std::string
UnnamedSchema(const std::string& uri, const std::string& prefix, const std::string& properties) {
    // Builds the full body and drops the name from the front. This holds as long as SchemaBody
    // begins with the very text in `name`.
    const std::string named = SchemaBody(uri, prefix, properties);
    const std::string name = "<pdfaSchema:schema>S</pdfaSchema:schema>";
    return "<rdf:li rdf:parseType=\"Resource\">" + named.substr(name.size()) + "</rdf:li>";
}

// Null means that the prefix is not registered at all, which differs from a registered prefix
// whose map lacks a property. The map still belongs to the registry.
const PropertyMap* Declared(const CSchemaRegistry& registry, const char* prefix) {
    auto found = registry.m_propertiesByPrefix.find(prefix);
    return found != registry.m_propertiesByPrefix.end() ? found->second.get() : nullptr;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The packets and findings named first are shared by the rows below. Several packets are walked
// under more than one mode, so that what fixing, not fixing and refusing leave behind can be
// compared on the same input.
std::vector<Row> Rows() {
    const std::string valid =
        Block(Bag(Schema(kMyUri,
                         "my",
                         Property("a", "Text") + Property("s", "MyStruct"),
                         MyStruct("<rdf:Seq>" + Field("f1", "Text") + "</rdf:Seq>"))));
    const std::string seqText = Block(Bag(Schema(kMyUri, "my", Property("a", "Seq Text"))));
    // The second property is sound, so a row can show that dropping the first one leaves its
    // neighbour registered.
    const std::string noCategory =
        Block(Bag(Schema(kMyUri, "my", Property("a", "Text", "") + Property("b", "Text"))));
    const Finding categoryMissed =
        F(2, check::kXMPStructure, msg::kProrertyAttributeMissed, {L"pdfaProperty:category"});
    // The property's type is MyStruct, but the schema has no value type of that name.
    const std::string undefined = Block(Bag(Schema(kMyUri, "my", Property("s", "MyStruct"))));
    const Finding undefinedFound =
        F(2, check::kSchemaEmbedding, msg::kUsedUndefinedCustomValueType, {L"MyStruct"});
    // The identification schema is predefined, so an extension schema that declares its "part"
    // again repeats what already exists.
    const std::string duplicate = Block(
        Bag(Schema("http://www.aiim.org/pdfa/ns/id/", "pdfaid", Property("part", "Integer"))));
    const Finding duplicateFound = F(1,
                                     check::kXMPDuplicatedSchema,
                                     msg::kCustomSchemaDuplicatesPredefinedOne,
                                     {L"part", L"pdfaid"});
    const std::string bagFields =
        Block(Bag(Schema(kMyUri,
                         "my",
                         Property("s", "MyStruct"),
                         MyStruct("<rdf:Bag>" + Field("f1", "Text") + "</rdf:Bag>"))));
    // The parts of a field stand directly in pdfaType:field, with neither a list nor an rdf:li
    // around them.
    const std::string looseFields = Block(Bag(Schema(
        kMyUri,
        "my",
        Property("s", "MyStruct"),
        MyStruct(
            "<pdfaField:name>f1</pdfaField:name><pdfaField:valueType>Text</pdfaField:valueType>"
            "<pdfaField:description>d</pdfaField:description>"))));
    const std::string fieldNoType =
        Block(Bag(Schema(kMyUri,
                         "my",
                         Property("s", "MyStruct"),
                         MyStruct("<rdf:Seq>" + Field("f1", "") + "</rdf:Seq>"))));
    // Gives 0 both when the type is missing and when it has no fields, so a row that must tell
    // these apart has to look at its findings too. The map for "my" itself has to exist, or `at`
    // throws.
    auto myStructFields = [](const Outcome& o) {
        const ValueTypeMap& types = *o.registry.m_valueTypesByPrefix.at("my");
        return types.count("MyStruct") ? types.at("MyStruct").m_fields.size() : 0u;
    };
    return {
        {"a valid block registers its properties and value types",
         valid,
         Mode::kFixing,
         {},
         [](const Outcome& o) {
             // Must hold before the pointer is used below. An ASSERT leaves just this lambda, and
             // it compiles there because the lambda returns nothing.
             ASSERT_NE(Declared(o.registry, "my"), nullptr);
             EXPECT_EQ(Declared(o.registry, "my")->size(), 2u);
             EXPECT_EQ(Declared(o.registry, "my")->at("s").m_category, "internal");
             // The type is filed under the schema's prefix, my, while its own prefix, myst, is
             // recorded by namespace and by type name further down.
             const CValueTypeDecl& type = o.registry.m_valueTypesByPrefix.at("my")->at("MyStruct");
             ASSERT_EQ(type.m_fields.size(), 1u);
             EXPECT_EQ(type.m_fields[0].m_name, "f1");
             EXPECT_NE(o.registry.m_valueTypeNodes.at("MyStruct"), nullptr);
             EXPECT_EQ(o.registry.m_namespaceByPrefix.at("my"), kMyUri);
             EXPECT_EQ(o.registry.m_prefixByNamespace.at("http://example.com/mystruct#"), "myst");
             EXPECT_EQ(o.registry.m_prefixByValueType.at("MyStruct"), "myst");
             EXPECT_TRUE(o.registry.m_undefinedValueTypes.empty());
         }},
        {"a block's rdf:about may be a URI when it is the packet's",
         Block(Bag(Schema(kMyUri, "my", Property("a", "Text"))), " rdf:about=\"uuid:1\""),
         Mode::kFixing,
         {},
         [](const Outcome& o) {
             // This is the one description in the packet, so its value is the packet's and there
             // is nothing for it to differ from.
             EXPECT_TRUE(Has(o.dump, "rdf:about=\"uuid:1\""));
         }},
        {"a block's about of another prefix beside its rdf:about goes",
         Block(Bag(Schema(kMyUri, "my", Property("a", "Text"))),
               " rdf:about=\"\" pdfaSchema:about=\"\""),
         Mode::kFixing,
         {F(2,
            check::kXMPStructure,
            msg::kUnexpectedAttribute,
            {L"pdfaSchema:about", L"rdf:Description"})},
         [](const Outcome& o) {
             // The stray attribute is dropped, not renamed: an rdf:about is already there, and an
             // element with two attributes of one name is not well-formed XML.
             EXPECT_FALSE(Has(o.dump, "pdfaSchema:about")) << o.dump;
             EXPECT_FALSE(Has(o.dump, "rdf:about=\"\" rdf:about=\"\"")) << o.dump;
         }},
        {"a block's rdf:about that differs from the packet's takes it",
         Packet("<rdf:Description rdf:about=\"uuid:1\"/>" +
                BlockDescription(Bag(Schema(kMyUri, "my", Property("a", "Text"))),
                                 " rdf:about=\"uuid:2\"")),
         Mode::kFixing,
         {F(2, check::kRDFQualifiedAttribute, msg::kRDFaboutDiffers, {L"uuid:2", L"uuid:1"})},
         [](const Outcome& o) {
             // The first description sets the value for the packet, so the block's uuid:2 gives
             // way to uuid:1.
             EXPECT_FALSE(Has(o.dump, "uuid:2"));
         }},
        {"an empty block rdf:about beside a URI is a warning",
         Packet("<rdf:Description rdf:about=\"uuid:1\"/>" +
                BlockDescription(Bag(Schema(kMyUri, "my", Property("a", "Text"))))),
         Mode::kNotFixing,
         {F(1, check::kRDFQualifiedAttribute, msg::kRDFaboutDiffers, {L"", L"uuid:1"})},
         [](const Outcome&) {}},
        {"a schema without its name is an error from PDF/A-2 on; fix names it by its prefix",
         Block(Bag(UnnamedSchema(kMyUri, "my", Property("a", "Text")))),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kMissingRequiredSchemaProperty, {L"pdfaSchema:schema"})},
         [](const Outcome& o) {
             // The repair needs some name and takes the prefix, my. The schema counts as usable,
             // so its property is registered as well.
             EXPECT_TRUE(Has(o.dump, "<pdfaSchema:schema>my</pdfaSchema:schema>")) << o.dump;
             EXPECT_EQ(Declared(o.registry, "my")->count("a"), 1u);
         },
         PdfA3b},
        {"a schema without its name is an error in PDF/A-2 without fixing too",
         Block(Bag(UnnamedSchema(kMyUri, "my", Property("a", "Text")))),
         Mode::kNotFixing,
         {F(2, check::kXMPStructure, msg::kMissingRequiredSchemaProperty, {L"pdfaSchema:schema"})},
         [](const Outcome& o) {
             // The fault is reported but nothing is written into the packet. The closing bracket
             // in the search text makes it match an element's tag.
             EXPECT_FALSE(Has(o.dump, "pdfaSchema:schema>"));
         }},
        {"a schema may go without its name in PDF/A-1",
         Block(Bag(UnnamedSchema(kMyUri, "my", Property("a", "Text")))),
         Mode::kFixing,
         {},
         [](const Outcome& o) {
             // Fixing is on, yet no finding and no repair are expected, because in PDF/A-1 the
             // name is optional.
             EXPECT_EQ(Declared(o.registry, "my")->count("a"), 1u);
         },
         PdfA1b},
        {"a value type declared without fields is text, not a structure",
         Packet(BlockDescription(Bag(Schema(
                    kMyUri,
                    "my",
                    Property("a", "MyCode") + Property("b", "bag MyCode"),
                    "<rdf:li rdf:parseType=\"Resource\"><pdfaType:type>MyCode</pdfaType:type>"
                    "<pdfaType:namespaceURI>http://example.com/mycode#</pdfaType:namespaceURI>"
                    "<pdfaType:prefix>mycode</pdfaType:prefix>"
                    "<pdfaType:description>d</pdfaType:description></rdf:li>"))) +
                "<rdf:Description rdf:about=\"\" xmlns:my=\"" + kMyUri +
                "\"><my:a>X-42</my:a><my:b><rdf:Bag><rdf:li>Y</rdf:li></rdf:Bag></my:b>"
                "</rdf:Description>"),
         Mode::kNotFixing,
         {},
         [](const Outcome& o) {
             // Without fields the type has no structure to demand, so the plain text in my:a and
             // in the items of my:b passes without a finding.
             EXPECT_TRUE(Has(o.dump, "<my:a>X-42</my:a>"));
         }},
        {"a misnamed about is renamed",
         Block(Bag(Schema(kMyUri, "my", Property("a", "Text"))), " about=\"\""),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kUnexpectedAttribute, {L"about", L"rdf:Description"})},
         [](const Outcome& o) {
             // No rdf:about stands beside it here, so the attribute can take the right name;
             // compare the row in which one does.
             EXPECT_TRUE(Has(o.dump, "rdf:about=\"\""));
         }},
        {"a namespace missing its slash is completed",
         Block(Bag(""), " rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id\""),
         Mode::kFixing,
         {F(2,
            check::kXMPNamespaces,
            msg::kIncorrectNamespaceFixable,
            {L"pdfaid", L"http://www.aiim.org/pdfa/ns/id/"})},
         [](const Outcome& o) {
             // With a slash added the URI equals a known namespace, which is what makes this
             // fixable and not simply unknown.
             EXPECT_TRUE(Has(o.dump, "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\""));
         }},
        {"a namespace missing its slash is left when refused",
         Block(Bag(""), " rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id\""),
         Mode::kRefused,
         {F(2,
            check::kXMPNamespaces,
            msg::kIncorrectNamespaceFixable,
            {L"pdfaid", L"http://www.aiim.org/pdfa/ns/id/"})},
         [](const Outcome& o) {
             // The finding is the same as with fixing on, but the declaration stays. The quote
             // right after "id" in the search text keeps the completed form from matching.
             EXPECT_TRUE(Has(o.dump, "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id\""));
         }},
        {"a namespace under another prefix is renamed",
         Block(Bag(""), " rdf:about=\"\" xmlns:foo=\"http://purl.org/dc/elements/1.1/\""),
         Mode::kFixing,
         {F(2, check::kXMPNamespaces, msg::kPrefixNotRequired, {L"foo", L"dc"})},
         [](const Outcome& o) {
             // The URI is right and just the prefix differs from the one its schema prescribes, so
             // foo becomes dc and the URI stays as it is.
             EXPECT_TRUE(Has(o.dump, "xmlns:dc="));
         }},
        // A prefix XML cannot carry would make every name renamed to it unreadable.
        {"a declared prefix that is not an XML name is refused and nothing is renamed to it",
         Packet("<rdf:Description rdf:about=\"\"" + kNamespaces + "><pdfaExtension:schemas>" +
                Bag(Schema(kMyUri, "\x7F", Property("a", "Text")) +
                    Schema("http://example.com/two/", "xmlns", Property("a", "Text"))) +
                "</pdfaExtension:schemas></rdf:Description><rdf:Description rdf:about=\"\" "
                "xmlns:my=\"" +
                kMyUri +
                "\" xmlns:my2=\"http://example.com/two/\"><my:a>v</my:a>"
                "<my2:a>w</my2:a></rdf:Description>"),
         Mode::kFixing,
         {F(2, check::kSchemaEmbedding, msg::kIncorrectFieldValue, {L"\x7F", kPrefixField, kList}),
          F(2, check::kSchemaEmbedding, msg::kIncorrectFieldValue, {L"xmlns", kPrefixField, kList}),
          // The properties of a namespace without a usable declaration are treated as any
          // undeclared custom property.
          F(2, check::kSchemaEmbedding, msg::kNoSchemaDefinition, {L"my"}),
          F(2, check::kSchemaEmbedding, msg::kNoSchemaDefinition, {L"my2"}),
          F(2, check::kSchemaEmbedding, msg::kPropertyShallUseEmbeddedSchema, {L"my:a"}),
          F(2, check::kSchemaEmbedding, msg::kPropertyShallUseEmbeddedSchema, {L"my2:a"})},
         [](const Outcome& o) {
             // Neither prefix may appear as a declaration: 7F is a control character and no part
             // of an XML name, and xmlns is reserved. The findings come in stages: the two
             // prefixes, the two namespaces now left without a schema, and then the properties
             // that use them.
             EXPECT_FALSE(Has(o.dump, "xmlns:\x7F"));
             EXPECT_FALSE(Has(o.dump, "xmlns:xmlns"));
         }},
        {"an unknown namespace is deleted",
         Block(Bag(""), " rdf:about=\"\" xmlns:zz=\"http://example.com/zz/\""),
         Mode::kFixing,
         {F(2, check::kSchemaEmbedding, msg::kNoSchemaDefinition, {L"zz"})},
         [](const Outcome& o) {
             // Nothing in the block uses the prefix, so the declaration can go without leaving a
             // name unbound.
             EXPECT_FALSE(Has(o.dump, "xmlns:zz"));
         }},
        {"an unknown namespace is kept without fixing",
         Block(Bag(""), " rdf:about=\"\" xmlns:zz=\"http://example.com/zz/\""),
         Mode::kNotFixing,
         {F(2, check::kSchemaEmbedding, msg::kNoSchemaDefinition, {L"zz"})},
         [](const Outcome& o) {
             EXPECT_TRUE(Has(o.dump, "xmlns:zz"));
         }},
        {"a schema list in an rdf:Seq is read and renamed",
         Block("<rdf:Seq>" + Schema(kMyUri, "my", Property("a", "Text")) + "</rdf:Seq>"),
         Mode::kFixing,
         {F(2,
            check::kXMPStructure,
            msg::kIncorrectValueType,
            {L"pdfaExtension:schemas", L"rdf:Seq"})},
         [](const Outcome& o) {
             // The wrong kind of list does not stop the reader: the entries inside are registered,
             // and the list element is then renamed to rdf:Bag.
             EXPECT_NE(Declared(o.registry, "my"), nullptr);
             EXPECT_TRUE(Has(o.dump, "<pdfaExtension:schemas><rdf:Bag>"));
         }},
        {"a second node in the schemas element",
         Block(Bag(Schema(kMyUri, "my", Property("a", "Text"))) + "<rdf:Bag/>"),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kTheOnlyNodeMustBe, {L"pdfaExtension:schemas"})},
         [](const Outcome& o) {
             // The extra node is reported, and the first list is still read.
             EXPECT_NE(Declared(o.registry, "my"), nullptr);
         }},
        {"a schema entry as a plain rdf:Description",
         Block(Bag("<rdf:li><rdf:Description>" + SchemaBody(kMyUri, "my", Property("a", "Text")) +
                   "</rdf:Description></rdf:li>")),
         Mode::kFixing,
         {},
         [](const Outcome& o) {
             // An rdf:Description inside the item is the long form of rdf:parseType="Resource" and
             // means the same in RDF, so there is no finding.
             EXPECT_NE(Declared(o.registry, "my"), nullptr);
         }},
        {"rdf:parseType over an rdf:Description",
         Block(Bag("<rdf:li rdf:parseType=\"Resource\"><rdf:Description>" +
                   SchemaBody(kMyUri, "my", Property("a", "Text")) +
                   "</rdf:Description></rdf:li>")),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kWrongUsingParseTypeAttribute, {L"rdf:li"})},
         [](const Outcome& o) {
             // Either form alone is right, but both together are not, because the attribute
             // already makes the item a resource. The search text checks that the pair is gone,
             // whichever of the two was taken out.
             EXPECT_NE(Declared(o.registry, "my"), nullptr);
             EXPECT_FALSE(Has(o.dump, "parseType=\"Resource\"><rdf:Description>"));
         }},
        {"an entry without rdf:parseType",
         Block(Bag("<rdf:li>" + SchemaBody(kMyUri, "my", Property("a", "Text")) + "</rdf:li>")),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kMissingParseTypeAttribute, {L"pdfaSchema:schema"})},
         [](const Outcome& o) {
             // The entry is read and the attribute added. The finding names the entry's first
             // element, pdfaSchema:schema, since that is where the reader sees that a resource was
             // meant.
             EXPECT_NE(Declared(o.registry, "my"), nullptr);
             EXPECT_TRUE(Has(o.dump, "<rdf:Bag><rdf:li rdf:parseType=\"Resource\">"));
         }},
        {"an entry with another rdf:parseType has it replaced, not doubled",
         Block(Bag("<rdf:li rdf:parseType=\"Bogus\">" +
                   SchemaBody(kMyUri, "my", Property("a", "Text")) + "</rdf:li>")),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kMissingParseTypeAttribute, {L"pdfaSchema:schema"})},
         [](const Outcome& o) {
             // The attribute is matched together with its neighbours, so a second rdf:parseType in
             // the same tag would fail the test, as would a leftover of the old value.
             EXPECT_TRUE(Has(o.dump, "<rdf:Bag><rdf:li rdf:parseType=\"Resource\"><pdfaSchema"));
             EXPECT_FALSE(Has(o.dump, "Bogus"));
         }},
        {"a value type in the wrong case is registered corrected",
         seqText,
         Mode::kNotFixing,
         {F(1,
            check::kXMPStructure,
            msg::kIncorrectProrertyValueType,
            {L"a", L"Seq Text", L"seq Text"})},
         [](const Outcome& o) {
             // The registry takes the corrected form, so values are checked against "seq Text",
             // although the packet keeps the text it had.
             EXPECT_EQ(Declared(o.registry, "my")->at("a").m_valueType, "seq Text");
             EXPECT_TRUE(Has(o.dump, ">Seq Text<"));
         }},
        {"a value type in the wrong case is rewritten when fixing",
         seqText,
         Mode::kFixing,
         {F(1,
            check::kXMPStructure,
            msg::kIncorrectProrertyValueType,
            {L"a", L"Seq Text", L"seq Text"})},
         [](const Outcome& o) {
             // The finding does not change with fixing; here the packet's text is corrected too.
             EXPECT_TRUE(Has(o.dump, ">seq Text<"));
         }},
        {"a property without category is dropped",
         noCategory,
         Mode::kFixing,
         {categoryMissed},
         [](const Outcome& o) {
             // The property goes from the registry and from the packet, and its neighbour b stays
             // in the registry.
             EXPECT_EQ(Declared(o.registry, "my")->count("a"), 0u);
             EXPECT_EQ(Declared(o.registry, "my")->count("b"), 1u);
             EXPECT_FALSE(Has(o.dump, ">a<"));
             // A removed node is kept in the global context instead of being deleted at once. The
             // test empties that list before each row, so the count of 1 belongs to this row.
             EXPECT_EQ(g_validationContext.m_removedNodes.size(), 1u);
         }},
        {"a property without category stays in the packet without fixing",
         noCategory,
         Mode::kNotFixing,
         {categoryMissed},
         [](const Outcome& o) {
             // Without fixing, the registry drops the property while the packet keeps it, so the
             // two differ from here on.
             EXPECT_EQ(Declared(o.registry, "my")->count("a"), 0u);
             EXPECT_TRUE(Has(o.dump, ">a<"));
         }},
        {"a property without category is kept when refused",
         noCategory,
         Mode::kRefused,
         {categoryMissed},
         [](const Outcome& o) {
             // Turning the removal down keeps the property registered as well, unlike the row with
             // fixing off.
             EXPECT_EQ(Declared(o.registry, "my")->count("a"), 1u);
         }},
        {"a property without description gets one",
         Block(Bag(Schema(kMyUri, "my", Property("a", "Text", "internal", false)))),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kProrertyAttributeMissed, {L"pdfaProperty:description"})},
         [](const Outcome& o) {
             // An empty element is enough of a repair, so unlike a missing category this fault
             // does not cost the property its registration.
             EXPECT_EQ(Declared(o.registry, "my")->count("a"), 1u);
             EXPECT_TRUE(Has(o.dump, "<pdfaProperty:description></pdfaProperty:description>"));
         }},
        {"a malformed namespace invalidates only its schema",
         Block(Bag(Schema("http://example.com/bad", "bad", Property("a", "Text")) +
                   Schema(kMyUri, "my", Property("a", "Text")))),
         Mode::kFixing,
         {F(2, check::kXMPNamespaces, msg::kIncorrectNamespace, {L"S", L"http://example.com/bad"})},
         [](const Outcome& o) {
             // One bad schema must not take the others in the list with it. The finding names it
             // by its title, S, beside the URI.
             EXPECT_EQ(Declared(o.registry, "bad"), nullptr);
             EXPECT_NE(Declared(o.registry, "my"), nullptr);
         }},
        {"a schema without prefix is not registered",
         Block(Bag(Schema(kMyUri, "", Property("a", "Text")))),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kMissingRequiredSchemaProperty, {L"pdfaSchema:prefix"})},
         [](const Outcome& o) {
             // The registry is keyed by prefix, so without one there is nothing to file the
             // properties under.
             EXPECT_TRUE(o.registry.m_propertiesByPrefix.empty());
         }},
        {"an empty schemas element",
         Block(""),
         Mode::kFixing,
         {F(2,
            check::kXMPStructure,
            msg::kIncorrectValueType,
            {L"pdfaExtension:schemas", L"pdfaExtension:schemas"})},
         [](const Outcome& o) {
             // There is no child to name as the wrong type, so the finding gives the element's own
             // name in both places.
             EXPECT_TRUE(o.registry.m_propertiesByPrefix.empty());
         }},
        {"an empty property entry",
         Block(Bag(Schema(kMyUri, "my", "<rdf:li/>" + Property("a", "Text")))),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kMissingParseTypeAttribute, {L"rdf:li"})},
         [](const Outcome& o) {
             // The empty item is reported under its own name and skipped, and the next item is
             // still read, which leaves one property.
             EXPECT_EQ(Declared(o.registry, "my")->size(), 1u);
         }},
        {"fields in an rdf:Bag are read and renamed",
         bagFields,
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kArray_Type, {L"rdf:Bag", L"rdf:Seq", L"MyStruct"})},
         [myStructFields](const Outcome& o) {
             // The list is of the wrong kind, but its field is read and counted all the same;
             // fixing then renames the list.
             EXPECT_EQ(myStructFields(o), 1u);
             EXPECT_TRUE(Has(o.dump, "<pdfaType:field><rdf:Seq>"));
         }},
        {"fields written without a list are wrapped",
         looseFields,
         Mode::kFixing,
         {F(2,
            check::kXMPStructure,
            msg::kArray_Type,
            {L"pdfaField:name", L"rdf:Seq", L"MyStruct"})},
         [myStructFields](const Outcome& o) {
             EXPECT_EQ(myStructFields(o), 1u);
             // The repair adds two levels, an rdf:Seq and an rdf:li with rdf:parseType, and the
             // loose elements move inside them in their old order.
             EXPECT_TRUE(Has(o.dump,
                             "<pdfaType:field><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
                             "<pdfaField:name>f1"));
         }},
        {"fields written without a list are not read without fixing",
         looseFields,
         Mode::kNotFixing,
         {F(2,
            check::kXMPStructure,
            msg::kArray_Type,
            {L"pdfaField:name", L"rdf:Seq", L"MyStruct"})},
         [myStructFields](const Outcome& o) {
             // No fields are taken from the loose elements. No finding about an undefined type is
             // expected either, so MyStruct still counts as declared for the property check.
             EXPECT_EQ(myStructFields(o), 0u);
         }},
        {"an empty field element",
         Block(Bag(Schema(kMyUri, "my", Property("a", "Text"), MyStruct("")))),
         Mode::kFixing,
         {F(2,
            check::kXMPStructure,
            msg::kArray_Type,
            {L"pdfaType:field", L"rdf:Seq", L"MyStruct"})},
         [myStructFields](const Outcome& o) {
             // Nothing stands inside that could be wrapped, so the type ends up without fields.
             // The finding names the field element itself, for want of a child.
             EXPECT_EQ(myStructFields(o), 0u);
         }},
        {"a field without value type undeclares its type",
         fieldNoType,
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kFieldAttributeMissed, {L"pdfaField:valueType"}),
          undefinedFound},
         [](const Outcome& o) {
             // The type keeps its key with a null node in place of being erased, and that null
             // marks it as not usable. Property s, which refers to it, is then reported as using
             // an undefined type and dropped: one fault gives two findings.
             EXPECT_EQ(o.registry.m_valueTypeNodes.at("MyStruct"), nullptr);
             EXPECT_EQ(Declared(o.registry, "my")->count("s"), 0u);
         }},
        {"a value type without description gets one before its fields",
         Block(Bag(Schema(kMyUri,
                          "my",
                          Property("s", "MyStruct"),
                          MyStruct("<rdf:Seq>" + Field("f1", "Text") + "</rdf:Seq>", false)))),
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kValueTypeAttributeMissed, {L"pdfaType:description"})},
         [](const Outcome& o) {
             // The search text joins both elements to check the place as well: the new description
             // has to stand directly before the fields.
             EXPECT_TRUE(
                 Has(o.dump, "<pdfaType:description></pdfaType:description><pdfaType:field>"));
         }},
        {"an undefined custom value type is removed",
         undefined,
         Mode::kFixing,
         {undefinedFound},
         [](const Outcome& o) {
             // The name stays on record as undefined, while the property that used it leaves both
             // the registry and the packet.
             EXPECT_EQ(o.registry.m_undefinedValueTypes.count("MyStruct"), 1u);
             EXPECT_EQ(Declared(o.registry, "my")->count("s"), 0u);
             EXPECT_FALSE(Has(o.dump, "MyStruct"));
         }},
        {"an undefined custom value type is kept without fixing",
         undefined,
         Mode::kNotFixing,
         {undefinedFound},
         [](const Outcome& o) {
             // The type is on record as undefined here too, but the property stays registered and
             // in the packet.
             EXPECT_EQ(o.registry.m_undefinedValueTypes.count("MyStruct"), 1u);
             EXPECT_EQ(Declared(o.registry, "my")->count("s"), 1u);
             EXPECT_TRUE(Has(o.dump, "MyStruct"));
         }},
        {"a redeclared predefined property leaves the registry",
         duplicate,
         Mode::kNotFixing,
         {duplicateFound},
         [](const Outcome& o) {
             // Taken out of the registry even without fixing, so that the predefined declaration
             // is the one that counts. It was the schema's sole property, so the entries for its
             // prefix go too, while the packet is left alone.
             EXPECT_EQ(o.registry.m_propertiesByPrefix.count("pdfaid"), 0u);
             EXPECT_EQ(o.registry.m_schemaNodeByPrefix.count("pdfaid"), 0u);
             EXPECT_TRUE(Has(o.dump, ">part<"));
         }},
        {"a redeclared predefined property is removed up to its block",
         duplicate,
         Mode::kFixing,
         {duplicateFound},
         [](const Outcome& o) {
             // Once the property is gone its schema is empty, then the list, then the block, and
             // each is removed in turn. The expected text goes through the same loading and
             // dumping, so differences in formatting cannot matter.
             EXPECT_EQ(o.dump, Dump(LoadXml(Packet(""))->GetRoot()));
         }},
        {"a redeclared property beside a custom one",
         Block(Bag(Schema("http://www.aiim.org/pdfa/ns/id/",
                          "pdfaid",
                          Property("part", "Integer") + Property("mine", "Text")))),
         Mode::kFixing,
         {duplicateFound},
         [](const Outcome& o) {
             // The schema still has a property of its own, so the removal stops at the redeclared
             // one.
             EXPECT_EQ(Declared(o.registry, "pdfaid")->size(), 1u);
             EXPECT_TRUE(Has(o.dump, ">mine<"));
             EXPECT_FALSE(Has(o.dump, ">part<"));
         }},
    };
}

class AnExtensionSchemaBlock : public ValidatorTest {};

TEST_F(AnExtensionSchemaBlock, IsReadReportedAndRepaired) {
    // One document serves all rows, since the packet under test comes from the row's own text and
    // not from the PDF.
    TestDocument pdf;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so that registry and findings start out empty.
        RecordingValidator validator(&pdf.db(), nullptr, row.validation);
        if (row.mode == Mode::kRefused) {
            // Answers no to every question. Rows in the fixing mode set no handler, and their
            // repairs go ahead.
            validator.consent = [](const Finding&) {
                return false;
            };
        }
        // The context is global and outlives a row, so nodes removed by the row before must go
        // first; otherwise the count of removed nodes would be too high.
        g_validationContext.FreeRemovedNodes();
        // A refused run has fixing on as well: the refusal has to come from the answer and not
        // from this switch.
        g_validationContext.m_doFixing = row.mode != Mode::kNotFixing;
        auto doc = LoadXml(row.xml);
        ASSERT_NE(doc, nullptr);
        // The walk fills the registry, reports and repairs in one go, so the packet may only be
        // dumped after it.
        ASSERT_TRUE(WalkPacket(g_validationContext, doc.get(), validator.m_registry.get()));
        EXPECT_EQ(validator.findings, row.findings);
        // The registry keeps pointers to nodes of this document, so the check runs while `doc` is
        // alive.
        row.check(Outcome{*validator.m_registry, *doc, Dump(doc->GetRoot())});
    }
}

} // namespace
