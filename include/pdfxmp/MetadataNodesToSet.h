// The field record of a parsed XMP packet: where the well-known properties stand in the tree.
//
// The record owns no nodes. Every pointer refers into the wxXmlDocument that was parsed into it
// and is valid only while that document lives and the node stays in it; code that removes a
// node clears the pointer that refers to it. The calls of CMetadataHelperBase that destroy
// nodes say so ("Invalidates:") in MetadataHelperBase.h: loading a packet or template, the
// setters, DeletePDFALabel, RegenMetadata, MatchDocInfoToMetadata.
#pragma once

#include <pdfxmp/Export.h>

#include <string>

class wxXmlNode;

struct PDFXMP_EXPORT MetadataNodeEntry {
    MetadataNodeEntry();
    explicit MetadataNodeEntry(const std::wstring& qualifiedName);
    MetadataNodeEntry(const MetadataNodeEntry& other);
    // Copies the pointers; the name only when `other` is another entry.
    MetadataNodeEntry& operator=(const MetadataNodeEntry& other);
    ~MetadataNodeEntry();

    // The property element, or the owning rdf:Description itself when the property is written
    // as an attribute of it (attribute form). Null when the packet has no such property.
    wxXmlNode* m_propertyNode;
    // The prefixed name, with the preferred prefix ("xmp", "dc", "pdf", "xmpMM") whatever
    // prefix the packet uses (properties are recognised by namespace and local name). Never
    // changes after construction.
    std::wstring m_qualifiedName;
    // The rdf:Description that holds the property, or that is to receive it.
    wxXmlNode* m_ownerDescription;
};

struct PDFXMP_EXPORT MetadataNodesToSet {
    MetadataNodesToSet();
    MetadataNodesToSet(const MetadataNodesToSet& other);
    MetadataNodesToSet& operator=(const MetadataNodesToSet& other);
    ~MetadataNodesToSet();

    // Both pdfaid:part and pdfaid:conformance were found with accepted values, or for PDF/A-4,
    // whose base level has no conformance letter, pdfaid:part alone.
    bool m_hasPdfaId;
    wchar_t m_pdfaPart;        // '1' to '4'; L' ' when unknown
    wchar_t m_pdfaConformance; // 'A', 'B', 'U', 'E' or 'F'; L' ' when unknown or none

    wxXmlNode* m_rdfNode;
    wxXmlNode* m_xmpDescription;
    wxXmlNode* m_dcDescription;
    wxXmlNode* m_pdfDescription;
    wxXmlNode* m_xmpMMDescription;
    wxXmlNode* m_pdfaidDescription;

    MetadataNodeEntry m_createDate;   // xmp:CreateDate
    MetadataNodeEntry m_creatorTool;  // xmp:CreatorTool
    MetadataNodeEntry m_modifyDate;   // xmp:ModifyDate
    MetadataNodeEntry m_metadataDate; // xmp:MetadataDate
    MetadataNodeEntry m_title;        // dc:title
    MetadataNodeEntry m_creator;      // dc:creator
    MetadataNodeEntry m_description;  // dc:description
    MetadataNodeEntry m_format;       // dc:format
    MetadataNodeEntry m_keywords;     // pdf:Keywords
    MetadataNodeEntry m_producer;     // pdf:Producer
    MetadataNodeEntry m_documentID;   // xmpMM:DocumentID
    MetadataNodeEntry m_instanceID;   // xmpMM:InstanceID
};
