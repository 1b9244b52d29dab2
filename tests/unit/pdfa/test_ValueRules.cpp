// The basic value types and the constraint language, as tables of values.
#include "pdfa/ConstraintExpressions.h"
#include "pdfa/ValueChecks.h"

#include "fakes/ValidatorFixture.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace pdfxmp;

namespace {

struct BasicRow {
    const wchar_t* type;
    const wchar_t* value;
    bool accepted;
    const wchar_t* rewritten; // null: unchanged
};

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
        EXPECT_EQ(value, row.rewritten != nullptr ? row.rewritten : row.value);
    }
}

struct ConstraintRow {
    const wchar_t* constraint;
    const wchar_t* value;
    bool satisfied;
};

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
    g_validationContext.m_documentRegistry = &document;
    for (const ConstraintRow& row : kConstraintRows) {
        SCOPED_TRACE(wxString(row.constraint).utf8_string() + " / " +
                     wxString(row.value).utf8_string());
        wxString value = row.value;
        bool changed = false;
        EXPECT_EQ(EvaluateConstraint(g_validationContext, value, row.constraint, nullptr, &changed),
                  row.satisfied);
        EXPECT_FALSE(changed);
    }
    EXPECT_EQ(document.m_walkRecords.size(), 2u);
    EXPECT_EQ(document.m_walkRecords.front().m_operator, 4u);
    EXPECT_EQ(document.m_walkRecords.front().m_reference, "xmp:CreateDate");
    if (switched) {
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST_F(AConstraint, RewritesDamagedBase64) {
    wxString value = L"aGVs*bG8=";
    bool changed = false;
    EXPECT_FALSE(EvaluateConstraint(g_validationContext, value, L"base64", nullptr, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(value, "aGVsbG8=");
    wxString empty;
    changed = false;
    EXPECT_FALSE(EvaluateConstraint(g_validationContext, empty, L"base64", nullptr, &changed));
    EXPECT_FALSE(changed);
}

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
    EXPECT_EQ(Base64EncodeBuffer(buffer).length(), (5u + 2) / 3 * 4);
}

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
