// Parsing of the rdf:Description elements of a packet into a field record.
//
// The walk only reads the tree; it assigns the record's node pointers and PDF/A values. A
// property is recognised by its namespace URI and local name, wherever the namespace is
// declared (the element, its description, rdf:RDF, x:xmpmeta) and whatever prefix is bound to
// it, in element form (a child of the description) or attribute form (an attribute of the
// description). A description owns a schema when it holds a property of that schema, or
// declares its namespace while no description visited so far holds one. When several
// descriptions hold the same schema or property, the last one visited wins.
#include <pdfxmp/MetadataHelperBase.h>

#include "core/FieldRecordWalk.h"
#include "core/PdfaModes.h"
#include "core/QualifiedName.h"
#include "core/WellKnownProperties.h"
#include "core/XmlNamespaces.h"

#include <wx/xml/xml.h>

namespace {

using pdfxmp::kKnownSchemas;
using pdfxmp::kPdfaModes;
using pdfxmp::PdfaModeRow;
using pdfxmp::PdfaPartRow;
using pdfxmp::SchemaDefinition;
using pdfxmp::WellKnownProperty;

// What one description says about the PDF/A identification. A description that holds both an
// accepted part and conformance (or a part that has a level without a letter, PDF/A-4) is a
// claim of its own. When no description holds both, the identification is read across the
// descriptions: the last accepted part with the last accepted conformance.
struct PdfaIdentity {
    bool partFound = false;
    wchar_t part = L' ';
    bool conformanceFound = false;
    wchar_t conformance = L' ';
};

bool IsElement(const wxXmlNode* node) {
    return node != nullptr && node->GetType() == wxXML_ELEMENT_NODE;
}

bool IsComment(const wxXmlNode* node) {
    return node->GetType() == wxXML_COMMENT_NODE;
}

void Assign(MetadataNodeEntry& entry, wxXmlNode* node, wxXmlNode* description) {
    entry.m_propertyNode = node;
    entry.m_ownerDescription = description;
}

unsigned SchemaBit(const SchemaDefinition* schema) {
    for (std::size_t i = 0; i < std::size(kKnownSchemas); ++i) {
        if (kKnownSchemas[i] == schema) {
            return 1u << i;
        }
    }
    return 0;
}

// A part or conformance some mode has; the record does not pair them (a part's wrong level is
// the validator's to report).
bool IsAcceptedPart(const wxString& value) {
    return value.length() == 1 && PdfaPartRow(static_cast<wchar_t>(value[0])) != nullptr;
}

bool IsAcceptedConformance(const wxString& value) {
    if (value.length() != 1) {
        return false;
    }
    for (const PdfaModeRow& row : kPdfaModes) {
        if (row.conformance != pdfxmp::kNoConformance && row.conformance == value[0]) {
            return true;
        }
    }
    return false;
}

// The part alone is an identification: it has a level without a conformance letter.
bool PartStandsAlone(wchar_t part) {
    for (const PdfaModeRow& row : kPdfaModes) {
        if (row.part == part && row.conformance == pdfxmp::kNoConformance) {
            return true;
        }
    }
    return false;
}

// Takes one identification value; false when it is not accepted.
bool TakeValue(const wxString& value, bool (*accepted)(const wxString&), wchar_t& to, bool& found) {
    if (!accepted(value)) {
        return false;
    }
    to = static_cast<wchar_t>(value[0]);
    found = true;
    return true;
}

// Takes pdfaid:part or pdfaid:conformance (by local name); false for a value not accepted.
// Other pdfaid properties (rev, amd, corr) are ignored here.
bool TakeIdentification(std::wstring_view local, const wxString& value, PdfaIdentity& identity) {
    if (local == L"part") {
        return TakeValue(value, IsAcceptedPart, identity.part, identity.partFound);
    }
    if (local == L"conformance") {
        return TakeValue(
            value, IsAcceptedConformance, identity.conformance, identity.conformanceFound);
    }
    return true;
}

// The value of a pdfaid element. An element without any child has no value; it is taken as an
// empty value, which is not accepted, so the description counts as not understood.
wxString ElementValue(const wxXmlNode* element) {
    const wxXmlNode* first = element->GetChildren();
    return first != nullptr ? first->GetContent() : wxString();
}

// One rdf:Description as it is read: which schemas it declares and holds, and its PDF/A
// identification.
class DescriptionScan {
public:
    DescriptionScan(MetadataNodesToSet& fields, wxXmlNode* description)
        : m_fields(fields), m_description(description), m_scope(description) {
    }

    // The declarations and attribute-form properties. False when a PDF/A identification
    // attribute is not accepted: the description is then not read any further.
    bool ReadAttributes() {
        for (const wxXmlAttribute* a = m_description->GetAttributes(); a != nullptr;
             a = a->GetNext()) {
            if (pdfxmp::IsNamespaceDeclaration(a->GetName())) {
                const wxString& uri = a->GetValue();
                m_declared |=
                    SchemaBit(pdfxmp::FindSchema(std::wstring_view(uri.wc_str(), uri.length())));
            } else if (!ReadPropertyAttribute(*a)) {
                return false;
            }
        }
        return true;
    }

    // The property elements. False when the description is not understood: an empty
    // dc:description, or a PDF/A identification element not accepted. The children after
    // that one are not looked at.
    bool ReadChildren() {
        for (wxXmlNode* c = m_description->GetChildren(); c != nullptr; c = c->GetNext()) {
            if (IsElement(c) && !ReadPropertyElement(c)) {
                return false;
            }
        }
        return true;
    }

    // Gives the description the schemas it holds, and those it only declares that no earlier
    // description holds.
    void ClaimSchemas(unsigned& schemasHeld) const {
        for (const SchemaDefinition* schema : kKnownSchemas) {
            const unsigned bit = SchemaBit(schema);
            if ((m_held & bit) != 0) {
                schemasHeld |= bit;
                m_fields.*schema->description = m_description;
            } else if ((m_declared & bit) != 0 && (schemasHeld & bit) == 0) {
                m_fields.*schema->description = m_description;
            }
        }
    }

    const PdfaIdentity& Identity() const {
        return m_identity;
    }

private:
    bool ReadPropertyAttribute(const wxXmlAttribute& attribute) {
        const wxString& name = attribute.GetName();
        const std::wstring_view uri = m_scope.AttributeNamespaceView(name);
        const std::wstring_view local = pdfxmp::LocalNameView(name);
        if (uri == pdfxmp::kPdfaidSchema.namespaceUri) {
            m_held |= SchemaBit(&pdfxmp::kPdfaidSchema);
            return TakeIdentification(local, attribute.GetValue(), m_identity);
        }
        if (const WellKnownProperty* property = Find(uri, local)) {
            Assign(m_fields.*property->entry, m_description, m_description);
            m_held |= SchemaBit(property->schema);
        }
        return true;
    }

    bool ReadPropertyElement(wxXmlNode* element) {
        const std::wstring_view uri = m_scope.ElementNamespaceView(element);
        const std::wstring_view local = pdfxmp::LocalNameView(element->GetName());
        if (uri == pdfxmp::kPdfaidSchema.namespaceUri) {
            m_held |= SchemaBit(&pdfxmp::kPdfaidSchema);
            return TakeIdentification(local, ElementValue(element), m_identity);
        }
        const WellKnownProperty* property = Find(uri, local);
        if (property == nullptr) {
            return true;
        }
        m_held |= SchemaBit(property->schema);
        // A dc:description without any content is not a value that can be read or set.
        if (property->entry == &MetadataNodesToSet::m_description &&
            element->GetChildren() == nullptr) {
            return false;
        }
        Assign(m_fields.*property->entry, element, m_description);
        return true;
    }

    static const WellKnownProperty* Find(std::wstring_view uri, std::wstring_view local) {
        return uri.empty() ? nullptr : pdfxmp::FindProperty(uri, local);
    }

    MetadataNodesToSet& m_fields;
    wxXmlNode* m_description;
    // Resolves the names of the description's attributes and children, read without changes.
    pdfxmp::NamespaceScope m_scope;
    unsigned m_declared = 0;
    unsigned m_held = 0;
    PdfaIdentity m_identity;
};

// The rdf:RDF element: the first child of an x:xmpmeta root, or a bare rdf:RDF root.
wxXmlNode* FindRdfNode(wxXmlDocument* doc) {
    wxXmlNode* root = doc != nullptr ? doc->GetRoot() : nullptr;
    if (root == nullptr) {
        return nullptr;
    }
    const bool wrapped = pdfxmp::IsElementNamed(root, L"adobe:ns:meta/", L"xmpmeta");
    wxXmlNode* candidate = wrapped ? root->GetChildren() : root;
    if (!pdfxmp::IsElementNamed(candidate, pdfxmp::kRdfNamespace, L"RDF")) {
        return nullptr;
    }
    return candidate;
}

// Node pointers into a previously parsed tree are never meaningful for the tree now being
// parsed (the old one may have been replaced or had nodes removed), so every pointer of the
// record is cleared before a parse. The PDF/A values hold no pointers and keep their values
// unless the packet carries an identification.
void ForgetNodes(MetadataNodesToSet& fields) {
    for (wxXmlNode** node : pdfxmp::AllNodeFields(fields)) {
        *node = nullptr;
    }
    for (MetadataNodeEntry* entry : pdfxmp::AllEntries(fields)) {
        Assign(*entry, nullptr, nullptr);
    }
}

void SupplyOwner(MetadataNodeEntry& entry, wxXmlNode* description) {
    if (entry.m_ownerDescription == nullptr) {
        entry.m_ownerDescription = description;
    }
}

// An absent property is to be created in the description of its schema (which may be null).
void SupplyDefaultOwners(MetadataNodesToSet& fields) {
    for (const WellKnownProperty& property : pdfxmp::kWellKnownProperties) {
        SupplyOwner(fields.*property.entry, fields.*property.schema->description);
    }
}

// Notes what one understood description holds of the identification, for reading it across
// descriptions.
template <typename Found> // the helper's CDescriptionFields
void NoteIdentification(const PdfaIdentity& identity, Found& found) {
    if (identity.partFound) {
        found.m_anyPart = identity.part;
    }
    if (identity.conformanceFound) {
        found.m_anyConformance = identity.conformance;
    }
    if (identity.partFound && identity.conformanceFound) {
        found.m_pairInOneDescription = true;
    }
}

// Where no description holds both part and conformance, the part of one description with the
// conformance of another is the claim; a lone PDF/A-4 part counted on its own takes a letter
// found elsewhere. Without a conformance anywhere, what was counted stays.
template <typename Found> void TakeSplitIdentification(Found& found) {
    if (found.m_pairInOneDescription || found.m_anyPart == L' ' || found.m_anyConformance == L' ') {
        return;
    }
    found.m_pdfaIdFound = true;
    found.m_part = found.m_anyPart;
    found.m_conformance = found.m_anyConformance;
}

} // namespace

int CMetadataHelperBase::ParseMetadata(wxXmlDocument* doc,
                                       MetadataNodesToSet* fields,
                                       IPDFAProgress* /*progress*/) {
    if (fields == nullptr) {
        return 0;
    }
    ForgetNodes(*fields);
    CDescriptionFields found;
    int result = 0;
    if (wxXmlNode* rdf = FindRdfNode(doc)) {
        fields->m_rdfNode = rdf;
        result = 1;
        for (wxXmlNode* c = rdf->GetChildren(); c != nullptr && result == 1; c = c->GetNext()) {
            // Comments between descriptions are harmless and skipped; any other node that is
            // not an rdf:Description means the packet's structure is not understood.
            if (IsComment(c)) {
                continue;
            }
            const bool isDescription =
                pdfxmp::IsElementNamed(c, pdfxmp::kRdfNamespace, L"Description");
            result = isDescription ? CheckRDFDescription(fields, c, found) : 0;
        }
    }
    SupplyDefaultOwners(*fields);
    TakeSplitIdentification(found);
    if (found.m_pdfaIdFound) {
        fields->m_hasPdfaId = true;
        fields->m_pdfaPart = found.m_part;
        fields->m_pdfaConformance = found.m_conformance;
    }
    return result;
}

int CMetadataHelperBase::CheckRDFDescription(MetadataNodesToSet* fields,
                                             wxXmlNode* description,
                                             CDescriptionFields& found) {
    if (fields == nullptr || description == nullptr) {
        return 0;
    }
    DescriptionScan scan(*fields, description);
    const bool attributesRead = scan.ReadAttributes();
    const int result = attributesRead && scan.ReadChildren() ? 1 : 0;
    scan.ClaimSchemas(found.m_schemasHeld);
    // The part and conformance are taken together, from the description that holds both, so
    // that the values kept always belong to the identification that was counted.
    const PdfaIdentity& identity = scan.Identity();
    const bool complete =
        identity.partFound && (identity.conformanceFound || PartStandsAlone(identity.part));
    if (result == 1) {
        NoteIdentification(identity, found);
    }
    if (result == 1 && complete) {
        found.m_pdfaIdFound = true;
        found.m_part = identity.part;
        found.m_conformance =
            identity.conformanceFound ? identity.conformance : pdfxmp::kNoConformance;
    }
    return result;
}
