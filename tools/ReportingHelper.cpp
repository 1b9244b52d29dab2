// The recording helper. Every finding is accepted: the command line repairs what the library
// can repair whenever it runs with fixing on (regen), and never when fixing is off (show).
#include "ReportingHelper.h"

namespace pdfxmp::cli {

namespace {

std::optional<std::wstring> Optional(const wchar_t* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::wstring(text);
}

} // namespace

ReportingHelper::ReportingHelper(IPdfObjectDataBase* db) : CMetadataHelperBase(db, nullptr) {
}

PacketState ReportingHelper::LoadDocumentPacket() {
    CPdfItem* catalog = m_rootObject != nullptr ? m_rootObject->GetObject() : nullptr;
    if (catalog == nullptr || catalog->GetType() != kPdfDictionary) {
        return PacketState::kAbsent;
    }
    CPdfItem* item = static_cast<CPdfDictionary*>(catalog)->GetDictionaryItem("Metadata");
    if (item == nullptr) {
        return PacketState::kAbsent;
    }
    // The record must not keep pointers into a document the load replaces.
    m_metadataFields = MetadataNodesToSet();
    if (!LoadMetaData(item)) {
        return PacketState::kUnusable;
    }
    if (ParseMetadata(m_metadataDoc, &m_metadataFields, nullptr) == 0) {
        return PacketState::kLoaded;
    }
    return PacketState::kParsed;
}

bool ReportingHelper::HasErrors() const {
    for (const Finding& finding : m_findings) {
        if (finding.severity >= 2) {
            return true;
        }
    }
    return false;
}

bool ReportingHelper::Record(int severity,
                             const wchar_t* checkId,
                             const wchar_t* messageId,
                             std::vector<const wchar_t*> args,
                             const wchar_t* clause,
                             const wchar_t* standard) {
    Finding finding;
    finding.severity = severity;
    finding.checkId = checkId != nullptr ? checkId : L"";
    finding.messageId = messageId != nullptr ? messageId : L"";
    for (const wchar_t* arg : args) {
        finding.args.push_back(Optional(arg));
    }
    finding.clause = Optional(clause);
    finding.standard = Optional(standard);
    m_findings.push_back(std::move(finding));
    return true;
}

bool ReportingHelper::_WriteIssue(int severity,
                                  const wchar_t* checkId,
                                  const wchar_t* messageId,
                                  const wchar_t* clause,
                                  const wchar_t* standard) {
    return Record(severity, checkId, messageId, {}, clause, standard);
}

bool ReportingHelper::_WriteIssue1(int severity,
                                   const wchar_t* checkId,
                                   const wchar_t* messageId,
                                   const wchar_t* arg1,
                                   const wchar_t* clause,
                                   const wchar_t* standard) {
    return Record(severity, checkId, messageId, {arg1}, clause, standard);
}

bool ReportingHelper::_WriteIssue2(int severity,
                                   const wchar_t* checkId,
                                   const wchar_t* messageId,
                                   const wchar_t* arg1,
                                   const wchar_t* arg2,
                                   const wchar_t* clause,
                                   const wchar_t* standard) {
    return Record(severity, checkId, messageId, {arg1, arg2}, clause, standard);
}

bool ReportingHelper::_WriteIssue3(int severity,
                                   const wchar_t* checkId,
                                   const wchar_t* messageId,
                                   const wchar_t* arg1,
                                   const wchar_t* arg2,
                                   const wchar_t* arg3,
                                   const wchar_t* clause,
                                   const wchar_t* standard) {
    return Record(severity, checkId, messageId, {arg1, arg2, arg3}, clause, standard);
}

} // namespace pdfxmp::cli
