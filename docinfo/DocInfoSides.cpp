// The two sides of a key as the /Info–XMP matching reads them, the rules that choose and clean
// the value written to both, and the matching's reports.
#include "docinfo/DocInfoMatcher.h"

#include "core/IssueSink.h"
#include "core/PdfaModes.h"
#include "core/TextConversion.h"
#include "core/TextRules.h"
#include "docinfo/FieldReaders.h"
#include "host/PdfItemAccess.h"

#include <pdfxmp/UnicodeHelper.h>

#include <wx/xml/xml.h>

namespace pdfxmp::detail {

namespace {

std::wstring Widen(const char* ascii) {
    return wxString::FromAscii(ascii).ToStdWstring();
}

// Cuts `text` at a character boundary so that /Info can hold it in PDFDocEncoding or, where
// it needs them, in UTF-16BE with the byte order mark, within `limit` bytes. True when cut.
bool CutToStringLimit(std::wstring& text, std::size_t limit) {
    const std::string bytes = UnicodeHelper::unicodeStringToAnsiString(text);
    if (bytes.size() <= limit) {
        return false;
    }
    const bool utf16 = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
    std::size_t budget = utf16 ? limit - 2 : limit;
    std::size_t kept = 0;
    for (; kept < text.size(); ++kept) {
        const std::size_t size = !utf16                                            ? 1
                                 : static_cast<unsigned long>(text[kept]) > 0xFFFF ? 4
                                                                                   : 2;
        if (size > budget) {
            break;
        }
        budget -= size;
    }
    text.resize(kept);
    return true;
}

} // namespace

DocInfoMatcher::Side DocInfoMatcher::ReadXmpSide(const WellKnownProperty& property) const {
    Side side;
    side.held = ReadProperty(m_source, property, side.value);
    if (IsBlankText(side.value)) {
        side.value.clear();
    }
    // A packet whose bytes were not UTF-8 was read as Latin-1: its ASCII text reads the same
    // either way, anything beyond may be a misreading.
    const wxXmlDocument* doc = m_helper.m_metadataDoc;
    const bool latin1 =
        m_metadataParsed && doc != nullptr && doc->GetFileEncoding() == wxString(kLatin1Reading);
    side.damaged = HoldsReplacementCharacter(side.value) || (latin1 && HoldsNonAscii(side.value));
    return side;
}

DocInfoMatcher::Side DocInfoMatcher::ReadInfoSide(const char* infoKey) const {
    Side side;
    side.held = m_helper.GetDocInfoField(infoKey, side.value, &side.infoIsUnicode);
    side.damaged = HoldsReplacementCharacter(side.value);
    return side;
}

bool DocInfoMatcher::KeyUsable(const WellKnownProperty& property) {
    CPdfDictionary* info = m_helper.m_docInfo;
    CPdfItem* item =
        info != nullptr && m_helper.m_database != nullptr
            ? m_helper.m_database->ResolveValue(info->GetDictionaryItem(property.infoKey))
            : nullptr;
    // A null value is no value (it reads as an absent key and is replaced when written).
    if (item != nullptr && item->GetType() != kPdfString && item->GetType() != kPdfNull) {
        std::wstring key = Widen(property.infoKey);
        IssueSink::Report(m_helper,
                          kSeverityError,
                          check::kDocInfoSync,
                          message::kDocInfoValueNotText,
                          key.c_str(),
                          PdfTypeName(item->GetType()));
        return false;
    }
    // The shape that matters is the one written into: the template's when it stands in for a
    // packet that was not understood, whatever the part of that packet read before shows.
    const std::wstring found = WrongShapeFound(*m_target.*property.entry, property.shape);
    if (found.empty()) {
        return true;
    }
    std::wstring key = Widen(property.infoKey);
    std::wstring name = QualifiedNameOf(property);
    IssueSink::Report(m_helper,
                      kSeverityError,
                      check::kDocInfoSync,
                      message::kDocInfoWrongValueShape,
                      key.c_str(),
                      name.c_str(),
                      found.c_str());
    return false;
}

std::wstring DocInfoMatcher::Choose(const std::wstring& info, const std::wstring& xmp) const {
    if (!m_metadataParsed) {
        // The template stands in for the packet: /Info is all there is, even when empty.
        return info;
    }
    if (m_preferDocInfo) {
        return info.empty() ? xmp : info;
    }
    return xmp.empty() ? info : xmp;
}

std::wstring
DocInfoMatcher::ChooseText(const WellKnownProperty& property, const Side& info, const Side& xmp) {
    std::wstring value;
    const Side& readable = info.damaged ? xmp : info;
    const Side& damaged = info.damaged ? info : xmp;
    // These reports say what the repair does with the value: made only when it is written.
    const bool reporting = Repairing();
    if (info.damaged != xmp.damaged && !readable.value.empty()) {
        // Whatever the mode: the readable text is what the document meant.
        value = readable.value;
        if (reporting && damaged.value != readable.value) {
            ReportDamagedText(property, message::kDocInfoMangledTextKept);
        }
    } else {
        value = Choose(info.value, xmp.value);
        // Damaged text that is the only value there is goes to the other side as it reads;
        // nothing else would show that the copy holds U+FFFD where the source was unreadable.
        const bool copiesDamaged = (info.damaged && value == info.value && xmp.value != value) ||
                                   (xmp.damaged && value == xmp.value && info.value != value);
        if (reporting && copiesDamaged) {
            ReportDamagedText(property, message::kDocInfoMangledTextCopied);
        }
    }
    if (RemoveNonXmlCharacters(value) && reporting) {
        ReportAbout(property.infoKey, message::kDocInfoCharactersRemoved);
    }
    // Only a document that claims a part with a string limit (PDF/A-1) is bound by it;
    // elsewhere a longer text is valid and cutting it would lose data.
    const std::size_t limit = m_source.m_hasPdfaId ? InfoStringLimitOfPart(m_source.m_pdfaPart) : 0;
    if (limit != 0 && CutToStringLimit(value, limit) && reporting) {
        ReportAbout(property.infoKey, message::kDocInfoTextCut);
    }
    return value;
}

bool DocInfoMatcher::Repairing() const {
    return m_helper.m_doFixing && m_proceed;
}

// The claim of the packet written: a packet that was not understood is replaced by the
// template, and what it claimed is gone with it (the next sync would read no such claim).
bool DocInfoMatcher::ClaimsModDateOnlyInfo() const {
    return m_target->m_hasPdfaId && InfoKeepsModDateOnlyForPart(m_target->m_pdfaPart);
}

// Named, not moved: taking the values out of /Info is fix's repair, which also knows whether
// /Info may stand at all.
void DocInfoMatcher::ReportKeysBesideModDate() {
    const CPdfDictionary* info = m_helper.m_docInfo;
    if (info == nullptr || !ClaimsModDateOnlyInfo()) {
        return;
    }
    const PdfaModeRow& row = *PdfaPartRow(m_target->m_pdfaPart);
    const FindingCheck rule(check::kDocInfoSync, row.infoModDateOnlyClause, row.standard);
    for (std::size_t i = 0; i < info->GetCount(); ++i) {
        const std::string& key = info->GetKeyAt(i);
        if (key != "ModDate") {
            std::wstring name = Widen(key.c_str());
            IssueSink::Report(
                m_helper, kSeverityError, rule, message::kDocInfoKeyNotAllowed, name.c_str());
        }
    }
}

bool DocInfoMatcher::InfoTakesNewKeys() const {
    // A file that claims a part deprecating /Info gets no new key, whatever its version says.
    if (ClaimsModDateOnlyInfo()) {
        return false;
    }
    IPdfObjectDataBase* db = m_helper.m_database;
    std::string version = db != nullptr ? db->GetHeaderVersion() : std::string();
    // The catalog's /Version overrides the header when it is the later of the two.
    CPdfDictionary* catalog = DictionaryOf(m_helper.m_rootObject);
    const CPdfNamedObject* name =
        catalog != nullptr ? AsName(catalog->GetDictionaryItem("Version")) : nullptr;
    if (name != nullptr && name->GetName() > version) {
        version = name->GetName();
    }
    return version.empty() || version < "2.0";
}

void DocInfoMatcher::WriteInfo(const char* infoKey, const std::wstring& value) {
    // The 8-bit form is PDFDocEncoding where every character has a code there, else UTF-16BE.
    m_helper.SetDocInfoField(infoKey, value, true);
    m_changed = true;
}

bool DocInfoMatcher::ReportMismatch(const char* infoKey, const MetadataNodeEntry& target) {
    std::wstring name = Widen(infoKey);
    return IssueSink::Report(m_helper,
                             kSeverityError,
                             check::kDocInfoSync,
                             message::kDocInfoAndMetadataValuesNotSync,
                             name.c_str(),
                             target.m_qualifiedName.c_str());
}

void DocInfoMatcher::ReportUnicodeEncoding(const char* infoKey) {
    ReportAbout(infoKey, message::kDocInfoUnicodeEncoding);
}

bool DocInfoMatcher::ReportUnusableDate(const char* infoKey, const std::wstring& value) {
    std::wstring name = Widen(infoKey);
    return IssueSink::Report(m_helper,
                             kSeverityError,
                             check::kDocInfoSync,
                             message::kProhibitedValue,
                             value.c_str(),
                             name.c_str());
}

void DocInfoMatcher::ReportAbout(const char* infoKey, MessageId<1> id) {
    std::wstring name = Widen(infoKey);
    // The encoding of a date is a fault of the file; the others say what the repair did.
    const eSeverity severity =
        id.text == message::kDocInfoUnicodeEncoding.text ? kSeverityError : kSeverityWarning;
    IssueSink::Report(m_helper, severity, check::kDocInfoSync, id, name.c_str());
}

void DocInfoMatcher::ReportDamagedText(const WellKnownProperty& property, MessageId<2> id) {
    std::wstring name = Widen(property.infoKey);
    IssueSink::Report(m_helper,
                      kSeverityWarning,
                      check::kDocInfoSync,
                      id,
                      name.c_str(),
                      (m_target->*property.entry).m_qualifiedName.c_str());
}

} // namespace pdfxmp::detail
