// The entry container rule and validator attributes of extension-schema entries.
#include "pdfa/ExtensionEntries.h"

#include "core/QualifiedName.h"
#include "docinfo/XmlNodeText.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

namespace pdfxmp {
namespace {

// The prefix is compared as written, not resolved through its namespace declaration, so validator
// attributes count only when spelled with this exact prefix.
const wchar_t kValidatorPrefix[] = L"pdfaValidate";

// Flags are only changed by a status listed here; other text, including a different letter case,
// leaves them as they were. Since attributes are applied in document order, status "prohibited"
// followed by predefined "True" ends with both predefined and outOfUse set.
void ApplyStatus(const wxString& status, EntryFlags& flags) {
    if (status == L"required" || status == L"recommended") {
        flags.required = true;
    } else if (status == L"prohibited" || status == L"deprecated") {
        flags.predefined = false;
        flags.outOfUse = true;
    }
}

} // namespace

bool HasResourceParseType(const wxXmlNode* node) {
    wxString value;
    return node != nullptr && node->GetAttribute(L"rdf:parseType", &value) && value == L"Resource";
}

bool IsTrueText(const wxString& text) {
    return text == L"True";
}

// The key is the full value type text, not its base type. Indexing creates an empty pointer for a
// new name, so the list must be made before the first node is appended.
void RecordValueTypeUse(const wxString& name, wxXmlNode* node, CSchemaRegistry* registry) {
    DeepPtr<NodeList>& uses = registry->m_valueTypeUses[name];
    if (!uses) {
        uses = MakeDeep<NodeList>();
    }
    uses->push_back(node);
}

wxXmlNode*
ResolveEntryContainer(CPdfaValidationContext& context, wxXmlNode* li, bool skipComments) {
    wxXmlNode* first = FirstNonCommentChild(li);
    if (HasResourceParseType(li)) {
        // Here rdf:parseType="Resource" and an rdf:Description child both claim to hold the
        // content. If the repair goes ahead, the attribute goes and the description becomes the
        // container. Otherwise the rdf:li stays the container, and callers that look at its
        // children by name meet rdf:Description instead of the entry's elements.
        if (first == nullptr || first->GetName() != L"rdf:Description") {
            return li;
        }
        if (ShouldRepair(context,
                         Report(context,
                                kSeverityError,
                                check::kXMPStructure,
                                message::kWrongUsingParseTypeAttribute,
                                li->GetName()))) {
            li->DeleteAttribute(L"rdf:parseType");
            return first;
        }
        return li;
    }
    // From here on a leading comment may count as the first child, which then hides an
    // rdf:Description standing after it.
    if (!skipComments) {
        first = li->GetChildren();
    }
    if (first != nullptr && first->GetName() == L"rdf:Description") {
        return first;
    }
    // An entry without any child has nothing to name but itself, and nothing to read.
    const wxString named = first != nullptr ? first->GetName() : li->GetName();
    // The report comes before the null test, so an entry without children is still reported but
    // never given the attribute.
    if (ShouldRepair(context,
                     Report(context,
                            kSeverityError,
                            check::kXMPStructure,
                            message::kMissingParseTypeAttribute,
                            named)) &&
        first != nullptr) {
        // Another rdf:parseType may stand there already: replaced, never doubled.
        SetAttributeText(li, "rdf:parseType", "Resource");
    }
    // A refused repair does not stop the reading: the children of the rdf:li are taken as the
    // entry's content either way.
    return first != nullptr ? li : nullptr;
}

// Entries already in the map are kept unless an attribute of the same local name replaces them,
// which lets a property start from its schema's attributes and override them. A status both sets
// flags and stays in the map: "deprecated" is stored under "status", clears predefined and sets
// outOfUse.
void ReadValidatorAttributes(const wxXmlNode* container, TextMap& attributes, EntryFlags* flags) {
    for (const wxXmlAttribute* a = container->GetAttributes(); a != nullptr; a = a->GetNext()) {
        wxString prefix;
        wxString local;
        if (!SplitQualifiedName(a->GetName(), prefix, local) || prefix != kValidatorPrefix) {
            continue;
        }
        if (flags != nullptr && local == L"predefined") {
            flags->predefined = IsTrueText(a->GetValue());
            continue;
        }
        attributes[local] = a->GetValue();
        if (flags != nullptr && local == L"status") {
            ApplyStatus(a->GetValue(), *flags);
        }
    }
}

wxString FirstChildContent(const wxXmlNode* element) {
    const wxXmlNode* child = element != nullptr ? element->GetChildren() : nullptr;
    return child != nullptr ? child->GetContent() : wxString();
}

// An element without children is left unchanged, as no text node is created for it.
void SetFirstChildText(wxXmlNode* element, const wxString& text) {
    if (element->GetChildren() != nullptr) {
        element->GetChildren()->SetContent(text);
    }
}

// The empty text node gives the element a first child, which SetFirstChildText needs in order to
// write anything.
wxXmlNode* NewEmptyElement(const wxString& name) {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", wxString()));
    return element;
}

bool NormalizeDeclaredType(CPdfaValidationContext& context,
                           wxXmlNode* element,
                           const wxString& name,
                           MessageId<3> messageId,
                           wxString& valueType,
                           wxString& base) {
    // Normalising changes valueType in place, so the original text is kept for the message.
    const wxString written = FirstChildContent(element);
    valueType = written;
    bool corrected = false;
    if (!NormalizeValueType(valueType, base, &corrected)) {
        return false;
    }
    // Only the write-back depends on the repair; the caller receives the corrected type even when
    // the packet keeps the written one.
    if (corrected && ShouldRepair(context,
                                  Report(context,
                                         kSeverityWarning,
                                         check::kXMPStructure,
                                         messageId,
                                         name,
                                         written,
                                         valueType))) {
        SetFirstChildText(element, valueType);
    }
    return true;
}

void NoteValueTypeReference(const wxString& valueType,
                            const wxString& base,
                            wxXmlNode* node,
                            CSchemaRegistry* registry) {
    // The null placeholder makes the base known, so of several references to one undeclared base
    // only the first is recorded, under its own full type text. Testing with count first keeps a
    // node already registered from being overwritten.
    if (registry->m_valueTypeNodes.count(base) == 0) {
        registry->m_valueTypeNodes[base] = nullptr;
        RecordValueTypeUse(valueType, node, registry);
    }
}

} // namespace pdfxmp
