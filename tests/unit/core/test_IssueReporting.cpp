// Findings reach the host through the callback that matches their number of arguments.
#include <pdfxmp/IssueIds.h>

#include "core/IssueSink.h"
#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"

#include <gtest/gtest.h>

using pdfxmp::detail::IssueSink;

// Reports with zero, one, two and three arguments go through one helper, and because the expected
// list is ordered, the test pins the order of delivery as well as the content.
TEST(TheIssueSink, PicksTheCallbackByNumberOfArguments) {
    TestDocument doc;
    RecordingHelper helper(&doc.db(), false);
    IssueSink::Report(
        helper, 2, pdfxmp::check::kXMPPacketStructure, pdfxmp::msg::kIncorrectTrailer);
    IssueSink::Report(helper, 1, pdfxmp::check::kXMPPacketStructure, pdfxmp::msg::kNotUTF8, {L"x"});
    IssueSink::Report(helper,
                      2,
                      pdfxmp::check::kDocInfoSync,
                      pdfxmp::msg::kDocInfoAndMetadataValuesNotSync,
                      {L"Title", L"dc:title"});
    // A null argument still counts: the finding arrives with three arguments, the null shown as
    // "(null)" and "c" kept in third place.
    IssueSink::Report(
        helper, 2, pdfxmp::check::kXMPStructure, pdfxmp::msg::kArray_Type, {L"a", nullptr, L"c"});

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
    // Consent is true only for a finding without arguments, so the two reports below must give
    // opposite results: kHasFilter carries none, kNotUTF8 carries "x".
    helper.consent = [](const Finding& f) {
        return f.args.empty();
    };
    EXPECT_TRUE(
        IssueSink::Report(helper, 2, pdfxmp::check::kObjectCorrect, pdfxmp::msg::kHasFilter));
    EXPECT_FALSE(IssueSink::Report(
        helper, 2, pdfxmp::check::kXMPPacketStructure, pdfxmp::msg::kNotUTF8, {L"x"}));
}

namespace {

// A host that overrides only the one-argument callback.
class OneArgumentHost : public CMetadataHelperBase {
public:
    using CMetadataHelperBase::CMetadataHelperBase;
    // Filled by _WriteIssue1 alone, so a report that takes another callback leaves no trace here.
    std::vector<std::wstring> seen;

protected:
    // Answers false where the base callbacks answer true, so the result of Report already tells
    // which of the two ran.
    bool _WriteIssue1(int,
                      const wchar_t*,
                      const wchar_t* messageId,
                      const wchar_t*,
                      const wchar_t*,
                      const wchar_t*) override {
        // The entry is a std::wstring built from the pointer, so it stays valid after the callback
        // returns.
        seen.emplace_back(messageId);
        return false;
    }
};

} // namespace

TEST(TheBaseCallbacks, AcceptEverythingAHostDoesNotOverride) {
    TestDocument doc;
    OneArgumentHost host(&doc.db(), false);
    // Without arguments the report goes to a callback this host leaves to its base class.
    EXPECT_TRUE(IssueSink::Report(
        host, 2, pdfxmp::check::kXMPPacketStructure, pdfxmp::msg::kIncorrectTrailer));
    EXPECT_FALSE(IssueSink::Report(
        host, 2, pdfxmp::check::kXMPPacketStructure, pdfxmp::msg::kNotUTF8, {L"x"}));
    EXPECT_EQ(host.seen, std::vector<std::wstring>{L"PDFA_LOG_MSG_Metadata_NotUTF8"});
}
