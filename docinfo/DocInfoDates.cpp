// Matching of the two date keys of /Info with the packet: CreationDate with xmp:CreateDate,
// ModDate with xmp:ModifyDate. Dates agree when they name the same instant (or, without
// zones, the same clock reading), however each is written. A date that does not read is never
// replaced by an invented one: the readable side wins, and with none readable nothing is
// written.
#include "docinfo/DocInfoMatcher.h"

#include "core/TextConversion.h"
#include "docinfo/DateConversion.h"
#include "docinfo/DateForms.h"
#include "docinfo/FieldReaders.h"

namespace pdfxmp::detail {

namespace {

std::wstring Widen(const std::string& ascii) {
    return wxString::FromAscii(ascii.c_str()).ToStdWstring();
}

std::string Narrow(const std::wstring& text) {
    return TextToUtf8Bytes(wxString(text));
}

// True when two PDF dates agree; two empty ones agree too (neither side has a date).
bool DatesMatch(const std::wstring& a, const std::wstring& b) {
    if (a.empty() || b.empty()) {
        return a.empty() && b.empty();
    }
    return PdfDatesAgree(Narrow(a), Narrow(b));
}

// Reads an /Info date as a PDF date, else as an RFC 822 date.
bool ReadInfoDate(const std::wstring& text) {
    // The RFC 822 fallback checks the whole record after storing only the year into it. A
    // zeroed record (month and day 0) makes that check fail, just as it fails for an ordinary
    // RFC 822 date, whose PDF read leaves an impossible month or day.
    SYSTEMTIME time{};
    if (ParsePdfDate(Narrow(text), &time)) {
        return true;
    }
    time = SYSTEMTIME{};
    return IsValidRfc822Date(wxString(text), &time);
}

// The XMP date of a PDF date: its own components and offset when it reads as a PDF date, the
// RFC 822 fallback's clock reading otherwise. False when neither reads.
bool PdfDateToXmp(const std::wstring& text, std::string& xmp) {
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

void DocInfoMatcher::MatchCreationDate() {
    const WellKnownProperty& property = PropertyOf(&MetadataNodesToSet::m_createDate);
    if (!KeyUsable(property)) {
        return;
    }
    const Side info = ReadInfoSide(property.infoKey);
    if (info.infoIsUnicode) {
        ReportUnicodeEncoding(property.infoKey);
    }
    // The packet's date in PDF form, empty when it does not convert.
    const Side xmp = ReadXmpSide(property);
    // A blank /Info date and no packet date agree: neither side has a date.
    if (m_comparing && info.held &&
        ((!xmp.held && !info.value.empty()) || !DatesMatch(xmp.value, info.value))) {
        m_proceed = ReportMismatch(property.infoKey, m_target->m_createDate);
    }
    std::string infoDate;
    const bool infoReadable = !info.value.empty() && PdfDateToXmp(info.value, infoDate);
    // An /Info date that does not read is reported, unless the packet's readable date wins
    // over it anyway (the mismatch says so); that answer covers this repair alone.
    bool proceed = m_proceed;
    if (!info.value.empty() && !infoReadable && !(m_comparing && !xmp.value.empty())) {
        proceed = ReportUnusableDate(property.infoKey, info.value);
    }
    const std::wstring chosen = Choose(infoReadable ? info.value : std::wstring(), xmp.value);
    if (!m_helper.m_doFixing || !proceed) {
        return;
    }
    std::string xmpDate;
    if (!chosen.empty() && PdfDateToXmp(chosen, xmpDate)) {
        WriteCreationDate(info, xmpDate);
    } else if (!m_metadataParsed) {
        // No date to give the new packet: the template's placeholder goes.
        wxString none;
        m_helper.SetCreateDate(m_target, none);
    }
}

// A side that already agrees with the date keeps its own writing of it, unless /Info holds it
// as UTF-16, which the repair turns into the 8-bit form.
void DocInfoMatcher::WriteCreationDate(const Side& info, const std::string& xmpDate) {
    const std::string pdfDate = MetaDateToPdfDate(xmpDate, nullptr);
    const bool infoAgrees =
        info.held && !info.infoIsUnicode && DatesMatch(info.value, Widen(pdfDate));
    if (!infoAgrees && (info.held || InfoTakesNewKeys())) {
        WriteInfo(PropertyOf(&MetadataNodesToSet::m_createDate).infoKey, Widen(pdfDate));
    }
    std::wstring targetDate;
    ReadDate(m_target->m_createDate, targetDate);
    if (!m_metadataParsed || !DatesMatch(targetDate, Widen(pdfDate))) {
        wxString createDate = wxString::FromAscii(xmpDate.c_str());
        m_helper.SetCreateDate(m_target, createDate);
        m_changed = true;
    }
}

void DocInfoMatcher::MatchModDate() {
    const WellKnownProperty& property = PropertyOf(&MetadataNodesToSet::m_modifyDate);
    if (!KeyUsable(property)) {
        m_stampAllowed = Repairing();
        return;
    }
    const Side info = ReadInfoSide(property.infoKey);
    if (info.infoIsUnicode) {
        ReportUnicodeEncoding(property.infoKey);
    }
    const Side xmp = ReadXmpSide(property);
    const bool agree = DatesMatch(info.value, xmp.value) && info.held == xmp.held;
    if (m_comparing && info.held && (!xmp.held || !agree)) {
        m_proceed = ReportMismatch(property.infoKey, m_target->m_modifyDate);
    }
    if (xmp.value.empty() && !info.value.empty() && !ReadInfoDate(info.value)) {
        m_proceed = ReportUnusableDate(property.infoKey, info.value);
    }
    // The dates themselves are stamped at the end, once it is known whether anything changed;
    // consent is taken as it stands now.
    m_stampAllowed = Repairing();
    m_hadModDate = info.held;
    // A packet-only date counts when /Info could take it; a UTF-16 /Info date is repaired.
    m_modDatesDisagree = info.infoIsUnicode || (!agree && (info.held || InfoTakesNewKeys()));
}

} // namespace pdfxmp::detail
