// The basic value types and the constraint language, as tables of values.
#include "pdfa/ConstraintExpressions.h"
#include "pdfa/ValueChecks.h"

#include "fakes/ValidatorFixture.h"
#include "unit/XmlSnippet.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>

#include <clocale>

using namespace pdfxmp;

namespace {

// Tables of inputs and expected results drive the value checks first: basic types, constraints,
// the numbers behind ranges, base64 and array kind names. Later tests apply a property's rule map
// to one value and look at the findings, the XML node and the document registry. CheckBasicValue
// and EvaluateConstraint rewrite their value argument in place, so each row works on a fresh copy
// and a cleared changed flag. Tests that need a context share g_validationContext, which the
// fixture's SetUp resets before they fill in what they need.
struct BasicRow {
    const wchar_t* type;
    const wchar_t* value;
    bool accepted;
    const wchar_t* rewritten; // null: unchanged
};

// Acceptance and rewriting are separate results: the Date ending in "+02" is refused, yet its
// value still becomes "+02:00". A Boolean may be a number, where 0 gives False and 12 or -3 gives
// True, and empty text also gives False. Integer and Rational look at the shape only, so "-" and
// "1/0" pass. In a GPSCoordinate, 181 degrees and 60 minutes are both out of range.
const BasicRow kBasicRows[] = {
    {L"Boolean", L"True", true, nullptr},
    {L"Boolean", L"False", true, nullptr},
    {L"Boolean", L"true", true, L"True"},
    {L"Boolean", L"FALSE", true, L"False"},
    {L"Boolean", L"0", true, L"False"},
    {L"Boolean", L"12", true, L"True"},
    {L"Boolean", L"-3", true, L"True"},
    {L"Boolean", L"", true, L"False"},
    {L"Boolean", L"yes", false, nullptr},
    {L"Integer", L"-42", true, nullptr},
    {L"Integer", L"+7", true, nullptr},
    {L"Integer", L"4.2", false, nullptr},
    {L"Integer", L"-", true, nullptr},
    {L"Integer", L"", true, nullptr},
    {L"Real", L"3.14", true, nullptr},
    {L"Real", L"-1.5", true, nullptr},
    {L"Real", L"1.", true, nullptr},
    {L"Real", L".5", false, nullptr},
    {L"Real", L"1.2.3", false, nullptr},
    {L"Rational", L"1/3", true, nullptr},
    {L"Rational", L"1/0", true, nullptr},
    {L"Rational", L"5", true, nullptr},
    {L"Rational", L"/3", false, nullptr},
    {L"Rational", L"a/b", false, nullptr},
    {L"URI", L"http://example.com/a-b", true, nullptr},
    {L"URI", L"0a1b-2c3d", true, L"uuid:0a1b-2c3d"},
    {L"URI", L"", true, L"uuid:"},
    {L"Date", L"2011-05-06T07:08:09+02:00", true, nullptr},
    {L"Date", L"2011-05-06T07:08:09.5Z", true, nullptr},
    {L"Date", L"2011-05-06T07:08:09+02", false, L"2011-05-06T07:08:09+02:00"},
    {L"Date", L"2011-02-30", false, nullptr},
    {L"Text", L"anything", true, nullptr},
    {L"MIMEType", L"application/pdf", true, nullptr},
    {L"GPSCoordinate", L"52,31,12N", true, nullptr},
    {L"GPSCoordinate", L"13,24.5E", true, nullptr},
    {L"GPSCoordinate", L"179,59,59W", true, nullptr},
    {L"GPSCoordinate", L"52,31N", true, nullptr},
    {L"GPSCoordinate", L"181,00,00N", false, nullptr},
    {L"GPSCoordinate", L"52,60,00N", false, nullptr},
    {L"GPSCoordinate", L"52,31,12X", false, nullptr},
    {L"GPSCoordinate", L"52.5N", false, nullptr},
    {L"GPSCoordinate", L"52,31,12", false, nullptr},
    {L"GPSCoordinate", L"", false, nullptr},
    {L"MyStruct", L"x", false, nullptr},
};

TEST(ABasicValue, FollowsTheRuleOfItsType) {
    for (const BasicRow& row : kBasicRows) {
        SCOPED_TRACE(wxString(row.type).utf8_string() + " " + wxString(row.value).utf8_string());
        wxString value = row.value;
        bool changed = false;
        EXPECT_EQ(CheckBasicValue(value, row.type, &changed), row.accepted);
        EXPECT_EQ(changed, row.rewritten != nullptr);
        // A null rewritten column means the text must come back exactly as it went in, even for a
        // refused value.
        EXPECT_EQ(value, row.rewritten != nullptr ? row.rewritten : row.value);
    }
}

struct ConstraintRow {
    const wchar_t* constraint;
    const wchar_t* value;
    bool satisfied;
};

// Between ^ and $ stand alternatives split at |, compared as literal text and not as a regular
// expression: "^a.*$" takes "a.*" but not "abc", and "\\." stands for a plain dot. Square brackets
// include the bound and round ones exclude it, so 10 lies in [0,10] but not in (0,10). Range
// values go through a lenient number reading, by which "abc" counts as 0 and satisfies [0,10],
// while "11abc" counts as 11 and does not.
const ConstraintRow kConstraintRows[] = {
    {L"^1\\.4|1\\.5$", L"1.4", true},
    {L"^1\\.4|1\\.5$", L"1.5", true},
    {L"^1\\.4|1\\.5$", L"1x4", false},
    {L"^|A$", L"", true},
    {L"^|A$", L"A", true},
    {L"^$", L"", false},
    {L"^a.*$", L"a.*", true},
    {L"^a.*$", L"abc", false},
    {L"^A|B$", L"a", false},
    {L"[0,10]", L"0", true},
    {L"[0,10]", L"10", true},
    {L"[0,10]", L"5/2", true},
    {L"(0,10)", L"0", false},
    {L"(0,10)", L"10", false},
    {L"[1,]", L"1000000", true},
    {L"[1,]", L"0.5", false},
    {L"(,5]", L"1", false},
    {L"[0,10]", L"abc", true},
    {L"[0,10]", L"11abc", false},
    {L"[-128,127]", L"-128", true},
    {L"[0,10]", L"2.5", true},
    {L"[010]", L"5", false},
    {L">=@xmp:CreateDate", L"anything", true},
    {L">> @x", L"anything", false},
    {L"base64", L"aGVsbG8=", true},
    {L"base64", L"aGVs\n bG8=", true},
    {L"", L"", false},
    {L"nonsense", L"x", false},
};

class AConstraint : public ValidatorTest {};

TEST_F(AConstraint, FollowsItsForm) {
    // The process locale must not matter: a decimal comma locale reads "2.5" all the same.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    CSchemaRegistry document;
    // The context is given the address of a local registry, which therefore has to live until the
    // last row and the record checks after the loop.
    g_validationContext.m_documentRegistry = &document;
    for (const ConstraintRow& row : kConstraintRows) {
        SCOPED_TRACE(wxString(row.constraint).utf8_string() + " / " +
                     wxString(row.value).utf8_string());
        wxString value = row.value;
        bool changed = false;
        EXPECT_EQ(EvaluateConstraint(g_validationContext, value, row.constraint, nullptr, &changed),
                  row.satisfied);
        // Holds for satisfied and failing rows alike, including the base64 text with a line break
        // and a space in it, which is accepted without being tidied.
        EXPECT_FALSE(changed);
    }
    // The records pile up over the whole table, so the total also proves that the range, literal
    // and base64 rows add none. The front one stems from the ">=@xmp:CreateDate" row, the first in
    // the table with a reference.
    EXPECT_EQ(document.m_walkRecords.size(), 2u);
    EXPECT_EQ(document.m_walkRecords.front().m_operator, 4u);
    EXPECT_EQ(document.m_walkRecords.front().m_reference, "xmp:CreateDate");
    // setlocale returns null where the German locale is not installed; the rows then ran under the
    // numeric locale already in force and there is nothing to put back. Otherwise the decimal
    // comma would leak into later tests of the same process.
    if (switched) {
        std::setlocale(LC_NUMERIC, "C");
    }
}

// A repair does not turn the result into a success: dropping the "*" from "aGVs*bG8=" leaves valid
// base64 and sets the flag, but the call still returns false. Empty text fails too, with nothing
// to repair, so the flag stays clear.
TEST_F(AConstraint, RewritesDamagedBase64) {
    wxString value = L"aGVs*bG8=";
    bool changed = false;
    EXPECT_FALSE(EvaluateConstraint(g_validationContext, value, L"base64", nullptr, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(value, "aGVsbG8=");
    wxString empty;
    // The first call left the flag true; without this reset the last check would fail whatever the
    // second call did.
    changed = false;
    EXPECT_FALSE(EvaluateConstraint(g_validationContext, empty, L"base64", nullptr, &changed));
    EXPECT_FALSE(changed);
}

// A fraction is divided out, so "5/2" is 2.5, and a zero denominator gives 0 instead of infinity.
// Other text counts by its numeric beginning, exponent included, and gives 0 when it has none. The
// range constraints above rest on these values.
TEST(AConstraintNumber, ReadsFractionsAndNumericBeginnings) {
    const std::pair<const wchar_t*, double> rows[] = {{L"5/2", 2.5},
                                                      {L"1/0", 0},
                                                      {L"a/b", 0},
                                                      {L"2.5", 2.5},
                                                      {L"11abc", 11},
                                                      {L"abc", 0},
                                                      {L"-3e2", -300},
                                                      {L"", 0}};
    for (const auto& [text, number] : rows) {
        SCOPED_TRACE(wxString(text).utf8_string());
        EXPECT_DOUBLE_EQ(ConstraintNumber(text), number);
    }
}

TEST(ABase64Buffer, EncodesWithPadding) {
    wxMemoryBuffer buffer;
    buffer.AppendData("hello", 5);
    EXPECT_EQ(Base64EncodeBuffer(buffer), "aGVsbG8=");
    // Integer division rounds up to whole groups of three bytes: (5 + 2) / 3 is 2 groups, at 4
    // characters each 8. The second group holds two bytes, hence the single "=".
    EXPECT_EQ(Base64EncodeBuffer(buffer).length(), (5u + 2) / 3 * 4);
}

// The two directions are not exact inverses: kind 0 and the unknown kind 9 both read "simple",
// while a name that is no array container, such as rdf:li, maps to 0.
TEST(AnArrayKind, IsNamedBothWays) {
    EXPECT_EQ(ArrayKindOf("rdf:Bag"), 1u);
    EXPECT_EQ(ArrayKindOf("rdf:Seq"), 2u);
    EXPECT_EQ(ArrayKindOf("rdf:Alt"), 3u);
    EXPECT_EQ(ArrayKindOf("rdf:li"), 0u);
    EXPECT_EQ(ArrayKindName(0), "simple");
    EXPECT_EQ(ArrayKindName(2), "rdf:Seq");
    EXPECT_EQ(ArrayKindName(9), "simple");
}

} // namespace

namespace {

class PropertyAttributes : public ValidatorTest {
protected:
    // Built after the fixture has reset the context, so that it is the bound owner.
    void SetUp() override {
        ValidatorTest::SetUp();
        owner = std::make_unique<RecordingValidator>(nullptr, false);
    }
    // Held by pointer because a plain member would be constructed together with the fixture,
    // before SetUp has run.
    std::unique_ptr<RecordingValidator> owner;
};

// The items hold their own number as text, so Bag(4) gives 1, 2, 3, 4. No white space is put
// between the elements, which lets the callers reach the first item by plain child steps.
std::unique_ptr<wxXmlDocument> Bag(int items) {
    std::string xml = "<dc:subject><rdf:Bag>";
    for (int i = 1; i <= items; ++i) {
        xml += "<rdf:li>" + std::to_string(i) + "</rdf:li>";
    }
    return LoadXml(xml + "</rdf:Bag></dc:subject>");
}

// Steps from the root to its first child, the rdf:Bag, and counts that node's children whatever
// their name. The root must have a child; an empty bag gives 0.
std::size_t Items(const wxXmlDocument& doc) {
    std::size_t n = 0;
    for (wxXmlNode* li = doc.GetRoot()->GetChildren()->GetChildren(); li; li = li->GetNext()) {
        ++n;
    }
    return n;
}

// Four items against a count of 2 give the same single finding and a true result in both passes.
// Consent decides only whether the surplus items are removed, leaving 2, or all 4 stay.
TEST_F(PropertyAttributes, LimitTheItemsOfAnArray) {
    RecordingValidator& validator = *owner;
    const TextMap rules = {{L"count", L"2"}};
    const unsigned bag = 1;
    for (const bool consent : {true, false}) {
        SCOPED_TRACE(consent);
        validator.findings.clear();
        // Captured by value, since the validator keeps this callback after the loop variable is
        // gone.
        validator.consent = [consent](const Finding&) {
            return consent;
        };
        g_validationContext.m_doFixing = true;
        g_validationContext.m_currentProperty = "dc:subject";
        // Built anew in each pass, because the pass with consent removes nodes from the tree.
        auto doc = Bag(4);
        wxXmlNode* first = doc->GetRoot()->GetChildren()->GetChildren();
        wxString value = "1";
        EXPECT_TRUE(
            ApplyPropertyAttributes(g_validationContext, value, &bag, rules, first, nullptr));
        const std::vector<Finding> expected = {
            {2, check::kXMPValueCheck, msg::kPropertyEntriesRestricted, {L"dc:subject", L"2"}}};
        EXPECT_EQ(validator.findings, expected);
        EXPECT_EQ(Items(*doc), consent ? 2u : 4u);
    }
}

// The value is not written at once: it is queued in the document registry under the substitute's
// name, here "uuid:1" for xmpMM:DerivedFrom. The false result goes with the old property, and the
// finding names the old property first and the new one second.
TEST_F(PropertyAttributes, MoveADeprecatedValueToItsSubstitute) {
    RecordingValidator& validator = *owner;
    CSchemaRegistry document;
    g_validationContext.m_documentRegistry = &document;
    g_validationContext.m_currentProperty = "xmpMM:RenditionOf";
    const TextMap rules = {{L"status", L"deprecated"}, {L"subst", L"xmpMM:DerivedFrom"}};
    const unsigned simple = 0;
    wxString value = "uuid:1";
    EXPECT_FALSE(
        ApplyPropertyAttributes(g_validationContext, value, &simple, rules, nullptr, nullptr));
    EXPECT_EQ(document.m_propertiesToSet.at(L"xmpMM:DerivedFrom"), "uuid:1");
    const std::vector<Finding> expected = {{2,
                                            check::kXMPValueCheck,
                                            msg::kProhibitedPropertyMustBeReplaceWith,
                                            {L"xmpMM:RenditionOf", L"xmpMM:DerivedFrom"}}};
    EXPECT_EQ(validator.findings, expected);
}

TEST_F(PropertyAttributes, ShowALongFailingValueShortened) {
    RecordingValidator& validator = *owner;
    g_validationContext.m_currentProperty = "p:q";
    const TextMap rules = {{L"constraint", L"^x$"}};
    // A value of 76 characters is shown whole, one of 100 comes out as 79. The first pair spells
    // out its type so that the second can be a bare brace list.
    for (const auto& [length, shown] : {std::pair<std::size_t, std::size_t>{76, 76}, {100, 79}}) {
        validator.findings.clear();
        wxString value(L'a', length);
        ApplyPropertyAttributes(g_validationContext, value, nullptr, rules, nullptr, nullptr);
        // Stops the test here when there is no finding, as the next line indexes the first one.
        ASSERT_EQ(validator.findings.size(), 1u);
        EXPECT_EQ(validator.findings[0].args[0].size(), shown);
    }
}

// The value 1 fails "^2$". With fixing on, the default 2 replaces the node's content and the call
// returns true; with fixing off, the node keeps 1 and the call returns false.
TEST_F(PropertyAttributes, WriteTheDefaultOfAFailingValueOnlyWhenFixing) {
    g_validationContext.m_currentProperty = "pdfaid:part";
    const TextMap rules = {{L"constraint", L"^2$"}, {L"default", L"2"}};
    for (const bool fixing : {true, false}) {
        SCOPED_TRACE(fixing);
        g_validationContext.m_doFixing = fixing;
        auto doc = LoadXml("<pdfaid:part>1</pdfaid:part>");
        wxString value = "1";
        EXPECT_EQ(ApplyPropertyAttributes(
                      g_validationContext, value, nullptr, rules, doc->GetRoot(), nullptr),
                  fixing);
        EXPECT_EQ(doc->GetRoot()->GetNodeContent(), fixing ? "2" : "1");
    }
}

} // namespace
