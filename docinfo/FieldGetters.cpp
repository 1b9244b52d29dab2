// The getters of the well-known XMP properties and the base form of
// GenerateMissedPropertyNode.
#include <pdfxmp/MetadataHelperBase.h>

// Not built yet: comes with the field-editing work.
bool CMetadataHelperBase::GetTitle(std::wstring& value) {
    value.clear();
    return false;
}

bool CMetadataHelperBase::GetSubject(std::wstring& value) {
    value.clear();
    return false;
}

bool CMetadataHelperBase::GetAuthor(std::wstring& value) {
    value.clear();
    return false;
}

bool CMetadataHelperBase::GetKeywords(std::wstring& value) {
    value.clear();
    return false;
}

bool CMetadataHelperBase::GetCreator(std::wstring& value) {
    value.clear();
    return false;
}

bool CMetadataHelperBase::GetProducer(std::wstring& value) {
    value.clear();
    return false;
}

bool CMetadataHelperBase::GetDocumentID(std::wstring& value) {
    value.clear();
    return false;
}

bool CMetadataHelperBase::GetCreationDate(std::wstring& value) {
    value.clear();
    return false;
}

bool CMetadataHelperBase::GetModDate(std::wstring& value) {
    value.clear();
    return false;
}

wxXmlNode* CMetadataHelperBase::GenerateMissedPropertyNode(wxString /*qualifiedName*/,
                                                           wxString& /*value*/,
                                                           wxXmlNode*& /*description*/,
                                                           wxXmlNode* /*rdfRoot*/,
                                                           bool& /*flag*/) {
    return nullptr;
}
