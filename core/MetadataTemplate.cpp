// The metadata template: the packet skeleton that stands in for a document's packet.
#include <pdfxmp/MetadataHelperBase.h>

// Not built yet: comes with the write-back work.
bool CMetadataHelperBase::LoadMetadataTemplate(const wchar_t* /*path*/) {
    ReplaceTemplateDoc(nullptr);
    return false;
}
