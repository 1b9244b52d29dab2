// The parts of the recording helpers that do not depend on their base class.
#include "ReportingHelper.h"

#include "Validation.h"

#include <pdfxmp/IssueIds.h>

namespace pdfxmp::cli {

namespace {} // namespace

// Packs what a library callback received into a Finding, picks out the findings that leave a field
// out of step, and looks up the catalog's /Metadata. Missing properties are handed on to a second
// helper, built over the same database at the first need and kept for later calls.
bool LeavesFieldOutOfStep(const Finding& finding) {
    return finding.messageId == pdfxmp::msg::kDocInfoWrongValueShape ||
           finding.messageId == pdfxmp::msg::kDocInfoValueNotText;
}

Finding MakeFinding(int severity,
                    const wchar_t* checkId,
                    const wchar_t* messageId,
                    std::initializer_list<const wchar_t*> args,
                    const wchar_t* clause,
                    const wchar_t* standard) {
    Finding finding;
    finding.severity = severity;
    finding.checkId = InternedText(checkId);
    finding.messageId = InternedText(messageId);
    for (const wchar_t* arg : args) {
        finding.args.push_back(arg);
    }
    // A null clause or standard leaves its optional empty, so absence stays distinct from an empty
    // text.
    if (clause != nullptr) {
        finding.clause = InternedText(clause);
    }
    if (standard != nullptr) {
        finding.standard = InternedText(standard);
    }
    return finding;
}

CPdfItem* CatalogMetadataItem(CPdfIndirectObject* rootObject) {
    CPdfItem* catalog = rootObject != nullptr ? rootObject->GetObject() : nullptr;
    // The type must be checked before the static_cast below, which verifies nothing itself. The
    // null returned here reaches LoadPacket as kAbsent.
    if (catalog == nullptr || catalog->GetType() != kPdfDictionary) {
        return nullptr;
    }
    return static_cast<CPdfDictionary*>(catalog)->GetDictionaryItem("Metadata");
}

PropertyCreatingHelper::PropertyCreatingHelper(IPdfObjectDataBase* db) : ReportingHelper(db) {
}

PropertyCreatingHelper::~PropertyCreatingHelper() = default;

wxXmlNode* PropertyCreatingHelper::GenerateMissedPropertyNode(wxString qualifiedName,
                                                              wxString& value,
                                                              wxXmlNode*& description,
                                                              wxXmlNode* rdfRoot,
                                                              bool& flag) {
    // The mode is taken from the parsed fields at the first call and then stays fixed: a later
    // change of m_metadataFields does not reach a creator already made.
    if (!m_creator) {
        bool found = false;
        const eFileValidationMode mode = ModeOfFields(m_metadataFields, found);
        m_creator = std::make_unique<CMetadataHelperBaseEx>(m_database, nullptr, mode);
    }
    return m_creator->GenerateMissedPropertyNode(qualifiedName, value, description, rdfRoot, flag);
}

} // namespace pdfxmp::cli
