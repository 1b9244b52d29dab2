// Reading the well-known fields, in the rows of the library's table of well-known properties.
// The library's getters give the text fields; dates and the instance identifier are shown as
// the packet writes them.
#include "FieldSnapshot.h"

#include "core/PdfaModes.h"
#include "core/QualifiedName.h"
#include "core/WellKnownProperties.h"
#include "core/XmlNamespaces.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <memory>
#include <optional>

namespace pdfxmp::cli {

namespace {

using Entry = MetadataNodeEntry MetadataNodesToSet::*;
using Getter = bool (CMetadataHelperBase::*)(std::wstring&);

// A field of the table: its labels and getter here, its names from the property's row.
FieldDefinition Field(const char* label, const char* jsonKey, Entry entry, Getter getter) {
    const WellKnownProperty& property = PropertyOf(entry);
    // The names are ASCII; they live as long as the program, as the table of fields does.
    static std::vector<std::unique_ptr<std::string>> names;
    const std::wstring name = QualifiedNameOf(property);
    names.push_back(std::make_unique<std::string>(name.begin(), name.end()));
    return {label, jsonKey, property.infoKey, names.back()->c_str(), &property, getter};
}

// In the order the fields are shown. Dates and the instance identifier are shown as the packet
// writes them, so a reader sees the XMP's own form next to the /Info date.
const std::vector<FieldDefinition> kFields = {
    Field("title", "title", &MetadataNodesToSet::m_title, &CMetadataHelperBase::GetTitle),
    Field("author", "author", &MetadataNodesToSet::m_creator, &CMetadataHelperBase::GetAuthor),
    Field(
        "subject", "subject", &MetadataNodesToSet::m_description, &CMetadataHelperBase::GetSubject),
    Field(
        "keywords", "keywords", &MetadataNodesToSet::m_keywords, &CMetadataHelperBase::GetKeywords),
    Field("creator tool",
          "creatorTool",
          &MetadataNodesToSet::m_creatorTool,
          &CMetadataHelperBase::GetCreator),
    Field(
        "producer", "producer", &MetadataNodesToSet::m_producer, &CMetadataHelperBase::GetProducer),
    Field("created", "creationDate", &MetadataNodesToSet::m_createDate, nullptr),
    Field("modified", "modificationDate", &MetadataNodesToSet::m_modifyDate, nullptr),
    Field("metadata date", "metadataDate", &MetadataNodesToSet::m_metadataDate, nullptr),
    Field("document ID",
          "documentID",
          &MetadataNodesToSet::m_documentID,
          &CMetadataHelperBase::GetDocumentID),
    Field("instance ID", "instanceID", &MetadataNodesToSet::m_instanceID, nullptr),
};

std::optional<std::wstring> FromGetter(CMetadataHelperBase& helper, Getter getter) {
    std::wstring value;
    if (!(helper.*getter)(value)) {
        return std::nullopt;
    }
    return value;
}

// The attribute-form value: the attribute named as the entry is, or with another prefix bound
// to the property's namespace (or, undeclared, with the schema's older prefix).
std::optional<std::wstring> AttributeValue(const wxXmlNode* description,
                                           const MetadataNodeEntry& entry) {
    wxString value;
    if (description->GetAttribute(wxString(entry.m_qualifiedName), &value)) {
        return value.ToStdWstring();
    }
    const WellKnownProperty* property = PropertyOfEntry(entry);
    if (property == nullptr) {
        return std::nullopt;
    }
    const SchemaDefinition& schema = *property->schema;
    // Each prefix is resolved in a scope gathered once, at the first attribute of the local name.
    std::optional<NamespaceScope> scope;
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        const wxString prefix = a->GetName().BeforeFirst(':');
        if (a->GetName().AfterFirst(':') != property->localName || prefix == L"xmlns") {
            continue;
        }
        if (!scope) {
            scope.emplace(description);
        }
        const wxString uri = scope->DeclaredNamespaceOf(prefix);
        const bool oldPrefix = schema.aliasPrefix != nullptr && prefix == schema.aliasPrefix;
        if (uri == schema.namespaceUri || (uri.empty() && oldPrefix)) {
            return a->GetValue().ToStdWstring();
        }
    }
    return std::nullopt;
}

bool IsText(const wxXmlNode* node) {
    return node->GetType() == wxXML_TEXT_NODE || node->GetType() == wxXML_CDATA_SECTION_NODE;
}

std::wstring FirstText(const wxXmlNode* element) {
    for (const wxXmlNode* child = element->GetChildren(); child != nullptr;
         child = child->GetNext()) {
        if (IsText(child)) {
            return child->GetContent().ToStdWstring();
        }
    }
    return std::wstring();
}

std::wstring ElementValue(const wxXmlNode* element) {
    for (const wxXmlNode* child = element->GetChildren(); child != nullptr;
         child = child->GetNext()) {
        if (IsText(child) && !child->GetContent().Strip(wxString::both).empty()) {
            return child->GetContent().ToStdWstring();
        }
        if (child->GetType() != wxXML_ELEMENT_NODE) {
            continue;
        }
        // An array: its first item.
        for (const wxXmlNode* item = child->GetChildren(); item != nullptr;
             item = item->GetNext()) {
            if (item->GetType() == wxXML_ELEMENT_NODE) {
                return FirstText(item);
            }
        }
        return std::wstring();
    }
    return FirstText(element);
}

// The positions of the /Info key among the arguments of the /Info–XMP findings.
int KeyArgumentIndex(const std::wstring& messageId) {
    if (messageId == msg::kDocInfoAndMetadataValuesNotSync ||
        messageId == msg::kDocInfoUnicodeEncoding || messageId == msg::kDocInfoWrongValueShape ||
        messageId == msg::kDocInfoValueNotText) {
        return 0;
    }
    if (messageId == msg::kProhibitedValue) {
        return 1;
    }
    return -1;
}

} // namespace

const std::vector<FieldDefinition>& WellKnownFields() {
    return kFields;
}

std::optional<std::wstring> RawPropertyText(const MetadataNodeEntry& entry) {
    const wxXmlNode* node = entry.m_propertyNode;
    if (node == nullptr) {
        return std::nullopt;
    }
    if (node == entry.m_ownerDescription) {
        return AttributeValue(node, entry);
    }
    return ElementValue(node);
}

// pdfaid:rev of one description, as an attribute or an element; empty when it has none.
std::wstring RevisionIn(const wxXmlNode* description) {
    const wchar_t* uri = kPdfaidSchema.namespaceUri;
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (GetLocalName(a->GetName()) == L"rev" &&
            AttributeNamespace(description, a->GetName()) == uri) {
            return a->GetValue().ToStdWstring();
        }
    }
    for (const wxXmlNode* c = description->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (IsElementNamed(c, uri, L"rev")) {
            return ElementValue(c);
        }
    }
    return std::wstring();
}

// pdfaid:rev of the identification: from the description that holds it, or else from any
// other description, as a tool that writes one property per description (pikepdf) leaves it.
std::wstring PdfaRevisionOf(const MetadataNodesToSet& fields) {
    if (fields.m_pdfaidDescription != nullptr) {
        std::wstring revision = RevisionIn(fields.m_pdfaidDescription);
        if (!revision.empty() || fields.m_rdfNode == nullptr) {
            return revision;
        }
    }
    const wxXmlNode* d = fields.m_rdfNode != nullptr ? fields.m_rdfNode->GetChildren() : nullptr;
    std::wstring revision;
    for (; d != nullptr; d = d->GetNext()) {
        if (d->GetType() == wxXML_ELEMENT_NODE) {
            std::wstring found = RevisionIn(d);
            revision = found.empty() ? revision : found;
        }
    }
    return revision;
}

// "PDF/A-2B"; "PDF/A-4F, 2020" with the revision year, "PDF/A-4, 2020" at a level without a
// letter.
std::wstring PdfaClaimText(const Snapshot& snapshot) {
    std::wstring text = std::wstring(L"PDF/A-") + snapshot.pdfaPart;
    if (snapshot.pdfaConformance != kNoConformance) {
        text += snapshot.pdfaConformance;
    }
    if (!snapshot.pdfaRevision.empty()) {
        text += L", " + snapshot.pdfaRevision;
    }
    return text;
}

Snapshot TakeSnapshot(CMetadataHelperBase& helper) {
    const MetadataNodesToSet& fields = *helper.GetMetadataFields();
    Snapshot snapshot;
    for (const FieldDefinition& field : kFields) {
        FieldRow row;
        row.field = &field;
        row.xmp = field.getter != nullptr ? FromGetter(helper, field.getter)
                                          : RawPropertyText(fields.*field.property->entry);
        std::wstring value;
        if (field.infoKey != nullptr && helper.GetDocInfoField(field.infoKey, value, nullptr)) {
            row.info = value;
        }
        snapshot.rows.push_back(std::move(row));
    }
    if (fields.m_hasPdfaId) {
        snapshot.pdfaPart = fields.m_pdfaPart;
        snapshot.pdfaConformance = fields.m_pdfaConformance;
        snapshot.pdfaRevision = PdfaRevisionOf(fields);
        snapshot.pdfa = PdfaClaimText(snapshot);
    }
    return snapshot;
}

Snapshot TakeSnapshotAfterWrite(CMetadataHelperBase& helper) {
    // A walk of the tree already in memory: the packet is not parsed again.
    CMetadataHelperBase::ParseMetadata(
        helper.GetLoadedMetadataXmlDocument(), helper.GetMetadataFields(), nullptr);
    return TakeSnapshot(helper);
}

Snapshot ReadSnapshot(IPdfObjectDataBase* db) {
    CMetadataHelperBase reader(db, false);
    return TakeSnapshot(reader);
}

bool RowHasFinding(const FieldRow& row, const Findings& findings) {
    if (row.field == nullptr || row.field->infoKey == nullptr) {
        return false;
    }
    std::wstring key(row.field->infoKey,
                     row.field->infoKey + std::char_traits<char>::length(row.field->infoKey));
    for (const Finding& finding : findings) {
        int index = KeyArgumentIndex(finding.messageId);
        if (index >= 0 && static_cast<std::size_t>(index) < finding.args.size() &&
            finding.args[static_cast<std::size_t>(index)] == key) {
            return true;
        }
    }
    return false;
}

} // namespace pdfxmp::cli
