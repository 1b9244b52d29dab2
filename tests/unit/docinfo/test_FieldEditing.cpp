/*
 * Exercises the metadata helper's field setters and getters against small XMP packets. A packet is
 * parsed into the helper's record, one setter or getter runs through a member pointer or a direct
 * call, and the outcome is judged by the serialized descriptions, by the value read back, or by
 * the recorded requests for missing nodes. Setters act on the record passed to them, while getters
 * take none and read the one the helper holds. Parsing therefore has to come first, and each table
 * row gets a fixture of its own so that no edit carries over to the next row.
 */
#include <pdfxmp/MetadataHelperBase.h>

#include "docinfo/FieldReaders.h"
#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"
#include "unit/XmlSnippet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Setter = void (CMetadataHelperBase::*)(MetadataNodesToSet*, wxString&);
using Getter = bool (CMetadataHelperBase::*)(std::wstring&);

// The leading space lets this string follow directly after an element name, and it is why the
// attribute lists in the tables start with a space too. The xap, xapMM and o prefixes that some
// rows use are not among those declared here.
const char* const kNs = " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
                        " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                        " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\""
                        " xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"";

// One rdf:Description declaring the four schemas, with further attributes and children.
std::string Desc(const std::string& attributes, const std::string& body) {
    // Input and expected text both pass through here, so the declarations are the same on both
    // sides and a mismatch points to the attributes or the body.
    return Description(kNs + attributes, body);
}

// A helper that records the calls for missing properties; it builds nothing, but may hand back
// a description through the slot it is given.
class Probe : public RecordingHelper {
public:
    using RecordingHelper::RecordingHelper;

    // The name, value and flag are copies taken at the time of the call, so they stay valid after
    // the setter returns. The slot is kept as an address, which lets a test tell which pointer of
    // the record was passed, not merely what it pointed to.
    struct Call {
        wxString qualifiedName;
        wxString value;
        wxXmlNode** slot;
        wxXmlNode* rdfRoot;
        bool flag;
    };
    // Kept in call order; an empty list shows that no setter asked for a node.
    std::vector<Call> calls;
    // Not owned by the probe, so the node must outlive the calls that use it. Null means the
    // caller's slot is left as it was.
    wxXmlNode* descriptionToHandBack = nullptr;

protected:
    wxXmlNode* GenerateMissedPropertyNode(wxString qualifiedName,
                                          wxString& value,
                                          wxXmlNode*& description,
                                          wxXmlNode* rdfRoot,
                                          bool& flag) override {
        // The description parameter is a reference, so taking its address gives the address of the
        // caller's own pointer. This is what the tests compare with fields of the record.
        calls.push_back({qualifiedName, value, &description, rdfRoot, flag});
        // Without this check, a probe with nothing to hand back would overwrite the caller's
        // description with null.
        if (descriptionToHandBack != nullptr) {
            description = descriptionToHandBack;
        }
        // With a null result no new property node exists, so the tests using this probe look at
        // the request itself and not at a changed tree.
        return nullptr;
    }
};

// A packet parsed into the record of a helper bound to an empty document. The packet is owned
// here and outlives the helper's use of it.
template <class Helper> struct ParsedT {
    // Parses straight into the helper's own record, so the fixture is ready for setters and
    // getters once constructed. The checks are EXPECT and not ASSERT because the fatal form
    // returns from the enclosing function and cannot be used in a constructor.
    explicit ParsedT(const std::string& descriptions)
        : xml(LoadXml(XmpBody(descriptions))), helper(&pdf.db(), false) {
        EXPECT_NE(xml, nullptr);
        EXPECT_EQ(CMetadataHelperBase::ParseMetadata(xml.get(), fields(), nullptr), 1);
    }
    // Passing this record to a setter makes the setter and the helper's getters work on the same
    // data.
    MetadataNodesToSet* fields() {
        return helper.GetMetadataFields();
    }
    // The descriptions as they stand now.
    std::string Descriptions() {
        // Joins the dumps of the direct children of the rdf node in document order. An extra
        // description, or one that vanished, would therefore change the string as surely as an
        // edit within one.
        std::string out;
        for (const wxXmlNode* c = fields()->m_rdfNode->GetChildren(); c != nullptr;
             c = c->GetNext()) {
            out += Dump(c);
        }
        return out;
    }

    // Declaration order matters: the helper's initializer takes the address of this document's
    // database, so the document has to be constructed before it. Destruction runs the other way,
    // so the helper goes first, then the tree, then the document.
    TestDocument pdf;
    std::unique_ptr<wxXmlDocument> xml;
    Helper helper;
};

// With the plain helper's GenerateMissedPropertyNode, or with the probe.
using PlainParsed = ParsedT<RecordingHelper>;
using Parsed = ParsedT<Probe>;

// One setter call with two views of its outcome: the tree itself, and what a reader finds through
// the record afterwards. An edit that changed the tree but left the record behind would pass the
// first and fail the second.
struct SetterRow {
    const char* name;
    std::string descriptions;
    Setter setter;
    // An empty string asks for the property to be deleted; other text replaces it or creates it.
    const char* value;
    std::string expected;                        // the descriptions afterwards
    MetadataNodeEntry MetadataNodesToSet::*read; // the property read back
    // Tells whether the record still has the property, not whether it has text. Deleting the
    // attribute pdf:Producer gives true with an empty value, whereas deleting the element
    // pdf:Producer gives false.
    bool found;                                  // the reader's result afterwards
    // Empty whenever found is false, and also for a property that is present but yields no usable
    // text, such as a title in an rdf:Bag.
    const char* readBack;                        // the reader's value afterwards
};

// The setters are named through Probe but are members inherited from the base class, so the
// pointers also work on the plain helper. The array rows fix these rules: a title or subject needs
// an rdf:Alt and an author an rdf:Seq, and another container is left untouched. In an rdf:Alt the
// x-default item is written even when it stands second. For authors A and B, setting "C" leaves
// the single item C, but setting "A; B" equals the joined list and changes nothing.
std::vector<SetterRow> SetterRows() {
    // Two languages, so a row can show that only the x-default item changes, or that deleting the
    // property takes the whole container with it.
    const std::string alt = "<rdf:Alt><rdf:li xml:lang=\"x-default\">Old</rdf:li>"
                            "<rdf:li xml:lang=\"de\">Alt</rdf:li></rdf:Alt>";
    // clang-format off
    return {
        // ---- scalars
        {"element scalar gets new text",
         Desc("", "<pdf:Producer>old</pdf:Producer>"), &Probe::SetProducer, "new",
         Desc("", "<pdf:Producer>new</pdf:Producer>"), &MetadataNodesToSet::m_producer, true, "new"},
        {"attribute scalar is changed in place",
         Desc(" pdf:Producer=\"old\" pdf:Keywords=\"k\"", ""), &Probe::SetProducer, "new",
         Desc(" pdf:Producer=\"new\" pdf:Keywords=\"k\"", ""), &MetadataNodesToSet::m_producer, true, "new"},
        {"attribute delete removes only the attribute",
         Desc(" pdf:Producer=\"old\" pdf:Keywords=\"k\"", ""), &Probe::SetProducer, "",
         Desc(" pdf:Keywords=\"k\"", ""), &MetadataNodesToSet::m_producer, true, ""},
        {"element delete removes the element",
         Desc("", "<pdf:Producer>old</pdf:Producer><pdf:Keywords>k</pdf:Keywords>"), &Probe::SetProducer, "",
         Desc("", "<pdf:Keywords>k</pdf:Keywords>"), &MetadataNodesToSet::m_producer, false, ""},
        {"delete of an absent property changes nothing",
         Desc("", "<pdf:Keywords>k</pdf:Keywords>"), &Probe::SetProducer, "",
         Desc("", "<pdf:Keywords>k</pdf:Keywords>"), &MetadataNodesToSet::m_producer, false, ""},
        {"an absent property is built in its schema's description (the record learns of it later)",
         Desc("", ""), &Probe::SetKeywords, "k",
         Desc("", "<pdf:Keywords>k</pdf:Keywords>"), &MetadataNodesToSet::m_keywords, false, ""},
        {"mixed content becomes one text child",
         Desc("", "<xmp:CreatorTool>a<o:b>c</o:b>d<!--e--></xmp:CreatorTool>"), &Probe::SetCreatorTool, "tool",
         Desc("", "<xmp:CreatorTool>tool</xmp:CreatorTool>"), &MetadataNodesToSet::m_creatorTool, true, "tool"},
        {"older-prefix attribute is changed in place",
         Desc(" xap:CreatorTool=\"old\"", ""), &Probe::SetCreatorTool, "new",
         Desc(" xap:CreatorTool=\"new\"", ""), &MetadataNodesToSet::m_creatorTool, true, "new"},
        {"older-prefix attribute is deleted",
         Desc(" xapMM:DocumentID=\"old\" xmpMM:InstanceID=\"i\"", ""), &Probe::SetDocumentID, "",
         Desc(" xmpMM:InstanceID=\"i\"", ""), &MetadataNodesToSet::m_documentID, true, ""},

        // ---- arrays
        {"first title item changes, language and second item stay",
         Desc("", "<dc:title>" + alt + "</dc:title>"), &Probe::SetTitle, "Report",
         Desc("", "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Report</rdf:li>"
                  "<rdf:li xml:lang=\"de\">Alt</rdf:li></rdf:Alt></dc:title>"),
         &MetadataNodesToSet::m_title, true, "Report"},
        {"empty first item gets the text",
         Desc("", "<dc:description><rdf:Alt><rdf:li/></rdf:Alt></dc:description>"), &Probe::SetSubject, "S",
         Desc("", "<dc:description><rdf:Alt><rdf:li>S</rdf:li></rdf:Alt></dc:description>"),
         &MetadataNodesToSet::m_description, true, "S"},
        {"a new author replaces the list of authors",
         Desc("", "<dc:creator><rdf:Seq><rdf:li>A</rdf:li><rdf:li>B</rdf:li></rdf:Seq></dc:creator>"),
         &Probe::SetAuthor, "C",
         Desc("", "<dc:creator><rdf:Seq><rdf:li>C</rdf:li></rdf:Seq></dc:creator>"),
         &MetadataNodesToSet::m_creator, true, "C"},
        {"the authors joined leave the list as it is",
         Desc("", "<dc:creator><rdf:Seq><rdf:li>A</rdf:li><rdf:li>B</rdf:li></rdf:Seq></dc:creator>"),
         &Probe::SetAuthor, "A; B",
         Desc("", "<dc:creator><rdf:Seq><rdf:li>A</rdf:li><rdf:li>B</rdf:li></rdf:Seq></dc:creator>"),
         &MetadataNodesToSet::m_creator, true, "A; B"},
        {"a title under another rdf prefix is found and set",
         Desc("", "<dc:title><r:Alt xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                  "<r:li xml:lang=\"x-default\">Old</r:li></r:Alt></dc:title>"),
         &Probe::SetTitle, "New",
         Desc("", "<dc:title><r:Alt xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                  "<r:li xml:lang=\"x-default\">New</r:li></r:Alt></dc:title>"),
         &MetadataNodesToSet::m_title, true, "New"},
        {"title in an rdf:Bag is left alone",
         Desc("", "<dc:title><rdf:Bag><rdf:li>Old</rdf:li></rdf:Bag></dc:title>"), &Probe::SetTitle, "New",
         Desc("", "<dc:title><rdf:Bag><rdf:li>Old</rdf:li></rdf:Bag></dc:title>"), &MetadataNodesToSet::m_title, true, ""},
        {"author in an rdf:Alt is left alone",
         Desc("", "<dc:creator><rdf:Alt><rdf:li>A</rdf:li></rdf:Alt></dc:creator>"), &Probe::SetAuthor, "C",
         Desc("", "<dc:creator><rdf:Alt><rdf:li>A</rdf:li></rdf:Alt></dc:creator>"), &MetadataNodesToSet::m_creator, true, ""},
        {"container whose first child is no rdf:li is left alone",
         Desc("", "<dc:title><rdf:Alt><o:li>Old</o:li><rdf:li>Second</rdf:li></rdf:Alt></dc:title>"),
         &Probe::SetTitle, "New",
         Desc("", "<dc:title><rdf:Alt><o:li>Old</o:li><rdf:li>Second</rdf:li></rdf:Alt></dc:title>"),
         &MetadataNodesToSet::m_title, true, ""},
        {"an empty rdf:Seq receives the author",
         Desc("", "<dc:creator><rdf:Seq/></dc:creator>"), &Probe::SetAuthor, "C",
         Desc("", "<dc:creator><rdf:Seq><rdf:li>C</rdf:li></rdf:Seq></dc:creator>"),
         &MetadataNodesToSet::m_creator, true, "C"},
        {"an empty rdf:Alt receives an x-default item",
         Desc("", "<dc:title><rdf:Alt></rdf:Alt></dc:title>"), &Probe::SetTitle, "T",
         Desc("", "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li></rdf:Alt></dc:title>"),
         &MetadataNodesToSet::m_title, true, "T"},
        {"an empty property element receives its container and item",
         Desc("", "<dc:title> </dc:title>"), &Probe::SetTitle, "T",
         Desc("", "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li></rdf:Alt></dc:title>"),
         &MetadataNodesToSet::m_title, true, "T"},
        {"the x-default item is the one written, wherever it stands",
         Desc("", "<dc:title><rdf:Alt><rdf:li xml:lang=\"de\">Alt</rdf:li>"
                  "<rdf:li xml:lang=\"x-default\">Old</rdf:li></rdf:Alt></dc:title>"),
         &Probe::SetTitle, "New",
         Desc("", "<dc:title><rdf:Alt><rdf:li xml:lang=\"de\">Alt</rdf:li>"
                  "<rdf:li xml:lang=\"x-default\">New</rdf:li></rdf:Alt></dc:title>"),
         &MetadataNodesToSet::m_title, true, "New"},
        {"text before the container is left alone",
         Desc("", "<dc:title>junk<rdf:Alt><rdf:li>Old</rdf:li></rdf:Alt></dc:title>"), &Probe::SetTitle, "New",
         Desc("", "<dc:title>junk<rdf:Alt><rdf:li>Old</rdf:li></rdf:Alt></dc:title>"),
         &MetadataNodesToSet::m_title, true, "Old"},
        {"a comment before the container is passed over",
         Desc("", "<dc:title><!--c--><rdf:Alt><rdf:li>Old</rdf:li></rdf:Alt></dc:title>"), &Probe::SetTitle, "New",
         Desc("", "<dc:title><!--c--><rdf:Alt><rdf:li>New</rdf:li></rdf:Alt></dc:title>"),
         &MetadataNodesToSet::m_title, true, "New"},
        {"empty value removes the array property",
         Desc("", "<dc:description>" + alt + "</dc:description><dc:format>f</dc:format>"),
         &Probe::SetSubject, "",
         Desc("", "<dc:format>f</dc:format>"), &MetadataNodesToSet::m_description, false, ""},
    };
    // clang-format on
}

} // namespace

// Runs with the plain helper because one row expects a missing pdf:Keywords element to be really
// built, which the probe does not do.
TEST(AFieldSetter, ChangesTheTreeAndKeepsTheRecordInStep) {
    for (const SetterRow& row : SetterRows()) {
        SCOPED_TRACE(row.name);
        PlainParsed parsed(row.descriptions);
        // The setters take a non-const wxString reference, so the row's literal has to be copied
        // into a variable first.
        wxString value = row.value;
        (parsed.helper.*row.setter)(parsed.fields(), value);
        EXPECT_EQ(parsed.Descriptions(), row.expected);
        // Starts with text that no row expects, so a reader that returned without touching its
        // output would be noticed, even where an empty string is expected.
        std::wstring read = L"stale";
        // Reads through the same record without parsing again, so an entry that was not updated
        // after the edit shows up here.
        EXPECT_EQ(pdfxmp::ReadProperty(*parsed.fields(), pdfxmp::PropertyOf(row.read), read),
                  row.found);
        EXPECT_EQ(read, wxString(row.readBack).ToStdWstring());
    }
}

// All eight scalars stand side by side in one description, and the whole description is compared
// after each setter. A setter wired to a neighbouring entry would fail twice over, by changing the
// wrong element and by leaving its own.
TEST(AFieldSetter, ChangesOnlyItsOwnScalar) {
    struct Row {
        Setter setter;
        const char* element;
    };
    const Row rows[] = {
        {&Probe::SetCreateDate, "xmp:CreateDate"},
        {&Probe::SetCreatorTool, "xmp:CreatorTool"},
        {&Probe::SetModifyDate, "xmp:ModifyDate"},
        {&Probe::SetMetadataDate, "xmp:MetadataDate"},
        {&Probe::SetKeywords, "pdf:Keywords"},
        {&Probe::SetProducer, "pdf:Producer"},
        {&Probe::SetDocumentID, "xmpMM:DocumentID"},
        {&Probe::SetInstanceID, "xmpMM:InstanceID"},
    };
    // Builds the description with "new" in the named element and "old" in the others. For
    // "pdf:Keywords" only that element reads "new"; an empty name matches no element, so body("")
    // is the starting state with eight times "old".
    auto body = [&rows](const std::string& changed) {
        std::string out;
        for (const Row& row : rows) {
            const std::string name = row.element;
            const std::string text = name == changed ? "new" : "old";
            out += "<" + name + ">" + text + "</" + name + ">";
        }
        return Desc("", out);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        Parsed parsed(body(""));
        wxString value = "new";
        (parsed.helper.*row.setter)(parsed.fields(), value);
        EXPECT_EQ(parsed.Descriptions(), body(row.element));
    }
}

// Follows one request for an absent scalar: what the setter passes to GenerateMissedPropertyNode,
// and what it keeps of the answer.
TEST(AFieldSetter, AsksForAMissingScalarInTheEntrysDescription) {
    Parsed parsed(Desc("", ""));
    MetadataNodesToSet* fields = parsed.fields();
    // Stands outside the parsed tree, so the record can only come to point at it by way of the
    // slot the probe writes to.
    wxXmlNode other(wxXML_ELEMENT_NODE, "rdf:Description");
    parsed.helper.descriptionToHandBack = &other;
    wxString value = "k";
    parsed.helper.SetKeywords(fields, value);
    // Fatal on failure, since the next line indexes the first call.
    ASSERT_EQ(parsed.helper.calls.size(), 1u);
    const Probe::Call& call = parsed.helper.calls[0];
    EXPECT_EQ(call.qualifiedName, "pdf:Keywords");
    EXPECT_EQ(call.value, "k");
    // Compares addresses: the setter has to pass the entry's own pointer by reference, because a
    // local copy would lose the description handed back.
    EXPECT_EQ(call.slot, &fields->m_keywords.m_ownerDescription);
    EXPECT_EQ(call.rdfRoot, fields->m_rdfNode);
    EXPECT_FALSE(call.flag);
    // The description handed back is kept; the result is not.
    EXPECT_EQ(fields->m_keywords.m_ownerDescription, &other);
    EXPECT_EQ(fields->m_keywords.m_propertyNode, nullptr);
}

// Unlike a scalar, which passes the description pointer of its own entry, an array property passes
// the record's m_dcDescription.
TEST(AFieldSetter, AsksForAMissingArrayInTheDcDescription) {
    Parsed parsed(Desc("", ""));
    MetadataNodesToSet* fields = parsed.fields();
    wxString value = "T";
    parsed.helper.SetTitle(fields, value);
    ASSERT_EQ(parsed.helper.calls.size(), 1u);
    EXPECT_EQ(parsed.helper.calls[0].qualifiedName, "dc:title");
    EXPECT_EQ(parsed.helper.calls[0].slot, &fields->m_dcDescription);
    EXPECT_EQ(parsed.helper.calls[0].rdfRoot, fields->m_rdfNode);
    EXPECT_EQ(fields->m_title.m_propertyNode, nullptr);
}

// An empty value means deletion, and with the property absent there is nothing to remove. Asking
// for a node here would create a property only to leave it empty. One scalar and one array setter
// cover both kinds.
TEST(AFieldSetter, DoesNotAskForANodeToDelete) {
    Parsed parsed(Desc("", ""));
    wxString empty;
    parsed.helper.SetProducer(parsed.fields(), empty);
    parsed.helper.SetTitle(parsed.fields(), empty);
    EXPECT_TRUE(parsed.helper.calls.empty());
}

TEST(AFieldSetter, IgnoresANullRecord) {
    Parsed parsed(Desc("", ""));
    // Not empty on purpose: an empty value makes no request even with a valid record, so it could
    // not show that the null record is what stops the setter.
    wxString value = "x";
    parsed.helper.SetProducer(nullptr, value);
    parsed.helper.SetAuthor(nullptr, value);
    EXPECT_TRUE(parsed.helper.calls.empty());
}

namespace {

// Needs no expected tree, as only the result and the value are checked. The pair separates an
// absent property (false, empty) from one that is present without usable text (true, empty).
struct GetterRow {
    const char* name;
    std::string descriptions;
    Getter getter;
    bool found;
    const char* value;
};

// The rows also settle which source wins. With xap:CreatorTool "a" written before xmp:CreatorTool
// "b" the answer is "b", so the preferred prefix counts and not the document order. A prefix of
// the writer's own is matched by its namespace. A creator tool that starts with a child element
// reads as empty, although the text "u" follows it.
std::vector<GetterRow> GetterRows() {
    // clang-format off
    return {
        {"title from the first rdf:Alt item",
         Desc("", "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li><rdf:li>U</rdf:li></rdf:Alt></dc:title>"),
         &CMetadataHelperBase::GetTitle, true, "T"},
        {"empty first title item", Desc("", "<dc:title><rdf:Alt><rdf:li/></rdf:Alt></dc:title>"),
         &CMetadataHelperBase::GetTitle, true, ""},
        {"title in an rdf:Bag", Desc("", "<dc:title><rdf:Bag><rdf:li>T</rdf:li></rdf:Bag></dc:title>"),
         &CMetadataHelperBase::GetTitle, true, ""},
        {"title absent", Desc("", ""), &CMetadataHelperBase::GetTitle, false, ""},
        {"subject from the first rdf:Alt item",
         Desc("", "<dc:description><rdf:Alt><rdf:li>S</rdf:li></rdf:Alt></dc:description>"),
         &CMetadataHelperBase::GetSubject, true, "S"},
        {"several authors joined by a semicolon",
         Desc("", "<dc:creator><rdf:Seq><rdf:li>A</rdf:li><rdf:li>B</rdf:li></rdf:Seq></dc:creator>"),
         &CMetadataHelperBase::GetAuthor, true, "A; B"},
        {"one author", Desc("", "<dc:creator><rdf:Seq><rdf:li>A</rdf:li></rdf:Seq></dc:creator>"),
         &CMetadataHelperBase::GetAuthor, true, "A"},
        {"creator tool element under another prefix",
         Desc("", "<t:CreatorTool xmlns:t=\"http://ns.adobe.com/xap/1.0/\">t</t:CreatorTool>"),
         &CMetadataHelperBase::GetCreator, true, "t"},
        {"producer attribute under a prefix of the writer's own",
         Desc(" xmlns:p=\"http://ns.adobe.com/pdf/1.3/\" p:Producer=\"q\"", ""),
         &CMetadataHelperBase::GetProducer, true, "q"},
        {"author in an rdf:Alt", Desc("", "<dc:creator><rdf:Alt><rdf:li>A</rdf:li></rdf:Alt></dc:creator>"),
         &CMetadataHelperBase::GetAuthor, true, ""},
        {"keywords element", Desc("", "<pdf:Keywords>k</pdf:Keywords>"),
         &CMetadataHelperBase::GetKeywords, true, "k"},
        {"keywords attribute", Desc(" pdf:Keywords=\"k\"", ""), &CMetadataHelperBase::GetKeywords, true, "k"},
        {"creator tool element", Desc("", "<xmp:CreatorTool>t</xmp:CreatorTool>"),
         &CMetadataHelperBase::GetCreator, true, "t"},
        {"creator tool with an element first", Desc("", "<xmp:CreatorTool><o:b>t</o:b>u</xmp:CreatorTool>"),
         &CMetadataHelperBase::GetCreator, true, ""},
        {"creator tool attribute with the older prefix", Desc(" xap:CreatorTool=\"t\"", ""),
         &CMetadataHelperBase::GetCreator, true, "t"},
        {"creator tool attribute of the preferred prefix first", Desc(" xap:CreatorTool=\"a\" xmp:CreatorTool=\"b\"", ""),
         &CMetadataHelperBase::GetCreator, true, "b"},
        {"producer attribute", Desc(" pdf:Producer=\"p\"", ""), &CMetadataHelperBase::GetProducer, true, "p"},
        {"producer absent", Desc("", ""), &CMetadataHelperBase::GetProducer, false, ""},
        {"document identifier element", Desc("", "<xmpMM:DocumentID>uuid:1</xmpMM:DocumentID>"),
         &CMetadataHelperBase::GetDocumentID, true, "uuid:1"},
        {"document identifier absent", Desc("", "<xmpMM:InstanceID>uuid:2</xmpMM:InstanceID>"),
         &CMetadataHelperBase::GetDocumentID, false, ""},
        {"creation date absent", Desc("", ""), &CMetadataHelperBase::GetCreationDate, false, ""},
        {"modification date absent", Desc("", ""), &CMetadataHelperBase::GetModDate, false, ""},
    };
    // clang-format on
}

} // namespace

// The getter receives only the output string, so what it returns has to come from the record
// filled by the fixture's constructor.
TEST(AFieldGetter, ReadsTheHelpersOwnRecord) {
    for (const GetterRow& row : GetterRows()) {
        SCOPED_TRACE(row.name);
        Parsed parsed(row.descriptions);
        // Rows for absent properties expect an empty string, so the getter has to clear this text
        // even when it returns false.
        std::wstring value = L"stale";
        EXPECT_EQ((parsed.helper.*row.getter)(value), row.found);
        EXPECT_EQ(value, wxString(row.value).ToStdWstring());
    }
}

// The clock digits are carried over without conversion to UTC: 07:08:09 at +02:00 stays 070809 and
// the offset is appended as +02'00'. A fraction is dropped, so 09.5Z becomes 09Z.
TEST(AFieldGetter, GivesDatesAsPdfDates) {
    // clang-format off
    const GetterRow rows[] = {
        {"zone kept", Desc("", "<xmp:CreateDate>2011-05-06T07:08:09+02:00</xmp:CreateDate>"),
         &CMetadataHelperBase::GetCreationDate, true, "D:20110506070809+02'00'"},
        {"fraction cut", Desc("", "<xmp:CreateDate>2011-05-06T07:08:09.5Z</xmp:CreateDate>"),
         &CMetadataHelperBase::GetCreationDate, true, "D:20110506070809Z"},
        {"no calendar date", Desc("", "<xmp:CreateDate>2011-02-30</xmp:CreateDate>"),
         &CMetadataHelperBase::GetCreationDate, true, ""},
        {"not a date", Desc("", "<xmp:CreateDate>yesterday</xmp:CreateDate>"),
         &CMetadataHelperBase::GetCreationDate, true, ""},
        {"modification date attribute", Desc(" xmp:ModifyDate=\"2011-05-06T07:08:09Z\"", ""),
         &CMetadataHelperBase::GetModDate, true, "D:20110506070809Z"},
    };
    // clang-format on
    for (const GetterRow& row : rows) {
        SCOPED_TRACE(row.name);
        Parsed parsed(row.descriptions);
        std::wstring value = L"stale";
        // True in all these rows, even for 30 February and "yesterday": the result reports that
        // the property exists, and a value that cannot be converted shows only as an empty string.
        EXPECT_EQ((parsed.helper.*row.getter)(value), row.found);
        EXPECT_EQ(value, wxString(row.value).ToStdWstring());
    }
}
