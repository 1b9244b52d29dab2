// Maintenance operations on a bound helper: regeneration of the packet, removal of the PDF/A
// label, and the last-modified stamp of the catalog's /PieceInfo.
//
// Removing the PDF/A label destroys a node of a parsed packet. A description still linked into
// a tree is never destroyed, and after it is destroyed no pointer of the record, nor of the
// records of the helper's copies, refers to it or into its subtree.
#include <pdfxmp/MetadataHelperBase.h>

#include "core/QualifiedName.h"
#include "core/SharedDocument.h"
#include "core/WellKnownProperties.h"
#include "core/XmlNamespaces.h"
#include "host/PdfItemAccess.h"

#include <wx/xml/xml.h>

#include <vector>

namespace {

using pdfxmp::AsDictionary;

CPdfDictionary* CatalogOf(CPdfIndirectObject* root) {
    return root != nullptr ? AsDictionary(root->GetObject()) : nullptr;
}

// True when `node` hangs somewhere below the root element of `doc`.
bool IsBelowRoot(const wxXmlDocument* doc, const wxXmlNode* node) {
    const wxXmlNode* root = doc != nullptr ? doc->GetRoot() : nullptr;
    if (root == nullptr || node == root) {
        return false;
    }
    for (const wxXmlNode* up = node->GetParent(); up != nullptr; up = up->GetParent()) {
        if (up == root) {
            return true;
        }
    }
    return false;
}

constexpr const wchar_t* kPdfaidUri = pdfxmp::kPdfaidSchema.namespaceUri;

// The PDF/A identification is recognised by its namespace, whatever prefix the packet binds
// to it.
bool IsPdfaidElement(const wxXmlNode* node) {
    return node->GetType() == wxXML_ELEMENT_NODE && pdfxmp::ElementNamespace(node) == kPdfaidUri;
}

// A pdfaid property in attribute form, or a declaration of the pdfaid namespace.
bool IsPdfaidAttribute(const wxXmlNode* description, const wxXmlAttribute& attribute) {
    const wxString& name = attribute.GetName();
    if (pdfxmp::IsNamespaceDeclaration(name)) {
        return attribute.GetValue() == kPdfaidUri;
    }
    return pdfxmp::AttributeNamespace(description, name) == kPdfaidUri;
}

// rdf:about, under whatever prefix the packet gives RDF.
bool IsAbout(const wxXmlNode* description, const wxString& name) {
    return pdfxmp::GetLocalName(name) == wxS("about") &&
           pdfxmp::AttributeNamespace(description, name) == pdfxmp::kRdfNamespace;
}

// True when `description` carries a property of another schema besides the PDF/A
// identification, as an element or as an attribute. Namespace declarations and rdf:about
// alone do not count.
bool HoldsOtherProperties(const wxXmlNode* description) {
    for (const wxXmlNode* child = description->GetChildren(); child != nullptr;
         child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && !IsPdfaidElement(child)) {
            return true;
        }
    }
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        const wxString& name = a->GetName();
        if (!IsAbout(description, name) && !pdfxmp::IsNamespaceDeclaration(name) &&
            !IsPdfaidAttribute(description, *a)) {
            return true;
        }
    }
    return false;
}

// Removes the PDF/A identification from a description that also holds other properties: its
// pdfaid elements and attributes and the pdfaid namespace declaration go, everything else
// stays. Removing the whole description would lose those other properties.
void StripPdfaid(CMetadataHelperBase& helper, MetadataNodesToSet& fields, wxXmlNode* description) {
    wxXmlNode* child = description->GetChildren();
    while (child != nullptr) {
        wxXmlNode* next = child->GetNext();
        if (IsPdfaidElement(child) && description->RemoveChild(child)) {
            pdfxmp::detail::SharedDocument::ForgetSubtree(helper, fields, child);
            delete child;
        }
        child = next;
    }
    std::vector<wxString> names;
    // Looked up before any is deleted: an attribute's namespace may come from a declaration
    // that is itself about to go.
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (IsPdfaidAttribute(description, *a)) {
            names.push_back(a->GetName());
        }
    }
    for (const wxString& name : names) {
        description->DeleteAttribute(name);
    }
    fields.m_pdfaidDescription = nullptr;
}

} // namespace

bool CMetadataHelperBase::RegenMetadata(bool removePdfaLabel, bool preferDocInfo) {
    CPdfDictionary* catalog = CatalogOf(m_rootObject);
    unsigned int rootNumber = m_rootObject != nullptr ? m_rootObject->GetObjectNumber() : 0;
    CPdfItem* metadataItem = catalog != nullptr ? catalog->GetDictionaryItem("Metadata") : nullptr;
    bool parsed = false;
    if (metadataItem != nullptr) {
        // The load empties the record when it replaces the packet, so the parse starts afresh.
        parsed = LoadMetaData(metadataItem) &&
                 ParseMetadata(m_metadataDoc, &m_metadataFields, nullptr) != 0;
    }
    bool matched = MatchDocInfoForRewrite(parsed, preferDocInfo);
    // On request the document's label goes; the template's always when the template stands in
    // for the packet, so that a packet built from it claims no conformance.
    if (removePdfaLabel || !parsed) {
        DeletePDFALabel(parsed);
    }
    if (!matched) {
        return false;
    }
    return ApplyMetadataObject(metadataItem, rootNumber, parsed) != nullptr;
}

namespace {

// The record no longer claims an identification its packet lost.
void ForgetIdentification(MetadataNodesToSet& fields) {
    fields.m_hasPdfaId = false;
    fields.m_pdfaPart = L' ';
    fields.m_pdfaConformance = L' ';
}

// A pdfaid property of `description`, as an element or an attribute; a declaration alone is
// not one.
bool HoldsPdfaidProperty(const wxXmlNode* description) {
    for (const wxXmlNode* c = description->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (IsPdfaidElement(c)) {
            return true;
        }
    }
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (!pdfxmp::IsNamespaceDeclaration(a->GetName()) && IsPdfaidAttribute(description, *a)) {
            return true;
        }
    }
    return false;
}

// The descriptions besides the record's own that hold a part of the identification: a tool
// that writes one property per description (pikepdf) leaves the part in one and the
// conformance in another.
std::vector<wxXmlNode*> OtherPdfaidDescriptions(const MetadataNodesToSet& fields) {
    std::vector<wxXmlNode*> others;
    if (fields.m_rdfNode == nullptr) {
        return others;
    }
    for (wxXmlNode* d = fields.m_rdfNode->GetChildren(); d != nullptr; d = d->GetNext()) {
        if (d != fields.m_pdfaidDescription &&
            pdfxmp::IsElementNamed(d, pdfxmp::kRdfNamespace, L"Description") &&
            HoldsPdfaidProperty(d)) {
            others.push_back(d);
        }
    }
    return others;
}

// Takes the identification out of one description; false when it could not be taken out.
bool RemoveLabelOf(CMetadataHelperBase& helper,
                   MetadataNodesToSet& fields,
                   wxXmlDocument* doc,
                   wxXmlNode* description) {
    // The description normally is a child of rdf:RDF under x:xmpmeta. Where it hangs elsewhere
    // in the packet (a bare rdf:RDF root, or deeper), it is taken from its actual parent: the
    // label is removed wherever it stands. A description that is not below the packet's root
    // element (the root itself, or a node outside this packet) is left alone and the pointer
    // kept: it cannot be unlinked safely, and destroying it would leave a dangling node.
    if (!IsBelowRoot(doc, description)) {
        return false;
    }
    if (pdfxmp::IsElementNamed(description, pdfxmp::kRdfNamespace, L"Description") &&
        HoldsOtherProperties(description)) {
        StripPdfaid(helper, fields, description);
        return true;
    }
    if (!description->GetParent()->RemoveChild(description)) {
        return false;
    }
    pdfxmp::detail::SharedDocument::ForgetSubtree(helper, fields, description);
    delete description;
    return true;
}

} // namespace

bool CMetadataHelperBase::DeletePDFALabel(bool fromDocument) {
    MetadataNodesToSet& fields = fromDocument ? m_metadataFields : *GetTemplateMetadataFields();
    wxXmlNode* description = fields.m_pdfaidDescription;
    if (description == nullptr) {
        return false;
    }
    // Taken before the record's description goes: the walk starts from the record's rdf:RDF.
    const std::vector<wxXmlNode*> others = OtherPdfaidDescriptions(fields);
    wxXmlDocument* doc = fromDocument ? m_metadataDoc : GetTemplateSchemasDoc();
    if (!RemoveLabelOf(*this, fields, doc, description)) {
        return false;
    }
    for (wxXmlNode* other : others) {
        RemoveLabelOf(*this, fields, doc, other);
    }
    ForgetIdentification(fields);
    return true;
}

int CMetadataHelperBase::ChangeLastModificationDate(const std::string& pdfDate) {
    CPdfDictionary* catalog = CatalogOf(m_rootObject);
    if (catalog == nullptr || m_database == nullptr) {
        return 0;
    }
    // Only the /LastModified directly in /PieceInfo is stamped, and only when it already holds
    // a string; the per-application dictionaries under /PieceInfo are not touched.
    CPdfDictionary* pieceInfo =
        AsDictionary(m_database->ResolveValue(catalog->GetDictionaryItem("PieceInfo")));
    if (pieceInfo == nullptr) {
        return 0;
    }
    CPdfItem* lastModified = m_database->ResolveValue(pieceInfo->GetDictionaryItem("LastModified"));
    CPdfStringObject* stamp = pdfxmp::AsString(lastModified);
    if (stamp == nullptr) {
        return 0;
    }
    stamp->SetBytes(pdfDate);
    return 1;
}
