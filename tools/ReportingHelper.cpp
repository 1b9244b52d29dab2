// The parts of the recording helpers that do not depend on their base class.
#include "ReportingHelper.h"

#include "Validation.h"

namespace pdfxmp::cli {

namespace {

// Keeps null apart from empty text: null gives no value, while L"" gives a present but empty
// string.
std::optional<std::wstring> Optional(const wchar_t* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::wstring(text);
}

} // namespace

Finding MakeFinding(int severity,
                    const wchar_t* checkId,
                    const wchar_t* messageId,
                    std::vector<const wchar_t*> args,
                    const wchar_t* clause,
                    const wchar_t* standard) {
    Finding finding;
    finding.severity = severity;
    // A std::wstring cannot be assigned from a null pointer, so a null id is stored as empty text.
    finding.checkId = checkId != nullptr ? checkId : L"";
    finding.messageId = messageId != nullptr ? messageId : L"";
    for (const wchar_t* arg : args) {
        // A null argument still takes its slot, so the arguments after it keep their positions.
        finding.args.push_back(Optional(arg));
    }
    finding.clause = Optional(clause);
    finding.standard = Optional(standard);
    return finding;
}

CPdfItem* CatalogMetadataItem(CPdfIndirectObject* rootObject) {
    CPdfItem* catalog = rootObject != nullptr ? rootObject->GetObject() : nullptr;
    // The type check has to come before the cast below, which does no checking of its own.
    if (catalog == nullptr || catalog->GetType() != kPdfDictionary) {
        return nullptr;
    }
    return static_cast<CPdfDictionary*>(catalog)->GetDictionaryItem("Metadata");
}

namespace {

// The `found` result is dropped, so the returned mode is used either way. `db` is dereferenced and
// must not be null.
eFileValidationMode OwnMode(IPdfObjectDataBase* db) {
    bool found = false;
    return ModeOfDocument(*db, found);
}

} // namespace

PropertyCreatingHelper::PropertyCreatingHelper(IPdfObjectDataBase* db)
    : RecordingHelper<CMetadataHelperBaseEx>(db, nullptr, OwnMode(db)) {
}

} // namespace pdfxmp::cli
