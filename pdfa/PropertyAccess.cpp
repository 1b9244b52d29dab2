// Reading, writing and deleting a property of the validated packet by its name. Properties are
// found through what the last validation recorded as present, not by searching the tree.
#include <pdfxmp/MetadataHelperBaseEx.h>

#include "core/QualifiedName.h"
#include "core/QualifiedValue.h"
#include "core/TextConversion.h"
#include "core/WellKnownProperties.h"
#include "core/XmlNamespaces.h"
#include "docinfo/DateConversion.h"
#include "docinfo/PropertyNodes.h"
#include "docinfo/XmlNodeText.h"
#include "pdfa/PresentProperties.h"
#include "pdfa/Repairs.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidationContext.h"
#include "pdfa/ValidatorAccess.h"
#include "pdfa/ValidatorReport.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>

namespace pdfxmp {

namespace {

// Whether `local` names one of the well-known dates. The local name alone decides, whatever
// prefix goes with it, as hosts of these calls have always had it.
bool IsDatePropertyName(const wxString& local) {
    for (const WellKnownProperty& property : kWellKnownProperties) {
        if (property.type == ValueType::kDate && local == property.localName) {
            return true;
        }
    }
    return false;
}

wxString ReadPropertyValue(const FoundProperty& found) {
    const wxXmlNode* node = found.entry.m_node;
    if (found.entry.m_attributeForm) {
        return GetAttributeText(node, AttributeNameOf(found));
    }
    return HoldsArray(node) ? GetNodeText(FirstNonCommentChild(FirstNonCommentChild(node)))
                            : GetNodeText(node);
}

// The description that holds the first present property of `prefix`: a new property of the
// schema joins it rather than opening a description of its own. Null when none is present.
wxXmlNode* DescriptionOfSchema(const wxString& prefix) {
    CSchemaRegistry* registry = g_validationContext.m_documentRegistry;
    if (registry == nullptr || prefix.empty()) {
        return nullptr;
    }
    auto used = registry->m_usedPropertiesByPrefix.find(prefix);
    if (used == registry->m_usedPropertiesByPrefix.end() || !used->second) {
        return nullptr;
    }
    return HoldingDescription(g_validationContext, *used->second);
}

bool WritePropertyValue(CMetadataHelperBaseEx* owner, const wxString& name, wxString& value) {
    FoundProperty found;
    if (!FindPresentProperty(name, found)) {
        wxXmlNode* description = DescriptionOfSchema(found.prefix);
        bool attributeForm = false;
        wxXmlNode* root = g_validationContext.m_documentRegistry != nullptr
                              ? g_validationContext.m_documentRegistry->m_rdfRoot
                              : nullptr;
        return ValidatorAccess::GenerateMissedPropertyNode(
                   owner, found.name, value, description, root, attributeForm) != nullptr;
    }
    wxXmlNode* node = found.entry.m_node;
    if (found.entry.m_attributeForm) {
        SetAttributeText(node, AttributeNameOf(found), value);
    } else if (!HoldsArray(node)) {
        SetNodeText(node, value);
    } else {
        // An empty container gets its first item: a write that stores nothing is no success.
        wxXmlNode* container = FirstNonCommentChild(node);
        wxXmlNode* item = FirstNonCommentChild(container);
        if (item == nullptr) {
            const bool alternative = GetLocalName(container->GetName()) == wxS("Alt");
            item = AddArrayItem(container, alternative ? ValueShape::kLangAlt : ValueShape::kSeq);
        }
        SetNodeText(item, value);
    }
    return true;
}

bool RemoveProperty(const wxString& name) {
    FoundProperty found;
    if (!FindPresentProperty(name, found)) {
        return false;
    }
    if (found.entry.m_attributeForm) {
        found.entry.m_node->DeleteAttribute(AttributeNameOf(found));
    } else {
        RemoveNode(g_validationContext, found.entry.m_node);
    }
    found.map->erase(PresentPropertyKey(found.local));
    return true;
}

// The bytes of `text` into `buffer`: at most capacity - 1 of them and a zero byte.
void CopyOut(const std::string& text, char* buffer, unsigned long capacity) {
    if (capacity == 0) {
        return;
    }
    const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The PDF date of an XMP date; empty when it does not read.
std::string PdfDateOf(const std::string& metaDate) {
    const std::string pdfDate = MetaDateToPdfDate(metaDate, nullptr);
    SYSTEMTIME time = {};
    return !pdfDate.empty() && ParsePdfDate(pdfDate, &time) ? pdfDate : std::string();
}

// The XMP text to store for a date given as a PDF date or an exact XMP date; empty when it
// reads as neither.
std::string MetaDateOf(const std::string& value) {
    bool exact = false;
    if (!MetaDateToPdfDate(value, &exact).empty() && exact) {
        return value;
    }
    SYSTEMTIME time = {};
    return ParsePdfDate(value, &time) ? PdfDateToMetaDate(value) : std::string();
}

} // namespace

} // namespace pdfxmp

// Values are UTF-8 both ways: a value is stored as the text its bytes spell, so that a title in
// any script reads back as written.
bool CMetadataHelperBaseEx::GetPropertyValue(const char* name, char* buffer, unsigned long* size) {
    using namespace pdfxmp;
    if (name == nullptr || buffer == nullptr || size == nullptr) {
        return false;
    }
    BindValidationContext();
    FoundProperty found;
    if (!FindPresentProperty(wxString::FromAscii(name), found)) {
        return false;
    }
    std::string value = TextToUtf8Bytes(ReadPropertyValue(found));
    value.resize(std::strlen(value.c_str()));
    if (!IsDatePropertyName(found.local)) {
        CopyOut(value, buffer, *size);
        *size = static_cast<unsigned long>(value.size());
        return true;
    }
    const std::string pdfDate = value.empty() ? std::string() : PdfDateOf(value);
    if (pdfDate.empty()) {
        return false;
    }
    CopyOut(pdfDate, buffer, *size);
    // A date's length counts its terminator, as hosts of this call have always read it.
    *size = static_cast<unsigned long>(pdfDate.size() + 1);
    return true;
}

bool CMetadataHelperBaseEx::SetPropertyValue(const char* name, const char* value) {
    using namespace pdfxmp;
    if (name == nullptr) {
        return false;
    }
    BindValidationContext();
    const wxString qualified = wxString::FromAscii(name);
    // A deletion is a change like any other: the packet is written back for it too.
    if (value == nullptr || *value == '\0') {
        const bool removed = RemoveProperty(qualified);
        m_modified = m_modified || removed;
        return removed;
    }
    std::string text = value;
    wxString local;
    wxString prefix;
    if (!SplitQualifiedName(qualified, prefix, local)) {
        local = qualified;
    }
    if (IsDatePropertyName(local)) {
        text = MetaDateOf(text);
        if (text.empty()) {
            return false;
        }
    }
    wxString stored = PacketBytesToText(text);
    // A failed write does not undo an earlier one: the flag only ever goes on here.
    const bool written = WritePropertyValue(this, qualified, stored);
    m_modified = m_modified || written;
    return written;
}
