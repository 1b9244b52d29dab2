// The value type grammar, namespace URIs of declarations and "uuid:" identifiers.
#include "pdfa/ValueTypes.h"

#include "fakes/ValidatorFixture.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

using namespace pdfxmp;

namespace {

// Value type texts are read in two ways here: NormalizeValueType corrects their spelling and
// yields the base type, while AnalyseValueType splits them into base, array kind and choice kind
// and looks up structures in the template registry. The remaining tests cover namespace URIs,
// first checked alone and then resolved to a prefix through the registries, and "uuid:"
// identifiers. The normalising, URI and identifier functions edit their argument in place, so each
// row starts from a fresh copy. Tests built on ValidatorTest share g_validationContext and
// register what they need in it.
struct NormalizeRow {
    const char* name;
    const wchar_t* input;
    bool ok;
    const wchar_t* normalised;
    const wchar_t* base;
    bool corrected;
};

// The text is rebuilt only when a word needs correcting: "seq\tDate" keeps its tab, but
// "Seq\tDate" becomes "seq Date" with a single space. An array prefix counts only with another
// word after it, so a lone "bag" is itself the base type. Empty text stays empty although its base
// is Text. Seven words are refused, with the text untouched and no base.
const NormalizeRow kNormalizeRows[] = {
    {"array prefix lower-cased", L"Bag ProperName", true, L"bag ProperName", L"ProperName", true},
    {"normal array unchanged", L"seq Date", true, L"seq Date", L"Date", false},
    {"Lang Alt completed", L"Lang alt", true, L"Lang Alt", L"Text", true},
    {"choice word re-cased", L"open choice of Text", true, L"open Choice of Text", L"Text", true},
    {"lone Choice made open", L"Choice of Text", true, L"open Choice of Text", L"Text", true},
    {"closed word keeps its case",
     L"Closed Choice of Integer",
     true,
     L"Closed Choice of Integer",
     L"Integer",
     false},
    {"simple type", L"Text", true, L"Text", L"Text", false},
    {"one word is never an array", L"bag", true, L"bag", L"bag", false},
    {"empty text is Text", L"", true, L"", L"Text", false},
    {"tab separates words", L"seq\tDate", true, L"seq\tDate", L"Date", false},
    {"rebuilt with single spaces", L"Seq\tDate", true, L"seq Date", L"Date", true},
    {"last base word wins", L"bag Text Integer", true, L"bag Text Integer", L"Integer", false},
    {"seven words refused", L"a b c d e f g", false, L"a b c d e f g", L"", false},
};

TEST(ANormalizedValueType, FollowsTheGrammarTable) {
    for (const NormalizeRow& row : kNormalizeRows) {
        SCOPED_TRACE(row.name);
        wxString valueType = row.input;
        wxString base;
        bool corrected = false;
        EXPECT_EQ(NormalizeValueType(valueType, base, &corrected), row.ok);
        EXPECT_EQ(valueType, row.normalised);
        EXPECT_EQ(base, row.base);
        EXPECT_EQ(corrected, row.corrected);
    }
}

struct AnalyseRow {
    const char* name;
    const wchar_t* input;
    bool ok;
    const wchar_t* base;
    unsigned arrayKind;
    unsigned choiceKind;
    bool langAlt;
};

// Keywords are case-sensitive here: "Bag Text" gives no array, because "Bag" is taken as a base
// word and then displaced by "Text". NormalizeValueType would have lowered it to "bag" first.
// "Lang Alt" sets both the alt array kind and the langAlt flag, with Text as base. Empty text
// gives an empty base, unlike in the normalising table.
const AnalyseRow kAnalyseRows[] = {
    {"closed choice", L"closed Choice of Text", true, L"Text", kNoArray, kClosedChoice, false},
    {"open choice", L"open Choice of Integer", true, L"Integer", kNoArray, kOpenChoice, false},
    {"Lang needs Alt", L"Lang Text", false, L"", kNoArray, kNoChoice, false},
    {"open needs Choice", L"open Text", false, L"", kNoArray, kNoChoice, false},
    {"capital Bag is a base word", L"Bag Text", true, L"Text", kNoArray, kNoChoice, false},
    {"Lang Alt", L"Lang Alt", true, L"Text", kAlt, kNoChoice, true},
    {"bag", L"bag ProperName", true, L"ProperName", kBag, kNoChoice, false},
    {"seq", L"seq Date", true, L"Date", kSeq, kNoChoice, false},
    {"alt of a structure", L"alt Thumbnail", true, L"Thumbnail", kAlt, kNoChoice, false},
    {"empty", L"", true, L"", kNoArray, kNoChoice, false},
};

class AnAnalysedValueType : public ValidatorTest {};

TEST_F(AnAnalysedValueType, FollowsTheGrammarTable) {
    for (const AnalyseRow& row : kAnalyseRows) {
        SCOPED_TRACE(row.name);
        wxString base;
        unsigned arrayKind = 0;
        unsigned choiceKind = 0;
        bool langAlt = false;
        bool structured = false;
        const bool ok = AnalyseValueType(
            g_validationContext, row.input, &base, &arrayKind, &choiceKind, &langAlt, &structured);
        EXPECT_EQ(ok, row.ok);
        // For a refused type only the result counts; the base and kind columns of such rows are
        // fillers that are not compared.
        if (ok) {
            EXPECT_EQ(base, row.base);
            EXPECT_EQ(arrayKind, row.arrayKind);
            EXPECT_EQ(choiceKind, row.choiceKind);
            EXPECT_EQ(langAlt, row.langAlt);
        }
        // Checked for refused rows too. No value type is declared in this test, so even "alt
        // Thumbnail" is not reported as structured.
        EXPECT_FALSE(structured);
    }
}

// Three conditions meet: the text is one word, the template registry knows it, and its node is not
// null. "bag Dimensions" misses the first and "Undeclared" the last, yet both still parse
// successfully.
TEST_F(AnAnalysedValueType, IsStructuredOnlyForASingleDeclaredName) {
    wxXmlNode declaration(wxXML_ELEMENT_NODE, "rdf:li");
    // The registry receives the address of a local node, which must outlive the calls below. A
    // bare element is enough, as no content is needed for a type to count as structured.
    g_validationContext.m_templateRegistry.m_valueTypeNodes["Dimensions"] = &declaration;
    g_validationContext.m_templateRegistry.m_valueTypeNodes["Undeclared"] = nullptr;
    for (const auto& [text, expected] : {std::pair<const wchar_t*, bool>{L"Dimensions", true},
                                         {L"bag Dimensions", false},
                                         {L"Undeclared", false}}) {
        SCOPED_TRACE(wxString(text).utf8_string());
        wxString base;
        unsigned arrayKind = 0;
        unsigned choiceKind = 0;
        bool langAlt = false;
        bool structured = false;
        ASSERT_TRUE(AnalyseValueType(
            g_validationContext, text, &base, &arrayKind, &choiceKind, &langAlt, &structured));
        EXPECT_EQ(structured, expected);
    }
}

struct UriRow {
    const wchar_t* input;
    bool ok;
    const wchar_t* result;
    bool noSeparator;
    bool extensionCut;
};

TEST(ANamespaceUri, IsCheckedAndLosesAFileExtension) {
    const UriRow rows[] = {
        {L"ns.example.com/x/", false, L"ns.example.com/x/", false, false},
        {L"", false, L"", false, false},
        {L"1http://a/", false, L"1http://a/", false, false},
        {L"http://www.aiim.org/pdfa/ns/schema#",
         true,
         L"http://www.aiim.org/pdfa/ns/schema#",
         false,
         false},
        {L"http://www.aiim.org/pdfa/ns/id", true, L"http://www.aiim.org/pdfa/ns/id", true, false},
        {L"http://www.aiim.org/pdfa/ns/id.html",
         true,
         L"http://www.aiim.org/pdfa/ns/id",
         true,
         true},
        {L"adobe:ns:meta/", true, L"adobe:ns:meta/", false, false},
        {L"urn:x-a.b.c", true, L"urn:x-a", true, true},
    };
    for (const UriRow& row : rows) {
        SCOPED_TRACE(wxString(row.input).utf8_string());
        wxString uri = row.input;
        bool noSeparator = false;
        bool extensionCut = false;
        EXPECT_EQ(CheckNamespaceURI(uri, &noSeparator, &extensionCut), row.ok);
        EXPECT_EQ(uri, row.result);
        EXPECT_EQ(noSeparator, row.noSeparator);
        EXPECT_EQ(extensionCut, row.extensionCut);
    }
}

class ANamespaceResolution : public ValidatorTest {};

TEST_F(ANamespaceResolution, CompletesAUriAndPrefersTheTemplatePrefix) {
    CSchemaRegistry document;
    g_validationContext.m_documentRegistry = &document;
    // "ns:x/" is registered in both places under different prefixes, so a result of "x" shows that
    // the template wins over "docx". "ns:y#" is known to the document alone and shows the
    // fallback.
    document.m_prefixByNamespace["ns:x/"] = "docx";
    document.m_prefixByNamespace["ns:y#"] = "y";
    g_validationContext.m_templateRegistry.m_prefixByNamespace["ns:x/"] = "x";

    struct Row {
        const wchar_t* input;
        bool ok;
        const wchar_t* uri;
        const wchar_t* prefix;
    };
    // A URI without a separator is completed with the one under which it is registered: "ns:x"
    // becomes "ns:x/" and "ns:y" becomes "ns:y#". An extension is cut first, so "ns:y.xsd" takes
    // the same way. When nothing matches, the URI keeps its text and the prefix stays empty.
    const Row rows[] = {
        {L"ns:x", true, L"ns:x/", L"x"},
        {L"ns:x/", true, L"ns:x/", L"x"},
        {L"ns:y", true, L"ns:y#", L"y"},
        {L"ns:y.xsd", true, L"ns:y#", L"y"},
        {L"ns:z", false, L"ns:z", L""},
        {L"no scheme", false, L"no scheme", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(wxString(row.input).utf8_string());
        wxString uri = row.input;
        wxString prefix;
        EXPECT_EQ(ResolveNamespace(g_validationContext, &prefix, uri), row.ok);
        EXPECT_EQ(uri, row.uri);
        EXPECT_EQ(prefix, row.prefix);
    }
}

TEST(AUuidCheck, AcceptsHexadecimalGroupsAndSetsTheScheme) {
    struct Row {
        const wchar_t* input;
        bool ok;
        const wchar_t* result;
        bool changed;
    };
    // Another scheme, or none, is replaced by "uuid:", and so is "UUID:" because of its case; an
    // accepted value that already has it stays unchanged. Each group between hyphens has to fit 64
    // bits: sixteen f digits pass, while 1 followed by sixteen zeros, which is 2 to the power 64,
    // is refused. An empty group is allowed at the end, as in "0a1b-", but not between two
    // hyphens.
    const Row rows[] = {
        {L"uuid:0a1b-2c", true, L"uuid:0a1b-2c", false},
        {L"uuid:6f0c3d2a-1b2c-4d5e-8f90-a1b2c3d4e5f6",
         true,
         L"uuid:6f0c3d2a-1b2c-4d5e-8f90-a1b2c3d4e5f6",
         false},
        {L"xmp.did:0a1b-2c", true, L"uuid:0a1b-2c", true},
        {L"0a1b-2c", true, L"uuid:0a1b-2c", true},
        {L"uuid:xyz", false, L"uuid:xyz", false},
        {L"uuid:", true, L"uuid:", false},
        {L"", true, L"uuid:", true},
        {L"uuid:0a1b-", true, L"uuid:0a1b-", false},
        {L"uuid:0a1b--2c", false, L"uuid:0a1b--2c", false},
        {L"uuid:0x1f", true, L"uuid:0x1f", false},
        {L"uuid:ffffffffffffffff", true, L"uuid:ffffffffffffffff", false},
        {L"uuid:10000000000000000", false, L"uuid:10000000000000000", false},
        {L"UUID:0a1b", true, L"uuid:0a1b", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(wxString(row.input).utf8_string());
        wxString value = row.input;
        bool changed = false;
        EXPECT_EQ(CheckUuidIdentifier(value, &changed), row.ok);
        EXPECT_EQ(value, row.result);
        EXPECT_EQ(changed, row.changed);
    }
}

} // namespace
