// Matching of /Info with the XMP packet: the order of the keys, the text keys, the document
// identifier and the stamp of a changed document. The rules are stated in DocInfoMatcher.h.
#include "docinfo/DocInfoMatcher.h"

#include "core/TextRules.h"
#include "docinfo/DateConversion.h"
#include "docinfo/FieldReaders.h"
#include "host/Platform.h"

#include <iterator>

namespace pdfxmp::detail {

// clang-format off
const DocInfoMatcher::TextKey DocInfoMatcher::kTextKeys[] = {
    {&MetadataNodesToSet::m_creator,     &CMetadataHelperBase::SetAuthor},
    {&MetadataNodesToSet::m_title,       &CMetadataHelperBase::SetTitle},
    {&MetadataNodesToSet::m_description, &CMetadataHelperBase::SetSubject},
    {&MetadataNodesToSet::m_creatorTool, &CMetadataHelperBase::SetCreatorTool},
    {&MetadataNodesToSet::m_keywords,    &CMetadataHelperBase::SetKeywords},
    {&MetadataNodesToSet::m_producer,    &CMetadataHelperBase::SetProducer},
};
// clang-format on

DocInfoMatcher::DocInfoMatcher(CMetadataHelperBase& helper,
                               bool metadataParsed,
                               bool preferDocInfo,
                               bool packetRewritten)
    : m_helper(helper), m_metadataParsed(metadataParsed), m_preferDocInfo(preferDocInfo),
      m_comparing(metadataParsed && !preferDocInfo), m_packetRewritten(packetRewritten),
      m_source(helper.m_metadataFields),
      m_target(metadataParsed ? &helper.m_metadataFields : helper.GetTemplateMetadataFields()),
      // A packet built from the template is new content in any case.
      m_changed(!metadataParsed) {
}

void DocInfoMatcher::ReadClock() {
    // One clock reading serves every date this call writes, so they all agree.
    SYSTEMTIME now{};
    osal_GetSystemTime(&now);
    m_nowXmp = CMetadataHelperBase::FormatSystemToMetaDate(now);
    m_nowPdf = MetaDateToPdfDate(m_nowXmp, nullptr);
}

void DocInfoMatcher::Run() {
    ReportKeysBesideModDate();
    std::size_t index = 0;
    for (; index < kTextKeysBeforeDates; ++index) {
        MatchTextKey(kTextKeys[index]);
    }
    // The clock is read once the host has answered for the keys before the dates: a host that
    // takes its time (a prompt) gets the time of its answer, not of the call.
    ReadClock();
    MatchCreationDate();
    MatchModDate();
    for (; index < std::size(kTextKeys); ++index) {
        MatchTextKey(kTextKeys[index]);
    }
    MatchDocumentID();
    StampModification();
}

void DocInfoMatcher::StampChanged() {
    ReadClock();
    m_stampAllowed = true;
    m_changed = true;
    m_hadModDate = ReadInfoSide("ModDate").held;
    StampModification();
}

void DocInfoMatcher::MatchTextKey(const TextKey& key) {
    const WellKnownProperty& property = PropertyOf(key.entry);
    if (!KeyUsable(property)) {
        return;
    }
    const Side xmp = ReadXmpSide(property);
    const Side info = ReadInfoSide(property.infoKey);
    // Exact comparison: case and white space count, but a blank value is an empty one on
    // either side. Several authors compare as their items joined by "; ", the form /Info
    // gives them.
    if (m_comparing && info.held &&
        (xmp.value != info.value || (!xmp.held && !info.value.empty()))) {
        m_proceed = ReportMismatch(property.infoKey, m_target->*key.entry);
    }
    const std::wstring value = ChooseText(property, info, xmp);
    if (Repairing()) {
        WriteText(key, info, xmp, value);
    }
}

// A side that holds the value already keeps it as it is written (its bytes in /Info, its items
// in the packet). An empty value creates no /Info key; a new key is not added to the deprecated
// /Info of a PDF 2.0 file.
void DocInfoMatcher::WriteText(const TextKey& key,
                               const Side& info,
                               const Side& xmp,
                               const std::wstring& value) {
    const WellKnownProperty& property = PropertyOf(key.entry);
    if (value != info.value && !value.empty() && (info.held || InfoTakesNewKeys())) {
        WriteInfo(property.infoKey, value);
    } else if (value.empty() && !info.value.empty()) {
        // Nothing was left once the characters XML cannot carry were removed: both sides
        // hold nothing, so the key goes.
        WriteInfo(property.infoKey, value);
    }
    // The template's placeholders are written in any case: an empty value removes one.
    if (m_metadataParsed && value == xmp.value) {
        return;
    }
    wxString text(value);
    (m_helper.*key.setter)(m_target, text);
    m_changed = true;
}

void DocInfoMatcher::MatchDocumentID() {
    std::wstring documentID;
    ReadScalar(m_source.m_documentID, documentID);
    // A missing identifier is added only when the document is written for another reason (a
    // change, or a caller that rewrites the packet anyway): on its own it is no disagreement,
    // and a file in step that is not rewritten stays untouched.
    const bool written = m_changed || m_modDatesDisagree || m_packetRewritten;
    if (!Repairing() || !IsBlankText(documentID) || !written) {
        return;
    }
    // Created once; every later run keeps it. The packet now differs, and is stamped for it.
    wxString identifier = MakeUuidIdentifier();
    m_helper.SetDocumentID(m_target, identifier);
    m_changed = true;
}

// A document whose content changed gets the time of the run as its modification date on both
// sides (and in the catalog's last-modified stamp), and its packet a fresh instance identifier,
// as a new instance of the document.
void DocInfoMatcher::StampModification() {
    if (!m_stampAllowed || !(m_changed || m_modDatesDisagree)) {
        return;
    }
    if (m_hadModDate || InfoTakesNewKeys()) {
        m_helper.SetDocInfoField("ModDate", std::wstring(m_nowPdf.begin(), m_nowPdf.end()), true);
    }
    m_helper.ChangeLastModificationDate(m_nowPdf);
    wxString modifyDate = wxString::FromAscii(m_nowXmp.c_str());
    m_helper.SetModifyDate(m_target, modifyDate);
    wxString metadataDate = modifyDate;
    m_helper.SetMetadataDate(m_target, metadataDate);
    wxString instance = MakeUuidIdentifier();
    m_helper.SetInstanceID(m_target, instance);
}

} // namespace pdfxmp::detail

bool CMetadataHelperBase::MatchDocInfoToMetadata(bool metadataParsed, bool preferDocInfo) {
    pdfxmp::detail::DocInfoMatcher matcher(*this, metadataParsed, preferDocInfo);
    matcher.Run();
    return true;
}

bool CMetadataHelperBase::MatchDocInfoForRewrite(bool metadataParsed, bool preferDocInfo) {
    pdfxmp::detail::DocInfoMatcher matcher(*this, metadataParsed, preferDocInfo, true);
    matcher.Run();
    return true;
}

void CMetadataHelperBase::StampModification() {
    pdfxmp::detail::DocInfoMatcher matcher(*this, true, false);
    matcher.StampChanged();
}
