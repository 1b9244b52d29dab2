// Serialisation of a packet and its write-back into the metadata stream.
#include <pdfxmp/MetadataHelperBase.h>

// Not built yet: comes with the write-back work.
void CMetadataHelperBase::PackMetadata(wxString& /*xml*/) {
}

CPdfItem* CMetadataHelperBase::ApplyMetadataObject(CPdfItem* /*metadataItem*/,
                                                   unsigned int /*rootObjectNumber*/,
                                                   bool /*useDocumentPacket*/) {
    return nullptr;
}

bool CMetadataHelperBase::ApplyMetadataObject() {
    return ApplyMetadataObject(m_metadataObject, 0, true) != nullptr;
}
