// The readers and getters of the well-known XMP properties, and the base form of
// GenerateMissedPropertyNode. Reading never changes the tree or the record.
#include "docinfo/FieldReaders.h"

#include "core/QualifiedName.h"
#include "core/TextConversion.h"
#include "docinfo/DateConversion.h"
#include "docinfo/XmlNodeText.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <wx/xml/xml.h>

namespace pdfxmp {

namespace {

// The xmp and xmpMM properties are recognised in a packet by local name, whatever prefix.
bool MatchedByLocalName(const MetadataNodeEntry& entry) {
    const wxString prefix = GetNamePrefix(entry.m_qualifiedName);
    return prefix == "xmp" || prefix == "xmpMM";
}

bool HasAttribute(const wxXmlNode* node, const wxString& name) {
    for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (a->GetName() == name) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsAttributeForm(const MetadataNodeEntry& entry) {
    return entry.m_propertyNode != nullptr && entry.m_propertyNode == entry.m_ownerDescription;
}

wxString PropertyAttributeName(const MetadataNodeEntry& entry) {
    const wxString name = entry.m_qualifiedName;
    const wxXmlNode* description = entry.m_ownerDescription;
    if (description == nullptr || HasAttribute(description, name) || !MatchedByLocalName(entry)) {
        return name;
    }
    const wxString local = GetLocalName(name);
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (GetLocalName(a->GetName()) == local && GetNamePrefix(a->GetName()) != "xmlns") {
            return a->GetName();
        }
    }
    return name;
}

wxXmlNode* FirstArrayItem(const MetadataNodeEntry& entry, const wchar_t* container) {
    if (entry.m_propertyNode == nullptr || container == nullptr) {
        return nullptr;
    }
    wxXmlNode* array = entry.m_propertyNode->GetChildren();
    if (array == nullptr || array->GetName() != container) {
        return nullptr;
    }
    wxXmlNode* item = array->GetChildren();
    if (item == nullptr || item->GetName() != "rdf:li") {
        return nullptr;
    }
    return item;
}

bool ReadScalar(const MetadataNodeEntry& entry, std::wstring& value) {
    value.clear();
    if (entry.m_propertyNode == nullptr) {
        return false;
    }
    const wxString text = IsAttributeForm(entry) ? GetAttributeText(entry.m_ownerDescription,
                                                                    PropertyAttributeName(entry))
                                                 : GetNodeText(entry.m_propertyNode);
    value = text.ToStdWstring();
    return true;
}

bool ReadArrayItem(const MetadataNodeEntry& entry, const wchar_t* container, std::wstring& value) {
    value.clear();
    if (entry.m_propertyNode == nullptr) {
        return false;
    }
    value = GetNodeText(FirstArrayItem(entry, container)).ToStdWstring();
    return true;
}

bool ReadDate(const MetadataNodeEntry& entry, std::wstring& value) {
    value.clear();
    std::wstring metaDate;
    if (!ReadScalar(entry, metaDate)) {
        return false;
    }
    // Whether the conversion had to supply or cut anything does not matter here: only a date
    // that does not read at all gives the empty value.
    const std::string pdfDate = MetaDateToPdfDate(TextToUtf8Bytes(metaDate), nullptr);
    SYSTEMTIME time = {};
    if (ParsePdfDate(pdfDate, &time)) {
        value.assign(pdfDate.begin(), pdfDate.end());
    }
    return true;
}

bool ReadTitle(const MetadataNodesToSet& fields, std::wstring& value) {
    return ReadArrayItem(fields.m_title, kTitleContainer, value);
}

bool ReadSubject(const MetadataNodesToSet& fields, std::wstring& value) {
    return ReadArrayItem(fields.m_description, kDescriptionContainer, value);
}

bool ReadAuthor(const MetadataNodesToSet& fields, std::wstring& value) {
    return ReadArrayItem(fields.m_creator, kCreatorContainer, value);
}

bool ReadKeywords(const MetadataNodesToSet& fields, std::wstring& value) {
    return ReadScalar(fields.m_keywords, value);
}

bool ReadCreator(const MetadataNodesToSet& fields, std::wstring& value) {
    return ReadScalar(fields.m_creatorTool, value);
}

bool ReadProducer(const MetadataNodesToSet& fields, std::wstring& value) {
    return ReadScalar(fields.m_producer, value);
}

bool ReadDocumentID(const MetadataNodesToSet& fields, std::wstring& value) {
    return ReadScalar(fields.m_documentID, value);
}

bool ReadCreationDate(const MetadataNodesToSet& fields, std::wstring& value) {
    return ReadDate(fields.m_createDate, value);
}

bool ReadModDate(const MetadataNodesToSet& fields, std::wstring& value) {
    return ReadDate(fields.m_modifyDate, value);
}

} // namespace pdfxmp

bool CMetadataHelperBase::GetTitle(std::wstring& value) {
    return pdfxmp::ReadTitle(m_metadataFields, value);
}

bool CMetadataHelperBase::GetSubject(std::wstring& value) {
    return pdfxmp::ReadSubject(m_metadataFields, value);
}

bool CMetadataHelperBase::GetAuthor(std::wstring& value) {
    return pdfxmp::ReadAuthor(m_metadataFields, value);
}

bool CMetadataHelperBase::GetKeywords(std::wstring& value) {
    return pdfxmp::ReadKeywords(m_metadataFields, value);
}

bool CMetadataHelperBase::GetCreator(std::wstring& value) {
    return pdfxmp::ReadCreator(m_metadataFields, value);
}

bool CMetadataHelperBase::GetProducer(std::wstring& value) {
    return pdfxmp::ReadProducer(m_metadataFields, value);
}

bool CMetadataHelperBase::GetDocumentID(std::wstring& value) {
    return pdfxmp::ReadDocumentID(m_metadataFields, value);
}

bool CMetadataHelperBase::GetCreationDate(std::wstring& value) {
    return pdfxmp::ReadCreationDate(m_metadataFields, value);
}

bool CMetadataHelperBase::GetModDate(std::wstring& value) {
    return pdfxmp::ReadModDate(m_metadataFields, value);
}

// The plain helper creates no properties: a setter asked for a missing one does nothing. The
// validator class builds the node instead.
wxXmlNode* CMetadataHelperBase::GenerateMissedPropertyNode(wxString /*qualifiedName*/,
                                                           wxString& /*value*/,
                                                           wxXmlNode*& /*description*/,
                                                           wxXmlNode* /*rdfRoot*/,
                                                           bool& /*flag*/) {
    return nullptr;
}
