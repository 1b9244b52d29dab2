// What a repair keeps: namespaces are read where XML declares them (on the property element,
// on rdf:RDF or x:xmpmeta, as pikepdf and others write them), properties of a namespace no
// schema knows are declared in an embedded schema instead of being deleted, and arrays keep
// every item. Each packet is repaired, then validated again as written: it must pass.
#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "unit/XmlSnippet.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace pdfxmp;

namespace {

// Used only by Packet, which binds the rdf prefix on the root for every snippet below. Desc and
// LangAlt write rdf: names without declaring them, so their output is well-formed only inside a
// Packet.
const std::string kRdfUri = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
// The leading space in this and the next two constants lets them be pasted straight after an
// element name or another attribute, and joined to each other as in kDcDecl + kPdfaidDecl.
const std::string kDcDecl = " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
const std::string kPdfaidDecl = " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"";
const std::string kArcDecl = " xmlns:arc=\"http://example.org/archive/ns/\"";

// Both optional arguments are raw attribute text, put inside the start tags of rdf:RDF and
// x:xmpmeta. Nothing is escaped and no separator is added, so each must be empty or begin with a
// space. With both empty only x and rdf are bound, and the descriptions have to bring every other
// namespace themselves.
std::string Packet(const std::string& descriptions,
                   const std::string& onRdf = "",
                   const std::string& onMeta = "") {
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"" + onMeta + "><rdf:RDF xmlns:rdf=\"" + kRdfUri +
           "\"" + onRdf + ">" + descriptions + "</rdf:RDF></x:xmpmeta>";
}

// The attributes follow rdf:about directly and need their own leading space. The empty rdf:about
// is the same in each description, so several of them in one packet all describe the same
// resource.
std::string Desc(const std::string& attributes, const std::string& body = "") {
    return "<rdf:Description rdf:about=\"\"" + attributes + ">" + body + "</rdf:Description>";
}

// The identification as pikepdf writes it: one description per property, attribute form.
std::string PikepdfIdentification(const std::string& part) {
    // The part has to fit the mode the packet is validated in: "2" goes with PdfA2b and "1" with
    // PdfA1b. Both descriptions declare pdfaid themselves, so nothing is needed on the enclosing
    // elements.
    return "<rdf:Description" + kPdfaidDecl + " rdf:about=\"\" pdfaid:part=\"" + part +
           "\"/><rdf:Description" + kPdfaidDecl + " rdf:about=\"\" pdfaid:conformance=\"B\"/>";
}

// The declaration lands on the property's own start tag, where XML lets it bind the prefix of that
// same element. With an empty declaration the prefix must be bound by an element further out, or
// the packet is not namespace-correct.
std::string LangAlt(const std::string& name, const std::string& declaration, const char* text) {
    return "<" + name + declaration + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" + text +
           "</rdf:li></rdf:Alt></" + name + ">";
}

// A plain substring search, so an expected part has to match the dumped XML exactly, including tag
// order and any space between tags.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Returns a validator that is loaded and parsed but has not validated yet; callers run
// ValidateMetadata themselves. It is built on a pointer into pdf, so callers declare the
// TestDocument first, which makes it the last of the two to be destroyed.
std::unique_ptr<RecordingValidator>
Load(TestDocument& pdf, const std::string& packet, eFileValidationMode mode, bool fixing) {
    pdf.SetMetadata(WrapPacket(packet));
    auto validator = std::make_unique<RecordingValidator>(&pdf.db(), nullptr, mode);
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and do not compile
    // in a function that returns one. After a failed load the code therefore goes on to the parse.
    EXPECT_TRUE(validator->LoadMetaData(pdf.catalog()->GetDictionaryItem("Metadata")));
    CMetadataHelperBase::ParseMetadata(
        validator->m_metadataDoc, validator->GetMetadataFields(), nullptr);
    // Must be set before the caller runs ValidateMetadata: the flag is what separates the
    // repairing pass from the checking one.
    validator->DoFixing(fixing);
    return validator;
}

// Keeps the findings of severity 2 in their order. Findings of other severities do not make a test
// fail through this filter.
std::vector<Finding> Errors(const std::vector<Finding>& findings) {
    std::vector<Finding> errors;
    std::copy_if(findings.begin(), findings.end(), std::back_inserter(errors), [](auto& f) {
        return f.severity == 2;
    });
    return errors;
}

// Looks at findings of every severity, so it also sees those that Errors leaves out.
bool Reports(const std::vector<Finding>& findings, const wchar_t* message) {
    return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
        return f.messageId == message;
    });
}

// One packet and what its repair must yield. An empty kept or removed list checks nothing, and the
// row then rests on the other list and on the second validation. The mode serves both passes.
struct KeepRow {
    const char* name;
    std::string packet;
    std::vector<std::string> kept;    // in the repaired packet
    std::vector<std::string> removed; // gone from it
    eFileValidationMode mode;
};

// An extension schema whose one property declaration lacks its value type.
const std::string kBrokenSchema =
    Desc(" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\""
         " xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\""
         " xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\"",
         "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
         "<pdfaSchema:namespaceURI>http://www.999.org/</pdfaSchema:namespaceURI>"
         "<pdfaSchema:prefix>fs</pdfaSchema:prefix><pdfaSchema:schema>S</pdfaSchema:schema>"
         "<pdfaSchema:property><rdf:Seq><rdf:li rdf:parseType=\"Resource\">"
         "<pdfaProperty:category>internal</pdfaProperty:category>"
         "<pdfaProperty:description>D</pdfaProperty:description>"
         "<pdfaProperty:name>property1</pdfaProperty:name></rdf:li></rdf:Seq></pdfaSchema:property>"
         "</rdf:li></rdf:Bag></pdfaExtension:schemas>");

std::vector<KeepRow> KeepRows() {
    // Carries its own dc declaration, so only the first row can use it; rows that bind dc further
    // out build the property again with an empty declaration.
    const std::string rights = LangAlt("dc:rights", kDcDecl, "CC-BY 4.0");
    // Parts such as ">CC-BY 4.0<" pin an element's whole text but leave its tags open. Literals
    // joined without a comma form one part, so they also fix the order: in the broken schema row,
    // name directly followed by valueType cannot match the input, where the list item closes right
    // after name. Type names follow the element, as arc:Location gives LocationType.
    return {
        {"namespaces declared on the property elements (pikepdf)",
         Packet(PikepdfIdentification("2") + Desc("", LangAlt("dc:title", kDcDecl, "Archiv")) +
                Desc("", rights)),
         {">CC-BY 4.0<", ">Archiv<", "pdfaid:part=\"2\""},
         {},
         PdfA2b},
        {"namespaces declared on rdf:RDF",
         Packet(Desc(" pdfaid:part=\"2\" pdfaid:conformance=\"B\"") +
                    Desc("", LangAlt("dc:rights", "", "CC-BY 4.0")),
                kDcDecl + kPdfaidDecl),
         {">CC-BY 4.0<"},
         {},
         PdfA2b},
        {"namespaces declared on x:xmpmeta",
         Packet(Desc(" pdfaid:part=\"2\" pdfaid:conformance=\"B\"") +
                    Desc("", LangAlt("dc:rights", "", "CC-BY 4.0")),
                "",
                kDcDecl + kPdfaidDecl),
         {">CC-BY 4.0<"},
         {},
         PdfA2b},
        {"a known namespace under another prefix on rdf:RDF takes the preferred one",
         Packet(PikepdfIdentification("2") + Desc("", LangAlt("dcx:rights", "", "CC-BY 4.0")),
                " xmlns:dcx=\"http://purl.org/dc/elements/1.1/\""),
         {"<dc:rights>", ">CC-BY 4.0<"},
         {"<dcx:rights>"},
         PdfA2b},
        {"a list written as rdf:Seq where rdf:Bag is declared keeps every item",
         Packet(PikepdfIdentification("2") +
                Desc("",
                     "<dc:subject" + kDcDecl +
                         "><rdf:Seq><rdf:li>Archiv</rdf:li><rdf:li>pikepdf</rdf:li>"
                         "</rdf:Seq></dc:subject>") +
                Desc("",
                     "<dc:creator" + kDcDecl +
                         "><rdf:Seq><rdf:li>Jörg Müller</rdf:li><rdf:li>Zoë Ångström</rdf:li>"
                         "</rdf:Seq></dc:creator>")),
         {"<rdf:Bag><rdf:li>Archiv</rdf:li><rdf:li>pikepdf</rdf:li></rdf:Bag>",
          "<rdf:li>Jörg Müller</rdf:li><rdf:li>Zoë Ångström</rdf:li>"},
         {},
         PdfA2b},
        {"custom text properties are declared, not deleted",
         Packet(PikepdfIdentification("2") +
                Desc(kArcDecl,
                     "<arc:ShelfMark>A-123/7</arc:ShelfMark>"
                     "<arc:Collection>Nachlass Müller</arc:Collection>")),
         {"<arc:ShelfMark>A-123/7</arc:ShelfMark>",
          "<arc:Collection>Nachlass Müller</arc:Collection>",
          "<pdfaSchema:namespaceURI>http://example.org/archive/ns/</pdfaSchema:namespaceURI>",
          "<pdfaProperty:name>ShelfMark</pdfaProperty:name>"
          "<pdfaProperty:valueType>Text</pdfaProperty:valueType>"
          "<pdfaProperty:category>external</pdfaProperty:category>"},
         {},
         PdfA2b},
        {"custom arrays and structures are declared by their shape",
         Packet(PikepdfIdentification("2") +
                Desc(kArcDecl,
                     "<arc:Tags><rdf:Seq><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Seq></arc:Tags>"
                     "<arc:Label><rdf:Alt><rdf:li xml:lang=\"x-default\">E</rdf:li>"
                     "<rdf:li xml:lang=\"en\">L</rdf:li></rdf:Alt></arc:Label>"
                     "<arc:Location rdf:parseType=\"Resource\"><arc:Room>12</arc:Room>"
                     "<arc:Shelf>4</arc:Shelf></arc:Location>")),
         {"<rdf:li>a</rdf:li><rdf:li>b</rdf:li>",
          "<rdf:li xml:lang=\"en\">L</rdf:li>",
          "<arc:Room>12</arc:Room><arc:Shelf>4</arc:Shelf>",
          "<pdfaProperty:valueType>seq Text</pdfaProperty:valueType>",
          "<pdfaProperty:valueType>Lang Alt</pdfaProperty:valueType>",
          "<pdfaProperty:valueType>LocationType</pdfaProperty:valueType>",
          "<pdfaField:name>Room</pdfaField:name>"},
         {},
         PdfA2b},
        {"custom properties declared in PDF/A-1",
         Packet(PikepdfIdentification("1") +
                Desc(kArcDecl, "<arc:ShelfMark>A-123/7</arc:ShelfMark>")),
         {"<arc:ShelfMark>A-123/7</arc:ShelfMark>"},
         {},
         PdfA1b},
        {"a property its embedded schema declares without a value type is declared again",
         Packet(PikepdfIdentification("2") + kBrokenSchema +
                Desc(" xmlns:fs=\"http://www.999.org/\"", "<fs:property1>True</fs:property1>")),
         {"<fs:property1>True</fs:property1>",
          "<pdfaProperty:name>property1</pdfaProperty:name>"
          "<pdfaProperty:valueType>Text</pdfaProperty:valueType>"},
         {},
         PdfA2b},
        {"a prefix bound to a text that is no URI cannot be declared: it goes",
         Packet(PikepdfIdentification("2") +
                Desc(" xmlns:arc=\"no uri\"", "<arc:ShelfMark>A-123/7</arc:ShelfMark>")),
         {},
         {"A-123/7"},
         PdfA2b},
    };
}

class AFixThatKeepsData : public ValidatorTest {};

// The two halves cover each other. Deleting a property could still give a valid packet, which the
// kept parts catch; keeping it undeclared would satisfy the kept parts, which the second
// validation catches.
TEST_F(AFixThatKeepsData, KeepsWhatADeclarationCanMakeValid) {
    for (const KeepRow& row : KeepRows()) {
        // All rows share the same assertions, so the row name is what tells a failure apart.
        // EXPECT lets the remaining rows run.
        SCOPED_TRACE(row.name);
        // The only thing that passes from the repair to the check; the document and validator of
        // the first pass are gone when the block ends.
        std::string repaired;
        {
            TestDocument pdf;
            auto fixer = Load(pdf, row.packet, row.mode, true);
            fixer->ValidateMetadata(true);
            // Taken inside the block, while the fixer still owns the tree. Only the root element
            // is dumped, since Load wraps the text again for the second pass.
            repaired = Dump(fixer->m_metadataDoc->GetRoot());
        }
        for (const std::string& part : row.kept) {
            EXPECT_TRUE(Has(repaired, part)) << part << "\n" << repaired;
        }
        for (const std::string& part : row.removed) {
            EXPECT_FALSE(Has(repaired, part)) << part << "\n" << repaired;
        }
        TestDocument again;
        // Fixing is off here, so a fault left by the repair is reported instead of being repaired
        // a second time.
        auto checker = Load(again, repaired, row.mode, false);
        checker->ValidateMetadata(true);
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the findings themselves.
        EXPECT_EQ(Errors(checker->findings), std::vector<Finding>{}) << repaired;
    }
}

// Without fixing, a namespace declared on the property element or on rdf:RDF is as good as
// one on the description, and the identification it binds is found.
TEST_F(AFixThatKeepsData, FindsTheIdentificationAndPropertiesWhereverTheirNamespaceIsDeclared) {
    // No declaration of its own, so the second and third packets resolve dc only through rdf:RDF
    // or x:xmpmeta.
    const std::string rights = LangAlt("dc:rights", "", "CC-BY 4.0");
    // The third packet also writes the identification as child elements, where the other two use
    // attributes. All three state part 2 and conformance B, to match PdfA2b below.
    const std::vector<std::pair<const char*, std::string>> packets = {
        {"on the property elements",
         Packet(PikepdfIdentification("2") + Desc("", LangAlt("dc:rights", kDcDecl, "R")))},
        {"on rdf:RDF",
         Packet(Desc(" pdfaid:part=\"2\" pdfaid:conformance=\"B\"") + Desc("", rights),
                kDcDecl + kPdfaidDecl)},
        {"on x:xmpmeta",
         Packet(Desc("", "<pdfaid:part>2</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>") +
                    Desc("", rights),
                "",
                kDcDecl + kPdfaidDecl)},
    };
    for (const auto& [name, packet] : packets) {
        SCOPED_TRACE(name);
        TestDocument pdf;
        auto validator = Load(pdf, packet, PdfA2b, false);
        validator->ValidateMetadata(true);
        // These two messages are checked by name before the general test, so a failure shows which
        // lookup went wrong, and they count even at a severity that Errors drops.
        EXPECT_FALSE(Reports(validator->findings, msg::kIncorrectDescriptionProperty));
        EXPECT_FALSE(Reports(validator->findings, msg::kMissedRequiredPropertyOfTheSchema));
        EXPECT_EQ(Errors(validator->findings), std::vector<Finding>{});
    }
}

} // namespace
