// The pointers of a field record as lists, for code that has to visit all of them (clearing a
// record before a parse, forgetting the nodes of a subtree that is about to be destroyed).
#pragma once

#include <pdfxmp/MetadataNodesToSet.h>

#include <array>
#include <utility>

namespace pdfxmp {

// The twelve property entries, in declaration order (const for a const record).
template <class Record>
std::array<decltype(&std::declval<Record&>().m_createDate), 12> AllEntries(Record& fields) {
    return {&fields.m_createDate,
            &fields.m_creatorTool,
            &fields.m_modifyDate,
            &fields.m_metadataDate,
            &fields.m_title,
            &fields.m_creator,
            &fields.m_description,
            &fields.m_format,
            &fields.m_keywords,
            &fields.m_producer,
            &fields.m_documentID,
            &fields.m_instanceID};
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
