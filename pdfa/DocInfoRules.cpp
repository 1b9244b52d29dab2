// The /Info rules of a PDF/A part, as the validator applies them: /Info and the packet agree,
// /Info strings keep within the part's limit, and where the part deprecates /Info (PDF/A-4) it
// is there only beside a catalog /PieceInfo and holds ModDate alone.
#include <pdfxmp/MetadataHelperBaseEx.h>

#include "core/IssueSink.h"
#include "core/PdfaModes.h"
#include "core/QualifiedName.h"
#include "core/WellKnownProperties.h"
#include "core/XmlNamespaces.h"
#include "host/PdfItemAccess.h"
#include "pdfa/Repairs.h"

#include <pdfxmp/IssueIds.h>
#include <pdfxmp/PdfDatabase.h>

#include <wx/xml/xml.h>

#include <functional>
#include <string>
#include <vector>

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

constexpr char kModDateKey[] = "ModDate";

// Whether the packet holds the value of the /Info key `key`, so that the key can go without
// losing it. A key XMP has no property for (a key of the producer's own) has no place there: it
// stays, and the finding with it.
bool PacketHoldsValueOf(const MetadataNodesToSet& fields, const std::string& key) {
    for (const pdfxmp::WellKnownProperty& property : pdfxmp::kWellKnownProperties) {
        if (property.infoKey != nullptr && key == property.infoKey) {
            return (fields.*property.entry).m_propertyNode != nullptr;
        }
    }
    return false;
}

constexpr wchar_t kPdfNamespace[] = L"http://ns.adobe.com/pdf/1.3/";

bool DescriptionHoldsTrapped(const wxXmlNode* description) {
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (pdfxmp::GetLocalName(a->GetName()) == L"Trapped" &&
            pdfxmp::AttributeNamespace(description, a->GetName()) == kPdfNamespace) {
            return true;
        }
    }
    for (const wxXmlNode* c = description->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (pdfxmp::IsElementNamed(c, kPdfNamespace, L"Trapped")) {
            return true;
        }
    }
    return false;
}

// The XMP text of an /Info Trapped value: the names True, False and Unknown; empty for anything
// else, which is not moved.
wxString TrappedText(const CPdfItem* item) {
    const CPdfNamedObject* name = pdfxmp::AsName(const_cast<CPdfItem*>(item));
    const std::string text = name != nullptr ? name->GetName() : std::string();
    return text == "True" || text == "False" || text == "Unknown" ? wxString(text) : wxString();
}

// /Info Trapped has its place in the packet too, as pdf:Trapped: true when the packet holds it,
// made here from the /Info value when it lacks it.
bool MoveTrappedIntoPacket(IPdfObjectDataBase& db,
                           CPdfDictionary& info,
                           MetadataNodesToSet& fields) {
    if (fields.m_rdfNode == nullptr) {
        return false;
    }
    for (const wxXmlNode* d = fields.m_rdfNode->GetChildren(); d != nullptr; d = d->GetNext()) {
        if (d->GetType() == wxXML_ELEMENT_NODE && DescriptionHoldsTrapped(d)) {
            return true;
        }
    }
    const wxString text = TrappedText(db.ResolveValue(info.GetDictionaryItem("Trapped")));
    wxXmlNode* description = fields.m_pdfDescription;
    bool attributeForm = false;
    return !text.empty() &&
           pdfxmp::BuildMissedProperty(
               L"pdf:Trapped", text, description, fields.m_rdfNode, attributeForm) != nullptr;
}

// Reports every key but ModDate; returns those a repair may remove (fixing on, the finding
// accepted, `holds` true: the packet holds the value, or took it).
std::vector<std::string>
CheckKeysBesideModDate(CMetadataHelperBase& helper,
                       const CPdfDictionary& info,
                       bool fixing,
                       const std::function<bool(const std::string&)>& holds,
                       const FindingCheck& check) {
    std::vector<std::string> removable;
    for (std::size_t i = 0; i < info.GetCount(); ++i) {
        const std::string& key = info.GetKeyAt(i);
        if (key == kModDateKey) {
            continue;
        }
        const std::wstring name(key.begin(), key.end());
        const bool accepted = IssueSink::Report(helper,
                                                pdfxmp::kSeverityError,
                                                check,
                                                pdfxmp::message::kDocInfoKeyNotAllowed,
                                                name.c_str());
        if (accepted && fixing && holds(key)) {
            removable.push_back(key);
        }
    }
    return removable;
}

bool CatalogHasPieceInfo(CPdfIndirectObject* root) {
    const CPdfDictionary* catalog = pdfxmp::DictionaryOf(root);
    return catalog != nullptr && catalog->GetDictionaryItem("PieceInfo") != nullptr;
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
    if (*row.infoModDateOnlyClause != L'\0') {
        CheckInfoHoldsModDateOnly(row);
    }
}

// The values go to the packet before their keys go: the /Info matching that fix runs first
// copies every value only /Info holds into the packet (a PDF 2.0 /Info takes no new keys), so a
// key is removed only once the packet holds its property. An /Info left with nothing but ModDate
// goes from the trailer when the catalog has no /PieceInfo.
void CMetadataHelperBaseEx::CheckInfoHoldsModDateOnly(const pdfxmp::PdfaModeRow& row) {
    if (m_docInfo == nullptr || m_database == nullptr) {
        return;
    }
    const FindingCheck check(pdfxmp::check::kDocInfoSync, row.infoModDateOnlyClause, row.standard);
    // The matching that ran before may have added properties the record does not point at yet.
    if (m_doFixing && m_metadataDoc != nullptr) {
        ParseMetadata(m_metadataDoc, &m_metadataFields, nullptr);
    }
    const bool pieceInfo = CatalogHasPieceInfo(m_rootObject);
    const bool removeInfo =
        !pieceInfo &&
        IssueSink::Report(
            *this, pdfxmp::kSeverityError, check, pdfxmp::message::kDocInfoWithoutPieceInfo);
    const auto holds = [this](const std::string& key) {
        return key == "Trapped" ? MoveTrappedIntoPacket(*m_database, *m_docInfo, m_metadataFields)
                                : PacketHoldsValueOf(m_metadataFields, key);
    };
    for (const std::string& key :
         CheckKeysBesideModDate(*this, *m_docInfo, m_doFixing, holds, check)) {
        m_docInfo->RemoveDictionaryItem(key.c_str());
        m_modified = true;
    }
    const bool onlyModDate = m_docInfo->GetCount() == 0 ||
                             (m_docInfo->GetCount() == 1 && m_docInfo->GetKeyAt(0) == kModDateKey);
    if (removeInfo && m_doFixing && onlyModDate) {
        m_database->SetInfoObject(nullptr);
        m_docInfo = nullptr;
        m_modified = true;
    }
}
