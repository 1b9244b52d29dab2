// Adding a well-known property: the preferred prefix, declared only where it is not already
// bound to the property's namespace, and a packet that reloads with the value.
#include "docinfo/PropertyNodes.h"

#include "docinfo/FieldReaders.h"
#include "unit/XmlSnippet.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <gtest/gtest.h>

#include <wx/sstream.h>

namespace {

using Entry = MetadataNodeEntry MetadataNodesToSet::*;

// Starts with a space because it is pasted straight after an element name. Every packet here needs
// this binding, since the rdf:RDF and rdf:Description tags use the prefix.
const std::string kRdf = " xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"";

// A non-empty rdfAttributes must begin with its own space, as it follows kRdf directly; an empty
// one leaves rdf as the only prefix bound on rdf:RDF. The tags are joined without white space, so
// the description is the first child of rdf:RDF, which FirstDescription counts on.
std::string Packet(const std::string& rdfAttributes, const std::string& description) {
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF" + kRdf + rdfAttributes + ">" +
           description + "</rdf:RDF></x:xmpmeta>";
}

// Walks x:xmpmeta, rdf:RDF, then its first child, with no null checks, so it suits only trees of
// the shape Packet builds. The node still belongs to doc and must not outlive it.
wxXmlNode* FirstDescription(wxXmlDocument& doc) {
    return doc.GetRoot()->GetChildren()->GetChildren();
}

// Serialises the whole document to UTF-8 text, so that a reload depends on what was written and
// not on the tree in memory.
std::string Saved(wxXmlDocument& doc) {
    wxStringOutputStream out;
    doc.Save(out);
    return out.GetString().utf8_string();
}

} // namespace

TEST(AnAddedProperty, UsesThePreferredPrefixDeclaredWhereNeededAndReloadsWithItsValue) {
    struct Row {
        const char* name;
        std::string packet;
        // A pointer to member picks the property: PropertyOf turns it into the description that
        // both the adding and the reading back use.
        Entry entry;
        const char* value;
        std::string element;     // the new element as it stands in the tree
        std::string description; // the description's start tag afterwards
    };
    // The namespace decides, not the prefix alone. In the third row xap is already bound to the
    // wanted URI, yet xmp is declared too, after the existing attributes. In the fourth, rebinding
    // dc on the description would change the meaning of dc:other, so the declaration goes on the
    // new element, where it reaches nothing else.
    const Row rows[] = {
        {"nothing declares the namespace: declared on the description",
         Packet("", "<rdf:Description rdf:about=\"\"/>"),
         &MetadataNodesToSet::m_modifyDate,
         "2024-03-01T12:00:00+01:00",
         "<xmp:ModifyDate>2024-03-01T12:00:00+01:00</xmp:ModifyDate>",
         "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"},
        {"rdf:RDF binds the preferred prefix: no declaration",
         Packet(" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"", "<rdf:Description rdf:about=\"\"/>"),
         &MetadataNodesToSet::m_producer,
         "P",
         "<pdf:Producer>P</pdf:Producer>",
         "<rdf:Description rdf:about=\"\">"},
        {"the description holds the schema under the older prefix: the preferred one is declared",
         Packet("",
                "<rdf:Description rdf:about=\"\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\" "
                "xap:CreateDate=\"2024\"/>"),
         &MetadataNodesToSet::m_creatorTool,
         "T",
         "<xmp:CreatorTool>T</xmp:CreatorTool>",
         "<rdf:Description rdf:about=\"\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\" "
         "xap:CreateDate=\"2024\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"},
        {"the description binds the prefix to another namespace: declared on the element",
         Packet("",
                "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://example.com/dc/\">"
                "<dc:other>x</dc:other></rdf:Description>"),
         &MetadataNodesToSet::m_title,
         "Report",
         "<dc:title xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><rdf:Alt>"
         "<rdf:li xml:lang=\"x-default\">Report</rdf:li></rdf:Alt></dc:title>",
         "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://example.com/dc/\">"},
        {"rdf:RDF binds the prefix to another namespace: declared on the element",
         Packet(" xmlns:dc=\"http://example.com/dc/\"", "<rdf:Description rdf:about=\"\"/>"),
         &MetadataNodesToSet::m_creator,
         "Alice",
         "<dc:creator xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><rdf:Seq><rdf:li>Alice</rdf:li>"
         "</rdf:Seq></dc:creator>",
         "<rdf:Description rdf:about=\"\">"},
        // A tree built in memory (the parser refuses it) may bind the prefix to nothing on the
        // description itself: a second declaration there would make the packet unreadable.
        {"the description binds the prefix to nothing: declared on the element",
         Packet("", "<rdf:Description rdf:about=\"\" xmlns:dc=\"\"/>"),
         &MetadataNodesToSet::m_title,
         "Report",
         "<dc:title xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><rdf:Alt>"
         "<rdf:li xml:lang=\"x-default\">Report</rdf:li></rdf:Alt></dc:title>",
         "<rdf:Description rdf:about=\"\" xmlns:dc=\"\">"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = LoadXml(row.packet);
        ASSERT_NE(doc, nullptr);
        wxXmlNode* description = FirstDescription(*doc);
        const pdfxmp::WellKnownProperty& property = pdfxmp::PropertyOf(row.entry);
        wxXmlNode* added = pdfxmp::AddPropertyElement(description, property, row.value);
        EXPECT_EQ(Dump(added), row.element);
        const std::string dumped = Dump(description);
        // Cuts the dump after its first '>', which ends the start tag because no attribute value
        // in the rows contains that character. The description now has a child, so its tag no
        // longer closes with "/>".
        EXPECT_EQ(dumped.substr(0, dumped.find('>') + 1), row.description);

        auto reloaded = LoadXml(Saved(*doc));
        ASSERT_NE(reloaded, nullptr);
        // Fresh for each row, so a value read below cannot be left over from an earlier one.
        MetadataNodesToSet fields;
        EXPECT_EQ(CMetadataHelperBase::ParseMetadata(reloaded.get(), &fields, nullptr), 1);
        std::wstring value;
        EXPECT_TRUE(pdfxmp::ReadProperty(fields, property, value));
        const std::wstring expected = wxString::FromUTF8(row.value).ToStdWstring();
        // Dates come back in PDF form: 2024-03-01T12:00:00+01:00 is read as
        // D:20240301120000+01'00'. That literal fits the one date row, so another date row would
        // need an expected value of its own.
        EXPECT_EQ(value,
                  property.type == pdfxmp::ValueType::kDate ? L"D:20240301120000+01'00'"
                                                            : expected);
    }
}

// With no parent to hang the element on, the call returns null and not a detached node.
TEST(AnAddedProperty, NeedsADescription) {
    EXPECT_EQ(pdfxmp::AddPropertyElement(
                  nullptr, pdfxmp::PropertyOf(&MetadataNodesToSet::m_producer), "P"),
              nullptr);
}
