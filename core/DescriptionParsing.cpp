// Parsing of the rdf:Description elements of a packet into a field record.
#include <pdfxmp/MetadataHelperBase.h>

// Not built yet: comes with the description-parsing work.
int CMetadataHelperBase::ParseMetadata(wxXmlDocument* /*doc*/,
                                       MetadataNodesToSet* /*fields*/,
                                       IPDFAProgress* /*progress*/) {
    return 0;
}

int CMetadataHelperBase::CheckRDFDescription(MetadataNodesToSet* /*fields*/,
                                             wxXmlNode* /*description*/,
                                             CDescriptionFields& /*found*/) {
    return 0;
}
