// The rules for the packets of a document's objects (pages, images, fonts, form XObjects,
// annotations): those that apply to every metadata stream of the file, not the ones only the
// document's packet answers for.
#include <pdfxmp/MetadataHelperBaseEx.h>

#include "core/PdfaModes.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidationContext.h"

namespace {

// PDF/A-2 and -3 want every metadata stream to conform to XMP as the document's packet does;
// PDF/A-1 asks it of the document's packet alone, and PDF/A-4 asks every packet to be
// well-formed UTF-8 alone (every packet still has to be well-formed and wrapped, which loading
// checks).
bool ChecksObjectProperties(eFileValidationMode mode) {
    const wchar_t part = pdfxmp::PdfaModeOf(mode).part;
    return part == L'2' || part == L'3';
}

} // namespace

bool CMetadataHelperBaseEx::ValidateObjectMetadata(wxXmlDocument* documentPacket) {
    using pdfxmp::g_validationContext;
    if (!ChecksObjectProperties(g_validationContext.m_lastMode)) {
        // Such a part may still want every packet in UTF-8 (PDF/A-4).
        BindValidationContext();
        if (m_metadataDoc != nullptr) {
            pdfxmp::CheckPacketEncodingOf(g_validationContext, m_metadataDoc);
        }
        return true;
    }
    m_registry->Clear();
    BindValidationContext();
    g_validationContext.FreeRemovedNodes();
    if (documentPacket != nullptr) {
        // Learnt, not validated: the document's packet has its own validation.
        g_validationContext.m_owner = nullptr;
        g_validationContext.m_doFixing = false;
        pdfxmp::ReadPacketSchemas(g_validationContext, documentPacket, m_registry.get());
        BindValidationContext();
    }
    return RunValidationSteps();
}
