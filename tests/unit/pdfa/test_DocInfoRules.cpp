// The /Info rules a validator applies by mode: the comparison with the packet where the part
// asks for it, and the length limit of /Info strings with the clause that sets it.
#include <pdfxmp/MetadataHelperBaseEx.h>

#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "unit/docinfo/DocInfoTestSupport.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pdfxmp;
using docinfo_test::AltItem;
using docinfo_test::Dc;
using docinfo_test::Packet;
using docinfo_test::PdfaId;

namespace {

// Also keeps the clause and standard of each two-argument finding.
class ClauseRecordingValidator : public RecordingValidator {
public:
    using RecordingValidator::RecordingValidator;
    std::vector<std::wstring> sources; // "clause standard"

    bool _WriteIssue2(int severity,
                      const wchar_t* checkId,
                      const wchar_t* messageId,
                      const wchar_t* a1,
                      const wchar_t* a2,
                      const wchar_t* clause,
                      const wchar_t* standard) override {
        sources.push_back(std::wstring(clause != nullptr ? clause : L"") + L" " +
                          (standard != nullptr ? standard : L""));
        return RecordingValidator::_WriteIssue2(
            severity, checkId, messageId, a1, a2, clause, standard);
    }
};

std::vector<std::wstring> MessagesOf(const std::vector<Finding>& findings) {
    std::vector<std::wstring> messages;
    for (const Finding& finding : findings) {
        messages.push_back(finding.messageId);
    }
    return messages;
}

class DocInfoRules : public ValidatorTest {};

TEST_F(DocInfoRules, FollowTheModeOfTheValidation) {
    struct Row {
        const char* name;
        eFileValidationMode mode;
        std::string title;   // of /Info; the packet's is "T"
        std::size_t subject; // bytes of /Info Subject; 0: none
        bool packetRead;
        std::vector<std::wstring> messages;
    };
    const std::wstring tooLong = msg::kDocInfoValueTooLong;
    const std::wstring notSync = msg::kDocInfoAndMetadataValuesNotSync;
    const auto outside = static_cast<eFileValidationMode>(42);
    const std::vector<Row> rows = {
        {"PDF/A-1: a string over the limit", PdfA1b, "T", 70000, false, {tooLong}},
        {"PDF/A-1: a string at the limit", PdfA1b, "T", 65535, false, {}},
        {"PDF/A-1A: the part's limit", PdfA1a, "T", 65536, false, {tooLong}},
        {"PDF/A-2: no limit", PdfA2b, "T", 70000, false, {}},
        {"PDF/A-3: no limit", PdfA3u, "T", 70000, false, {}},
        {"a mode outside the table: no limit", outside, "T", 70000, false, {}},
        {"PDF/A-1: /Info is compared with the packet", PdfA1b, "Other", 0, true, {notSync}},
        {"PDF/A-1: not compared with a packet not read", PdfA1b, "Other", 0, false, {}},
        {"PDF/A-2: /Info is not compared", PdfA2b, "Other", 0, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        if (row.subject != 0) {
            doc.SetInfo({{"Title", row.title}, {"Subject", std::string(row.subject, 's')}});
        } else {
            doc.SetInfo({{"Title", row.title}});
        }
        doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T")) + PdfaId("1", "B")));
        ClauseRecordingValidator validator(&doc.db(), nullptr, row.mode);

        validator.CheckDocInfoRules(row.mode, row.packetRead);

        EXPECT_EQ(MessagesOf(validator.findings), row.messages);
        if (row.messages == std::vector<std::wstring>{tooLong}) {
            EXPECT_EQ(validator.findings[0].args,
                      (std::vector<std::wstring>{L"Subject", std::to_wstring(row.subject)}));
            EXPECT_EQ(validator.sources, std::vector<std::wstring>{L"6.1.12 ISO 19005-1"});
            EXPECT_EQ(validator.findings[0].severity, kSeverityError);
        }
    }
}

} // namespace
