// pdfxmp get and pdfxmp set: XMP properties read and written by qualified name, whole (every
// item of a list, every language), dates as PDF date strings. set keeps /Info in step for the
// properties it mirrors and stamps the document as changed, as sync does.
#include "FieldSnapshot.h"
#include "HeaderChange.h"
#include "JobOptions.h"
#include "Jobs.h"
#include "PacketGuard.h"
#include "PdfFile.h"
#include "PropertyEdits.h"
#include "ReportModel.h"
#include "Validation.h"

#include "core/WellKnownProperties.h"
#include "core/XmlNamespaces.h"
#include "host/Utf8.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace pdfxmp::cli {

namespace {

// A validator over the document whose last validation (fixing off) has recorded the packet's
// properties. A document without a packet gets one built from /Info, for set to write into
// (one whose packet cannot be read only with --replace-unreadable); get then finds only what
// /Info gave it.
class PropertyHelper : public ValidatingHelper {
public:
    explicit PropertyHelper(Document& document) : ValidatingHelper(&document.Database()) {
        m_state = LoadDocumentPacket();
        // The file's own mode and the fields before any change come from this load: the
        // packet is parsed once.
        bool found = false;
        SelectMode(ModeOfFields(*GetMetadataFields(), found));
        ParseRecord();
        m_before = TakeSnapshot(*this);
    }
    PacketState State() const {
        return m_state;
    }
    // Builds a packet from /Info where there is none to read or write.
    void Prepare() {
        if (m_state == PacketState::kAbsent || m_state == PacketState::kUnusable) {
            SetFixing(true);
            RegenMetadata(false, false);
            SetFixing(false);
            LoadDocumentPacket();
        }
        Refresh();
    }
    void Refresh() {
        ValidateMetadata(false);
    }
    // What changed since the packet was loaded, once the changes have been written.
    std::vector<Change> Changes() {
        ParseRecord();
        return DiffSnapshots(m_before, TakeSnapshot(*this));
    }
    std::optional<std::string> Get(const std::string& name) {
        std::vector<char> buffer(256);
        for (;;) {
            unsigned long size = static_cast<unsigned long>(buffer.size());
            if (!GetPropertyValue(name.c_str(), buffer.data(), &size)) {
                return std::nullopt;
            }
            if (size < buffer.size()) {
                return std::string(buffer.data());
            }
            buffer.resize(size + 1);
        }
    }
    // The property whole: a simple value as GetPropertyValue gives it (dates as PDF dates),
    // any other with its form and items.
    PropertyValue Read(const std::string& name) {
        PropertyValue property;
        property.name = name;
        ePropertyForm form = ePropertyForm::kText;
        std::vector<PropertyItem> items;
        if (!GetPropertyItems(name.c_str(), form, items)) {
            return property;
        }
        if (form == ePropertyForm::kText) {
            property.value = Get(name);
            // A date that does not read as one has no PDF date to give: it is there all the
            // same, and shown as stored rather than as absent.
            if (!property.value && items.size() == 1) {
                property.value = items.front().text;
            }
            return property;
        }
        property.form = form;
        property.items = std::move(items);
        return property;
    }
    // The field record's walk stops at a description it does not understand (a PDF/A
    // identification no mode has, say), leaving the properties after it unseen. set writes into
    // such a packet all the same, so the record is filled from every description: otherwise the
    // stamp would add a second modification date or instance identifier beside one the walk did
    // not reach, and the change list would not name it.
    void ParseRecord() {
        if (ParseMetadata(m_metadataDoc, &m_metadataFields, nullptr) == 1 ||
            m_metadataFields.m_rdfNode == nullptr) {
            return;
        }
        CDescriptionFields found; // the identification stays as the walk read it
        for (wxXmlNode* c = m_metadataFields.m_rdfNode->GetChildren(); c != nullptr;
             c = c->GetNext()) {
            if (IsElementNamed(c, kRdfNamespace, L"Description")) {
                CheckRDFDescription(&m_metadataFields, c, found);
            }
        }
    }
    void SetInfo(const char* key, const std::string& value) {
        const std::wstring text = DecodeUtf8(value);
        const bool ascii = std::all_of(text.begin(), text.end(), [](wchar_t c) {
            return c < 0x80;
        });
        SetDocInfoField(key, text, ascii);
    }
    // The type of what /Info holds under `key` when it is not a text string (nor null), else
    // kPdfNull.
    std::uint32_t InfoValueType(const char* key) {
        CPdfDictionary* info = GetDocInfoDict();
        CPdfItem* item =
            info != nullptr ? m_database->ResolveValue(info->GetDictionaryItem(key)) : nullptr;
        if (item == nullptr || item->GetType() == kPdfString) {
            return kPdfNull;
        }
        return item->GetType();
    }

private:
    PacketState m_state = PacketState::kAbsent;
    Snapshot m_before;
};

// The /Info key that mirrors the property `name` (qualified or a bare local name), or null.
const char* MirroringInfoKey(const std::string& name) {
    const std::wstring wide = DecodeUtf8(name);
    for (const WellKnownProperty& property : kWellKnownProperties) {
        if (property.infoKey != nullptr &&
            (wide == QualifiedNameOf(property) || wide == property.localName)) {
            return property.infoKey;
        }
    }
    return nullptr;
}

// A property the stamp of a changed document writes, by qualified or bare local name.
bool IsStampName(const std::string& name) {
    const std::pair<const char*, const char*> stamped[] = {
        {"xmp:ModifyDate", "ModifyDate"},
        {"xmp:MetadataDate", "MetadataDate"},
        {"xmpMM:InstanceID", "InstanceID"},
    };
    return std::any_of(std::begin(stamped), std::end(stamped), [&](const auto& entry) {
        return name == entry.first || name == entry.second;
    });
}

void CheckName(const Document& document, const std::string& name) {
    if (!IsPropertyName(name)) {
        Fail(document.Path(),
             "'" + name + "' is not a property name (an XML qualified name, prefix:name)",
             CliError::Kind::kBadArgument);
    }
}

// Why the library refused to write `name`: the one reason that applies.
std::string WhyNotWritten(const std::string& name, const std::string& value) {
    const std::size_t colon = name.find(':');
    const std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    if (local == "CreateDate" || local == "ModifyDate" || local == "MetadataDate") {
        return "cannot set " + name + " to '" + value +
               "': a date is written D:YYYYMMDDHHmmSS or as an XMP date";
    }
    if (colon == std::string::npos) {
        return "cannot create " + name + ": a new property needs a prefix (prefix:" + name + ")";
    }
    return "cannot create " + name + ": its prefix '" + name.substr(0, colon) +
           "' has no namespace known here or declared in the packet";
}

bool SameItems(const std::vector<PropertyItem>& a, const std::vector<PropertyItem>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const PropertyItem& x, const PropertyItem& y) {
            return x.text == y.text && x.language == y.language;
        });
}

// Makes one edit; false when it changed nothing.
bool ApplyOne(PropertyHelper& helper,
              const Document& document,
              const PropertyEdit& edit,
              Caller caller) {
    PropertyValue present = helper.Read(edit.name);
    std::optional<ePropertyForm> form = present.form;
    if (present.value) {
        form = ePropertyForm::kText;
        present.items = {{*present.value, "", "", 0}};
    }
    std::vector<PropertyItem> items = present.items;
    const std::string why = ApplyEdit(edit, form, items, caller);
    if (!why.empty()) {
        Fail(document.Path(), why, CliError::Kind::kBadArgument);
    }
    if ((!form && items.empty()) || (form && SameItems(items, present.items))) {
        return false; // nothing to remove, or the value it already has
    }
    bool written = false;
    if ((!form || form == ePropertyForm::kText) && items.size() <= 1 &&
        (items.empty() || items.front().language.empty())) {
        // A simple value, or one new item: dates are converted here.
        written = helper.SetPropertyValue(edit.name.c_str(),
                                          items.empty() ? "" : items.front().text.c_str());
    } else {
        written = helper.SetPropertyItems(edit.name.c_str(), items);
    }
    if (!written) {
        Fail(document.Path(), WhyNotWritten(edit.name, edit.value), CliError::Kind::kBadArgument);
    }
    helper.Refresh();
    return true;
}

} // namespace

bool RunGet(Document& document, const JobOptions& options, FileReport& report) {
    for (const std::string& name : options.arguments) {
        CheckName(document, name);
    }
    PropertyHelper helper(document);
    helper.Prepare();
    report.properties.emplace();
    for (const std::string& name : options.arguments) {
        report.properties->push_back(helper.Read(name));
    }
    return true;
}

namespace {

std::vector<PropertyEdit> ParseEdits(const Document& document, const JobOptions& options) {
    std::vector<PropertyEdit> edits;
    for (const std::string& argument : options.arguments) {
        PropertyEdit edit;
        const std::string why = ParseEdit(argument, edit);
        if (!why.empty()) {
            Fail(document.Path(), why, CliError::Kind::kBadArgument);
        }
        edits.push_back(edit);
    }
    return edits;
}

// The text /Info holds for a property: its value, a list's items joined by "; " (the form
// /Info gives several authors), a language alternative's default item.
std::string InfoTextOf(const PropertyValue& property) {
    if (property.value) {
        return *property.value;
    }
    if (property.form == ePropertyForm::kLangAlt) {
        for (const PropertyItem& item : property.items) {
            if (item.language == "x-default") {
                return item.text;
            }
        }
        return property.items.empty() ? std::string() : property.items.front().text;
    }
    std::string joined;
    for (const PropertyItem& item : property.items) {
        joined += (joined.empty() ? "" : "; ") + item.text;
    }
    return joined;
}

} // namespace

namespace {

// /Info takes the value the packet now holds for each mirrored property that was edited. A
// key that holds something other than a text string is left as it is and reported, as sync
// reports it: the run then exits 1 rather than leave the two sides silently apart.
void MirrorInfo(PropertyHelper& helper,
                const std::vector<PropertyEdit>& edits,
                FileReport& report) {
    for (const PropertyEdit& edit : edits) {
        const char* key = MirroringInfoKey(edit.name);
        if (key == nullptr) {
            continue;
        }
        if (const std::uint32_t type = helper.InfoValueType(key); type != kPdfNull) {
            report.findings.push_back(MakeFinding(kSeverityError,
                                                  check::kDocInfoSync,
                                                  msg::kDocInfoValueNotText,
                                                  {DecodeUtf8(key).c_str(), PdfTypeName(type)},
                                                  nullptr,
                                                  nullptr));
            report.unresolved = true;
            continue;
        }
        helper.SetInfo(key, InfoTextOf(helper.Read(edit.name)));
    }
}

// Stamps the changed document as sync does; a date or identifier the user set in this run
// keeps the user's value.
void Stamp(PropertyHelper& helper,
           const Document& document,
           const std::vector<PropertyEdit>& edits,
           Caller caller) {
    helper.ParseRecord();
    helper.StampModification();
    helper.Refresh();
    for (const PropertyEdit& edit : edits) {
        if (IsStampName(edit.name)) {
            ApplyOne(helper, document, edit, caller);
        }
    }
}

// What the packet built from the template holds of itself; a property the run set is left to
// the list of properties set, which gives its value as stored.
void AppendTemplateValues(Document& document,
                          const std::vector<PropertyEdit>& edits,
                          std::vector<Change>& changes) {
    std::vector<Change> added;
    AppendTemplateChanges(document.Database(), added);
    for (Change& change : added) {
        const bool edited = std::any_of(edits.begin(), edits.end(), [&](const PropertyEdit& e) {
            return e.name == change.name;
        });
        if (!edited) {
            changes.push_back(std::move(change));
        }
    }
}

} // namespace

bool RunSet(Document& document, const JobOptions& options, FileReport& report) {
    const std::vector<PropertyEdit> edits = ParseEdits(document, options);
    PropertyHelper helper(document);
    // A packet that cannot be read is not replaced by one built from /Info unless asked.
    if (helper.State() == PacketState::kUnusable &&
        !GuardUnreadablePacket(document, helper.State(), helper.GetFindings(), options, report)) {
        return false;
    }
    const bool rebuilt =
        helper.State() == PacketState::kAbsent || helper.State() == PacketState::kUnusable;
    const Findings loadFindings = helper.GetFindings();
    helper.Prepare();
    bool changed = rebuilt;
    for (const PropertyEdit& edit : edits) {
        changed = ApplyOne(helper, document, edit, options.caller) || changed;
    }
    if (changed) {
        Stamp(helper, document, edits, options.caller);
        MirrorInfo(helper, edits, report);
    }
    helper.WriteBack();
    // Read back what was stored, for the report.
    helper.Refresh();
    report.properties.emplace();
    for (const PropertyEdit& edit : edits) {
        const bool listed = std::any_of(
            report.properties->begin(), report.properties->end(), [&](const PropertyValue& p) {
                return p.name == edit.name;
            });
        if (!listed) {
            report.properties->push_back(helper.Read(edit.name));
        }
    }
    report.changes = helper.Changes();
    if (changed && !rebuilt) {
        AppendReadingChanges(loadFindings, *report.changes);
    }
    if (rebuilt) {
        AppendTemplateValues(document, edits, *report.changes);
    }
    return true;
}

} // namespace pdfxmp::cli
