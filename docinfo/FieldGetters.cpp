// The readers and getters of the well-known XMP properties, and the base form of
// GenerateMissedPropertyNode. Reading never changes the tree or the record.
#include "docinfo/FieldReaders.h"

#include "core/QualifiedName.h"
#include "core/QualifiedValue.h"
#include "core/TextConversion.h"
#include "core/TextRules.h"
#include "core/XmlNamespaces.h"
#include "docinfo/DateConversion.h"
#include "docinfo/PropertyNodes.h"
#include "docinfo/XmlNodeText.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <wx/xml/xml.h>

#include <optional>

namespace pdfxmp {

namespace {

// The first element child, skipping comments and text.
wxXmlNode* FirstElementChild(const wxXmlNode* node) {
    for (wxXmlNode* c = node->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_ELEMENT_NODE) {
            return c;
        }
    }
    return nullptr;
}

// The node may be null: FirstArrayItem passes on the result of a search that found nothing, so the
// test has to cover that case too.
bool IsItem(const wxXmlNode* node) {
    return IsElementNamed(node, kRdfNamespace, L"li");
}

// True when `element` holds text that is not blank beside (or instead of) its elements.
bool HoldsText(const wxXmlNode* element) {
    for (const wxXmlNode* c = element->GetChildren(); c != nullptr; c = c->GetNext()) {
        if ((c->GetType() == wxXML_TEXT_NODE || c->GetType() == wxXML_CDATA_SECTION_NODE) &&
            !IsBlankText(c->GetContent().ToStdWstring())) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsAttributeForm(const MetadataNodeEntry& entry) {
    // The null test matters: an absent property with no description has two null pointers, which
    // would compare equal and pass for an attribute.
    return entry.m_propertyNode != nullptr && entry.m_propertyNode == entry.m_ownerDescription;
}

wxString PropertyAttributeName(const MetadataNodeEntry& entry) {
    const wxString name = entry.m_qualifiedName;
    const wxXmlNode* description = entry.m_ownerDescription;
    const WellKnownProperty* property = PropertyOfEntry(entry);
    // The exact name is tried first, so in the usual case no namespaces are gathered. An entry
    // that belongs to no well-known property has nothing to search by and keeps its own name.
    if (description == nullptr || property == nullptr || description->HasAttribute(name)) {
        return name;
    }
    // The scope is gathered once, at the first attribute of the property's local name.
    std::optional<NamespaceScope> scope;
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (GetLocalName(a->GetName()) != property->localName) {
            continue;
        }
        if (!scope) {
            scope.emplace(description);
        }
        // Prefixes are free to differ. For an entry named pdf:Producer, an attribute p:Producer is
        // the match when p is bound to the schema's namespace, while a Producer attribute of
        // another namespace is passed over and the search goes on.
        if (scope->AttributeNamespace(a->GetName()) == property->schema->namespaceUri) {
            return a->GetName();
        }
    }
    return name;
}

wxXmlNode* ArrayContainer(const MetadataNodeEntry& entry, ValueShape shape) {
    const wchar_t* container = ContainerLocalName(shape);
    // In attribute form the node is the description itself, so its first element child would be
    // some other property and not a container of this one.
    if (entry.m_propertyNode == nullptr || container == nullptr || IsAttributeForm(entry)) {
        return nullptr;
    }
    wxXmlNode* array = FirstElementChild(entry.m_propertyNode);
    return IsElementNamed(array, kRdfNamespace, container) ? array : nullptr;
}

std::vector<wxXmlNode*> ArrayItems(const MetadataNodeEntry& entry, ValueShape shape) {
    std::vector<wxXmlNode*> items;
    const wxXmlNode* array = ArrayContainer(entry, shape);
    if (array == nullptr) {
        return items;
    }
    for (wxXmlNode* c = array->GetChildren(); c != nullptr; c = c->GetNext()) {
        // Children other than rdf:li are skipped here, while FirstArrayItem gives up when the
        // first element is not one. For a container holding a foreign element and then one rdf:li,
        // this list has one item and FirstArrayItem returns null.
        if (IsItem(c)) {
            items.push_back(c);
        }
    }
    return items;
}

wxXmlNode* FirstArrayItem(const MetadataNodeEntry& entry, ValueShape shape) {
    const wxXmlNode* array = ArrayContainer(entry, shape);
    wxXmlNode* item = array != nullptr ? FirstElementChild(array) : nullptr;
    return IsItem(item) ? item : nullptr;
}

wxXmlNode* DefaultArrayItem(const MetadataNodeEntry& entry, ValueShape shape) {
    wxXmlNode* first = FirstArrayItem(entry, shape);
    if (first == nullptr || shape != ValueShape::kLangAlt) {
        return first;
    }
    const std::vector<wxXmlNode*> items = ArrayItems(entry, shape);
    for (wxXmlNode* item : items) {
        // Language tags compare without regard to case, so "X-Default" matches too. With the items
        // "en" and "x-default" the second is returned; with "en" and "de" the loop finds nothing
        // and the first stands in.
        if (item->GetAttribute(wxS("xml:lang")).IsSameAs(wxS("x-default"), false)) {
            return item;
        }
    }
    return first;
}

std::wstring WrongShapeFound(const MetadataNodeEntry& entry, ValueShape shape) {
    if (entry.m_propertyNode == nullptr) {
        return std::wstring();
    }
    if (IsAttributeForm(entry)) {
        return shape == ValueShape::kSimple ? std::wstring() : std::wstring(L"attribute");
    }
    const wxXmlNode* child = FirstElementChild(entry.m_propertyNode);
    if (shape == ValueShape::kSimple && QualifiedValueOf(entry.m_propertyNode) != nullptr) {
        return std::wstring(); // a simple value beside its qualifiers
    }
    if (shape == ValueShape::kSimple) {
        // Text, or nothing yet.
        return child != nullptr ? child->GetName().ToStdWstring() : std::wstring();
    }
    if (child != nullptr && !IsElementNamed(child, kRdfNamespace, ContainerLocalName(shape))) {
        return child->GetName().ToStdWstring();
    }
    const wxXmlNode* item = child != nullptr ? FirstElementChild(child) : nullptr;
    if (item != nullptr && !IsItem(item)) {
        return item->GetName().ToStdWstring();
    }
    // Text where the array should be (a title written as plain text), beside the container or
    // instead of it, is a value of another shape: replaced, it would be lost. An element holding
    // nothing but blanks is an empty array, which takes its items.
    return HoldsText(entry.m_propertyNode) ? L"text" : std::wstring();
}

bool ReadScalar(const MetadataNodeEntry& entry, std::wstring& value) {
    // Clearing before the test keeps a caller's old text from surviving a false return.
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

bool ReadFirstItem(const MetadataNodeEntry& entry, ValueShape shape, std::wstring& value) {
    value.clear();
    if (entry.m_propertyNode == nullptr) {
        return false;
    }
    // The item may be null, as for an empty container. The result is still true because the
    // property itself exists, so callers must look at the value as well.
    value = GetNodeText(DefaultArrayItem(entry, shape)).ToStdWstring();
    return true;
}

bool ReadJoinedItems(const MetadataNodeEntry& entry, ValueShape shape, std::wstring& value) {
    value.clear();
    if (entry.m_propertyNode == nullptr) {
        return false;
    }
    const std::vector<wxXmlNode*> items = ArrayItems(entry, shape);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes by position and not by content: "A" and "B" give "A; B", and an empty
        // second item gives "A; ". WriteArray compares a new value with exactly this text to
        // decide whether the items can stay, so a change to the joining also changes which arrays
        // get rewritten.
        if (i > 0) {
            value += kAuthorSeparator;
        }
        value += GetNodeText(items[i]).ToStdWstring();
    }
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
    // Parsing the converted text back serves only as a check; the parsed time itself is not used.
    // A date that fails leaves the value empty but still returns true, which sets it apart from a
    // missing property.
    if (ParsePdfDate(pdfDate, &time)) {
        value.assign(pdfDate.begin(), pdfDate.end());
    }
    return true;
}

bool ReadProperty(const MetadataNodesToSet& fields,
                  const WellKnownProperty& property,
                  std::wstring& value) {
    const MetadataNodeEntry& entry = fields.*property.entry;
    switch (property.shape) {
    case ValueShape::kSimple:
        // Dates are the one kind of simple value that is converted; other scalars are returned as
        // written.
        return property.type == ValueType::kDate ? ReadDate(entry, value)
                                                 : ReadScalar(entry, value);
    case ValueShape::kLangAlt:
        return ReadFirstItem(entry, property.shape, value);
    case ValueShape::kSeq:
    case ValueShape::kBag:
        break;
    }
    // Both list shapes end up here, so ordered and unordered arrays read alike, in document order.
    return ReadJoinedItems(entry, property.shape, value);
}

} // namespace pdfxmp

namespace {

// The member pointer serves twice: it finds the property's row, and through that row ReadProperty
// picks the entry and the way to read it. A getter therefore names only its field.
bool Get(const MetadataNodesToSet& fields,
         MetadataNodeEntry MetadataNodesToSet::*entry,
         std::wstring& value) {
    return pdfxmp::ReadProperty(fields, pdfxmp::PropertyOf(entry), value);
}

} // namespace

bool CMetadataHelperBase::GetTitle(std::wstring& value) {
    return Get(m_metadataFields, &MetadataNodesToSet::m_title, value);
}

// The /Info Subject corresponds to the XMP description, so this pairs with SetSubject, which
// writes the same field.
bool CMetadataHelperBase::GetSubject(std::wstring& value) {
    return Get(m_metadataFields, &MetadataNodesToSet::m_description, value);
}

bool CMetadataHelperBase::GetAuthor(std::wstring& value) {
    return Get(m_metadataFields, &MetadataNodesToSet::m_creator, value);
}

bool CMetadataHelperBase::GetKeywords(std::wstring& value) {
    return Get(m_metadataFields, &MetadataNodesToSet::m_keywords, value);
}

// Creator here means the program that made the document, held in the creator tool field. The XMP
// creator field holds the authors and is read by GetAuthor.
bool CMetadataHelperBase::GetCreator(std::wstring& value) {
    return Get(m_metadataFields, &MetadataNodesToSet::m_creatorTool, value);
}

bool CMetadataHelperBase::GetProducer(std::wstring& value) {
    return Get(m_metadataFields, &MetadataNodesToSet::m_producer, value);
}

bool CMetadataHelperBase::GetDocumentID(std::wstring& value) {
    return Get(m_metadataFields, &MetadataNodesToSet::m_documentID, value);
}

// The result is a PDF date, whereas SetCreateDate stores the text it is given unchanged, so this
// value is not in the form the setter expects for XMP.
bool CMetadataHelperBase::GetCreationDate(std::wstring& value) {
    return Get(m_metadataFields, &MetadataNodesToSet::m_createDate, value);
}

bool CMetadataHelperBase::GetModDate(std::wstring& value) {
    return Get(m_metadataFields, &MetadataNodesToSet::m_modifyDate, value);
}

// A missing property is built in the description given (for an array, the record's dc
// description), or, when the packet has no description of its schema, in one made for it, so
// that a value held only by /Info reaches the packet. Its namespace is declared where needed.
// The validator class builds nodes its own way.
wxXmlNode* CMetadataHelperBase::GenerateMissedPropertyNode(wxString qualifiedName,
                                                           wxString& value,
                                                           wxXmlNode*& description,
                                                           wxXmlNode* rdfRoot,
                                                           bool& /*attributeForm*/) {
    const pdfxmp::WellKnownProperty* property = nullptr;
    for (const pdfxmp::WellKnownProperty& row : pdfxmp::kWellKnownProperties) {
        if (qualifiedName.ToStdWstring() == pdfxmp::QualifiedNameOf(row)) {
            property = &row;
        }
    }
    if (property == nullptr || value.empty()) {
        return nullptr;
    }
    if (description == nullptr) {
        description = pdfxmp::DescriptionForSchema(rdfRoot, *property->schema);
    }
    return pdfxmp::AddPropertyElement(description, *property, value);
}
