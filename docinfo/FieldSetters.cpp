// The setters of the well-known XMP properties. They change the tree of the record passed in
// and keep that record in step: a property element they destroy is cleared from its entry. An
// attribute-form property that is deleted loses only its attribute; its entry keeps pointing
// at the description, which is still in the tree. A missing property is handed to
// GenerateMissedPropertyNode, whose result is not stored: the record learns of a new node only
// when the packet is parsed again.
#include <pdfxmp/MetadataHelperBase.h>

#include "core/QualifiedName.h"
#include "core/SharedDocument.h"
#include "core/WellKnownProperties.h"
#include "docinfo/FieldReaders.h"
#include "docinfo/PropertyNodes.h"
#include "docinfo/XmlNodeText.h"

#include <wx/xml/xml.h>

#include <vector>

namespace {

using pdfxmp::ValueShape;

using Generator =
    wxXmlNode* (CMetadataHelperBase::*)(wxString, wxString&, wxXmlNode*&, wxXmlNode*, bool&);

// An entry of a record written as an attribute of a description, with the attribute's name as
// the packet writes it.
struct AttributeEntry {
    MetadataNodeEntry* entry;
    wxString name;
};

std::vector<AttributeEntry> AttributeEntriesOf(MetadataNodesToSet& fields,
                                               const wxXmlNode* description) {
    std::vector<AttributeEntry> found;
    if (description == nullptr) {
        return found;
    }
    for (const pdfxmp::WellKnownProperty& property : pdfxmp::kWellKnownProperties) {
        MetadataNodeEntry& entry = fields.*property.entry;
        if (entry.m_ownerDescription == description && pdfxmp::IsAttributeForm(entry)) {
            found.push_back({&entry, pdfxmp::PropertyAttributeName(entry)});
        }
    }
    return found;
}

// An attribute the builder moved into an element of `description` (an array cannot be written
// in attribute form, so building one there turns the description's attributes into elements):
// its entry points at the element, so that a value written later goes there instead of coming
// back as a second, attribute, copy of the property.
void FollowMovedAttributes(const std::vector<AttributeEntry>& entries,
                           const wxXmlNode* description) {
    for (const AttributeEntry& moved : entries) {
        if (description->HasAttribute(moved.name)) {
            continue;
        }
        if (wxXmlNode* element = pdfxmp::LastChildNamed(description, moved.name)) {
            moved.entry->m_propertyNode = element;
        }
    }
}

// Asks `helper` (through its virtual) to build a missing property; the entries of `fields`
// follow the attributes the build moved.
struct MissedNodeMaker {
    CMetadataHelperBase& helper;
    Generator generate;

    void operator()(MetadataNodesToSet& fields,
                    const MetadataNodeEntry& entry,
                    wxString& value,
                    wxXmlNode*& description,
                    wxXmlNode* rdfRoot) const {
        const wxXmlNode* const owner = description;
        const std::vector<AttributeEntry> attributes = AttributeEntriesOf(fields, owner);
        bool flag = false;
        (helper.*generate)(wxString(entry.m_qualifiedName), value, description, rdfRoot, flag);
        if (owner != nullptr) {
            FollowMovedAttributes(attributes, owner);
        }
    }
};

// Unlinks the property element from its parent and destroys it with its subtree, after the
// records of the helper and its copies have forgotten it. A node that is not linked to a parent
// is not destroyed (it may be a document's root); either way the entry forgets it.
void DestroyPropertyElement(CMetadataHelperBase& helper,
                            MetadataNodesToSet& fields,
                            MetadataNodeEntry& entry) {
    wxXmlNode* node = entry.m_propertyNode;
    entry.m_propertyNode = nullptr;
    wxXmlNode* parent = node->GetParent();
    if (parent != nullptr && parent->RemoveChild(node)) {
        pdfxmp::detail::SharedDocument::ForgetSubtree(helper, fields, node);
        delete node;
    }
}

void DeleteScalar(CMetadataHelperBase& helper,
                  MetadataNodesToSet& fields,
                  MetadataNodeEntry& entry) {
    if (entry.m_propertyNode == nullptr) {
        return;
    }
    if (pdfxmp::IsAttributeForm(entry)) {
        entry.m_ownerDescription->DeleteAttribute(pdfxmp::PropertyAttributeName(entry));
        return;
    }
    DestroyPropertyElement(helper, fields, entry);
}

void SetScalar(MetadataNodesToSet* fields,
               MetadataNodeEntry MetadataNodesToSet::*field,
               wxString& value,
               const MissedNodeMaker& make) {
    if (fields == nullptr) {
        return;
    }
    MetadataNodeEntry& entry = fields->*field;
    if (value.empty()) {
        DeleteScalar(make.helper, *fields, entry);
    } else if (entry.m_propertyNode == nullptr) {
        make(*fields, entry, value, entry.m_ownerDescription, fields->m_rdfNode);
    } else if (pdfxmp::IsAttributeForm(entry)) {
        pdfxmp::SetAttributeText(
            entry.m_ownerDescription, pdfxmp::PropertyAttributeName(entry), value);
    } else {
        pdfxmp::SetNodeText(entry.m_propertyNode, value);
    }
}

// Leaves one item in an array of several: `value` replaces the list. Items after the first
// are destroyed with their subtrees.
void KeepOnlyFirstItem(const MetadataNodeEntry& entry, ValueShape shape) {
    const std::vector<wxXmlNode*> items = pdfxmp::ArrayItems(entry, shape);
    for (std::size_t i = 1; i < items.size(); ++i) {
        wxXmlNode* parent = items[i]->GetParent();
        if (parent != nullptr && parent->RemoveChild(items[i])) {
            delete items[i];
        }
    }
}

// The blank text of an empty property element gives way to the container it is to receive.
void RemoveTextChildren(wxXmlNode* element) {
    wxXmlNode* child = element->GetChildren();
    while (child != nullptr) {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_TEXT_NODE && element->RemoveChild(child)) {
            delete child;
        }
        child = next;
    }
}

// The prefix the packet gives RDF where `element` stands: that of its description.
wxString RdfPrefixOf(const wxXmlNode* element) {
    const wxXmlNode* description = element->GetParent();
    const wxString prefix =
        description != nullptr ? pdfxmp::GetNamePrefix(description->GetName()) : wxString();
    return prefix.empty() ? wxString(wxS("rdf")) : prefix;
}

// The rdf:li to receive the value of an array property whose container has no item yet: added
// to the container, or, for a property element that is still empty, to a new container of the
// property's shape. Written with the prefix the packet uses for RDF; a language alternative's
// item is the "x-default" one.
wxXmlNode* AddFirstItem(const MetadataNodeEntry& entry, ValueShape shape) {
    wxXmlNode* container = pdfxmp::ArrayContainer(entry, shape);
    if (container == nullptr) {
        RemoveTextChildren(entry.m_propertyNode);
        container = pdfxmp::AddArrayContainer(
            entry.m_propertyNode, RdfPrefixOf(entry.m_propertyNode), shape);
    }
    return pdfxmp::AddArrayItem(container, shape);
}

// Writes `value` into an existing array property. A language alternative has its default item
// changed (its language and the other items stay). An ordered or unordered array is read as
// its items joined, so a value equal to that text leaves the items as they are; any other
// value becomes the one item of the array. An empty container (or an empty property element)
// receives the item. Any other shape (another container, text beside the container, a first
// child that is no rdf:li) is left alone.
void WriteArray(const MetadataNodeEntry& entry, ValueShape shape, const wxString& value) {
    if (!pdfxmp::WrongShapeFound(entry, shape).empty()) {
        return;
    }
    wxXmlNode* item = pdfxmp::DefaultArrayItem(entry, shape);
    if (item == nullptr) {
        item = AddFirstItem(entry, shape);
    } else if (shape != ValueShape::kLangAlt) {
        std::wstring joined;
        pdfxmp::ReadJoinedItems(entry, shape, joined);
        if (joined == value.ToStdWstring()) {
            return;
        }
        KeepOnlyFirstItem(entry, shape);
    }
    pdfxmp::SetNodeText(item, value);
}

// The array properties have no attribute form. An entry that points at its description all
// the same is never destroyed through it: that would take the whole description with it.
void SetArray(MetadataNodesToSet* fields,
              MetadataNodeEntry MetadataNodesToSet::*field,
              wxString& value,
              const MissedNodeMaker& make) {
    if (fields == nullptr) {
        return;
    }
    MetadataNodeEntry& entry = fields->*field;
    if (value.empty()) {
        if (entry.m_propertyNode != nullptr && !pdfxmp::IsAttributeForm(entry)) {
            DestroyPropertyElement(make.helper, *fields, entry);
        }
    } else if (entry.m_propertyNode == nullptr) {
        // A new array property goes into the dc description, not the entry's own slot.
        make(*fields, entry, value, fields->m_dcDescription, fields->m_rdfNode);
    } else {
        WriteArray(entry, pdfxmp::PropertyOf(field).shape, value);
    }
}

} // namespace

void CMetadataHelperBase::SetCreateDate(MetadataNodesToSet* fields, wxString& value) {
    SetScalar(fields,
              &MetadataNodesToSet::m_createDate,
              value,
              {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}

void CMetadataHelperBase::SetCreatorTool(MetadataNodesToSet* fields, wxString& value) {
    SetScalar(fields,
              &MetadataNodesToSet::m_creatorTool,
              value,
              {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}

void CMetadataHelperBase::SetModifyDate(MetadataNodesToSet* fields, wxString& value) {
    SetScalar(fields,
              &MetadataNodesToSet::m_modifyDate,
              value,
              {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}

void CMetadataHelperBase::SetMetadataDate(MetadataNodesToSet* fields, wxString& value) {
    SetScalar(fields,
              &MetadataNodesToSet::m_metadataDate,
              value,
              {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}

void CMetadataHelperBase::SetKeywords(MetadataNodesToSet* fields, wxString& value) {
    SetScalar(fields,
              &MetadataNodesToSet::m_keywords,
              value,
              {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}

void CMetadataHelperBase::SetProducer(MetadataNodesToSet* fields, wxString& value) {
    SetScalar(fields,
              &MetadataNodesToSet::m_producer,
              value,
              {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}

void CMetadataHelperBase::SetDocumentID(MetadataNodesToSet* fields, wxString& value) {
    SetScalar(fields,
              &MetadataNodesToSet::m_documentID,
              value,
              {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}

void CMetadataHelperBase::SetInstanceID(MetadataNodesToSet* fields, wxString& value) {
    SetScalar(fields,
              &MetadataNodesToSet::m_instanceID,
              value,
              {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}

void CMetadataHelperBase::SetTitle(MetadataNodesToSet* fields, wxString& value) {
    SetArray(fields,
             &MetadataNodesToSet::m_title,
             value,
             {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}

void CMetadataHelperBase::SetSubject(MetadataNodesToSet* fields, wxString& value) {
    SetArray(fields,
             &MetadataNodesToSet::m_description,
             value,
             {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}

void CMetadataHelperBase::SetAuthor(MetadataNodesToSet* fields, wxString& value) {
    SetArray(fields,
             &MetadataNodesToSet::m_creator,
             value,
             {*this, &CMetadataHelperBase::GenerateMissedPropertyNode});
}
