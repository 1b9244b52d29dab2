// The pointers of a field record as lists, for code that has to visit all of them (clearing a
// record before a parse, forgetting the nodes of a subtree that is about to be destroyed).
#pragma once

#include <pdfxmp/MetadataNodesToSet.h>

#include <array>

namespace pdfxmp {

// The twelve property entries, in declaration order.
inline std::array<MetadataNodeEntry*, 12> AllEntries(MetadataNodesToSet& fields) {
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

// The rdf:RDF node and the five description fields.
inline std::array<wxXmlNode**, 6> AllNodeFields(MetadataNodesToSet& fields) {
    return {&fields.m_rdfNode,
            &fields.m_xmpDescription,
            &fields.m_dcDescription,
            &fields.m_pdfDescription,
            &fields.m_xmpMMDescription,
            &fields.m_pdfaidDescription};
}

} // namespace pdfxmp
