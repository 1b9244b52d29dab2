// Reading the well-known fields. The library's getters give the text fields; dates and the
// instance identifier are shown as the packet writes them, so a reader sees the XMP's own form
// next to the /Info date.
#include "FieldSnapshot.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

namespace pdfxmp::cli {

namespace {

// clang-format off
const std::vector<FieldDefinition> kFields = {
    {"title", "title", "Title", "dc:title"},
    {"author", "author", "Author", "dc:creator"},
    {"subject", "subject", "Subject", "dc:description"},
    {"keywords", "keywords", "Keywords", "pdf:Keywords"},
    {"creator tool", "creatorTool", "Creator", "xmp:CreatorTool"},
    {"producer", "producer", "Producer", "pdf:Producer"},
    {"created", "creationDate", "CreationDate", "xmp:CreateDate"},
    {"modified", "modificationDate", "ModDate", "xmp:ModifyDate"},
    {"metadata date", "metadataDate", nullptr, "xmp:MetadataDate"},
    {"document ID", "documentID", nullptr, "xmpMM:DocumentID"},
    {"instance ID", "instanceID", nullptr, "xmpMM:InstanceID"},
};

// Namespaces of the preferred prefixes, to find a property written under another prefix.
const std::pair<const wchar_t*, const wchar_t*> kNamespaces[] = {
    {L"xmp", L"http://ns.adobe.com/xap/1.0/"},
    {L"xmpMM", L"http://ns.adobe.com/xap/1.0/mm/"},
    {L"dc", L"http://purl.org/dc/elements/1.1/"},
    {L"pdf", L"http://ns.adobe.com/pdf/1.3/"},
};
// clang-format on

using Getter = bool (CMetadataHelperBase::*)(std::wstring&);

// Turns the getter's success flag into an optional. A getter that succeeds with an empty string
// gives an empty value, which stays distinct from no value at all.
std::optional<std::wstring> FromGetter(CMetadataHelperBase& helper, Getter getter) {
    std::wstring value;
    if (!(helper.*getter)(value)) {
        return std::nullopt;
    }
    return value;
}

// Climbs from the node towards the root, so the nearest declaration of a prefix wins, as XML
// scoping demands. Only declarations with a prefix are looked up, and an unbound prefix gives an
// empty string.
std::wstring NamespaceOfPrefix(const wxXmlNode* node, const wxString& prefix) {
    for (; node != nullptr; node = node->GetParent()) {
        wxString uri;
        if (node->GetAttribute("xmlns:" + prefix, &uri)) {
            return uri.ToStdWstring();
        }
    }
    return std::wstring();
}

const wchar_t* PreferredNamespace(const wxString& prefix) {
    for (const auto& [name, uri] : kNamespaces) {
        if (prefix == name) {
            return uri;
        }
    }
    // With a prefix outside the table, AttributeValue can match by exact name only.
    return nullptr;
}

// The attribute-form value: the attribute named as the entry is, or with another prefix bound
// to the same namespace.
std::optional<std::wstring> AttributeValue(const wxXmlNode* description,
                                           const std::wstring& qualifiedName) {
    // For "xmp:CreateDate" the prefix is "xmp" and the local name "CreateDate".
    wxString name(qualifiedName);
    wxString prefix = name.BeforeFirst(':');
    wxString local = name.AfterFirst(':');
    const wchar_t* uri = PreferredNamespace(prefix);
    // The exact name is tried on all attributes first, so it wins over an alias that stands
    // earlier in the element.
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (a->GetName() == name) {
            return a->GetValue().ToStdWstring();
        }
    }
    // Finds the alias case: with the prefix xap bound to the namespace listed for xmp,
    // xap:CreateDate answers for xmp:CreateDate. The null test has to come first, because a string
    // must not be compared with a null pointer.
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (uri != nullptr && a->GetName().AfterFirst(':') == local &&
            NamespaceOfPrefix(description, a->GetName().BeforeFirst(':')) == uri) {
            return a->GetValue().ToStdWstring();
        }
    }
    return std::nullopt;
}

// The XML parser keeps CDATA sections as nodes of their own kind, so testing for text nodes alone
// would miss values written that way.
bool IsText(const wxXmlNode* node) {
    return node->GetType() == wxXML_TEXT_NODE || node->GetType() == wxXML_CDATA_SECTION_NODE;
}

// Takes the first text child unstripped and ignores later ones. An element without text gives an
// empty string.
std::wstring FirstText(const wxXmlNode* element) {
    for (const wxXmlNode* child = element->GetChildren(); child != nullptr;
         child = child->GetNext()) {
        if (IsText(child)) {
            return child->GetContent().ToStdWstring();
        }
    }
    return std::wstring();
}

// Goes through the children in order, and the first one that is non-blank text or an element
// decides the result. Indentation and comments before an array are passed over, so a Seq with two
// items yields the text of the first.
std::wstring ElementValue(const wxXmlNode* element) {
    for (const wxXmlNode* child = element->GetChildren(); child != nullptr;
         child = child->GetNext()) {
        // Stripping serves the test only; the text is returned with its surrounding blanks, as the
        // packet has it.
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
        // An array without items counts as an empty value, and the siblings after it are not
        // searched.
        return std::wstring();
    }
    // Reached when there is neither an element nor non-blank text: blank text comes back as it is,
    // and an element without text gives an empty string.
    return FirstText(element);
}

// The positions of the /Info key among the arguments of the /Info–XMP findings.
int KeyArgumentIndex(const std::wstring& messageId) {
    if (messageId == msg::kDocInfoAndMetadataValuesNotSync ||
        messageId == msg::kDocInfoUnicodeEncoding) {
        return 0;
    }
    if (messageId == msg::kProhibitedValue) {
        return 1;
    }
    // A negative index marks a message that is not matched to an /Info key; RowHasFinding skips
    // such findings.
    return -1;
}

} // namespace

const std::vector<FieldDefinition>& WellKnownFields() {
    return kFields;
}

// A missing node means the property is absent. A property node that is the owning description
// itself means the value is an attribute of it; any other node is the property's own element.
std::optional<std::wstring> RawPropertyText(const MetadataNodeEntry& entry) {
    const wxXmlNode* node = entry.m_propertyNode;
    if (node == nullptr) {
        return std::nullopt;
    }
    if (node == entry.m_ownerDescription) {
        return AttributeValue(node, entry.m_qualifiedName);
    }
    return ElementValue(node);
}

Snapshot TakeSnapshot(CMetadataHelperBase& helper) {
    MetadataNodesToSet& fields = *helper.GetMetadataFields();
    // Values are paired with kFields by position: entry 6 is the raw creation date and belongs to
    // the "created" row. Reordering one list without the other still compiles but puts values
    // under the wrong labels.
    const std::optional<std::wstring> xmp[] = {
        FromGetter(helper, &CMetadataHelperBase::GetTitle),
        FromGetter(helper, &CMetadataHelperBase::GetAuthor),
        FromGetter(helper, &CMetadataHelperBase::GetSubject),
        FromGetter(helper, &CMetadataHelperBase::GetKeywords),
        FromGetter(helper, &CMetadataHelperBase::GetCreator),
        FromGetter(helper, &CMetadataHelperBase::GetProducer),
        RawPropertyText(fields.m_createDate),
        RawPropertyText(fields.m_modifyDate),
        RawPropertyText(fields.m_metadataDate),
        FromGetter(helper, &CMetadataHelperBase::GetDocumentID),
        RawPropertyText(fields.m_instanceID),
    };
    // Checks the length of this array only, as the size of the kFields vector is not a
    // compile-time constant. The loop below runs to kFields.size(), so a new field needs a row
    // there, a value here and a new count.
    static_assert(sizeof xmp / sizeof xmp[0] == 11, "one XMP value per field");
    Snapshot snapshot;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        FieldRow row;
        // Points into the constant table, so the pointer stays valid when rows are moved or
        // copied.
        row.field = &kFields[i];
        row.xmp = xmp[i];
        std::wstring value;
        // The metadata date and the two identifiers have no /Info key. Testing for that first
        // keeps a null key from the lookup and leaves the row's /Info side unset.
        if (kFields[i].infoKey != nullptr &&
            helper.GetDocInfoField(kFields[i].infoKey, value, nullptr)) {
            row.info = value;
        }
        snapshot.rows.push_back(std::move(row));
    }
    // The label is the two parts joined: part 2 with conformance B reads "PDF/A-2B". Without an
    // identification all three members keep their defaults.
    if (fields.m_hasPdfaId) {
        snapshot.pdfaPart = fields.m_pdfaPart;
        snapshot.pdfaConformance = fields.m_pdfaConformance;
        snapshot.pdfa = std::wstring(L"PDF/A-") + fields.m_pdfaPart + fields.m_pdfaConformance;
    }
    return snapshot;
}

// Matches a finding to a row by the /Info key among its arguments, so rows without such a key
// never match.
bool RowHasFinding(const FieldRow& row, const std::vector<Finding>& findings) {
    if (row.field == nullptr || row.field->infoKey == nullptr) {
        return false;
    }
    // Widens the key one char at a time, which is correct only because the keys are plain ASCII.
    std::wstring key(row.field->infoKey,
                     row.field->infoKey + std::char_traits<char>::length(row.field->infoKey));
    for (const Finding& finding : findings) {
        int index = KeyArgumentIndex(finding.messageId);
        // The index is checked against the argument count before use, since a finding may carry
        // fewer arguments than its message expects.
        if (index >= 0 && static_cast<std::size_t>(index) < finding.args.size() &&
            finding.args[static_cast<std::size_t>(index)] == key) {
            return true;
        }
    }
    return false;
}

} // namespace pdfxmp::cli
