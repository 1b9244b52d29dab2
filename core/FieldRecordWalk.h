// The pointers of a field record as lists, for code that has to visit all of them (clearing a
// record before a parse, forgetting the nodes of a subtree that is about to be destroyed).
#pragma once

#include <pdfxmp/MetadataNodesToSet.h>

#include "core/WellKnownProperties.h"

#include <array>
#include <utility>

namespace pdfxmp {

// The property entries, in the order of the table of well-known properties (const for a
// const record).
template <class Record>
std::array<decltype(&std::declval<Record&>().m_createDate), kWellKnownPropertyCount>
AllEntries(Record& fields) {
    std::array<decltype(&std::declval<Record&>().m_createDate), kWellKnownPropertyCount> entries{};
    for (std::size_t i = 0; i < kWellKnownPropertyCount; ++i) {
        entries[i] = &(fields.*kWellKnownProperties[i].entry);
    }
    return entries;
}

// The rdf:RDF node and the five description fields (const for a const record).
template <class Record>
std::array<decltype(&std::declval<Record&>().m_rdfNode), 6> AllNodeFields(Record& fields) {
    return {&fields.m_rdfNode,
            &fields.m_xmpDescription,
            &fields.m_dcDescription,
            &fields.m_pdfDescription,
            &fields.m_xmpMMDescription,
            &fields.m_pdfaidDescription};
}

} // namespace pdfxmp
