// The setters of the well-known XMP properties.
#include <pdfxmp/MetadataHelperBase.h>

// Not built yet: comes with the field-editing work.
void CMetadataHelperBase::SetCreateDate(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}

void CMetadataHelperBase::SetCreatorTool(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}

void CMetadataHelperBase::SetModifyDate(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}

void CMetadataHelperBase::SetMetadataDate(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}

void CMetadataHelperBase::SetKeywords(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}

void CMetadataHelperBase::SetProducer(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}

void CMetadataHelperBase::SetDocumentID(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}

void CMetadataHelperBase::SetInstanceID(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}

void CMetadataHelperBase::SetTitle(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}

void CMetadataHelperBase::SetSubject(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}

void CMetadataHelperBase::SetAuthor(MetadataNodesToSet* /*fields*/, wxString& /*value*/) {
}
