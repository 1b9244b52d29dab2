// The document walk's structure findings and repairs, with fixing on, off and refused.
#include "pdfa/StructureWalk.h"

#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "support/TestPackets.h"
#include "unit/XmlSnippet.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pdfxmp;

namespace {

// Kept apart from the opening tag because rows also need the bare URI, as the argument of a
// finding and as the value of a misspelt attribute. It must stay above kRdfOpen, which is built
// from it when the globals are initialised.
const std::string kRdfNs = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const std::string kRdfOpen = "<rdf:RDF xmlns:rdf=\"" + kRdfNs + "\">";
const std::string kDescription = "<rdf:Description rdf:about=\"\"/>";
const std::string kMetaOpen = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">";

// The wrapper carries no x:xmptk. A row that expects this text therefore expects the existing
// wrapper to be corrected, not replaced by a new one, which would have the toolkit attribute.
std::string Packet(const std::string& inside) {
    return kMetaOpen + kRdfOpen + inside + "</rdf:RDF></x:xmpmeta>";
}

// kRefused leaves fixing on and makes the consent callback say no, so it tests the refusal
// separately from kNotFixing.
enum class Mode { kFixing, kNotFixing, kRefused };

Finding
F(int severity, const wchar_t* check, const wchar_t* message, std::vector<std::wstring> args = {}) {
    return Finding{severity, check, message, std::move(args)};
}

// One walk over one document. The findings must match in number, order and arguments.
struct WalkRow {
    const char* name;
    std::string xml;
    Mode mode;
    std::vector<Finding> findings;
    // The return value of WalkPacket. It can be true with a finding left unrepaired: a bare
    // rdf:RDF that is kept is reported and still walked.
    bool ok;
    std::string after; // the document's root afterwards; empty: unchanged
    // The expected size of the context's m_removedNodes after the walk; nodes that are renamed or
    // corrected do not count.
    std::size_t removed;
};

// A missing wrapper is reported with severity 1 and a wrapper that is present but wrong with
// severity 2, under the same message.
const Finding kWrapper1 = F(1, check::kXMPStructure, msg::kIncorrect_xmpmeta);
const Finding kWrapper2 = F(2, check::kXMPStructure, msg::kIncorrect_xmpmeta);
const Finding kWrong = F(2, check::kXMPStructure, msg::kWrongStructure);

// The result is false in just those rows that expect kWrong. The other findings leave it true
// whether the repair is made, refused or switched off. In the failing rows the tree also has to
// stay unchanged, even with fixing on.
std::vector<WalkRow> WalkRows() {
    const std::string bare = kRdfOpen + kDescription + "</rdf:RDF>";
    // What a bare rdf:RDF must become: the toolkit value is the one that CreateXmpMetaElement
    // writes, as the last test of this file shows.
    const std::string wrapped =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"3.1-701\">" + bare + "</x:xmpmeta>";
    // Uses the rdf prefix without binding it. The document still loads, which leaves it to the
    // walk to notice the missing declaration.
    const std::string noNs = kMetaOpen + "<rdf:RDF>" + kDescription + "</rdf:RDF></x:xmpmeta>";
    const std::string badNs = kMetaOpen + "<rdf:RDF xmlns:rdf=\"http://example.com/rdf#\">" +
                              kDescription + "</rdf:RDF></x:xmpmeta>";
    // Names the missing attribute and the URI it should have.
    const Finding nsMissing = F(2,
                                check::kXMPNamespaces,
                                msg::kNamespaceNotFound,
                                {L"xmlns:rdf", wxString(kRdfNs).ToStdWstring()});
    // For a wrong URI both arguments are the attribute's name; the URI itself is not reported.
    const Finding nsWrong =
        F(2, check::kXMPNamespaces, msg::kIncorrectNamespaceFixable, {L"xmlns:rdf", L"xmlns:rdf"});
    // The bag is a known RDF element in a place where descriptions belong, so it is removed and
    // not renamed.
    const std::string withBag = Packet(kDescription + "<rdf:Bag/>");
    const Finding bagFound = F(2, check::kXMPStructure, msg::kUnexpectedNode, {L"rdf:Bag"});
    // Lacks just the prefix, so renaming is enough to repair it and nothing is removed.
    const std::string withDescription = Packet("<Description rdf:about=\"\"/>");
    return {
        {"bare rdf:RDF gets a wrapper", bare, Mode::kFixing, {kWrapper1}, true, wrapped, 0},
        {"bare rdf:RDF kept without fixing", bare, Mode::kNotFixing, {kWrapper1}, true, "", 0},
        {"bare rdf:RDF kept when refused", bare, Mode::kRefused, {kWrapper1}, true, "", 0},
        {"xmpmeta renamed",
         "<xmpmeta xmlns:x=\"adobe:ns:meta/\">" + bare + "</xmpmeta>",
         Mode::kFixing,
         {kWrapper2},
         true,
         Packet(kDescription),
         0},
        {"wrapper namespace completed",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta\">" + bare + "</x:xmpmeta>",
         Mode::kFixing,
         {kWrapper2},
         true,
         Packet(kDescription),
         0},
        {"wrapper namespace left when refused",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta\">" + bare + "</x:xmpmeta>",
         Mode::kRefused,
         {kWrapper2},
         true,
         "",
         0},
        {"misspelt namespace attribute renamed",
         "<x:xmpmeta xmlns=\"adobe:ns:meta/\">" + bare + "</x:xmpmeta>",
         Mode::kFixing,
         {kWrapper2},
         true,
         Packet(kDescription),
         0},
        {"misspelt toolkit attribute renamed",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" xmptk=\"t\">" + bare + "</x:xmpmeta>",
         Mode::kFixing,
         {kWrapper2},
         true,
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"t\">" + bare + "</x:xmpmeta>",
         0},
        // A misspelt name beside the right one goes, so that no attribute is written twice.
        {"misspelt toolkit attribute beside x:xmptk dropped",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"a\" xmptk=\"t\">" + bare + "</x:xmpmeta>",
         Mode::kFixing,
         {kWrapper2},
         true,
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"a\">" + bare + "</x:xmpmeta>",
         0},
        {"misspelt namespace attribute beside xmlns:x dropped",
         "<x:xmpmeta xmlns=\"adobe:ns:meta/\" xmlns:x=\"adobe:ns:meta/\">" + bare + "</x:xmpmeta>",
         Mode::kFixing,
         {kWrapper2},
         true,
         Packet(kDescription),
         0},
        {"unknown root",
         "<foo>" + bare + "</foo>",
         Mode::kFixing,
         {kWrapper2, kWrong},
         false,
         "",
         0},
        {"comment after rdf:RDF",
         kMetaOpen + bare + "<!--c--></x:xmpmeta>",
         Mode::kFixing,
         {kWrong, kWrong},
         false,
         "",
         0},
        // After the root element XML allows comments; they are not content.
        {"comment after the wrapper", wrapped + "<!--c-->", Mode::kFixing, {}, true, "", 0},
        {"comment after a bare rdf:RDF",
         bare + "<!--c-->",
         Mode::kNotFixing,
         {kWrapper1},
         true,
         "",
         0},
        {"element after rdf:RDF",
         kMetaOpen + bare + "<a/></x:xmpmeta>",
         Mode::kFixing,
         {kWrong, kWrong},
         false,
         "",
         0},
        {"empty rdf:RDF",
         kMetaOpen + kRdfOpen + "</rdf:RDF></x:xmpmeta>",
         Mode::kFixing,
         {kWrong},
         false,
         "",
         0},
        {"empty wrapper",
         kMetaOpen + "<!--only--></x:xmpmeta>",
         Mode::kFixing,
         {kWrong, kWrong},
         false,
         "",
         0},
        {"RDF renamed",
         kMetaOpen + "<RDF xmlns:rdf=\"" + kRdfNs + "\">" + kDescription + "</RDF></x:xmpmeta>",
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kUnexpectedNode, {L"RDF"})},
         true,
         Packet(kDescription),
         0},
        {"foreign element instead of rdf:RDF",
         kMetaOpen + "<foo>" + kDescription + "</foo>" + "</x:xmpmeta>",
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kUnexpectedNode, {L"foo"}), kWrong},
         false,
         "",
         0},
        {"rdf namespace added", noNs, Mode::kFixing, {nsMissing}, true, Packet(kDescription), 0},
        {"rdf namespace not added without fixing",
         noNs,
         Mode::kNotFixing,
         {nsMissing},
         true,
         "",
         0},
        {"rdf namespace corrected", badNs, Mode::kFixing, {nsWrong}, true, Packet(kDescription), 0},
        {"rdf namespace left when refused", badNs, Mode::kRefused, {nsWrong}, true, "", 0},
        {"misspelt rdf namespace attribute renamed",
         kMetaOpen + "<rdf:RDF xmlns=\"" + kRdfNs + "\">" + kDescription + "</rdf:RDF></x:xmpmeta>",
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kUnexpectedAttribute, {L"xmlns", L"rdf:RDF"})},
         true,
         Packet(kDescription),
         0},
        {"rdf:Bag among descriptions removed",
         withBag,
         Mode::kFixing,
         {bagFound},
         true,
         Packet(kDescription),
         1},
        {"rdf:Bag kept without fixing", withBag, Mode::kNotFixing, {bagFound}, true, "", 0},
        {"rdf:Bag kept when refused", withBag, Mode::kRefused, {bagFound}, true, "", 0},
        {"Description renamed",
         withDescription,
         Mode::kFixing,
         {F(2, check::kXMPStructure, msg::kUnexpectedNode, {L"Description"})},
         true,
         Packet(kDescription),
         0},
        {"comments among descriptions skipped",
         Packet("<!--a-->" + kDescription + "<!--b-->"),
         Mode::kFixing,
         {},
         true,
         "",
         0},
    };
}

class AStructureWalk : public ValidatorTest {};

TEST_F(AStructureWalk, ReportsAndRepairsThePacketStructure) {
    for (const WalkRow& row : WalkRows()) {
        SCOPED_TRACE(row.name);
        // The context is global. Without the reset, nodes removed for one row would still be
        // counted in the next.
        pdfxmp::ResetValidationContext();
        RecordingValidator validator(nullptr, false);
        if (row.mode == Mode::kRefused) {
            validator.consent = [](const Finding&) {
                return false;
            };
        }
        // Set for each row, directly on the context, before the walk reads it. It stays true for
        // kRefused, where the callback above has to stop the repair.
        g_validationContext.m_doFixing = row.mode != Mode::kNotFixing;
        auto doc = LoadXml(row.xml);
        ASSERT_NE(doc, nullptr);
        // The walk edits the tree in place, so the text for the unchanged rows must be taken
        // first.
        const std::string before = Dump(doc->GetRoot());

        // The validator itself is not passed; its findings arrive by way of the context and the
        // registry given here.
        const bool ok = WalkPacket(g_validationContext, doc.get(), validator.m_registry.get());

        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(validator.findings, row.findings);
        // The expected text is loaded and dumped too, so that a difference in how the XML is
        // written cannot fail the row. The temporary document lives until the end of the whole
        // expression, which keeps its root valid for Dump.
        EXPECT_EQ(Dump(doc->GetRoot()),
                  row.after.empty() ? before : Dump(LoadXml(row.after)->GetRoot()));
        EXPECT_EQ(g_validationContext.m_removedNodes.size(), row.removed);
        // The registry's root is checked after a successful walk alone. It must have the repaired
        // name, also in the row that starts with an unprefixed RDF.
        if (ok) {
            EXPECT_EQ(validator.m_registry->m_rdfRoot->GetName(), "rdf:RDF");
        }
    }
}

// A null document must be reported like any other wrong structure, with one finding and a false
// result.
TEST_F(AStructureWalk, FailsWithoutADocument) {
    RecordingValidator validator(nullptr, false);
    EXPECT_FALSE(WalkPacket(g_validationContext, nullptr, validator.m_registry.get()));
    EXPECT_EQ(validator.findings, std::vector<Finding>{kWrong});
}

// No RecordingValidator is created here, so there is no callback to ask. With fixing on, the
// repair must then go ahead, which the new wrapper around the bare rdf:RDF shows.
TEST_F(AStructureWalk, WithoutAnOwnerAcceptsEveryFinding) {
    auto doc = LoadXml(kRdfOpen + kDescription + "</rdf:RDF>");
    CSchemaRegistry registry;
    g_validationContext.m_doFixing = true;
    ASSERT_TRUE(WalkPacket(g_validationContext, doc.get(), &registry));
    EXPECT_EQ(doc->GetRoot()->GetName(), "x:xmpmeta");
}

// XMP is stored in UTF-8, UTF-16 or UTF-32. A packet whose bytes are none of them is read as
// Latin-1 so that nothing is lost, and refused in every part; PDF/A-4 allows UTF-8 alone.
TEST_F(AStructureWalk, JudgesThePacketsEncodingByPart) {
    // The accented letter is two bytes in UTF-8, C3 A9, and is the one character outside ASCII in
    // this text.
    const std::string body =
        Packet("<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
               "<dc:format>caf\xC3\xA9</dc:format></rdf:Description>");
    const std::string utf8 = WrapPacket(body);
    std::string latin1 = utf8;
    // Replaces five bytes with four, leaving a lone E9 before the "<" of the end tag. That byte
    // would need continuation bytes to be valid UTF-8, so the packet is no longer Unicode in any
    // accepted form.
    latin1.replace(latin1.find("caf\xC3\xA9"), 5, "caf\xE9");
    // The byte order mark for big-endian, so the zero byte comes first in each pair below: "<"
    // becomes 00 3C. Widening byte by byte is right for ASCII alone, which is why this packet uses
    // kDescription and not the body with the accented letter.
    std::string utf16 = "\xFE\xFF";
    for (char c : WrapPacket(Packet(kDescription))) {
        utf16 += '\0';
        utf16 += c;
    }
    const std::wstring none;
    const struct {
        const char* name;
        // A reference, so the strings above must outlive the table; they are locals of the same
        // function.
        const std::string& packet;
        eFileValidationMode mode;
        std::wstring expected; // the encoding finding, or none
    } rows[] = {
        {"UTF-8", utf8, PdfA1b, none},
        {"UTF-16", utf16, PdfA2b, none},
        {"Latin-1, PDF/A-1", latin1, PdfA1b, msg::kPacketNotUnicode},
        {"Latin-1, PDF/A-3", latin1, PdfA3u, msg::kPacketNotUnicode},
        {"Latin-1, PDF/A-4", latin1, PdfA4, msg::kPacketNotUtf8},
        {"UTF-16, PDF/A-4", utf16, PdfA4, msg::kPacketNotUtf8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row uses another part, so the global context must not carry anything over from the
        // previous one.
        pdfxmp::ResetValidationContext();
        TestDocument doc;
        CPdfItem* item = doc.SetMetadata(row.packet);
        RecordingValidator validator(&doc.db(), nullptr, row.mode);
        ASSERT_TRUE(validator.LoadMetaData(item));
        // The return value is ignored on purpose: these packets have no pdfaid identification, so
        // other findings may decide it. The loop below picks out just the two encoding messages.
        validator.ValidateMetadata(true);
        std::vector<std::wstring> encoding;
        for (const Finding& f : validator.findings) {
            if (f.messageId == msg::kPacketNotUnicode || f.messageId == msg::kPacketNotUtf8) {
                EXPECT_EQ(f.severity, kSeverityError);
                encoding.push_back(f.messageId);
            }
        }
        // Comparing lists also catches a finding reported twice, or both messages at once: Latin-1
        // under PDF/A-4 must give kPacketNotUtf8 alone. UTF-16 passes as PdfA2b and gives the same
        // message under PDF/A-4.
        EXPECT_EQ(encoding,
                  row.expected.empty() ? std::vector<std::wstring>{}
                                       : std::vector<std::wstring>{row.expected});
    }
}

// The caller owns the new element, hence the unique_ptr. The dump is compared as text, so the
// order of the two attributes counts, and the toolkit value must agree with the wrapped text in
// WalkRows.
TEST(AnXmpMetaElement, CarriesTheNamespaceAndToolkitInOrder) {
    std::unique_ptr<wxXmlNode> element(CreateXmpMetaElement());
    EXPECT_EQ(Dump(element.get()), "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"3.1-701\"/>");
}

} // namespace
