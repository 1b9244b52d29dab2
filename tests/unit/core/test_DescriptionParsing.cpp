/*
 * Runs ParseMetadata over small XMP packets and checks which nodes it leaves in a
 * MetadataNodesToSet record. A table pairs each packet with the expected return value, property
 * entries, description nodes and PDF/A values; one test gives each row a tree and a record of its
 * own. Nodes are told apart by their rdf:about value, so the packets mark their descriptions a, b
 * and c. Further tests cover PDF/A values set beforehand, one record used for two trees in turn,
 * and null arguments. The record points into the tree, so the document has to outlive the checks.
 */
#include <pdfxmp/MetadataHelperBase.h>

#include "core/FieldRecordWalk.h"
#include "docinfo/XmlNodeText.h"
#include "fakes/TestDocument.h"
#include "unit/XmlSnippet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using F = MetadataNodesToSet;

// CheckEntry reads the form off two pointers of an entry: a null property node is kAbsent, a
// property node equal to the owner is kAttribute, and a property node whose parent is the owner is
// kElement. An absent property can still have an owner.
enum class Form { kAbsent, kElement, kAttribute };

// One entry after the parse: its form, the rdf:about of its owner (null: no owner) and, for
// the element form, the element's text.
struct EntryExpect {
    // A pointer to member lets a row name a field before any record exists; the test applies it to
    // the record it creates for that row.
    MetadataNodeEntry F::*entry;
    Form form;
    // Compared for kAbsent as well. An absent property with owner "a" means that the parse chose
    // description a as the default place for it, while nullptr means that its schema found no
    // description.
    const char* owner;
    // Looked at for kElement only. Rows of the other two forms pass "" here, which says nothing
    // about the value of the attribute.
    const char* text;
};

// A description field after the parse: the rdf:about of the node (null: none).
struct DescriptionExpect {
    // Takes any plain node field of the record, so it serves for m_rdfNode too: the row "bare
    // rdf:RDF root" gives the rdf:RDF element an rdf:about of its own so that About can identify
    // it.
    wxXmlNode* F::*field;
    const char* about;
};

// Compared for every row, including those that say nothing about PDF/A, which then expect no
// identification and two blanks.
struct PdfaExpect {
    // Needed beside the two characters, since a blank conformance is ambiguous: part 4 alone gives
    // {true, '4', ' '}, while a packet without identification gives {false, ' ', ' '}.
    bool hasPdfaId;
    wchar_t part;
    // Blank also stands for a valid claim without a letter. A packet that itself writes a blank,
    // as in pdfaid:conformance=" ", is rejected instead and the parse returns 0.
    wchar_t conformance;
};

// The trailing members have defaults, so a row can stop after the last one it needs. Leaving out
// entries or descriptions skips those checks, but leaving out pdfa still asserts that no
// identification was found.
struct ParseRow {
    const char* name;
    std::string xml;
    // The return value of ParseMetadata: 1 when the packet was understood, 0 when the walk was
    // stopped or a value was rejected. It does not tell whether anything was found: an rdf:RDF
    // without descriptions gives 1.
    int result;
    // Checked after a result of 0 too. In the rdf:Bag row the walk stops after description a, yet
    // m_producer keeps its attribute there, m_keywords has "a" as default owner, and
    // m_creatorTool, which stands behind the Bag, has neither node nor owner.
    std::vector<EntryExpect> entries = {};
    std::vector<DescriptionExpect> descriptions = {};
    PdfaExpect pdfa = {false, L' ', L' '};
};

// Turns a node into a printable name, so that a failed comparison shows "a" against "b" rather
// than two addresses. Null becomes the same "(null)" that Named returns.
std::string About(const wxXmlNode* node) {
    if (node == nullptr) {
        return "(null)";
    }
    return pdfxmp::GetAttributeText(node, "rdf:about").utf8_string();
}

// The expected side of About. Both must spell null alike, or a row expecting no node could not
// match; the test for null also keeps a null pointer away from the std::string constructor.
std::string Named(const char* about) {
    return about != nullptr ? about : "(null)";
}

// The ASSERT in here leaves only this function, so after a failed entry the caller goes on with
// the row's next one.
void CheckEntry(const MetadataNodesToSet& fields, const EntryExpect& expect) {
    const MetadataNodeEntry& entry = fields.*(expect.entry);
    // Adds the property's qualified name to the row name in a failure message, since one row may
    // check several entries.
    SCOPED_TRACE(wxString(entry.m_qualifiedName).utf8_string());
    // The owner is compared first and for all three forms; the cases below then relate the
    // property node to that owner.
    EXPECT_EQ(About(entry.m_ownerDescription), Named(expect.owner));
    switch (expect.form) {
    case Form::kAbsent:
        EXPECT_EQ(entry.m_propertyNode, nullptr);
        break;
    case Form::kAttribute:
        // Without this check two null pointers would pass the comparison below as an attribute.
        EXPECT_NE(entry.m_propertyNode, nullptr);
        // An attribute is not a wxXmlNode, so the entry refers to it through the description that
        // carries it: property node and owner are the same node.
        EXPECT_EQ(entry.m_propertyNode, entry.m_ownerDescription);
        break;
    case Form::kElement:
        // Has to be an ASSERT, as the two lines below dereference the node.
        ASSERT_NE(entry.m_propertyNode, nullptr);
        // Requires a direct child of the owner, so a property nested deeper would not satisfy a
        // row.
        EXPECT_EQ(entry.m_propertyNode->GetParent(), entry.m_ownerDescription);
        EXPECT_EQ(pdfxmp::GetNodeText(entry.m_propertyNode), expect.text);
        break;
    }
}

// These declarations begin with a space so that they can be joined to an element name or to one
// another: "<rdf:RDF" + kPdf, or kXmp + kDc. Being plain char pointers, they need a std::string as
// one operand of the first +, hence the std::string(...) around them in the rows.
const char* const kXmp = " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"";
const char* const kDc = " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
const char* const kPdf = " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"";
const char* const kMM = " xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"";
const char* const kPdfaid = " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"";

// An rdf:Description with rdf:about `about`, further attributes and children.
std::string Desc(const std::string& about, const std::string& attributes, const std::string& body) {
    // Puts the rdf:about value first, where a row reads best, and passes it on as Description's
    // last argument.
    return Description(attributes, body, about);
}

// The rows pin down these rules. The namespace decides, not the prefix: purl:title counts as
// dc:title when purl is bound to the dc namespace, and pdf:Producer does not count when pdf is
// bound elsewhere. A well-known prefix that nothing declares keeps its usual meaning. For a
// schema's description, one that holds a property beats one that merely declares the namespace,
// and among holders the last wins: with Producer in both a and b, the result is b and "second".
// The strings hold raw XML, so a blank or a missing prefix in them is significant.
std::vector<ParseRow> Rows() {
    // clang-format off
    return {
        // ---- recognised names, element and attribute forms
        {"xmp elements under xmlns:xmp",
         XmpBody(Desc("a", kXmp, "<xmp:CreateDate>c</xmp:CreateDate><xmp:CreatorTool>t</xmp:CreatorTool>"
                                 "<xmp:ModifyDate>m</xmp:ModifyDate><xmp:MetadataDate>d</xmp:MetadataDate>")),
         1,
         {{&F::m_createDate, Form::kElement, "a", "c"}, {&F::m_creatorTool, Form::kElement, "a", "t"},
          {&F::m_modifyDate, Form::kElement, "a", "m"}, {&F::m_metadataDate, Form::kElement, "a", "d"}},
         {{&F::m_xmpDescription, "a"}}},
        {"xmp elements under the older prefix xap, and under a prefix of the writer's own",
         XmpBody(Desc("a", " xmlns:xap=\"http://ns.adobe.com/xap/1.0/\"",
                      "<xap:CreateDate>c</xap:CreateDate>"
                      "<o:CreatorTool xmlns:o=\"http://ns.adobe.com/xap/1.0/\">t</o:CreatorTool>"
                      "<other:ModifyDate>m</other:ModifyDate>")),
         1,
         {{&F::m_createDate, Form::kElement, "a", "c"}, {&F::m_creatorTool, Form::kElement, "a", "t"},
          {&F::m_modifyDate, Form::kAbsent, "a", ""}},
         {{&F::m_xmpDescription, "a"}}},
        {"xmp attributes with a well-known prefix on a description that declares nothing",
         XmpBody(Desc("a", " xap:CreateDate=\"c\" xmp:CreatorTool=\"t\" ModifyDate=\"m\" o:MetadataDate=\"d\"", "")),
         1,
         {{&F::m_createDate, Form::kAttribute, "a", ""}, {&F::m_creatorTool, Form::kAttribute, "a", ""},
          {&F::m_modifyDate, Form::kAbsent, "a", ""}, {&F::m_metadataDate, Form::kAbsent, "a", ""}},
         {{&F::m_xmpDescription, "a"}}},
        {"xmp attribute on the declaring description",
         XmpBody(Desc("a", std::string(kXmp) + " xmp:CreateDate=\"c\"", "")),
         1,
         {{&F::m_createDate, Form::kAttribute, "a", ""}, {&F::m_modifyDate, Form::kAbsent, "a", ""}},
         {{&F::m_xmpDescription, "a"}}},
        {"dc elements under xmlns:dc",
         XmpBody(Desc("a", kDc, "<dc:format>f</dc:format><dc:title>t</dc:title>"
                                "<dc:creator>c</dc:creator><dc:description>d</dc:description>")),
         1,
         {{&F::m_format, Form::kElement, "a", "f"}, {&F::m_title, Form::kElement, "a", "t"},
          {&F::m_creator, Form::kElement, "a", "c"}, {&F::m_description, Form::kElement, "a", "d"}},
         {{&F::m_dcDescription, "a"}}},
        {"pdf elements need the pdf namespace",
         XmpBody(Desc("a", kPdf, "<o:Keywords>k</o:Keywords><pdf:Producer>p</pdf:Producer>")),
         1,
         {{&F::m_keywords, Form::kAbsent, "a", ""}, {&F::m_producer, Form::kElement, "a", "p"}},
         {{&F::m_pdfDescription, "a"}}},
        {"pdf attributes need the pdf namespace",
         XmpBody(Desc("a", " pdf:Keywords=\"k\" o:Producer=\"p\"", "")),
         1,
         {{&F::m_keywords, Form::kAttribute, "a", ""}, {&F::m_producer, Form::kAbsent, "a", ""}},
         {{&F::m_pdfDescription, "a"}}},
        {"xmpMM elements under xmlns:xmpMM",
         XmpBody(Desc("a", kMM, "<xmpMM:DocumentID>d</xmpMM:DocumentID><xmpMM:InstanceID>i</xmpMM:InstanceID>")),
         1,
         {{&F::m_documentID, Form::kElement, "a", "d"}, {&F::m_instanceID, Form::kElement, "a", "i"}},
         {{&F::m_xmpMMDescription, "a"}}},
        {"xapMM elements under xmlns:xapMM",
         XmpBody(Desc("a", " xmlns:xapMM=\"http://ns.adobe.com/xap/1.0/mm/\"",
                      "<xapMM:DocumentID>d</xapMM:DocumentID>")),
         1,
         {{&F::m_documentID, Form::kElement, "a", "d"}, {&F::m_instanceID, Form::kAbsent, "a", ""}},
         {{&F::m_xmpMMDescription, "a"}}},
        {"xmpMM attributes under the older prefix; an attribute without prefix is in no namespace",
         XmpBody(Desc("a", " xapMM:DocumentID=\"d\" InstanceID=\"i\"", "")),
         1,
         {{&F::m_documentID, Form::kAttribute, "a", ""}, {&F::m_instanceID, Form::kAbsent, "a", ""}}},
        {"well-known prefixes that nothing declares keep their usual namespace",
         XmpBody(Desc("a", kDc, "<xmp:CreateDate>c</xmp:CreateDate><pdf:Producer>p</pdf:Producer>"
                                "<xmpMM:DocumentID>d</xmpMM:DocumentID>")),
         1,
         {{&F::m_createDate, Form::kElement, "a", "c"}, {&F::m_producer, Form::kElement, "a", "p"},
          {&F::m_documentID, Form::kElement, "a", "d"}},
         {{&F::m_xmpDescription, "a"}, {&F::m_pdfDescription, "a"}, {&F::m_dcDescription, "a"}}},
        {"a well-known prefix bound to another namespace is not that schema",
         XmpBody(Desc("a", " xmlns:pdf=\"http://example.com/pdf/\" pdf:Keywords=\"k\"",
                      "<pdf:Producer>p</pdf:Producer>")),
         1,
         {{&F::m_keywords, Form::kAbsent, nullptr, ""}, {&F::m_producer, Form::kAbsent, nullptr, ""}},
         {{&F::m_pdfDescription, nullptr}}},
        // ---- where the namespace is declared, and under which prefix
        {"dc declared on rdf:RDF",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"" +
             std::string(kDc) + ">" + Desc("a", "", "<dc:title>t</dc:title>") + "</rdf:RDF></x:xmpmeta>",
         1,
         {{&F::m_title, Form::kElement, "a", "t"}},
         {{&F::m_dcDescription, "a"}}},
        {"dc declared on x:xmpmeta",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"" + std::string(kDc) + "><rdf:RDF>" +
             Desc("a", "", "<dc:format>f</dc:format>") + "</rdf:RDF></x:xmpmeta>",
         1,
         {{&F::m_format, Form::kElement, "a", "f"}},
         {{&F::m_dcDescription, "a"}}},
        {"dc declared on the property element itself",
         XmpBody(Desc("a", "", "<dc:title" + std::string(kDc) + ">t</dc:title>"
                               "<dc:creator" + std::string(kDc) + ">c</dc:creator>")),
         1,
         {{&F::m_title, Form::kElement, "a", "t"}, {&F::m_creator, Form::kElement, "a", "c"}},
         {{&F::m_dcDescription, "a"}}},
        {"dc bound to another prefix",
         XmpBody(Desc("a", " xmlns:purl=\"http://purl.org/dc/elements/1.1/\"", "<purl:title>t</purl:title>")),
         1,
         {{&F::m_title, Form::kElement, "a", "t"}},
         {{&F::m_dcDescription, "a"}}},
        {"dc as the default namespace of the element",
         XmpBody(Desc("a", "", "<title xmlns=\"http://purl.org/dc/elements/1.1/\">t</title>")),
         1,
         {{&F::m_title, Form::kElement, "a", "t"}}},
        {"pdf declared on rdf:RDF, attribute form",
         "<rdf:RDF" + std::string(kPdf) + ">" + Desc("a", " pdf:Producer=\"p\"", "") + "</rdf:RDF>",
         1,
         {{&F::m_producer, Form::kAttribute, "a", ""}},
         {{&F::m_pdfDescription, "a"}}},
        {"a description that holds the schema keeps it against a later one that only declares it",
         XmpBody(Desc("a", kPdf, "<pdf:Producer>p</pdf:Producer>") + Desc("b", kPdf, "")),
         1,
         {{&F::m_producer, Form::kElement, "a", "p"}, {&F::m_keywords, Form::kAbsent, "a", ""}},
         {{&F::m_pdfDescription, "a"}}},
        {"a description that only declares the schema gives way to a later one that holds it",
         XmpBody(Desc("a", kPdf, "") + Desc("b", "", "<pdf:Producer>p</pdf:Producer>")),
         1,
         {{&F::m_producer, Form::kElement, "b", "p"}},
         {{&F::m_pdfDescription, "b"}}},
        {"the last description visited wins",
         XmpBody(Desc("a", kPdf, "<pdf:Producer>first</pdf:Producer>") +
                 Desc("b", kPdf, "<pdf:Producer>second</pdf:Producer>")),
         1,
         {{&F::m_producer, Form::kElement, "b", "second"}},
         {{&F::m_pdfDescription, "b"}}},

        // ---- structure
        {"x:xmpmeta whose first child is a comment",
         "<x:xmpmeta><!--c--><rdf:RDF>" + Desc("a", " pdf:Producer=\"p\"", "") + "</rdf:RDF></x:xmpmeta>",
         0,
         {{&F::m_producer, Form::kAbsent, nullptr, ""}},
         {{&F::m_rdfNode, nullptr}}},
        {"bare rdf:RDF root",
         "<rdf:RDF rdf:about=\"rdf\">" + Desc("a", " pdf:Producer=\"p\"", "") + "</rdf:RDF>",
         1,
         {{&F::m_producer, Form::kAttribute, "a", ""}},
         {{&F::m_rdfNode, "rdf"}}},
        {"another root element",
         "<o:meta><rdf:RDF>" + Desc("a", " pdf:Producer=\"p\"", "") + "</rdf:RDF></o:meta>",
         0,
         {{&F::m_producer, Form::kAbsent, nullptr, ""}}},
        {"x:xmpmeta without children", "<x:xmpmeta/>", 0, {}},
        {"rdf:RDF without descriptions", XmpBody(""), 1, {{&F::m_title, Form::kAbsent, nullptr, ""}}},
        {"rdf:Bag among the descriptions stops the walk",
         XmpBody(Desc("a", std::string(kPdf) + " pdf:Producer=\"p\"", "") + "<rdf:Bag/>" +
                 Desc("c", " xmp:CreatorTool=\"t\"", "")),
         0,
         {{&F::m_producer, Form::kAttribute, "a", ""}, {&F::m_keywords, Form::kAbsent, "a", ""},
          {&F::m_creatorTool, Form::kAbsent, nullptr, ""}}},
        {"comments between descriptions are skipped",
         XmpBody(Desc("a", " pdf:Producer=\"p\"", "") + "<!--c-->" + Desc("b", " pdf:Keywords=\"k\"", "")),
         1,
         {{&F::m_producer, Form::kAttribute, "a", ""}, {&F::m_keywords, Form::kAttribute, "b", ""}}},
        {"empty dc:description ends the description's children and the walk",
         XmpBody(Desc("a", std::string(kDc) + " pdf:Keywords=\"k\"",
                      "<dc:title>t</dc:title><dc:description/><dc:creator>c</dc:creator>") +
                 Desc("b", " pdf:Producer=\"p\"", "")),
         0,
         {{&F::m_title, Form::kElement, "a", "t"}, {&F::m_description, Form::kAbsent, "a", ""},
          {&F::m_creator, Form::kAbsent, "a", ""}, {&F::m_keywords, Form::kAttribute, "a", ""},
          {&F::m_producer, Form::kAbsent, "a", ""}}},

        // ---- default owners
        {"absent properties get their schema's description",
         XmpBody(Desc("a", kXmp, "") + Desc("b", kDc, "<dc:title>t</dc:title>")),
         1,
         {{&F::m_createDate, Form::kAbsent, "a", ""}, {&F::m_metadataDate, Form::kAbsent, "a", ""},
          {&F::m_creator, Form::kAbsent, "b", ""}, {&F::m_producer, Form::kAbsent, nullptr, ""},
          {&F::m_documentID, Form::kAbsent, nullptr, ""}, {&F::m_instanceID, Form::kAbsent, nullptr, ""}},
         {{&F::m_xmpDescription, "a"}, {&F::m_dcDescription, "b"}, {&F::m_xmpMMDescription, nullptr}}},

        // ---- PDF/A identification
        {"part and conformance as attributes",
         XmpBody(Desc("a", " pdfaid:part=\"2\" pdfaid:conformance=\"U\"", "")),
         1, {}, {{&F::m_pdfaidDescription, "a"}}, {true, L'2', L'U'}},
        {"part and conformance as elements, amd ignored",
         XmpBody(Desc("a", kPdfaid, "<pdfaid:part>1</pdfaid:part><pdfaid:amd>x</pdfaid:amd>"
                                    "<pdfaid:conformance>B</pdfaid:conformance>")),
         1, {}, {{&F::m_pdfaidDescription, "a"}}, {true, L'1', L'B'}},
        {"part as attribute and conformance as element",
         XmpBody(Desc("a", std::string(kPdfaid) + " pdfaid:part=\"3\"",
                      "<pdfaid:conformance>A</pdfaid:conformance>")),
         1, {}, {}, {true, L'3', L'A'}},
        {"part with a trailing space is not accepted",
         XmpBody(Desc("a", " pdfaid:part=\"1 \" pdfaid:conformance=\"B\"", "")), 0, {}},
        {"lower-case conformance is not accepted",
         XmpBody(Desc("a", kPdfaid, "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>b</pdfaid:conformance>")),
         0, {}},
        {"part element without content is not accepted",
         XmpBody(Desc("a", kPdfaid, "<pdfaid:part/><pdfaid:conformance>B</pdfaid:conformance>")), 0, {}},
        {"pdfaid elements under a prefix declared on the element",
         XmpBody(Desc("a", "", "<id:part xmlns:id=\"http://www.aiim.org/pdfa/ns/id/\">1</id:part>"
                               "<id:conformance xmlns:id=\"http://www.aiim.org/pdfa/ns/id/\">B</id:conformance>")),
         1, {}, {{&F::m_pdfaidDescription, "a"}}, {true, L'1', L'B'}},
        // pikepdf writes each property in a description of its own.
        {"part and conformance in two descriptions are read together",
         XmpBody(Desc("a", " pdfaid:part=\"2\"", "") + Desc("b", " pdfaid:conformance=\"U\"", "")),
         1, {}, {}, {true, L'2', L'U'}},
        {"a split part 4 takes its letter from the other description",
         XmpBody(Desc("a", " pdfaid:part=\"4\"", "") + Desc("b", " pdfaid:conformance=\"F\"", "")),
         1, {}, {}, {true, L'4', L'F'}},
        {"a pair in one description wins over a split one",
         XmpBody(Desc("a", " pdfaid:part=\"2\" pdfaid:conformance=\"U\"", "") +
                 Desc("b", " pdfaid:part=\"3\"", "") + Desc("c", " pdfaid:conformance=\"A\"", "")),
         1, {}, {}, {true, L'2', L'U'}},
        {"a conformance alone is no identification",
         XmpBody(Desc("a", " pdfaid:conformance=\"B\"", "") + Desc("b", " pdfaid:conformance=\"U\"", "")), 1, {}},
        {"part 5 stops that description's attributes",
         XmpBody(Desc("a", " pdf:Producer=\"p\" pdfaid:part=\"5\" pdfaid:conformance=\"B\" xmp:CreateDate=\"c\"", "")),
         0,
         {{&F::m_producer, Form::kAttribute, "a", ""}, {&F::m_createDate, Form::kAbsent, nullptr, ""}}},
        // PDF/A-4's base level has no conformance letter: the part alone is the claim.
        {"part 4 alone is an identification",
         XmpBody(Desc("a", " pdfaid:part=\"4\" pdfaid:rev=\"2020\"", "")), 1, {}, {}, {true, L'4', L' '}},
        {"part 4 with its F level",
         XmpBody(Desc("a", kPdfaid, "<pdfaid:part>4</pdfaid:part><pdfaid:conformance>F</pdfaid:conformance>")),
         1, {}, {}, {true, L'4', L'F'}},
        {"a blank conformance is not the base level",
         XmpBody(Desc("a", " pdfaid:part=\"4\" pdfaid:conformance=\" \"", "")), 0, {}},
        {"a description not understood counts no identification",
         XmpBody(Desc("a", std::string(kDc) + " pdfaid:part=\"2\" pdfaid:conformance=\"U\"", "<dc:description/>")),
         0, {}},
        {"a lone part in a later description keeps the counted pair",
         XmpBody(Desc("a", " pdfaid:part=\"2\" pdfaid:conformance=\"U\"", "") + Desc("b", " pdfaid:part=\"3\"", "")),
         1, {}, {}, {true, L'2', L'U'}},
        {"a rejected pair in a later description keeps the counted pair",
         XmpBody(Desc("a", " pdfaid:part=\"2\" pdfaid:conformance=\"U\"", "") +
                 Desc("b", " pdfaid:part=\"1\" pdfaid:conformance=\"b\"", "")),
         0, {}, {}, {true, L'2', L'U'}},
    };
    // clang-format on
}

} // namespace

TEST(AMetadataParse, LocatesTheWellKnownProperties) {
    // Rows do not depend on one another, so they can be added, moved or removed freely.
    for (const ParseRow& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Owns the tree that the record's pointers lead into, and so has to live until the last
        // check of the row.
        auto doc = LoadXml(row.xml);
        // Ends the whole test, not just this row: a packet that cannot be loaded as XML is a
        // mistake in the table, while rows that expect 0 are still well-formed.
        ASSERT_NE(doc, nullptr);
        // A new record for each row, because PDF/A values found by an earlier parse stay in a
        // record when the next packet has none.
        MetadataNodesToSet fields;
        // EXPECT rather than ASSERT, so that the fields are still compared when the return value
        // differs; they usually show how far the walk came.
        EXPECT_EQ(CMetadataHelperBase::ParseMetadata(doc.get(), &fields, nullptr), row.result);
        for (const EntryExpect& expect : row.entries) {
            CheckEntry(fields, expect);
        }
        // In the row where a only declares the pdf namespace and b holds pdf:Producer,
        // m_pdfDescription has to give "b"; where nothing belongs to the schema, both sides read
        // "(null)".
        for (const DescriptionExpect& expect : row.descriptions) {
            EXPECT_EQ(About(fields.*(expect.field)), Named(expect.about));
        }
        // Example of a split claim: part "2" in description a and conformance "U" in b give {true,
        // '2', 'U'}. If a holds the pair 2 and U, while b holds part 3 and c conformance A, the
        // complete pair wins and the result stays '2' and 'U'.
        EXPECT_EQ(fields.m_hasPdfaId, row.pdfa.hasPdfaId);
        EXPECT_EQ(fields.m_pdfaPart, row.pdfa.part);
        EXPECT_EQ(fields.m_pdfaConformance, row.pdfa.conformance);
    }
}

// The packet has part 2 without a conformance. Only part 4 may stand alone, so this is no
// identification, and ParseMetadata must leave the three values as the caller set them.
TEST(AMetadataParse, KeepsThePdfaValuesWhenThePacketHasNone) {
    auto doc = LoadXml(XmpBody(Desc("a", " pdfaid:part=\"2\"", "")));
    ASSERT_NE(doc, nullptr);
    MetadataNodesToSet fields;
    fields.m_hasPdfaId = true;
    // Part and conformance differ from the packet's "2" and from the blanks of a new record, so
    // both an overwrite and a reset would show.
    fields.m_pdfaPart = L'1';
    fields.m_pdfaConformance = L'A';
    // An incomplete identification is not a failure: the result is still 1.
    EXPECT_EQ(CMetadataHelperBase::ParseMetadata(doc.get(), &fields, nullptr), 1);
    EXPECT_TRUE(fields.m_hasPdfaId);
    EXPECT_EQ(fields.m_pdfaPart, L'1');
    EXPECT_EQ(fields.m_pdfaConformance, L'A');
}

// Parses two trees into the same record. Node pointers, unlike the PDF/A values, must not carry
// over: once the first document is gone they would dangle.
TEST(AMetadataParse, LeavesNoPointerIntoAPreviouslyParsedTree) {
    // Declares all five schemas and holds properties of four of them, in both forms, so that the
    // first parse has much to leave behind.
    auto first = LoadXml(
        XmpBody(Desc("a",
                     std::string(kXmp) + kDc + kPdf + kMM + kPdfaid + " xmp:CreateDate=\"c\"",
                     "<xmp:CreatorTool>t</xmp:CreatorTool><dc:title>t</dc:title><pdf:Producer>p</"
                     "pdf:Producer><xmpMM:DocumentID>d</xmpMM:DocumentID>")));
    // Its only description names no schema. The second parse therefore has nothing to put over the
    // old pointers and has to clear them itself.
    auto second = LoadXml(XmpBody(Desc("b", "", "")));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    MetadataNodesToSet fields;
    // If the first parse filled nothing, the null checks further down would pass without proving
    // anything; hence ASSERT here and on m_creatorTool.
    ASSERT_EQ(CMetadataHelperBase::ParseMetadata(first.get(), &fields, nullptr), 1);
    ASSERT_NE(fields.m_creatorTool.m_propertyNode, nullptr);

    // The record is passed on as it is: the caller need not empty it between two parses.
    EXPECT_EQ(CMetadataHelperBase::ParseMetadata(second.get(), &fields, nullptr), 1);
    const wxXmlNode* top = second->GetDocumentNode();
    // Climbs to the top of the tree. A node of the second document ends at its document node; one
    // of the first runs on to null. A null argument gives false as well, because top is not null,
    // so the check of m_rdfNode also proves that it is set.
    auto inSecond = [top](const wxXmlNode* node) {
        while (node != nullptr && node != top) {
            node = node->GetParent();
        }
        return node == top;
    };
    for (wxXmlNode* node : {fields.m_xmpDescription,
                            fields.m_dcDescription,
                            fields.m_pdfDescription,
                            fields.m_xmpMMDescription,
                            fields.m_pdfaidDescription}) {
        EXPECT_EQ(node, nullptr);
    }
    // The one node the second packet does have, so it is expected to be replaced rather than
    // cleared.
    EXPECT_TRUE(inSecond(fields.m_rdfNode));
    // Takes the entries from AllEntries instead of naming them, so an entry added there is covered
    // without a change here.
    for (const MetadataNodeEntry* entry : pdfxmp::AllEntries(fields)) {
        SCOPED_TRACE(wxString(entry->m_qualifiedName).utf8_string());
        EXPECT_EQ(entry->m_propertyNode, nullptr);
        EXPECT_EQ(entry->m_ownerDescription, nullptr);
    }
}

// Each of the two pointers is null in turn. The packet of the second call gives 1 with a record,
// as the row "rdf:RDF without descriptions" shows, so its 0 comes from the missing record alone.
TEST(AMetadataParse, GivesZeroWithoutADocumentOrRecord) {
    MetadataNodesToSet fields;
    EXPECT_EQ(CMetadataHelperBase::ParseMetadata(nullptr, &fields, nullptr), 0);
    auto doc = LoadXml(XmpBody(""));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CMetadataHelperBase::ParseMetadata(doc.get(), nullptr, nullptr), 0);
}
