// Conversion between PDF dates and XMP dates.
#include "docinfo/DateConversion.h"

#include <pdfxmp/MetadataHelperBase.h>

// Not built yet: comes with the date-conversion work.
std::string CMetadataHelperBase::FormatSystemToMetaDate(SYSTEMTIME& /*time*/) {
    return std::string();
}

namespace pdfxmp {

void TrimBlanks(std::string& /*text*/) {
}

void SplitAtFirstDelimiter(std::vector<std::string>& pieces,
                           std::string& used,
                           const std::string& /*input*/,
                           const char* /*delimiters*/) {
    pieces.clear();
    used.clear();
}

bool IsValidSystemTime(const SYSTEMTIME& /*time*/) {
    return false;
}

bool ParsePdfDate(std::string /*text*/, SYSTEMTIME* /*time*/) {
    return false;
}

std::string PdfDateToMetaDate(std::string /*pdfDate*/) {
    return std::string();
}

std::string MetaDateToPdfDate(std::string /*metaDate*/, bool* exact) {
    if (exact != nullptr) {
        *exact = false;
    }
    return std::string();
}

int CheckMetaDate(wxString& /*value*/, bool* /*fixed*/) {
    return 0;
}

bool IsValidRfc822Date(const wxString& /*text*/, SYSTEMTIME* /*time*/) {
    return false;
}

wxString MakeUuidIdentifier() {
    return wxString();
}

} // namespace pdfxmp
