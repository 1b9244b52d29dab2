// The metadata template: the packet skeleton that stands in for a document's packet when the
// document has none, or has one that cannot be used.
//
// Invariant: m_templateFields never points into a template this helper no longer holds. The
// record is emptied of its node pointers whenever the template is dropped, before the new one is
// parsed; its PDF/A identification values survive, as they do for any parse that finds none.
#include <pdfxmp/MetadataHelperBase.h>

#include "core/TemplateCache.h"
#include "host/Platform.h"

#include <wx/xml/xml.h>

namespace {

// A record with no node pointers that keeps the PDF/A identification of `fields`.
void ForgetNodes(MetadataNodesToSet& fields) {
    MetadataNodesToSet fresh;
    fresh.m_hasPdfaId = fields.m_hasPdfaId;
    fresh.m_pdfaPart = fields.m_pdfaPart;
    fresh.m_pdfaConformance = fields.m_pdfaConformance;
    fields = fresh;
}

} // namespace

bool CMetadataHelperBase::LoadMetadataTemplate(const wchar_t* path) {
    // The previous template goes first, whatever becomes of the new one: a template that is
    // missing or does not parse leaves no template at all rather than an old one.
    // A template read here replaces whatever change to the deferred one was pending, as it
    // replaces a template changed already.
    m_templateDeferred = false;
    m_pendingCorrection = nullptr;
    ReplaceTemplateDoc(nullptr);
    ForgetNodes(m_templateFields);
    if (path == nullptr || osal_File_Exists(path) == 0) {
        return false;
    }
    // A file that is not well-formed still gives a document, one without a root.
    std::unique_ptr<wxXmlDocument> copy;
    const int parsed = pdfxmp::detail::TemplateDocumentAndFields(path, copy, m_templateFields);
    wxXmlDocument* doc = copy.release();
    ReplaceTemplateDoc(doc);
    return doc->GetRoot() != nullptr && parsed != 0;
}
