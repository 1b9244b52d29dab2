// The one-call pipeline: load the document's packet, reconcile it with /Info, write it back.
#include <pdfxmp/MetadataHelperBase.h>

#include "host/PdfItemAccess.h"

extern "C" int SyncMetadataDocInfo(IPdfObjectDataBase* db) {
    if (db == nullptr) {
        return 0;
    }
    // Fixing on; every finding goes to the base callbacks, which accept it. The template is
    // read only when the matching or the write-back needs it: a packet that parses is kept
    // and written from itself.
    struct SyncHelper : CMetadataHelperBase {
        explicit SyncHelper(IPdfObjectDataBase* database)
            : CMetadataHelperBase(database, nullptr, DeferTemplate{}) {
            m_doFixing = true;
        }
        int Run() {
            CPdfDictionary* catalog = pdfxmp::DictionaryOf(m_rootObject);
            unsigned int rootNumber = m_rootObject != nullptr ? m_rootObject->GetObjectNumber() : 0;
            CPdfItem* metadataItem =
                catalog != nullptr ? catalog->GetDictionaryItem("Metadata") : nullptr;
            bool parsed = metadataItem != nullptr && LoadMetaData(metadataItem) &&
                          ParseMetadata(m_metadataDoc, &m_metadataFields, nullptr) != 0;
            bool ok = MatchDocInfoToMetadata(parsed, false);
            if (!parsed) {
                // A packet built from the template must not claim PDF/A conformance.
                DeletePDFALabel(false);
            }
            if (!ok) {
                return 0;
            }
            return ApplyMetadataObject(metadataItem, rootNumber, parsed) != nullptr ? 1 : 0;
        }
    };
    SyncHelper helper(db);
    return helper.Run();
}
