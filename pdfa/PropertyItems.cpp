// A property of the validated packet read and written whole: every item of an array, every
// language of a language alternative, every field of a structure. Properties are found through
// what the last validation recorded (PresentProperties.h); items are removed only through the
// validation context, which keeps them alive until the next walk.
#include <pdfxmp/MetadataHelperBaseEx.h>

#include "core/QualifiedName.h"
#include "core/TextConversion.h"
#include "core/XmlNamespaces.h"
#include "docinfo/PropertyNodes.h"
#include "docinfo/XmlNodeText.h"
#include "pdfa/PresentProperties.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidationContext.h"
#include "pdfa/ValidatorReport.h"

#include <wx/xml/xml.h>

#include <cstring>

namespace pdfxmp {

namespace {

// Nested structures deeper than this are not read further: a packet's depth is bounded when it
// loads, and no real property nests this far.
constexpr int kMaxFieldDepth = 16;

const wchar_t* const kLanguageAttribute = L"xml:lang";

std::string Utf8(const wxString& text) {
    std::string bytes = TextToUtf8Bytes(text);
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}

bool IsRdf(const wxXmlNode* node, const wchar_t* local) {
    return node != nullptr && IsElementNamed(node, kRdfNamespace, local);
}

// rdf:parseType="Resource", under whatever prefix the packet gives RDF.
bool IsResource(const wxXmlNode* node) {
    for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (GetLocalName(a->GetName()) == wxS("parseType") &&
            AttributeNamespace(node, a->GetName()) == kRdfNamespace) {
            return a->GetValue() == wxS("Resource");
        }
    }
    return false;
}

// An attribute that is a field of the structure its element holds: not a namespace
// declaration, not RDF's own, not a language.
bool IsFieldAttribute(const wxXmlNode* holder, const wxString& name) {
    return !IsNamespaceDeclaration(name) && name != kLanguageAttribute &&
           AttributeNamespace(holder, name) != kRdfNamespace;
}

// An empty element whose attributes are the fields of a structure (`<xmpMM:DerivedFrom
// stRef:documentID="..."/>`, as Adobe applications write it).
bool HoldsFieldAttributes(const wxXmlNode* node) {
    if (node->GetChildren() != nullptr) {
        return false;
    }
    for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (IsFieldAttribute(node, a->GetName())) {
            return true;
        }
    }
    return false;
}

// The element that holds a structure's fields: the node itself (rdf:parseType="Resource", or
// fields as its attributes) or its nested rdf:Description. Null when `node` holds no structure.
const wxXmlNode* FieldHolder(const wxXmlNode* node) {
    if (IsResource(node) || HoldsFieldAttributes(node)) {
        return node;
    }
    const wxXmlNode* content = FirstNonCommentChild(node);
    return IsRdf(content, L"Description") ? content : nullptr;
}

// The rdf:value of a qualified value, or null.
const wxXmlNode* QualifiedValue(const wxXmlNode* holder) {
    for (const wxXmlNode* c = holder->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (IsRdf(c, L"value")) {
            return c;
        }
    }
    return nullptr;
}

void ReadValue(const wxXmlNode* node,
               const std::string& field,
               unsigned index,
               int depth,
               std::vector<PropertyItem>& items);

// The fields of a structure: its element children and its field attributes.
void ReadFields(const wxXmlNode* holder,
                const std::string& path,
                unsigned index,
                int depth,
                std::vector<PropertyItem>& items) {
    for (const wxXmlAttribute* a = holder->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (IsFieldAttribute(holder, a->GetName())) {
            items.push_back({Utf8(a->GetValue()), "", path + Utf8(a->GetName()), index});
        }
    }
    for (const wxXmlNode* c = holder->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_ELEMENT_NODE) {
            ReadValue(c, path + Utf8(c->GetName()), index, depth + 1, items);
        }
    }
}

// The value of `node` (a property element, an array item or a field) as items.
void ReadValue(const wxXmlNode* node,
               const std::string& field,
               unsigned index,
               int depth,
               std::vector<PropertyItem>& items) {
    if (depth > kMaxFieldDepth) {
        return;
    }
    const std::string language = Utf8(node->GetAttribute(kLanguageAttribute));
    const wxXmlNode* holder = FieldHolder(node);
    if (holder == nullptr) {
        const wxXmlNode* content = FirstNonCommentChild(node);
        if (content != nullptr && content->GetType() == wxXML_ELEMENT_NODE) {
            return; // an array inside a field: not read as text
        }
        items.push_back({Utf8(GetNodeText(node)), language, field, index});
        return;
    }
    if (const wxXmlNode* value = QualifiedValue(holder)) {
        items.push_back({Utf8(GetNodeText(value)), language, field, index});
        return;
    }
    ReadFields(holder, field.empty() ? field : field + "/", index, depth, items);
}

ePropertyForm FormOfArray(const wxXmlNode* container) {
    if (IsRdf(container, L"Seq")) {
        return ePropertyForm::kSeq;
    }
    if (IsRdf(container, L"Bag")) {
        return ePropertyForm::kBag;
    }
    // An empty rdf:Alt reads as a language alternative: nearly every alternative in the
    // schemas PDF files use is one (dc:title, dc:description, dc:rights), and its first item
    // written by name is then the "x-default" one.
    bool empty = true;
    for (const wxXmlNode* c = container->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (IsRdf(c, L"li") && c->HasAttribute(kLanguageAttribute)) {
            return ePropertyForm::kLangAlt;
        }
        empty = empty && !IsRdf(c, L"li");
    }
    return empty ? ePropertyForm::kLangAlt : ePropertyForm::kAlt;
}

// The array container of a property element, or null when it holds none.
wxXmlNode* ArrayOf(const wxXmlNode* element) {
    wxXmlNode* content = FirstNonCommentChild(element);
    if (IsRdf(content, L"Seq") || IsRdf(content, L"Bag") || IsRdf(content, L"Alt")) {
        return content;
    }
    return nullptr;
}

// The value of the property element `node`.
ePropertyForm ReadElement(const wxXmlNode* node, std::vector<PropertyItem>& items) {
    if (const wxXmlNode* array = ArrayOf(node)) {
        unsigned index = 0;
        for (const wxXmlNode* c = array->GetChildren(); c != nullptr; c = c->GetNext()) {
            if (IsRdf(c, L"li")) {
                ReadValue(c, "", ++index, 0, items);
            }
        }
        return FormOfArray(array);
    }
    ReadValue(node, "", 0, 0, items);
    return FieldHolder(node) != nullptr && QualifiedValue(FieldHolder(node)) == nullptr
               ? ePropertyForm::kStructure
               : ePropertyForm::kText;
}

ePropertyForm ReadProperty(const FoundProperty& found, std::vector<PropertyItem>& items) {
    const wxXmlNode* node = found.entry.m_node;
    if (found.entry.m_attributeForm) {
        items.push_back({Utf8(GetAttributeText(node, AttributeNameOf(found))), "", "", 0});
        return ePropertyForm::kText;
    }
    return ReadElement(node, items);
}

// The properties of one description: its attributes (but namespace declarations and RDF's own)
// and its element children.
void ListDescription(const wxXmlNode* description, std::vector<PropertyRead>& properties) {
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (!IsNamespaceDeclaration(a->GetName()) &&
            AttributeNamespace(description, a->GetName()) != kRdfNamespace) {
            properties.push_back(
                {Utf8(a->GetName()), ePropertyForm::kText, {{Utf8(a->GetValue()), "", "", 0}}});
        }
    }
    for (const wxXmlNode* c = description->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_ELEMENT_NODE) {
            PropertyRead property;
            property.name = Utf8(c->GetName());
            property.form = ReadElement(c, property.items);
            properties.push_back(std::move(property));
        }
    }
}

// Replaces the items of `array` by `items`; each item takes its language when it has one.
void FillArray(wxXmlNode* array, const std::vector<PropertyItem>& items) {
    std::vector<wxXmlNode*> old;
    for (wxXmlNode* c = array->GetChildren(); c != nullptr; c = c->GetNext()) {
        old.push_back(c);
    }
    for (wxXmlNode* c : old) {
        RemoveNode(g_validationContext, c);
    }
    for (const PropertyItem& item : items) {
        wxXmlNode* li = AddArrayItem(array, ValueShape::kSeq);
        if (!item.language.empty()) {
            li->AddAttribute(kLanguageAttribute, PacketBytesToText(item.language));
        }
        SetNodeText(li, PacketBytesToText(item.text));
    }
}

bool AnyLanguage(const std::vector<PropertyItem>& items) {
    for (const PropertyItem& item : items) {
        if (!item.language.empty()) {
            return true;
        }
    }
    return false;
}

// Writes `items` into the present property `found`, within what its form allows.
bool WriteItems(const FoundProperty& found, const std::vector<PropertyItem>& items) {
    wxXmlNode* node = found.entry.m_node;
    wxXmlNode* array = found.entry.m_attributeForm ? nullptr : ArrayOf(node);
    if (array == nullptr) {
        if (items.size() != 1 || !items.front().language.empty() ||
            (!found.entry.m_attributeForm && FieldHolder(node) != nullptr)) {
            return false;
        }
        const wxString text = PacketBytesToText(items.front().text);
        if (found.entry.m_attributeForm) {
            SetAttributeText(node, AttributeNameOf(found), text);
        } else {
            SetNodeText(node, text);
        }
        return true;
    }
    if (AnyLanguage(items) && !IsRdf(array, L"Alt")) {
        return false;
    }
    FillArray(array, items);
    return true;
}

} // namespace

} // namespace pdfxmp

bool CMetadataHelperBaseEx::GetPropertyItems(const char* name,
                                             ePropertyForm& form,
                                             std::vector<PropertyItem>& items) {
    using namespace pdfxmp;
    if (name == nullptr) {
        return false;
    }
    BindValidationContext();
    FoundProperty found;
    if (!FindPresentProperty(wxString::FromUTF8(name), found)) {
        return false;
    }
    std::vector<PropertyItem> read;
    form = ReadProperty(found, read);
    items = std::move(read);
    return true;
}

bool CMetadataHelperBaseEx::SetPropertyItems(const char* name,
                                             const std::vector<PropertyItem>& items) {
    using namespace pdfxmp;
    if (name == nullptr) {
        return false;
    }
    if (items.empty()) {
        return SetPropertyValue(name, nullptr);
    }
    BindValidationContext();
    FoundProperty found;
    if (!FindPresentProperty(wxString::FromUTF8(name), found)) {
        // Created with its first item in the shape it is declared with, then filled.
        if (!SetPropertyValue(name, items.front().text.c_str())) {
            return false;
        }
        if (items.size() == 1 && items.front().language.empty()) {
            return true;
        }
        ValidateMetadata(false);
        BindValidationContext();
        if (!FindPresentProperty(wxString::FromUTF8(name), found)) {
            return false;
        }
    }
    const bool written = WriteItems(found, items);
    m_modified = m_modified || written;
    return written;
}

std::vector<PropertyRead> CMetadataHelperBaseEx::GetAllProperties() {
    using namespace pdfxmp;
    std::vector<PropertyRead> properties;
    const wxXmlNode* rdf = m_metadataDoc != nullptr ? m_metadataFields.m_rdfNode : nullptr;
    if (rdf == nullptr) {
        return properties;
    }
    for (const wxXmlNode* c = rdf->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (IsRdf(c, L"Description")) {
            ListDescription(c, properties);
        }
    }
    return properties;
}
