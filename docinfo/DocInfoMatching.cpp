// Matching of /Info with the XMP packet, key by key.
//
// Both sides are read, disagreements are reported, one value per key is chosen by the mode,
// and with fixing on and the host's consent the chosen value is written to both sides. The
// XMP side is always read from the document's own record; writes go to the target record: the
// document's when its packet was parsed, else the template's, which then becomes the new packet.
//
// The proceed flag is the host's standing consent. It starts true; every mismatch report and
// the ModDate unusable-date report replace it with the callback's answer, which then governs
// every later repair of the same call. The CreationDate unusable-date report governs only its
// own repair, and the encoding report never changes it. With fixing off nothing is written,
// whatever the callbacks answer.
#include <pdfxmp/MetadataHelperBase.h>

#include "core/IssueSink.h"
#include "core/TextConversion.h"
#include "docinfo/DateConversion.h"
#include "docinfo/DateForms.h"
#include "docinfo/FieldReaders.h"
#include "host/Platform.h"

#include <pdfxmp/IssueIds.h>

#include <iterator>
#include <string>

namespace pdfxmp {
namespace {

// When the chosen value is written to /Info.
enum class InfoWrite {
    Always,    // even when /Info lacked the key
    IfPresent, // only when /Info had the key
};

std::wstring Widen(const std::string& ascii) {
    return wxString::FromAscii(ascii.c_str()).ToStdWstring();
}

std::string Narrow(const std::wstring& text) {
    return TextToUtf8Bytes(wxString(text));
}

// Reads an /Info date as a PDF date, else as an RFC 822 date.
bool ReadInfoDate(const std::wstring& text, SYSTEMTIME& time) {
    // The RFC 822 fallback checks the whole record after storing only the year into it. A
    // zeroed record (month and day 0) makes that check fail, just as it fails for an ordinary
    // RFC 822 date, whose PDF read leaves an impossible month or day.
    time = SYSTEMTIME{};
    if (ParsePdfDate(Narrow(text), &time)) {
        return true;
    }
    time = SYSTEMTIME{};
    return IsValidRfc822Date(wxString(text), &time);
}

// The XMP date of an /Info date: its own components and offset when it reads as a PDF date,
// the RFC 822 fallback's clock reading otherwise. False when neither reads.
bool InfoDateToXmp(const std::wstring& text, std::string& xmp) {
    DateValue date;
    if (ReadPdfDate(Narrow(text), date)) {
        xmp = WriteXmpDate(date);
        return true;
    }
    SYSTEMTIME time{};
    if (IsValidRfc822Date(wxString(text), &time)) {
        xmp = CMetadataHelperBase::FormatSystemToMetaDate(time);
        return true;
    }
    return false;
}

} // namespace
} // namespace pdfxmp

namespace pdfxmp::detail {

class DocInfoMatcher {
public:
    DocInfoMatcher(CMetadataHelperBase& helper, bool metadataParsed, bool preferDocInfo);
    void Run();

private:
    using Setter = void (CMetadataHelperBase::*)(MetadataNodesToSet*, wxString&);

    // One text key: the XMP entry (its row of the well-known properties gives the /Info key,
    // which is also the key's name in reports; the entry's qualified name is the property's
    // name in reports), its setter and when /Info is written.
    struct TextKey {
        MetadataNodeEntry MetadataNodesToSet::*entry;
        Setter setter;
        InfoWrite infoWrite;
    };
    static const TextKey kTextKeys[];
    // The dates are handled after this many text keys (after Subject, before Creator); the order
    // matters because consent carries from one key to the next.
    static constexpr std::size_t kTextKeysBeforeDates = 3;

    // Both sides of a date key; the XMP side in PDF date form.
    struct DateSides {
        const char* infoKey;
        std::wstring xmp;
        bool found = false;
        std::wstring info;
        bool present = false;
        bool infoIsUnicode = false; // stored as UTF-16, which a PDF date should not be
    };

    void ReadClock();
    void MatchTextKey(const TextKey& key);
    void MatchCreationDate();
    void MatchModDate();
    void MatchDocumentID();

    DateSides ReadDateSides(MetadataNodeEntry MetadataNodesToSet::*entry);
    void CompareDates(const DateSides& sides, const MetadataNodeEntry& target);
    std::wstring Choose(const std::wstring& info, const std::wstring& xmp) const;
    bool Repairing() const;

    bool ReportMismatch(const char* infoKey, const MetadataNodeEntry& target);
    void ReportUnicodeEncoding(const char* infoKey);
    bool ReportUnusableDate(const DateSides& sides);

    CMetadataHelperBase& m_helper;
    const bool m_metadataParsed;
    const bool m_preferDocInfo;
    const bool m_comparing;
    MetadataNodesToSet& m_source;
    MetadataNodesToSet* m_target;
    bool m_proceed = true;
    std::string m_nowXmp; // the current time as an XMP date, «YYYY-MM-DDThh:mm:ssZ»
    std::string m_nowPdf; // the same as a PDF date, «D:YYYYMMDDHHmmSSZ»
};

// clang-format off
const DocInfoMatcher::TextKey DocInfoMatcher::kTextKeys[] = {
    {&MetadataNodesToSet::m_creator,     &CMetadataHelperBase::SetAuthor,      InfoWrite::Always},
    {&MetadataNodesToSet::m_title,       &CMetadataHelperBase::SetTitle,       InfoWrite::IfPresent},
    {&MetadataNodesToSet::m_description, &CMetadataHelperBase::SetSubject,     InfoWrite::IfPresent},
    {&MetadataNodesToSet::m_creatorTool, &CMetadataHelperBase::SetCreatorTool, InfoWrite::IfPresent},
    {&MetadataNodesToSet::m_keywords,    &CMetadataHelperBase::SetKeywords,    InfoWrite::IfPresent},
    {&MetadataNodesToSet::m_producer,    &CMetadataHelperBase::SetProducer,    InfoWrite::IfPresent},
};
// clang-format on

DocInfoMatcher::DocInfoMatcher(CMetadataHelperBase& helper, bool metadataParsed, bool preferDocInfo)
    : m_helper(helper), m_metadataParsed(metadataParsed), m_preferDocInfo(preferDocInfo),
      m_comparing(metadataParsed && !preferDocInfo), m_source(helper.m_metadataFields),
      m_target(metadataParsed ? &helper.m_metadataFields : &helper.m_templateFields) {
}

void DocInfoMatcher::ReadClock() {
    // One clock reading serves every date this call writes, so they all agree.
    SYSTEMTIME now{};
    osal_GetSystemTime(&now);
    m_nowXmp = CMetadataHelperBase::FormatSystemToMetaDate(now);
    m_nowPdf = MetaDateToPdfDate(m_nowXmp, nullptr);
}

void DocInfoMatcher::Run() {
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
}

void DocInfoMatcher::MatchTextKey(const TextKey& key) {
    const WellKnownProperty& property = PropertyOf(key.entry);
    std::wstring xmp;
    bool found = ReadProperty(m_source, property, xmp);
    std::wstring info;
    bool present = m_helper.GetDocInfoField(property.infoKey, info, nullptr);
    // Exact comparison: case and white space count. Several authors compare as their items
    // joined by "; ", the form /Info gives them.
    if (m_comparing && present && (!found || xmp != info)) {
        m_proceed = ReportMismatch(property.infoKey, m_target->*key.entry);
    }
    std::wstring chosen = Choose(info, xmp);
    if (!Repairing()) {
        return;
    }
    if (present || key.infoWrite == InfoWrite::Always) {
        m_helper.SetDocInfoField(property.infoKey, chosen, false);
    }
    wxString value(chosen);
    (m_helper.*key.setter)(m_target, value);
}

void DocInfoMatcher::MatchCreationDate() {
    DateSides sides = ReadDateSides(&MetadataNodesToSet::m_createDate);
    CompareDates(sides, m_target->m_createDate);
    std::wstring chosen = Choose(sides.info, sides.xmp);
    // A date that does not read leaves the current time; it is reported only when the packet
    // has no usable date either, and that answer covers this repair alone.
    bool proceed = m_proceed;
    std::string newDate = m_nowXmp;
    if (!chosen.empty() && !InfoDateToXmp(chosen, newDate) && sides.xmp.empty()) {
        proceed = ReportUnusableDate(sides);
    }
    if (!m_helper.m_doFixing || !proceed) {
        return;
    }
    // A side that already agrees with the new date keeps its own writing of it, unless /Info
    // holds it as UTF-16, which the repair turns into the 8-bit form.
    const std::string newPdfDate = MetaDateToPdfDate(newDate, nullptr);
    if (sides.present && (sides.infoIsUnicode || !PdfDatesAgree(Narrow(sides.info), newPdfDate))) {
        m_helper.SetDocInfoField("CreationDate", Widen(newPdfDate), true);
    }
    std::wstring targetDate;
    ReadDate(m_target->m_createDate, targetDate);
    if (!PdfDatesAgree(Narrow(targetDate), newPdfDate)) {
        wxString createDate = wxString::FromAscii(newDate.c_str());
        m_helper.SetCreateDate(m_target, createDate);
    }
}

void DocInfoMatcher::MatchModDate() {
    DateSides sides = ReadDateSides(&MetadataNodesToSet::m_modifyDate);
    CompareDates(sides, m_target->m_modifyDate);
    // The chosen date is only checked: a repair stamps the current time whatever it says.
    std::wstring chosen = Choose(sides.info, sides.xmp);
    SYSTEMTIME time;
    if (sides.xmp.empty() && !sides.info.empty() && !ReadInfoDate(chosen, time)) {
        m_proceed = ReportUnusableDate(sides);
    }
    if (!Repairing()) {
        return;
    }
    if (sides.present) {
        m_helper.SetDocInfoField("ModDate", Widen(m_nowPdf), true);
    }
    m_helper.ChangeLastModificationDate(m_nowPdf);
    wxString modifyDate = wxString::FromAscii(m_nowXmp.c_str());
    m_helper.SetModifyDate(m_target, modifyDate);
    wxString metadataDate = modifyDate;
    m_helper.SetMetadataDate(m_target, metadataDate);
}

void DocInfoMatcher::MatchDocumentID() {
    std::wstring documentID;
    ReadScalar(m_source.m_documentID, documentID);
    if (!Repairing() || !documentID.empty()) {
        return;
    }
    wxString identifier = MakeUuidIdentifier();
    m_helper.SetDocumentID(m_target, identifier);
}

DocInfoMatcher::DateSides
DocInfoMatcher::ReadDateSides(MetadataNodeEntry MetadataNodesToSet::*entry) {
    const WellKnownProperty& property = PropertyOf(entry);
    DateSides sides;
    sides.infoKey = property.infoKey;
    sides.found = ReadProperty(m_source, property, sides.xmp);
    sides.present = m_helper.GetDocInfoField(sides.infoKey, sides.info, &sides.infoIsUnicode);
    // PDF dates are ASCII; a UTF-16 string is reported and then read like any other.
    if (sides.infoIsUnicode) {
        ReportUnicodeEncoding(sides.infoKey);
    }
    return sides;
}

void DocInfoMatcher::CompareDates(const DateSides& sides, const MetadataNodeEntry& target) {
    if (!m_comparing || !sides.present) {
        return;
    }
    // Dates agree when they name the same instant (or, without zones, the same clock
    // reading), however each is written; /Info dates without their "D:" prefix still read.
    if (!sides.found || !PdfDatesAgree(Narrow(sides.xmp), Narrow(sides.info))) {
        m_proceed = ReportMismatch(sides.infoKey, target);
    }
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

bool DocInfoMatcher::Repairing() const {
    return m_helper.m_doFixing && m_proceed;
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
    std::wstring name = Widen(infoKey);
    IssueSink::Report(m_helper,
                      kSeverityError,
                      check::kDocInfoSync,
                      message::kDocInfoUnicodeEncoding,
                      name.c_str());
}

bool DocInfoMatcher::ReportUnusableDate(const DateSides& sides) {
    std::wstring name = Widen(sides.infoKey);
    return IssueSink::Report(m_helper,
                             kSeverityError,
                             check::kDocInfoSync,
                             message::kProhibitedValue,
                             sides.info.c_str(),
                             name.c_str());
}

} // namespace pdfxmp::detail

bool CMetadataHelperBase::MatchDocInfoToMetadata(bool metadataParsed, bool preferDocInfo) {
    pdfxmp::detail::DocInfoMatcher matcher(*this, metadataParsed, preferDocInfo);
    matcher.Run();
    return true;
}
