// The /Info rules a validator applies by mode: the comparison with the packet where the part
// asks for it, and the length limit of /Info strings with the clause that sets it.
#include <pdfxmp/MetadataHelperBaseEx.h>

#include "core/XmlSerialiser.h"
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

    // Notes the source and then passes the finding on, so that it still reaches `findings`. Null
    // arguments become empty text, since a wide string cannot be built from a null pointer. The
    // two parts are joined by one space, as in "6.1.12 ISO 19005-1".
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

// Keeps order and repeats, so a comparison with a row also checks how often and in which order the
// messages came.
std::vector<std::wstring> MessagesOf(const std::vector<Finding>& findings) {
    std::vector<std::wstring> messages;
    for (const Finding& finding : findings) {
        messages.push_back(finding.messageId);
    }
    return messages;
}

class DocInfoRules : public ValidatorTest {};

// Two rules run in one call. The length limit depends on the mode alone, while the comparison with
// the packet needs a PDF/A-1 mode and also a packet that was read.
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
    // A value that has no entry among the known parts; looking up its rules must end in "no limit"
    // and not in a failure.
    const auto outside = static_cast<eFileValidationMode>(42);
    // The limit is 65535 bytes: that length passes and 65536 is the first to be reported. The rows
    // about the length keep the title equal to the packet's, so that no second message can appear.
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
        // The packet declares part 1 in every row, even under the PDF/A-2 and PDF/A-3 modes, so
        // the outcome follows the mode passed in and not the packet's own claim.
        doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T")) + PdfaId("1", "B")));
        ClauseRecordingValidator validator(&doc.db(), nullptr, row.mode);

        validator.CheckDocInfoRules(row.mode, row.packetRead);

        EXPECT_EQ(MessagesOf(validator.findings), row.messages);
        // Just the rows over the limit look further: the finding must name the key and its size in
        // bytes, such as Subject and 70000, and cite the clause as an error.
        if (row.messages == std::vector<std::wstring>{tooLong}) {
            EXPECT_EQ(validator.findings[0].args,
                      (std::vector<std::wstring>{L"Subject", std::to_wstring(row.subject)}));
            EXPECT_EQ(validator.sources, std::vector<std::wstring>{L"6.1.12 ISO 19005-1"});
            EXPECT_EQ(validator.findings[0].severity, kSeverityError);
        }
    }
}

} // namespace

namespace {

// PDF/A-4 deprecates /Info: it may stand only beside a catalog /PieceInfo and hold ModDate
// alone. A repair removes each key whose value the packet holds (after the /Info matching has
// copied what only /Info held), and then /Info itself where it may not stand.
TEST_F(DocInfoRules, KeepOnlyModDateInAPartFourInfo) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> info;
        bool pieceInfo;
        bool fixing;
        std::vector<std::wstring> messages;
        std::vector<std::string> keysAfter; // "(none)": no /Info any more
        const char* trapped = nullptr;      // /Trapped as a name; null: none
        bool trappedInPacket = false;       // pdf:Trapped in the packet afterwards
    };
    const std::wstring withoutPieceInfo = msg::kDocInfoWithoutPieceInfo;
    const std::wstring notAllowed = msg::kDocInfoKeyNotAllowed;
    const std::string modDate = "D:20201220180732+03'00'";
    // A repair does not silence the report: the fixing rows expect the messages as well, and the
    // difference shows in the keys left over. A key that cannot be moved to the packet stays, and
    // then /Info stays with it, since removing it would lose the value.
    const std::vector<Row> rows = {
        {"ModDate beside /PieceInfo", {{"ModDate", modDate}}, true, false, {}, {"ModDate"}},
        {"ModDate without /PieceInfo",
         {{"ModDate", modDate}},
         false,
         false,
         {withoutPieceInfo},
         {"ModDate"}},
        {"other keys",
         {{"ModDate", modDate}, {"Title", "T"}},
         true,
         false,
         {notAllowed},
         {"ModDate", "Title"}},
        {"fix: a key the packet holds goes",
         {{"ModDate", modDate}, {"Title", "T"}},
         true,
         true,
         {notAllowed},
         {"ModDate"}},
        {"fix: a key XMP has no place for stays",
         {{"Company", "Acme"}},
         true,
         true,
         {notAllowed},
         {"Company"}},
        {"fix: Trapped becomes pdf:Trapped", {}, true, true, {notAllowed}, {}, "False", true},
        {"fix: a Trapped value XMP cannot take stays",
         {},
         true,
         true,
         {notAllowed},
         {"Trapped"},
         "Maybe",
         false},
        {"fix: a key the packet lacks stays",
         {{"Author", "Ann"}},
         true,
         true,
         {notAllowed},
         {"Author"}},
        {"fix: /Info goes where it may not stand",
         {{"ModDate", modDate}, {"Title", "T"}},
         false,
         true,
         {withoutPieceInfo, notAllowed},
         {"(none)"}},
        {"fix: /Info stays while it holds a key it may not",
         {{"Company", "Acme"}},
         false,
         true,
         {withoutPieceInfo, notAllowed},
         {"Company"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        doc.SetInfo(row.info);
        if (row.trapped != nullptr) {
            // Added apart from the other entries because /Trapped is a name object, while SetInfo
            // is given pairs of strings.
            doc.info()->AddDictionaryItem("Trapped", CPdfNamedObject(row.trapped));
        }
        if (row.pieceInfo) {
            // An empty dictionary will do; for this rule the presence of the entry is what counts.
            doc.catalog()->AddDictionaryItem("PieceInfo", CPdfDictionary());
        }
        CPdfItem* item = doc.SetMetadata(Packet(Dc(AltItem("dc:title", "T")) + PdfaId("4", "F")));
        RecordingValidator validator(&doc.db(), nullptr, PdfA4f);
        // Loading and parsing come before the check because a repair removes a key just when the
        // packet holds its value, so the packet's fields must be known by then.
        ASSERT_TRUE(validator.LoadMetaData(item));
        validator.ParseMetadata(validator.m_metadataDoc, validator.GetMetadataFields(), nullptr);
        validator.DoFixing(row.fixing);

        validator.CheckDocInfoRules(PdfA4f, true);

        EXPECT_EQ(MessagesOf(validator.findings), row.messages);
        std::vector<std::string> keys;
        const CPdfDictionary* info = validator.GetDocInfoDict();
        // When /Info is gone the pointer is null and the loop does not run, which leaves `keys`
        // empty.
        for (std::size_t i = 0; info != nullptr && i < info->GetCount(); ++i) {
            keys.push_back(info->GetKeyAt(i));
        }
        // "(none)" tells a removed /Info from one that is still there without keys, which is what
        // the row with Trapped "False" expects.
        EXPECT_EQ(info == nullptr ? std::vector<std::string>{"(none)"} : keys, row.keysAfter);
        // The reference and the dictionary must go together; a reference left behind would point
        // to an /Info that no longer exists.
        EXPECT_EQ(doc.db().GetInfoReference() == nullptr, info == nullptr);
        std::string packet;
        ASSERT_TRUE(AppendXmlUtf8(*validator.m_metadataDoc, 1, packet));
        // The serialised packet may carry the property as an element or as an attribute, and
        // either form will do.
        EXPECT_EQ(packet.find("pdf:Trapped>False<") != std::string::npos ||
                      packet.find("pdf:Trapped=\"False\"") != std::string::npos,
                  row.trappedInPacket)
            << packet;
    }
}

} // namespace
