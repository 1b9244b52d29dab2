// Namespace lookup over wxWidgets' tree: a scope gathered once resolves each name as the lookup
// one by one does, and the in-place name test agrees with both.
#include "core/XmlNamespaces.h"
#include "core/XmlParsing.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <string>
#include <vector>

using pdfxmp::NamespaceScope;

namespace {

// x:xmpmeta > rdf:RDF > rdf:Description (the scope's node) > elements.
const char* const kPacket = R"(<x:xmpmeta xmlns:x="adobe:ns:meta/" xmlns:a="urn:outer">
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns:b="urn:rdf">
<rdf:Description xmlns:a="urn:near" xmlns="urn:default"
    a:x="1" b:x="2" xmp:x="3" u:x="4" x="5" e:x="6">
<a:el/><b:el xmlns:b="urn:own"/><el/><xmp:el/><u:el/>
</rdf:Description></rdf:RDF></x:xmpmeta>)";

// Takes the first child twice, from x:xmpmeta to rdf:RDF to rdf:Description. The packet has a line
// break before both inner elements, so this relies on the parser dropping white space between
// elements; otherwise the first child would be a text node.
wxXmlNode* Description(wxXmlDocument& doc) {
    return doc.GetRoot()->GetChildren()->GetChildren();
}

} // namespace

TEST(ANamespaceScope, ResolvesNamesAsTheLookupOneByOne) {
    std::unique_ptr<wxXmlDocument> doc = pdfxmp::ParseXmlBytes(kPacket);
    ASSERT_NE(doc, nullptr);
    wxXmlNode* description = Description(*doc);
    // The parser refuses an empty binding; a tree built in memory may still hold one.
    description->AddAttribute("xmlns:e", "");
    // Declared empty, a well-known prefix keeps its usual namespace.
    description->AddAttribute("xmlns:xmp", "");
    const NamespaceScope scope(description);
    struct Row {
        const char* attribute;
        const char* uri;
    };
    const std::vector<Row> attributes = {
        {"a:x", "urn:near"},                       // the nearest declaration
        {"b:x", "urn:rdf"},                        // declared on an ancestor
        {"xmp:x", "http://ns.adobe.com/xap/1.0/"}, // well-known, undeclared
        {"u:x", ""},                               // unknown, undeclared
        {"x", ""},                                 // no prefix: no namespace
        {"e:x", ""},                               // declared empty
    };
    for (const Row& row : attributes) {
        SCOPED_TRACE(row.attribute);
        EXPECT_EQ(scope.AttributeNamespace(row.attribute), wxString(row.uri));
        EXPECT_EQ(scope.AttributeNamespace(row.attribute),
                  pdfxmp::AttributeNamespace(description, row.attribute));
    }
    const std::vector<Row> elements = {
        {"a:el", "urn:near"},
        {"b:el", "urn:own"}, // its own declaration
        {"el", "urn:default"},
        {"xmp:el", "http://ns.adobe.com/xap/1.0/"},
        {"u:el", ""},
    };
    const wxXmlNode* element = description->GetChildren();
    for (const Row& row : elements) {
        SCOPED_TRACE(row.attribute);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetName(), wxString(row.attribute));
        EXPECT_EQ(scope.ElementNamespace(element), wxString(row.uri));
        EXPECT_EQ(scope.ElementNamespace(element), pdfxmp::ElementNamespace(element));
        const wxString uri(row.uri);
        EXPECT_TRUE(pdfxmp::IsElementNamed(element, uri.wc_str(), L"el"));
        EXPECT_FALSE(pdfxmp::IsElementNamed(element, L"urn:other", L"el"));
        EXPECT_FALSE(pdfxmp::IsElementNamed(element, uri.wc_str(), L"e"));
        element = element->GetNext();
    }
}
