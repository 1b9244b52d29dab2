// Matching of /Info with the XMP packet.
#include <pdfxmp/MetadataHelperBase.h>

// Not built yet: comes with the matching work.
bool CMetadataHelperBase::MatchDocInfoToMetadata(bool /*metadataParsed*/, bool /*preferDocInfo*/) {
    return true;
}
