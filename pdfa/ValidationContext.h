// The process-wide state every validation step shares: the bound validator (whose callbacks
// receive the findings) and its fixing switch, the cached PDF/A template and what was learnt
// from it, the document registry of the bound validator, and the nodes repairs removed.
//
// There is exactly one context, g_validationContext. It is not guarded: the validator is used
// from one thread at a time per process.
#pragma once

#include "core/TemplateCache.h"
#include "pdfa/SchemaRegistry.h"

#include <pdfxmp/ValidationMode.h>

#include <wx/string.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CMetadataHelperBaseEx;
class wxXmlDocument;
class wxXmlNode;

namespace pdfxmp {

// Destroys a detached tree without recursion, however deep it is.
struct TreeDeleter {
    void operator()(wxXmlNode* root) const;
};

// The PDF/A template of one mode as it was read and walked, put aside while a validator of
// another mode uses the context: a process that validates files of several parts reads and
// walks each template once instead of at every change of mode. With the file it came from and
// the file's stamp then, so that another folder or an edited file is read again.
struct StashedTemplate {
    std::wstring path;
    detail::TemplateFileStamp stamp;
    std::unique_ptr<wxXmlDocument> doc;
    CSchemaRegistry registry;
    std::map<wxString, DeepPtr<PropertyMap>> requiredPropertiesByPrefix;
};

class CPdfaValidationContext {
public:
    CPdfaValidationContext();
    ~CPdfaValidationContext();
    CPdfaValidationContext(const CPdfaValidationContext&) = delete;
    CPdfaValidationContext& operator=(const CPdfaValidationContext&) = delete;

    // Deletes the cached template and empties everything learnt from it.
    void DropTemplate();
    // Destroys the nodes removed by earlier walks. Called before a walk starts, never during
    // one, so that a node pointer met in a walk never names a node created after another was
    // freed at the same address.
    void FreeRemovedNodes();

    // Receives every finding; null: no callback is made and every finding counts as accepted.
    CMetadataHelperBaseEx* m_owner = nullptr;
    bool m_doFixing = false;
    std::unique_ptr<wxXmlDocument> m_pdfaTemplateDoc;
    CSchemaRegistry m_templateRegistry;
    CSchemaRegistry* m_documentRegistry = nullptr; // the bound validator's
    std::set<wxString> m_basicValueTypes;
    // Template properties whose status is "required" or "recommended", by schema prefix.
    std::map<wxString, DeepPtr<PropertyMap>> m_requiredPropertiesByPrefix;
    // The rdf:about every top-level description of the packet being walked is to carry.
    wxString m_packetAbout;
    wxString m_currentProperty;
    wxString m_currentField;
    eFileValidationMode m_lastMode = PdfA1b;
    // Every node a repair removed from a packet. The nodes themselves are kept detached in
    // m_detachedNodes until the next walk starts, so later steps of the same walk may look at
    // a removed node without touching freed memory.
    std::set<const wxXmlNode*> m_removedNodes;
    // Language codes of xml:lang qualifiers already looked up in the wxWidgets language table,
    // whose lookup is a linear search: code -> known.
    std::map<wxString, bool> m_languageCodes;
    std::vector<std::unique_ptr<wxXmlNode, TreeDeleter>> m_detachedNodes;
    // The file the cached template was read from (empty when its stamp could not be taken),
    // and the templates of the other modes, put aside.
    std::wstring m_templatePath;
    detail::TemplateFileStamp m_templateStamp;
    std::map<eFileValidationMode, StashedTemplate> m_stashedTemplates;
};

extern CPdfaValidationContext g_validationContext;

// Part and conformance texts of each mode; filled at the first template load.
extern std::map<eFileValidationMode, std::pair<wxString, wxString>> g_pdfaIdentificationByMode;

// Brings the context back to its state at load time (no owner, no template, built-in value
// types only, mode 0, no removed nodes), and empties the identification table.
void ResetValidationContext();

// ---- template handling: called while a validator is constructed, with the context bound --
// Loads the template at `path`, walks it into the template registry and adjusts its pdfaid
// declarations to m_lastMode. False when the file is missing, does not parse or its structure
// is unusable; the unparsed document stays cached all the same.
bool LoadPdfaTemplate(const wchar_t* path);
// LoadPdfaTemplate without the adjustment to the mode: true when the template has a root
// element (then `walked` is what its walk returned).
bool ReadPdfaTemplate(const wchar_t* path, bool* walked);
void FillPdfaIdentificationTable();
// Makes the template's pdfaid:part and pdfaid:conformance accept exactly the mode's values.
void ApplyPdfaIdentificationToTemplate();
// Puts the cached template of m_lastMode aside, with what was learnt from it, and leaves the
// context without a template; a template that was never read is not kept.
void StashTemplate();
// Takes back the template that StashTemplate put aside for `mode`, when it was read from `path`
// and the file has the same size and modification time still. False when there is none to take
// (the caller then reads the file).
bool RestoreStashedTemplate(eFileValidationMode mode, const wchar_t* path);
// The template file of `mode`.
const wchar_t* PdfaTemplateFileName(eFileValidationMode mode);
// Whether the mode being validated asks for an extension schema description of every property
// outside its predefined schemas (PDF/A-1 to -3). When it does not (PDF/A-4), any well-formed
// property is allowed and a packet's extension schemas are read as ordinary properties.
bool ExtensionSchemasRequired(const CPdfaValidationContext& context);

// ---- queries of the template registry --------------------------------------------------------
// The namespace the template gives `prefix`; empty when unknown (the prefix is then entered
// with an empty namespace).
wxString GetTemplateNamespace(const wxString& prefix);
// The container element of the template property `prefix`:`name` ("rdf:Bag", "rdf:Seq",
// "rdf:Alt" or "simple") and whether it is a Lang Alt. False when the template does not declare
// it or its value type does not analyse.
bool GetTemplatePropertyContainer(const wxString& prefix,
                                  const wxString& name,
                                  wxString* container,
                                  bool* isLangAlt);

} // namespace pdfxmp
