// The field record: pointers to where the well-known properties stand in a parsed packet.
// It owns only its names; node pointers are copied, never followed or destroyed here.
#include <pdfxmp/MetadataNodesToSet.h>

#include "core/WellKnownProperties.h"

#include <array>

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

namespace {

// The entries' names, made once: a record is made for every packet loaded and parsed, and
// copying a name is cheaper than building it.
const std::array<std::wstring, pdfxmp::kWellKnownPropertyCount>& EntryNames() {
    static const std::array<std::wstring, pdfxmp::kWellKnownPropertyCount> names = [] {
        std::array<std::wstring, pdfxmp::kWellKnownPropertyCount> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i] = pdfxmp::QualifiedNameOf(pdfxmp::kWellKnownProperties[i]);
        }
        return made;
    }();
    return names;
}

} // namespace

MetadataNodesToSet::MetadataNodesToSet()
    : m_hasPdfaId(false), m_pdfaPart(L' '), m_pdfaConformance(L' '), m_rdfNode(nullptr),
      m_xmpDescription(nullptr), m_dcDescription(nullptr), m_pdfDescription(nullptr),
      m_xmpMMDescription(nullptr), m_pdfaidDescription(nullptr) {
    const auto& names = EntryNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        (this->*pdfxmp::kWellKnownProperties[i].entry).m_qualifiedName = names[i];
    }
}

MetadataNodesToSet::MetadataNodesToSet(const MetadataNodesToSet& other) = default;
MetadataNodesToSet& MetadataNodesToSet::operator=(const MetadataNodesToSet& other) = default;
MetadataNodesToSet::~MetadataNodesToSet() = default;
