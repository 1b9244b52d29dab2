// Conversion between PDF date strings (/Info) and XMP dates, and the narrow text helpers they
// are built from. Every function is stateless. The forms themselves are read and written in
// DateForms.cpp: each date keeps the components it gives and its offset, if any.
#include "docinfo/DateConversion.h"

#include "docinfo/DateForms.h"

#include "core/TextConversion.h"
#include "host/Platform.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <wx/datetime.h>

#include <cstdio>

std::string CMetadataHelperBase::FormatSystemToMetaDate(SYSTEMTIME& time) {
    // "%.4u" pads to four digits and prints a larger year in full.
    char datePart[32];
    char timePart[32];
    std::snprintf(datePart,
                  sizeof datePart,
                  "%.4u-%.2u-%.2u",
                  static_cast<unsigned>(time.wYear),
                  static_cast<unsigned>(time.wMonth),
                  static_cast<unsigned>(time.wDay));
    std::snprintf(timePart,
                  sizeof timePart,
                  "%.2u:%.2u:%.2u",
                  static_cast<unsigned>(time.wHour),
                  static_cast<unsigned>(time.wMinute),
                  static_cast<unsigned>(time.wSecond));
    return std::string(datePart) + "T" + timePart + "Z";
}

namespace pdfxmp {
namespace {

bool IsLeapYear(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(unsigned month, unsigned year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

void ClearExact(bool* exact) {
    if (exact != nullptr) {
        *exact = false;
    }
}

} // namespace

bool IsValidSystemTime(const SYSTEMTIME& time) {
    if (time.wMonth < 1 || time.wMonth > 12) {
        return false;
    }
    if (time.wDay < 1 || time.wDay > DaysInMonth(time.wMonth, time.wYear)) {
        return false;
    }
    return time.wHour <= 23 && time.wMinute <= 59 && time.wSecond <= 59;
}

bool ParsePdfDate(std::string text, SYSTEMTIME* time) {
    if (time == nullptr) {
        return false;
    }
    DateValue date;
    const bool valid = ReadPdfDate(text, date);
    *time = date.time;
    return valid;
}

std::string PdfDateToMetaDate(std::string pdfDate) {
    DateValue date;
    if (!ReadPdfDate(pdfDate, date)) {
        return std::string();
    }
    return WriteXmpDate(date);
}

std::string MetaDateToPdfDate(std::string metaDate, bool* exact) {
    DateValue date;
    if (!ReadXmpDate(metaDate, date, exact)) {
        ClearExact(exact);
        return std::string();
    }
    if (!date.fraction.empty()) {
        ClearExact(exact); // PDF dates stop at whole seconds
    }
    return WritePdfDate(date);
}

int CheckMetaDate(wxString& value, bool* fixed) {
    // UTF-8 keeps the ASCII of a date as it is; any other character simply fails to read.
    bool exact = true;
    DateValue date;
    if (!ReadXmpDate(TextToUtf8Bytes(value), date, &exact)) {
        return 0;
    }
    if (exact) {
        return 1;
    }
    value = wxString::FromAscii(WriteXmpDate(date).c_str());
    if (fixed != nullptr) {
        *fixed = true;
    }
    return 0;
}

bool IsValidRfc822Date(const wxString& text, SYSTEMTIME* time) {
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseRfc822Date(text, &end) || !parsed.IsValid() || time == nullptr) {
        return false;
    }
    time->wYear = static_cast<std::uint16_t>(parsed.GetYear(wxDateTime::Local));
    return IsValidSystemTime(*time);
}

wxString MakeUuidIdentifier() {
    return wxString("uuid:") + wxString::FromAscii(quill::platform::CreateUniqueStringA().c_str());
}

} // namespace pdfxmp
