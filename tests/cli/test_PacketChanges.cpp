// The values of a packet by path and the changes between two packets, as fix lists them: a
// change of form is no change, every removed item, qualifier and declaration is named, a prefix
// that only took the preferred one is a rename, and a new array is one entry.
#include "PacketChanges.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <vector>

using pdfxmp::cli::DiffPacketValues;
using pdfxmp::cli::PacketChange;
using pdfxmp::cli::ReadPacketValues;

namespace {

// The leading space lets the declarations be appended straight after another attribute in Desc.
const std::string kDc = " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
const std::string kTPg = " xmlns:xmpTPg=\"http://ns.adobe.com/xap/1.0/t/pg/\""
                         " xmlns:stDim=\"http://ns.adobe.com/xap/1.0/sType/Dimensions#\"";

// Wraps the description in the envelope that both packets of a row share, so differences come from
// the description alone. EXPECT_TRUE is used because ASSERT_TRUE returns without a value and
// cannot stand in a function that returns one. The caller owns the document.
std::unique_ptr<wxXmlDocument> Packet(const std::string& description) {
    const std::string xml = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                            "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
                            description + "</rdf:RDF></x:xmpmeta>";
    wxStringInputStream in(wxString::FromUTF8(xml.data(), xml.size()));
    auto doc = std::make_unique<wxXmlDocument>();
    EXPECT_TRUE(doc->Load(in, "UTF-8"));
    return doc;
}

// `attributes` follows rdf:about directly, so a text that is not empty must begin with a space.
// Without a body the description has no property elements.
std::string Desc(const std::string& attributes, const std::string& body = "") {
    return "<rdf:Description rdf:about=\"\"" + attributes + ">" + body + "</rdf:Description>";
}

std::string Shown(const std::vector<PacketChange>& changes) {
    std::string text;
    for (const PacketChange& c : changes) {
        // A missing value becomes "-" and an empty one stays empty, so the two can be told apart
        // in the expected text.
        const auto utf8 = [](const std::optional<std::wstring>& v) {
            return v ? wxString(*v).utf8_string() : std::string("-");
        };
        text += wxString(c.name).utf8_string() + ": " + utf8(c.before) + " > " + utf8(c.after) +
                (c.renamed ? " as " + wxString(*c.renamed).utf8_string() : "") + "\n";
    }
    return text;
}

// `changes` is the exact text Shown must give; an empty one means that the two packets count as
// equal.
struct Row {
    const char* name;
    std::string before;
    std::string after;
    std::string changes;
};

const std::string kSubject =
    "<dc:subject><rdf:Seq><rdf:li>Archiv</rdf:li><rdf:li>pikepdf</rdf:li></rdf:Seq></dc:subject>";

// In the expected names an item has its position from 1, as in dc:subject[2], a qualifier follows
// after "/@", and the value of an array itself is its kind, such as rdf:Seq. Removing and adding
// are not mirror images: taking kSubject away with its declaration gives four lines, the array,
// two items and xmlns:dc, while adding it gives one. A row that keeps kDc on both sides has no
// xmlns line. In the rename the value is equal on both sides and listed once under the old name,
// with the two declarations as entries of their own.
std::vector<Row> Rows() {
    return {
        {"attribute and element form are the same value",
         Desc(kDc + " dc:format=\"application/pdf\""),
         Desc(kDc, "<dc:format>application/pdf</dc:format>"),
         ""},
        {"a structure as a nested description or with rdf:parseType",
         Desc(kTPg,
              "<xmpTPg:MaxPageSize><rdf:Description><stDim:w>1</stDim:w></rdf:Description>"
              "</xmpTPg:MaxPageSize>"),
         Desc(kTPg,
              "<xmpTPg:MaxPageSize rdf:parseType=\"Resource\"><stDim:w>1</stDim:w>"
              "</xmpTPg:MaxPageSize>"),
         ""},
        {"a structure as the attributes of an empty element or with rdf:parseType",
         Desc(kTPg, "<xmpTPg:MaxPageSize stDim:w=\"1\" stDim:h=\"2\"/>"),
         Desc(kTPg,
              "<xmpTPg:MaxPageSize rdf:parseType=\"Resource\"><stDim:w>1</stDim:w>"
              "<stDim:h>2</stDim:h></xmpTPg:MaxPageSize>"),
         ""},
        {"a URI in rdf:resource removed is named with its value",
         Desc(kDc, "<dc:source rdf:resource=\"http://example.org/s\"/>"),
         Desc(kDc),
         "dc:source: http://example.org/s > -\n"},
        {"an array of another kind with the same items",
         Desc(kDc, kSubject),
         Desc(kDc,
              "<dc:subject><rdf:Bag><rdf:li>Archiv</rdf:li><rdf:li>pikepdf</rdf:li>"
              "</rdf:Bag></dc:subject>"),
         "dc:subject: rdf:Seq > rdf:Bag\n"},
        {"a list made one item: each item named",
         Desc(kDc, kSubject),
         Desc(kDc, "<dc:subject><rdf:Seq><rdf:li>Archiv; pikepdf</rdf:li></rdf:Seq></dc:subject>"),
         "dc:subject[1]: Archiv > Archiv; pikepdf\ndc:subject[2]: pikepdf > -\n"},
        {"a property removed with its items and the declaration it used",
         Desc(kDc, kSubject),
         Desc(""),
         "dc:subject: rdf:Seq > -\ndc:subject[1]: Archiv > -\ndc:subject[2]: pikepdf > -\n"
         "xmlns:dc: http://purl.org/dc/elements/1.1/ > -\n"},
        {"a new array is one entry", Desc(kDc), Desc(kDc, kSubject), "dc:subject: - > rdf:Seq\n"},
        {"a qualifier changed",
         Desc(kDc, "<dc:title><rdf:Alt><rdf:li xml:lang=\"de\">T</rdf:li></rdf:Alt></dc:title>"),
         Desc(kDc,
              "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li></rdf:Alt>"
              "</dc:title>"),
         "dc:title[1]/@xml:lang: de > x-default\n"},
        {"a prefix renamed to the preferred one",
         Desc(" xmlns:xapMM=\"http://ns.adobe.com/xap/1.0/mm/\" xapMM:DocumentID=\"uuid:1\""),
         Desc(" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" xmpMM:DocumentID=\"uuid:1\""),
         "xapMM:DocumentID: uuid:1 > uuid:1 as xmpMM:DocumentID\n"
         "xmlns:xapMM: http://ns.adobe.com/xap/1.0/mm/ > -\n"
         "xmlns:xmpMM: - > http://ns.adobe.com/xap/1.0/mm/\n"},
    };
}

} // namespace

TEST(APacketChangeList, NamesEveryValueChangedAndNoChangeOfForm) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // The documents are held in named variables because ReadPacketValues gets plain pointers,
        // and the owners have to live until the comparison is done.
        auto before = Packet(row.before);
        auto after = Packet(row.after);
        // The whole text is compared, so a change too many fails a row as much as a missing one.
        EXPECT_EQ(
            Shown(DiffPacketValues(ReadPacketValues(before.get()), ReadPacketValues(after.get()))),
            row.changes);
    }
}
