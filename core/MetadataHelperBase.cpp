// The helper object: binding to a document, lifetime of the two parsed documents, and /Info.
//
// Invariant: m_metadataDoc and m_templateDoc are the pointers held by m_metadataDocOwner and
// m_templateDocOwner. Copies of a helper share the documents (their field records point into
// them), so a document lives until the last helper holding it lets go. Each helper's two records
// are attached to the documents it holds (core/SharedDocument.h).
#include <pdfxmp/MetadataHelperBase.h>

#include "core/SharedDocument.h"
#include "core/TextRules.h"
#include "host/PdfItemAccess.h"
#include "host/Platform.h"

#include <pdfxmp/UnicodeHelper.h>

#include <wx/xml/xml.h>

namespace {

using pdfxmp::DictionaryOf;

// The /Info dictionary of `db`, or null. A damaged trailer may point /Info at nothing or at
// something other than an indirect dictionary; that counts as no /Info.
CPdfDictionary* LookUpDocInfo(IPdfObjectDataBase* db) {
    // The constructors pass their database on unchecked, so null has to be accepted here.
    if (db == nullptr) {
        return nullptr;
    }
    CPdfItem* reference = db->GetInfoReference();
    if (reference == nullptr) {
        return nullptr;
    }
    return DictionaryOf(db->GetReferencedObject(reference));
}

} // namespace

CMetadataHelperBase::CMetadataHelperBase(IPdfObjectDataBase* db, CPdfItem* metadataItem)
    : m_database(db), m_rootObject(nullptr), m_docInfo(nullptr), m_metadataDoc(nullptr),
      m_templateDoc(nullptr), m_metadataObject(nullptr), m_doFixing(false), m_modified(false) {
    // Set only so that the call below gets past its early return: this constructor reads the
    // template at once, through the same code as the deferred one.
    m_templateDeferred = true;
    LoadDeferredTemplate();
    // The database must give a root object; a host that gives none gets a helper bound to no
    // catalog, whose operations then find no /Metadata and create none.
    m_rootObject = db != nullptr ? db->GetRootObject() : nullptr;
    m_docInfo = LookUpDocInfo(db);
    // The item is only noted; unlike the constructor that looks up /Metadata itself, this one
    // neither loads nor parses a packet.
    m_metadataObject = metadataItem;
}

CMetadataHelperBase::CMetadataHelperBase(IPdfObjectDataBase* db,
                                         CPdfItem* metadataItem,
                                         DeferTemplate)
    : m_database(db), m_rootObject(nullptr), m_docInfo(nullptr), m_metadataDoc(nullptr),
      m_templateDoc(nullptr), m_metadataObject(nullptr), m_doFixing(false), m_modified(false),
      m_templateDeferred(true) {
    // Same binding as above, but the template stays unread until GetTemplateSchemasDoc,
    // GetTemplateMetadataFields or another caller of LoadDeferredTemplate needs it.
    m_rootObject = db != nullptr ? db->GetRootObject() : nullptr;
    m_docInfo = LookUpDocInfo(db);
    m_metadataObject = metadataItem;
}

void CMetadataHelperBase::LoadDeferredTemplate() {
    if (!m_templateDeferred) {
        return;
    }
    // Cleared before the load, so the template is tried once even if loading fails, and a template
    // getter called during the load returns instead of starting it again.
    m_templateDeferred = false;
    wchar_t path[kPathCapacity] = {};
    osal_Directory_GetSupportResourcesDirectory(path, kPathCapacity);
    osal_Path_Combine(path, L"metadata.xml", kPathCapacity, path);
    const TemplateCorrection pending = m_pendingCorrection;
    LoadMetadataTemplate(path);
    // Runs after the load, because the correction changes the record that belongs to the template
    // just read.
    if (pending != nullptr) {
        pending(m_templateFields, m_pendingCorrectionValue);
    }
}

// Applies the correction now if the template has been read, else keeps it for
// LoadDeferredTemplate. There is room for one: a second correction given before the load replaces
// the first.
void CMetadataHelperBase::CorrectTemplateOnceRead(TemplateCorrection correction, int value) {
    if (!m_templateDeferred) {
        correction(m_templateFields, value);
        return;
    }
    m_pendingCorrection = correction;
    m_pendingCorrectionValue = value;
}

// Binds to the packet the catalog names under /Metadata and parses it at once. The bool only
// selects this overload, and the template is not read here.
CMetadataHelperBase::CMetadataHelperBase(IPdfObjectDataBase* db, bool /*unused*/)
    : m_database(db), m_rootObject(nullptr), m_docInfo(nullptr), m_metadataDoc(nullptr),
      m_templateDoc(nullptr), m_metadataObject(nullptr), m_doFixing(false), m_modified(false) {
    m_rootObject = db != nullptr ? db->GetRootObject() : nullptr;
    m_docInfo = LookUpDocInfo(db);
    CPdfDictionary* catalog = DictionaryOf(m_rootObject);
    CPdfItem* item = catalog != nullptr ? catalog->GetDictionaryItem("Metadata") : nullptr;
    // Without a catalog or a /Metadata entry the helper stays usable, with no metadata object, no
    // document and an empty record.
    if (item == nullptr) {
        return;
    }
    m_metadataObject = item;
    // The parse result is not looked at: a packet understood only in part leaves in the record
    // what was found up to that point.
    if (LoadMetaData(item)) {
        ParseMetadata(m_metadataDoc, &m_metadataFields, nullptr);
    }
}

CMetadataHelperBase::CMetadataHelperBase(const CMetadataHelperBase& other)
    : m_database(other.m_database), m_rootObject(other.m_rootObject), m_docInfo(other.m_docInfo),
      m_metadataDoc(other.m_metadataDoc), m_metadataFields(other.m_metadataFields),
      m_templateDoc(other.m_templateDoc), m_templateFields(other.m_templateFields),
      m_metadataObject(other.m_metadataObject), m_doFixing(other.m_doFixing),
      m_objectName(other.m_objectName), m_modified(other.m_modified),
      m_templateDeferred(other.m_templateDeferred), m_pendingCorrection(other.m_pendingCorrection),
      m_pendingCorrectionValue(other.m_pendingCorrectionValue) {
    // The copied record already points into the other helper's documents; this takes a share in
    // them, so those pointers outlive the other helper. A copy made while the template is deferred
    // has none to share and later reads its own.
    ShareDocuments(other);
}

CMetadataHelperBase& CMetadataHelperBase::operator=(const CMetadataHelperBase& other) {
    if (this == &other) {
        return *this;
    }
    m_database = other.m_database;
    m_rootObject = other.m_rootObject;
    m_docInfo = other.m_docInfo;
    m_metadataDoc = other.m_metadataDoc;
    m_metadataFields = other.m_metadataFields;
    m_templateDoc = other.m_templateDoc;
    m_templateFields = other.m_templateFields;
    m_metadataObject = other.m_metadataObject;
    m_doFixing = other.m_doFixing;
    m_objectName = other.m_objectName;
    m_modified = other.m_modified;
    m_templateDeferred = other.m_templateDeferred;
    m_pendingCorrection = other.m_pendingCorrection;
    m_pendingCorrectionValue = other.m_pendingCorrectionValue;
    // Swaps the owners to match the raw pointers and records copied above; the documents held
    // until now are let go here and die if no other helper holds them.
    ShareDocuments(other);
    return *this;
}

CMetadataHelperBase::~CMetadataHelperBase() {
    // Pending changes are written while the documents are still held, so this must stay ahead of
    // ReleaseDocuments. Virtual calls made from here reach this class's versions, since the
    // derived part is already gone.
    if (m_modified) {
        ApplyMetadataObject(m_metadataObject, 0, true);
    }
    ReleaseDocuments();
}

namespace {

using pdfxmp::detail::SharedDocument;

// Lets `owner` go (its record detached) and holds `next` instead, `record` attached to it.
void Hold(std::shared_ptr<SharedDocument>& owner,
          std::shared_ptr<SharedDocument> next,
          MetadataNodesToSet* record) {
    // Detached first, because the assignment below may destroy the old document, which must not
    // still list this record. As `next` is held by value, passing the document already owned keeps
    // it alive throughout.
    if (owner != nullptr) {
        owner->Detach(record);
    }
    owner = std::move(next);
    if (owner != nullptr) {
        owner->Attach(record);
    }
}

std::shared_ptr<SharedDocument> NewShared(wxXmlDocument* doc) {
    // Null gives no owner at all rather than an owner of nothing, which is what the null tests in
    // Hold rely on.
    return doc != nullptr ? std::make_shared<SharedDocument>(doc) : nullptr;
}

} // namespace

void CMetadataHelperBase::ReplaceMetadataDoc(wxXmlDocument* doc) {
    // Makes a new owner for `doc`, so `doc` must not be a document some helper already holds;
    // sharing one goes through ShareDocuments. The raw pointer follows at once to keep the two in
    // step.
    Hold(m_metadataDocOwner, NewShared(doc), &m_metadataFields);
    m_metadataDoc = doc;
}

void CMetadataHelperBase::ReplaceTemplateDoc(wxXmlDocument* doc) {
    Hold(m_templateDocOwner, NewShared(doc), &m_templateFields);
    m_templateDoc = doc;
}

void CMetadataHelperBase::ShareDocuments(const CMetadataHelperBase& other) {
    // Changes the owners only; the caller has to copy the raw document pointers itself, as the
    // copy constructor and the assignment do.
    Hold(m_metadataDocOwner, other.m_metadataDocOwner, &m_metadataFields);
    Hold(m_templateDocOwner, other.m_templateDocOwner, &m_templateFields);
}

void CMetadataHelperBase::ReleaseDocuments() {
    // Leaves m_metadataDoc and m_templateDoc as they were, so neither may be used afterwards; the
    // destructor calls this last.
    Hold(m_metadataDocOwner, nullptr, &m_metadataFields);
    Hold(m_templateDocOwner, nullptr, &m_templateFields);
}

wxXmlDocument* CMetadataHelperBase::GetLoadedMetadataXmlDocument() {
    return m_metadataDoc;
}

MetadataNodesToSet* CMetadataHelperBase::GetMetadataFields() {
    return &m_metadataFields;
}

bool CMetadataHelperBase::IsPDFA1b() {
    // ParseMetadata sets this flag for whichever PDF/A part it accepts, not for 1b alone, and
    // leaves it unchanged when a packet carries no identification.
    return m_metadataFields.m_hasPdfaId;
}

wxXmlDocument* CMetadataHelperBase::GetTemplateSchemasDoc() {
    LoadDeferredTemplate();
    return m_templateDoc;
}

MetadataNodesToSet* CMetadataHelperBase::GetTemplateMetadataFields() {
    LoadDeferredTemplate();
    return &m_templateFields;
}

CPdfDictionary* CMetadataHelperBase::GetDocInfoDict() {
    // Looked up afresh in the database, whereas the field methods below use m_docInfo, taken at
    // construction or made by SetDocInfoField.
    return LookUpDocInfo(m_database);
}

bool CMetadataHelperBase::GetDocInfoField(const char* key, std::wstring& value, bool* isUnicode) {
    // The return value tells whether the key holds something, not whether there is text: a missing
    // key gives false, a number or a string of blanks gives true with `value` empty.
    value.clear();
    if (m_docInfo == nullptr || m_database == nullptr || key == nullptr) {
        return false;
    }
    CPdfItem* item = m_database->ResolveValue(m_docInfo->GetDictionaryItem(key));
    // A key whose value is null is, in PDF, the same as no key.
    if (item == nullptr || item->GetType() == kPdfNull) {
        return false;
    }
    const CPdfStringObject* string = pdfxmp::AsString(item);
    if (string == nullptr) {
        return true;
    }
    const std::string& bytes = string->GetBytes();
    // Text strings in UTF-16BE start with the bytes FE FF; the size test guards the indexing. The
    // flag is written for string values only, so the caller must set it beforehand.
    if (isUnicode != nullptr) {
        *isUnicode = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
    }
    value = UnicodeHelper::pdfStringToUnicode(bytes);
    // Blank text counts as empty, but the flag above describes the stored bytes and keeps its
    // value.
    if (pdfxmp::IsBlankText(value)) {
        value.clear();
    }
    return true;
}

void CMetadataHelperBase::SetDocInfoField(const char* key, const std::wstring& value, bool asAnsi) {
    // The first write to a document without /Info makes the dictionary and registers its object
    // with the database; m_docInfo then serves later reads and writes.
    if (m_docInfo == nullptr && m_database != nullptr) {
        CPdfIndirectObject* object = m_database->CreateIndirectObject();
        if (object != nullptr) {
            auto* dictionary = new CPdfDictionary();
            object->SetObject(dictionary);
            m_docInfo = dictionary;
            m_database->SetInfoObject(object);
        }
    }
    // Tested again because there may be no database, or it may have given no object.
    if (m_docInfo == nullptr || key == nullptr) {
        return;
    }
    if (value.empty()) {
        // The cast selects the overload that takes an item pointer, not the one for a string
        // object.
        m_docInfo->AddDictionaryItem(key, static_cast<CPdfItem*>(nullptr));
        return;
    }
    std::string bytes = asAnsi ? UnicodeHelper::unicodeStringToAnsiString(value)
                               : UnicodeHelper::unicodeStringToPdfUnicodeString(value);
    // m_database needs no test: m_docInfo is only ever found or made through a database, so one is
    // set here.
    CPdfItem* found = m_database->ResolveValue(m_docInfo->GetDictionaryItem(key));
    if (found == nullptr || found->GetType() == kPdfNull) {
        m_docInfo->AddDictionaryItem(key, CPdfStringObject(bytes));
    } else if (CPdfStringObject* string = pdfxmp::AsString(found)) {
        // `found` is the resolved value, so a string is changed where it stands and the
        // dictionary's entry is left alone.
        string->SetBytes(bytes);
    }
}
