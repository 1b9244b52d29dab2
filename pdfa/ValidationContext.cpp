// The process-wide validation context, the PDF/A identifications by mode, and the
// loading of the PDF/A template into the template registry.
//
// Invariant: the template registry and the required-property lists point into the cached
// template document only; whenever that document is deleted they are emptied with it. A
// template put aside for another mode keeps its document, registry and lists together.
#include "pdfa/ValidationContext.h"

#include "core/LogSilencer.h"
#include "core/PdfaModes.h"
#include "core/XmlParsing.h"
#include "host/Platform.h"
#include "pdfa/PrebuiltRegistries.h"
#include "pdfa/PrebuiltTemplates.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValueTypes.h"

#include <wx/ffile.h>
#include <wx/xml/xml.h>

namespace pdfxmp {

// Holds the shared validation state and fills it from a template document read from disk. A load
// fills the mode table, discards the earlier template and the removed nodes, reads and parses the
// file, walks its tree into m_templateRegistry, and then pins the pdfaid entries to the part and
// conformance of m_lastMode. That mode therefore has to be set before LoadPdfaTemplate is called.
// The query functions at the end read the same registry, so their answers depend on the last load.
CPdfaValidationContext g_validationContext;
std::map<eFileValidationMode, std::pair<wxString, wxString>> g_pdfaIdentificationByMode;

namespace {

// Seeds m_basicValueTypes both in the constructor and in ResetValidationContext, so a name added
// here holds from start-up and after a reset alike.
const wchar_t* const kBasicValueTypes[] = {L"Text",
                                           L"Boolean",
                                           L"Date",
                                           L"Integer",
                                           L"Real",
                                           L"ProperName",
                                           L"AgentName",
                                           L"RenditionClass"};

// The whole file, or false when it cannot be read.
bool ReadFileBytes(const wchar_t* path, std::string& bytes) {
    // Binary mode keeps line ends untranslated, so the count from Read can equal the length in
    // bytes; in text mode on Windows a CRLF file would come up short and be refused.
    wxFFile file(path, "rb");
    if (!file.IsOpened()) {
        return false;
    }
    wxFileOffset length = file.Length();
    // A failed Length gives a negative offset, which the cast below would turn into a huge size. A
    // length of 0 passes.
    if (length < 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(length));
    return file.Read(bytes.data(), bytes.size()) == bytes.size();
}

// Changes a declaration the template already has and adds none for a missing name. With PdfA2u,
// conformance gets the default "U" and the constraint "^U$"; an empty value gives "^$". The value
// enters the pattern unescaped, which suits the single letters and digits of kModeRows.
void PinProperty(PropertyMap& properties, const wchar_t* name, const wxString& value) {
    auto found = properties.find(name);
    if (found == properties.end()) {
        return;
    }
    found->second.m_attributes[L"default"] = value;
    found->second.m_attributes[L"constraint"] = "^" + value + "$";
}

// A level without a conformance letter (PDF/A-4's base level): the property is not to be there,
// and a repair removes it.
void ForbidProperty(PropertyMap& properties, const wchar_t* name) {
    auto found = properties.find(name);
    if (found == properties.end()) {
        return;
    }
    CPropertyDecl& decl = found->second;
    decl.m_attributes.erase(L"default");
    decl.m_attributes.erase(L"constraint");
    decl.m_attributes[L"status"] = L"prohibited";
    decl.m_outOfUse = true;
    decl.m_predefined = false;
}

// What the build made of a template of these bytes for the mode, when the walk would make the
// same of it now: the validator's registry, which the walk writes into, is still empty.
const PrebuiltRegistry* TablesFor(const CPdfaValidationContext& context, const std::string& bytes) {
    if (context.m_documentRegistry == nullptr || !IsEmptyRegistry(*context.m_documentRegistry)) {
        return nullptr;
    }
    return FindPrebuiltRegistry(bytes, context.m_lastMode);
}

} // namespace

void TreeDeleter::operator()(wxXmlNode* root) const {
    // Children are detached and queued before their parent is deleted, because the wxXmlNode
    // destructor deletes the children still attached to it, by recursion. The vector takes the
    // place of the call stack.
    std::vector<wxXmlNode*> pending{root};
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        while (wxXmlNode* child = node->GetChildren()) {
            node->RemoveChild(child);
            pending.push_back(child);
        }
        delete node;
    }
}

CPdfaValidationContext::CPdfaValidationContext() {
    m_basicValueTypes.insert(std::begin(kBasicValueTypes), std::end(kBasicValueTypes));
}

CPdfaValidationContext::~CPdfaValidationContext() = default;

void CPdfaValidationContext::DropTemplate() {
    m_pdfaTemplateDoc.reset();
    m_templateRegistry.Clear();
    m_requiredPropertiesByPrefix.clear();
    m_templatePath.clear();
}

void CPdfaValidationContext::FreeRemovedNodes() {
    m_detachedNodes.clear();
    m_removedNodes.clear();
}

void ResetValidationContext() {
    CPdfaValidationContext& context = g_validationContext;
    context.m_owner = nullptr;
    context.m_doFixing = false;
    context.DropTemplate();
    context.m_documentRegistry = nullptr;
    context.m_basicValueTypes.clear();
    context.m_basicValueTypes.insert(std::begin(kBasicValueTypes), std::end(kBasicValueTypes));
    context.m_currentProperty.clear();
    context.m_currentField.clear();
    context.m_lastMode = PdfA1b;
    context.FreeRemovedNodes();
    context.m_languageCodes.clear();
    context.m_stashedTemplates.clear();
    g_pdfaIdentificationByMode.clear();
}

void FillPdfaIdentificationTable() {
    if (!g_pdfaIdentificationByMode.empty()) {
        return;
    }
    for (const PdfaModeRow& row : kPdfaModes) {
        // A level without a letter has an empty conformance beside its part.
        const wxString conformance =
            row.conformance == kNoConformance ? wxString() : wxString(row.conformance);
        g_pdfaIdentificationByMode[row.mode] = {wxString(row.part), conformance};
    }
}

const wchar_t* PdfaTemplateFileName(eFileValidationMode mode) {
    return PdfaModeOf(mode).templateFile;
}

bool ExtensionSchemasRequired(const CPdfaValidationContext& context) {
    return PdfaModeOf(context.m_lastMode).extensionSchemas;
}

bool ReadPdfaTemplate(const wchar_t* path, bool* walked) {
    CPdfaValidationContext& context = g_validationContext;
    *walked = false;
    FillPdfaIdentificationTable();
    context.DropTemplate();
    context.FreeRemovedNodes();
    if (path == nullptr || !osal_File_Exists(path)) {
        return false;
    }
    // Stamped before it is read: a file changed while it is read is read again next time.
    if (detail::StampTemplateFile(path, context.m_templateStamp)) {
        context.m_templatePath = path;
    }
    detail::LogSilencer quiet;
    std::string bytes;
    std::unique_ptr<wxXmlDocument> parsed;
    if (ReadFileBytes(path, bytes)) {
        if (const PrebuiltRegistry* tables = TablesFor(context, bytes)) {
            FillTemplateFromTables(context, *tables);
            *walked = tables->walked;
            return true;
        }
        // The tree made at build time from a file of these very bytes, else the file's parse.
        parsed = PrebuiltTemplateTree(bytes);
        if (parsed == nullptr) {
            parsed = ParseXmlBytes(bytes);
        }
    }
    // A template that does not parse stays cached as an empty document, so that building
    // another validator for the same mode does not read it again.
    context.m_pdfaTemplateDoc = parsed ? std::move(parsed) : std::make_unique<wxXmlDocument>();
    if (context.m_pdfaTemplateDoc->GetRoot() == nullptr) {
        return false;
    }
    *walked = WalkPacket(context, context.m_pdfaTemplateDoc.get(), &context.m_templateRegistry);
    return true;
}

bool LoadPdfaTemplate(const wchar_t* path) {
    bool walked = false;
    if (ReadPdfaTemplate(path, &walked)) {
        ApplyPdfaIdentificationToTemplate();
    }
    return walked;
}

void StashTemplate() {
    CPdfaValidationContext& context = g_validationContext;
    if (context.m_pdfaTemplateDoc == nullptr || context.m_templatePath.empty()) {
        context.DropTemplate();
        return;
    }
    StashedTemplate& stash = context.m_stashedTemplates[context.m_lastMode];
    stash.path = context.m_templatePath;
    stash.stamp = context.m_templateStamp;
    stash.doc = std::move(context.m_pdfaTemplateDoc);
    stash.registry = std::move(context.m_templateRegistry);
    stash.requiredPropertiesByPrefix = std::move(context.m_requiredPropertiesByPrefix);
    context.DropTemplate();
}

bool RestoreStashedTemplate(eFileValidationMode mode, const wchar_t* path) {
    CPdfaValidationContext& context = g_validationContext;
    auto found = context.m_stashedTemplates.find(mode);
    if (found == context.m_stashedTemplates.end()) {
        return false;
    }
    StashedTemplate stash = std::move(found->second);
    context.m_stashedTemplates.erase(found);
    detail::TemplateFileStamp now;
    if (path == nullptr || stash.path != path || !detail::StampTemplateFile(path, now) ||
        !(now == stash.stamp)) {
        return false;
    }
    context.DropTemplate();
    context.FreeRemovedNodes();
    context.m_pdfaTemplateDoc = std::move(stash.doc);
    context.m_templateRegistry = std::move(stash.registry);
    context.m_requiredPropertiesByPrefix = std::move(stash.requiredPropertiesByPrefix);
    context.m_templatePath = stash.path;
    context.m_templateStamp = stash.stamp;
    return true;
}

void ApplyPdfaIdentificationToTemplate() {
    CPdfaValidationContext& context = g_validationContext;
    // operator[] on purpose: a mode outside the table reads as an empty part and conformance.
    const std::pair<wxString, wxString>& identification =
        g_pdfaIdentificationByMode[context.m_lastMode];
    auto schema = context.m_templateRegistry.m_propertiesByPrefix.find(L"pdfaid");
    if (schema == context.m_templateRegistry.m_propertiesByPrefix.end() || !schema->second) {
        return;
    }
    if (identification.second.empty() && !identification.first.empty()) {
        ForbidProperty(*schema->second, L"conformance");
    } else {
        PinProperty(*schema->second, L"conformance", identification.second);
    }
    PinProperty(*schema->second, L"part", identification.first);
}

wxString GetTemplateNamespace(const wxString& prefix) {
    return g_validationContext.m_templateRegistry.m_namespaceByPrefix[prefix];
}

bool GetTemplatePropertyContainer(const wxString& prefix,
                                  const wxString& name,
                                  wxString* container,
                                  bool* isLangAlt) {
    CPdfaValidationContext& context = g_validationContext;
    const auto& schemas = context.m_templateRegistry.m_propertiesByPrefix;
    auto schema = schemas.find(prefix);
    if (schema == schemas.end() || !schema->second) {
        return false;
    }
    auto property = schema->second->find(name);
    if (property == schema->second->end()) {
        return false;
    }
    wxString base;
    unsigned arrayKind = kNoArray;
    unsigned choiceKind = kNoChoice;
    bool structured = false;
    // isLangAlt is handed straight to AnalyseValueType, while container is written only after it
    // succeeds, so on failure container keeps the caller's text.
    if (!AnalyseValueType(context,
                          property->second.m_valueType,
                          &base,
                          &arrayKind,
                          &choiceKind,
                          isLangAlt,
                          &structured)) {
        return false;
    }
    // Indexed by array kind, so the order has to follow the values of kNoArray, kBag, kSeq and
    // kAlt; a kind above kAlt falls back to "simple".
    static const wchar_t* const kContainers[] = {L"simple", L"rdf:Bag", L"rdf:Seq", L"rdf:Alt"};
    *container = kContainers[arrayKind <= kAlt ? arrayKind : kNoArray];
    return true;
}

} // namespace pdfxmp
