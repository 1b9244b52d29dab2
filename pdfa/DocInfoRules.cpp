// The /Info rules of a PDF/A part, as the validator applies them: /Info and the packet agree,
// and /Info strings keep within the part's limit.
#include <pdfxmp/MetadataHelperBaseEx.h>

#include "core/IssueSink.h"
#include "core/PdfaModes.h"
#include "host/PdfItemAccess.h"

#include <pdfxmp/IssueIds.h>
#include <pdfxmp/PdfDatabase.h>

#include <string>

using pdfxmp::detail::FindingCheck;
using pdfxmp::detail::IssueSink;

namespace {

// An error for each /Info string longer than `row` allows. A key whose value is no string (or
// a reference to none) is not looked at.
void CheckInfoStringLengths(CMetadataHelperBase& helper,
                            IPdfObjectDataBase& db,
                            const pdfxmp::PdfaModeRow& row) {
    const CPdfDictionary* info = helper.GetDocInfoDict();
    if (info == nullptr) {
        return;
    }
    const FindingCheck check(pdfxmp::check::kDocInfoSync, row.infoStringClause, row.standard);
    for (std::size_t i = 0; i < info->GetCount(); ++i) {
        const CPdfStringObject* text = pdfxmp::AsString(db.ResolveValue(info->GetItemAt(i)));
        if (text == nullptr || text->GetBytes().size() <= row.maxInfoStringBytes) {
            continue;
        }
        const std::string& key = info->GetKeyAt(i);
        const std::wstring name(key.begin(), key.end());
        const std::wstring length = std::to_wstring(text->GetBytes().size());
        IssueSink::Report(helper,
                          pdfxmp::kSeverityError,
                          check,
                          pdfxmp::message::kDocInfoValueTooLong,
                          name.c_str(),
                          length.c_str());
    }
}

} // namespace

void CMetadataHelperBaseEx::CheckDocInfoRules(eFileValidationMode mode, bool packetRead) {
    const pdfxmp::PdfaModeRow& row = pdfxmp::PdfaModeOf(mode);
    if (row.infoMatchesPacket && packetRead) {
        MatchDocInfoToMetadata(true, false);
    }
    if (row.maxInfoStringBytes != 0 && m_database != nullptr) {
        CheckInfoStringLengths(*this, *m_database, row);
    }
}
