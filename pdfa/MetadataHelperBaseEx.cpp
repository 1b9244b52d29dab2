// The validator object: its binding to the process-wide validation context, the template
// cache by mode, and the validation pipeline.
#include <pdfxmp/MetadataHelperBaseEx.h>

#include "core/PdfaModes.h"
#include "host/Platform.h"
#include "pdfa/PrebuiltRegistries.h"
#include "pdfa/Repairs.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidationContext.h"

#include <wx/xml/xml.h>

using pdfxmp::CSchemaRegistry;
using pdfxmp::g_pdfaIdentificationByMode;
using pdfxmp::g_validationContext;

namespace {

// Reads the template of `mode` unless it is the one cached, or one put aside at an earlier
// change of mode whose file is unchanged.
void LoadTemplateForMode(eFileValidationMode mode) {
    if (mode == g_validationContext.m_lastMode &&
        g_validationContext.m_pdfaTemplateDoc != nullptr) {
        return;
    }
    wchar_t directory[kPathCapacity] = {};
    wchar_t path[kPathCapacity] = {};
    osal_Directory_GetSupportResourcesDirectory(directory, kPathCapacity);
    osal_Path_Combine(directory, pdfxmp::PdfaTemplateFileName(mode), kPathCapacity, path);
    if (mode != g_validationContext.m_lastMode) {
        pdfxmp::StashTemplate();
        g_validationContext.m_lastMode = mode;
    }
    if (pdfxmp::RestoreStashedTemplate(mode, path)) {
        return;
    }
    // A missing or unreadable template leaves the validator without one; not an error here.
    pdfxmp::LoadPdfaTemplate(path);
}

// Sets the text of every child of `description` named `name` that holds a text first; true
// when there is such a child.
bool SetPdfaidTexts(wxXmlNode* description, const wchar_t* name, const wxString& text) {
    bool found = false;
    for (wxXmlNode* child = description->GetChildren(); child != nullptr;
         child = child->GetNext()) {
        wxXmlNode* content = child->GetChildren();
        if (child->GetName() == name && content != nullptr &&
            content->GetType() == wxXML_TEXT_NODE) {
            content->SetContent(text);
            found = true;
        }
    }
    return found;
}

void RemovePdfaidElements(wxXmlNode* description, const wchar_t* name) {
    for (wxXmlNode* child = description->GetChildren(); child != nullptr;) {
        wxXmlNode* next = child->GetNext();
        if (child->GetName() == name) {
            description->RemoveChild(child);
            delete child;
        }
        child = next;
    }
}

// The template's pdfaid element `name` holds `text`; with an empty text it is not there. A
// template that lacks the element (another mode removed it from this helper's copy) gets it.
void SetOrRemovePdfaid(wxXmlNode* description, const wchar_t* name, const wxString& text) {
    if (text.empty()) {
        RemovePdfaidElements(description, name);
        return;
    }
    if (!SetPdfaidTexts(description, name, text)) {
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", text));
        description->AddChild(element);
    }
}

// Writes the part and conformance of `mode` into the pdfaid properties of a metadata
// template's record.
void WriteTemplateIdentification(MetadataNodesToSet& templateFields, int modeValue) {
    wxXmlNode* description = templateFields.m_pdfaidDescription;
    if (description == nullptr) {
        return;
    }
    const auto mode = static_cast<eFileValidationMode>(modeValue);
    // operator[] on purpose: a mode outside the table reads as empty texts.
    const std::pair<wxString, wxString>& identification = g_pdfaIdentificationByMode[mode];
    SetPdfaidTexts(description, L"pdfaid:part", identification.first);
    if (identification.first.empty()) {
        SetPdfaidTexts(description, L"pdfaid:conformance", identification.second);
        return;
    }
    // A level without a letter (PDF/A-4's base level) writes no conformance; a part with a
    // revision year writes it as pdfaid:rev.
    SetOrRemovePdfaid(description, L"pdfaid:conformance", identification.second);
    SetOrRemovePdfaid(description, L"pdfaid:rev", pdfxmp::PdfaModeOf(mode).revision);
}

} // namespace

CMetadataHelperBaseEx::CMetadataHelperBaseEx(IPdfObjectDataBase* db,
                                             CPdfItem* metadataItem,
                                             eFileValidationMode mode)
    : CMetadataHelperBaseEx(db, metadataItem) {
    SelectMode(mode);
}

CMetadataHelperBaseEx::CMetadataHelperBaseEx(IPdfObjectDataBase* db, CPdfItem* metadataItem)
    : CMetadataHelperBase(db, metadataItem), m_registry(std::make_unique<CSchemaRegistry>()) {
    BindValidationContext();
}

CMetadataHelperBaseEx::CMetadataHelperBaseEx(IPdfObjectDataBase* db,
                                             CPdfItem* metadataItem,
                                             DeferTemplate defer)
    : CMetadataHelperBase(db, metadataItem, defer),
      m_registry(std::make_unique<CSchemaRegistry>()) {
    BindValidationContext();
}

void CMetadataHelperBaseEx::SelectMode(eFileValidationMode mode) {
    // What the walk of a template finds is about the template, not the document: it reaches
    // no callback and nothing of it is repaired, whenever the mode is chosen.
    BindValidationContext();
    g_validationContext.m_owner = nullptr;
    g_validationContext.m_doFixing = false;
    LoadTemplateForMode(mode);
    CorrectMetadataTemplate(mode);
    BindValidationContext();
}

CMetadataHelperBaseEx::CMetadataHelperBaseEx(IPdfObjectDataBase* db, bool unused)
    : CMetadataHelperBase(db, unused), m_registry(std::make_unique<CSchemaRegistry>()) {
    BindValidationContext();
}

CMetadataHelperBaseEx::CMetadataHelperBaseEx(const CMetadataHelperBaseEx& other)
    : CMetadataHelperBase(other), m_registry(std::make_unique<CSchemaRegistry>(*other.m_registry)) {
}

CMetadataHelperBaseEx& CMetadataHelperBaseEx::operator=(const CMetadataHelperBaseEx& other) {
    if (this != &other) {
        CMetadataHelperBase::operator=(other);
        *m_registry = *other.m_registry;
    }
    return *this;
}

CMetadataHelperBaseEx::~CMetadataHelperBaseEx() {
    // Unconditionally: the context must never be left naming a destroyed instance, and a
    // registry the context could still reach is about to go.
    g_validationContext.m_owner = nullptr;
    g_validationContext.m_doFixing = false;
    g_validationContext.m_documentRegistry = nullptr;
}

void CMetadataHelperBaseEx::BindValidationContext() {
    g_validationContext.m_owner = this;
    g_validationContext.m_doFixing = m_doFixing;
    g_validationContext.m_documentRegistry = m_registry.get();
}

void CMetadataHelperBaseEx::DoFixing(bool enable) {
    m_doFixing = enable;
}

void CMetadataHelperBaseEx::CorrectMetadataTemplate(eFileValidationMode mode) {
    CorrectTemplateOnceRead(&WriteTemplateIdentification, static_cast<int>(mode));
}

bool CMetadataHelperBaseEx::RunValidationSteps() {
    using namespace pdfxmp;
    return WalkPacket(g_validationContext, m_metadataDoc, m_registry.get()) &&
           ApplyPropertiesToSet(g_validationContext, *m_registry) &&
           EmbedPropertyDeclarations(g_validationContext, *m_registry) &&
           EmbedValueTypeDeclarations(g_validationContext, *m_registry) &&
           DeclareCustomSchemas(g_validationContext, *m_registry) &&
           CheckRequiredFields(g_validationContext, *m_registry);
}

bool CMetadataHelperBaseEx::ValidateMetadata(bool finalRepairs) {
    m_registry->Clear();
    BindValidationContext();
    g_validationContext.FreeRemovedNodes();
    // The repairs copy declarations out of the template's tree, and the walk records the nodes
    // they are to copy: a template taken from tables gets its tree first.
    if (g_validationContext.m_doFixing) {
        pdfxmp::BindTemplateNodes(g_validationContext);
    }
    const bool ok = RunValidationSteps();
    if (!finalRepairs || !ok) {
        return ok;
    }
    if (!pdfxmp::CheckRequiredProperties(g_validationContext, *m_registry)) {
        return false;
    }
    return ParseMetadata(m_metadataDoc, &m_metadataFields, nullptr) != 0;
}
