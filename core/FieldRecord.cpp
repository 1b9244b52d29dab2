// The field record: pointers to where the well-known properties stand in a parsed packet.
// It owns only its names; node pointers are copied, never followed or destroyed here.
#include <pdfxmp/MetadataNodesToSet.h>

#include "core/WellKnownProperties.h"

// Leaves the qualified name empty; the entries of a record get theirs in the MetadataNodesToSet
// constructor.
MetadataNodeEntry::MetadataNodeEntry() : m_propertyNode(nullptr), m_ownerDescription(nullptr) {
}

MetadataNodeEntry::MetadataNodeEntry(const std::wstring& qualifiedName)
    : m_propertyNode(nullptr), m_qualifiedName(qualifiedName), m_ownerDescription(nullptr) {
}

MetadataNodeEntry::MetadataNodeEntry(const MetadataNodeEntry& other) = default;

MetadataNodeEntry& MetadataNodeEntry::operator=(const MetadataNodeEntry& other) {
    if (this != &other) {
        // Both entries now point at the same nodes, so both go stale once the document holding
        // those nodes is destroyed.
        m_propertyNode = other.m_propertyNode;
        m_qualifiedName = other.m_qualifiedName;
        m_ownerDescription = other.m_ownerDescription;
    }
    return *this;
}

MetadataNodeEntry::~MetadataNodeEntry() = default;

// A new record has no nodes, and its part and conformance are a space, not a zero character.
// ForgetNodes assigns such a record over a used one to drop the pointers.
MetadataNodesToSet::MetadataNodesToSet()
    : m_hasPdfaId(false), m_pdfaPart(L' '), m_pdfaConformance(L' '), m_rdfNode(nullptr),
      m_xmpDescription(nullptr), m_dcDescription(nullptr), m_pdfDescription(nullptr),
      m_xmpMMDescription(nullptr), m_pdfaidDescription(nullptr) {
    // The member pointer and the name come from the same table row; an entry without a row would
    // keep an empty name.
    for (const pdfxmp::WellKnownProperty& property : pdfxmp::kWellKnownProperties) {
        (this->*property.entry).m_qualifiedName = pdfxmp::QualifiedNameOf(property);
    }
}

MetadataNodesToSet::MetadataNodesToSet(const MetadataNodesToSet& other) = default;
MetadataNodesToSet& MetadataNodesToSet::operator=(const MetadataNodesToSet& other) = default;
MetadataNodesToSet::~MetadataNodesToSet() = default;
