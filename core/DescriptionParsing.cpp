// Parsing of the rdf:Description elements of a packet into a field record.
//
// The walk only reads the tree; it assigns the record's node pointers and PDF/A values. A
// description's property elements are looked at only through the namespace declaration of
// their schema on that description; properties in attribute form are recognised on any
// description. When several descriptions carry the same schema or property, the last one
// visited wins.
#include <pdfxmp/MetadataHelperBase.h>

#include "core/FieldRecordWalk.h"
#include "core/QualifiedName.h"

#include <wx/xml/xml.h>

namespace {

// What one description says about the PDF/A identification. Part and conformance count only
// when both stand, accepted, in the same description.
struct PdfaIdentity {
    bool partFound = false;
    wchar_t part = L' ';
    bool conformanceFound = false;
    wchar_t conformance = L' ';
};

// How an attribute rule ended: go on with the description, go on but count the description
// as not understood, or stop looking at the description at once.
enum class RuleOutcome { kAccepted, kRejected, kStop };

using EntryLookup = MetadataNodeEntry* (*)(MetadataNodesToSet&, const wxString&);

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

// The xmp entries go by local name, whatever prefix ("xmp", the older "xap", or another).
MetadataNodeEntry* XmpEntry(MetadataNodesToSet& fields, const wxString& local) {
    if (local == "CreateDate") {
        return &fields.m_createDate;
    }
    if (local == "CreatorTool") {
        return &fields.m_creatorTool;
    }
    if (local == "ModifyDate") {
        return &fields.m_modifyDate;
    }
    if (local == "MetadataDate") {
        return &fields.m_metadataDate;
    }
    return nullptr;
}

// The xmpMM entries go by local name, as the xmp ones ("xmpMM" or the older "xapMM").
MetadataNodeEntry* XmpMMEntry(MetadataNodesToSet& fields, const wxString& local) {
    if (local == "DocumentID") {
        return &fields.m_documentID;
    }
    if (local == "InstanceID") {
        return &fields.m_instanceID;
    }
    return nullptr;
}

MetadataNodeEntry* PdfEntry(MetadataNodesToSet& fields, const wxString& name) {
    if (name == "pdf:Keywords") {
        return &fields.m_keywords;
    }
    if (name == "pdf:Producer") {
        return &fields.m_producer;
    }
    return nullptr;
}

// dc:description is looked at separately: an empty one makes the description not understood.
MetadataNodeEntry* DcEntry(MetadataNodesToSet& fields, const wxString& name) {
    if (name == "dc:creator") {
        return &fields.m_creator;
    }
    if (name == "dc:title") {
        return &fields.m_title;
    }
    if (name == "dc:format") {
        return &fields.m_format;
    }
    return nullptr;
}

// Points the entries that `lookup` finds for the description's child elements at them.
void ReadChildren(MetadataNodesToSet& fields,
                  wxXmlNode* description,
                  EntryLookup lookup,
                  bool byLocalName) {
    for (wxXmlNode* c = description->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (!IsElement(c)) {
            continue;
        }
        const wxString& name = c->GetName();
        MetadataNodeEntry* entry = lookup(fields, byLocalName ? pdfxmp::GetLocalName(name) : name);
        if (entry != nullptr) {
            Assign(*entry, c, description);
        }
    }
}

RuleOutcome ReadDcChildren(MetadataNodesToSet& fields, wxXmlNode* description) {
    for (wxXmlNode* c = description->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (!IsElement(c)) {
            continue;
        }
        if (c->GetName() == "dc:description") {
            if (c->GetChildren() == nullptr) {
                return RuleOutcome::kRejected;
            }
            Assign(fields.m_description, c, description);
        } else if (MetadataNodeEntry* entry = DcEntry(fields, c->GetName())) {
            Assign(*entry, c, description);
        }
    }
    return RuleOutcome::kAccepted;
}

bool IsAcceptedPart(const wxString& value) {
    return value == "1" || value == "2" || value == "3";
}

bool IsAcceptedConformance(const wxString& value) {
    return value == "B" || value == "A" || value == "U";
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

// The value of a pdfaid element. An element without any child has no value; it is taken as an
// empty value, which is not accepted, so the description counts as not understood.
wxString ElementValue(const wxXmlNode* element) {
    const wxXmlNode* first = element->GetChildren();
    return first != nullptr ? first->GetContent() : wxString();
}

RuleOutcome ReadPdfaidChildren(wxXmlNode* description, PdfaIdentity& identity) {
    for (wxXmlNode* c = description->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (!IsElement(c)) {
            continue;
        }
        bool accepted = true;
        if (c->GetName() == "pdfaid:part") {
            accepted =
                TakeValue(ElementValue(c), IsAcceptedPart, identity.part, identity.partFound);
        } else if (c->GetName() == "pdfaid:conformance") {
            accepted = TakeValue(ElementValue(c),
                                 IsAcceptedConformance,
                                 identity.conformance,
                                 identity.conformanceFound);
        }
        if (!accepted) {
            return RuleOutcome::kRejected;
        }
    }
    return RuleOutcome::kAccepted;
}

// A namespace declaration of a known schema: the description becomes that schema's and its
// children are read. False when `name` declares none of them.
bool ApplyDeclaration(MetadataNodesToSet& fields,
                      wxXmlNode* description,
                      const wxString& name,
                      PdfaIdentity& identity,
                      RuleOutcome& outcome) {
    outcome = RuleOutcome::kAccepted;
    if (name == "xmlns:xmp" || name == "xmlns:xap") {
        fields.m_xmpDescription = description;
        ReadChildren(fields, description, XmpEntry, true);
    } else if (name == "xmlns:dc") {
        fields.m_dcDescription = description;
        outcome = ReadDcChildren(fields, description);
    } else if (name == "xmlns:pdf") {
        fields.m_pdfDescription = description;
        ReadChildren(fields, description, PdfEntry, false);
    } else if (name == "xmlns:xmpMM" || name == "xmlns:xapMM") {
        fields.m_xmpMMDescription = description;
        ReadChildren(fields, description, XmpMMEntry, true);
    } else if (name == "xmlns:pdfaid") {
        fields.m_pdfaidDescription = description;
        outcome = ReadPdfaidChildren(description, identity);
    } else {
        return false;
    }
    return true;
}

// A property written as an attribute of the description. Other attributes (rdf:about, other
// schemas' properties) are ignored.
RuleOutcome ApplyPropertyAttribute(MetadataNodesToSet& fields,
                                   wxXmlNode* description,
                                   const wxXmlAttribute& attribute,
                                   PdfaIdentity& identity) {
    const wxString& name = attribute.GetName();
    const wxString local = pdfxmp::GetLocalName(name);
    MetadataNodeEntry* entry = XmpEntry(fields, local);
    if (entry == nullptr) {
        entry = PdfEntry(fields, name);
    }
    if (entry == nullptr) {
        entry = XmpMMEntry(fields, local);
    }
    if (entry != nullptr) {
        Assign(*entry, description, description);
        return RuleOutcome::kAccepted;
    }
    bool accepted = true;
    if (name == "pdfaid:part") {
        accepted =
            TakeValue(attribute.GetValue(), IsAcceptedPart, identity.part, identity.partFound);
    } else if (name == "pdfaid:conformance") {
        accepted = TakeValue(attribute.GetValue(),
                             IsAcceptedConformance,
                             identity.conformance,
                             identity.conformanceFound);
    }
    return accepted ? RuleOutcome::kAccepted : RuleOutcome::kStop;
}

// The rdf:RDF element: the first child of an x:xmpmeta root, or a bare rdf:RDF root.
wxXmlNode* FindRdfNode(wxXmlDocument* doc) {
    wxXmlNode* root = doc != nullptr ? doc->GetRoot() : nullptr;
    if (root == nullptr) {
        return nullptr;
    }
    wxXmlNode* candidate = root->GetName() == "x:xmpmeta" ? root->GetChildren() : root;
    if (!IsElement(candidate) || candidate->GetName() != "rdf:RDF") {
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
    for (MetadataNodeEntry* entry : {&fields.m_createDate,
                                     &fields.m_creatorTool,
                                     &fields.m_modifyDate,
                                     &fields.m_metadataDate}) {
        SupplyOwner(*entry, fields.m_xmpDescription);
    }
    for (MetadataNodeEntry* entry :
         {&fields.m_title, &fields.m_creator, &fields.m_description, &fields.m_format}) {
        SupplyOwner(*entry, fields.m_dcDescription);
    }
    SupplyOwner(fields.m_keywords, fields.m_pdfDescription);
    SupplyOwner(fields.m_producer, fields.m_pdfDescription);
    SupplyOwner(fields.m_documentID, fields.m_xmpMMDescription);
    SupplyOwner(fields.m_instanceID, fields.m_xmpMMDescription);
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
            const bool isDescription = IsElement(c) && c->GetName() == "rdf:Description";
            result = isDescription ? CheckRDFDescription(fields, c, found) : 0;
        }
    }
    SupplyDefaultOwners(*fields);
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
    int result = 1;
    PdfaIdentity identity;
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        RuleOutcome outcome = RuleOutcome::kAccepted;
        if (!ApplyDeclaration(*fields, description, a->GetName(), identity, outcome)) {
            outcome = ApplyPropertyAttribute(*fields, description, *a, identity);
        }
        if (outcome == RuleOutcome::kStop) {
            return 0;
        }
        if (outcome == RuleOutcome::kRejected) {
            result = 0;
        }
    }
    // The part and conformance are taken together, from the description that holds both, so
    // that the values kept always belong to the identification that was counted.
    if (result == 1 && identity.partFound && identity.conformanceFound) {
        found.m_pdfaIdFound = true;
        found.m_part = identity.part;
        found.m_conformance = identity.conformance;
    }
    return result;
}
