// Findings reach the host through the callback that matches their number of arguments.
#include <pdfxmp/IssueIds.h>

#include "core/IssueSink.h"
#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"

#include <gtest/gtest.h>

#include <utility>

using pdfxmp::kSeverityError;
using pdfxmp::kSeverityWarning;
using pdfxmp::detail::IssueSink;
namespace check = pdfxmp::check;
namespace message = pdfxmp::message;

namespace {

// Whether a report with this severity type, message and arguments compiles.
template <class Severity, class Id, class... Args>
auto Compiles(int) -> decltype(IssueSink::Report(std::declval<CMetadataHelperBase&>(),
                                                 std::declval<Severity>(),
                                                 check::kXMPStructure,
                                                 std::declval<Id>(),
                                                 std::declval<Args>()...),
                               true) {
    // This overload takes part only if the Report call in its return type is valid; otherwise
    // substitution removes it silently. The call is never executed, and the ", true" after it
    // makes the return type bool.
    return true;
}
// The fallback. The argument 0 is an int, so the overload above is the better match while it
// exists, and this one is reached only when it has dropped out.
template <class Severity, class Id, class... Args> bool Compiles(long) {
    return false;
}

} // namespace

// Asking through Compiles turns a call that must not compile into a false value, so the rule can
// be tested without breaking the build.
TEST(TheIssueSink, TakesOnlyTheSeverityEnumAndTheMessagesNumberOfArguments) {
    using Two = decltype(message::kDocInfoAndMetadataValuesNotSync);
    using Text = const wchar_t*;
    // The extra parentheses keep the commas of the template arguments from splitting the macro's
    // argument. This positive case shows that the false results below come from the one thing each
    // changes.
    EXPECT_TRUE((Compiles<pdfxmp::eSeverity, Two, Text, Text>(0)));
    EXPECT_FALSE((Compiles<int, Two, Text, Text>(0))) << "a bare number for the severity";
    EXPECT_FALSE((Compiles<pdfxmp::eSeverity, Two, Text>(0))) << "too few arguments";
    EXPECT_FALSE((Compiles<pdfxmp::eSeverity, Two, Text, Text, Text>(0))) << "too many";
    // The severity and both texts are right here; only the id is a plain string, which carries no
    // number of arguments to check against.
    EXPECT_FALSE((Compiles<pdfxmp::eSeverity, Text, Text, Text>(0))) << "an id without arity";
}

// Reports with none, one, two and three arguments, one after the other on the same helper, so the
// order of the findings is checked as well.
TEST(TheIssueSink, PicksTheCallbackByNumberOfArguments) {
    TestDocument doc;
    RecordingHelper helper(&doc.db(), false);
    IssueSink::Report(
        helper, kSeverityError, check::kXMPPacketStructure, message::kIncorrectTrailer);
    IssueSink::Report(
        helper, kSeverityWarning, check::kXMPPacketStructure, message::kNotUTF8, L"x");
    IssueSink::Report(helper,
                      kSeverityError,
                      check::kDocInfoSync,
                      message::kDocInfoAndMetadataValuesNotSync,
                      L"Title",
                      L"dc:title");
    // A null in the middle must neither shorten the list nor shift "c" forward; it is recorded as
    // "(null)".
    IssueSink::Report(
        helper, kSeverityError, check::kXMPStructure, message::kArray_Type, L"a", nullptr, L"c");

    // Severities arrive as numbers: 2 for an error, 1 for a warning.
    const std::vector<Finding> expected = {
        {2, L"V_MetaXMPPacketStructure", L"PDFA_LOG_MSG_Metadata_IncorrectTrailer", {}},
        {1, L"V_MetaXMPPacketStructure", L"PDFA_LOG_MSG_Metadata_NotUTF8", {L"x"}},
        {2,
         L"V_MetaDocInfoSync",
         L"PDFA_LOG_MSG_Metadata_DocInfoAndMetadataValuesNotSync",
         {L"Title", L"dc:title"}},
        {2, L"V_MetaXMPStructure", L"PDFA_LOG_MSG_Metadata_Array_Type", {L"a", L"(null)", L"c"}},
    };
    EXPECT_EQ(helper.findings, expected);
}

TEST(TheIssueSink, ReturnsTheHostsConsent) {
    TestDocument doc;
    RecordingHelper helper(&doc.db(), false);
    // Agrees only to findings without arguments, so the two reports below must come back with
    // different answers: true for kHasFilter, false for kNotUTF8 with "x".
    helper.consent = [](const Finding& f) {
        return f.args.empty();
    };
    EXPECT_TRUE(
        IssueSink::Report(helper, kSeverityError, check::kObjectCorrect, message::kHasFilter));
    EXPECT_FALSE(IssueSink::Report(
        helper, kSeverityError, check::kXMPPacketStructure, message::kNotUTF8, L"x"));
}

namespace {

// A host that overrides only the one-argument callback.
class OneArgumentHost : public CMetadataHelperBase {
public:
    using CMetadataHelperBase::CMetadataHelperBase;
    std::vector<std::wstring> seen;

protected:
    // Answers false, the opposite of the base callbacks, so the return value alone tells which of
    // the two was reached.
    bool _WriteIssue1(int,
                      const wchar_t*,
                      const wchar_t* messageId,
                      const wchar_t*,
                      const wchar_t*,
                      const wchar_t*) override {
        seen.emplace_back(messageId);
        return false;
    }
};

} // namespace

// The report without arguments must go to the base callback and give true. That only NotUTF8
// appears in seen proves that it was not routed through the overridden one.
TEST(TheBaseCallbacks, AcceptEverythingAHostDoesNotOverride) {
    TestDocument doc;
    OneArgumentHost host(&doc.db(), false);
    EXPECT_TRUE(IssueSink::Report(
        host, kSeverityError, check::kXMPPacketStructure, message::kIncorrectTrailer));
    EXPECT_FALSE(IssueSink::Report(
        host, kSeverityError, check::kXMPPacketStructure, message::kNotUTF8, L"x"));
    EXPECT_EQ(host.seen, std::vector<std::wstring>{L"PDFA_LOG_MSG_Metadata_NotUTF8"});
}
