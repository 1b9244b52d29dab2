// Maintenance operations: regeneration, removal of the PDF/A label, last-modified stamp.
#include <pdfxmp/MetadataHelperBase.h>

// Not built yet: comes with the maintenance work.
bool CMetadataHelperBase::RegenMetadata(bool /*removePdfaLabel*/, bool /*preferDocInfo*/) {
    return false;
}

bool CMetadataHelperBase::DeletePDFALabel(bool /*fromDocument*/) {
    return false;
}

int CMetadataHelperBase::ChangeLastModificationDate(const std::string& /*pdfDate*/) {
    return 0;
}
