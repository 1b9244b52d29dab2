// Loading of the /Metadata stream and the checks of its xpacket wrapper.
#include <pdfxmp/MetadataHelperBase.h>

// Not built yet: loading and the wrapper checks come with the packet-reading work.
bool CMetadataHelperBase::LoadMetaData(CPdfItem* /*metadataItem*/) {
    return false;
}

bool CMetadataHelperBase::CheckPacketProperties(std::string& /*packet*/) {
    return false;
}
