// pdfxmp get and pdfxmp set: XMP properties read and written by qualified name, dates as PDF
// date strings. set keeps /Info in step for the properties it mirrors.
#include "Commands.h"
#include "FieldSnapshot.h"
#include "Options.h"
#include "PdfFile.h"
#include "ReportModel.h"
#include "Validation.h"

#include "core/WellKnownProperties.h"
#include "host/Utf8.h"

#include <algorithm>
#include <vector>

namespace pdfxmp::cli {

namespace {

// A validator over the document whose last validation (fixing off) has recorded the packet's
// properties. A document without a usable packet gets one built from /Info, for set to write
// into; get then finds only what /Info gave it.
class PropertyHelper : public ValidatingHelper {
public:
    explicit PropertyHelper(Document& document)
        : ValidatingHelper(&document.Database(), ModeFor(document)) {
        PacketState state = LoadDocumentPacket();
        // The fields before any change, from this helper: the packet is parsed once.
        m_before = TakeSnapshot(*this);
        if (state == PacketState::kAbsent || state == PacketState::kUnusable) {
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
        return DiffSnapshots(m_before, TakeSnapshotAfterWrite(*this));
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
    void SetInfo(const char* key, const std::string& value) {
        const std::wstring text = DecodeUtf8(value);
        const bool ascii = std::all_of(text.begin(), text.end(), [](wchar_t c) {
            return c < 0x80;
        });
        SetDocInfoField(key, text, ascii);
    }

private:
    static eFileValidationMode ModeFor(Document& document) {
        bool found = false;
        return ModeOfDocument(document.Database(), found);
    }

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

void CheckName(const Document& document, const std::string& name) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) {
            return c > 0x20 && c < 0x7F && c != '=';
        })) {
        Fail(document.Path(), "'" + name + "' is not a property name (prefix:name, in ASCII)");
    }
}

} // namespace

bool RunGet(Document& document, const Options& options, FileReport& report) {
    PropertyHelper helper(document);
    report.properties.emplace();
    for (const std::string& name : options.arguments) {
        CheckName(document, name);
        report.properties->push_back({name, helper.Get(name)});
    }
    return true;
}

bool RunSet(Document& document, const Options& options, FileReport& report) {
    PropertyHelper helper(document);
    std::vector<std::pair<std::string, std::string>> assignments;
    for (const std::string& argument : options.arguments) {
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos) {
            Fail(document.Path(), "'" + argument + "' is not NAME=VALUE");
        }
        assignments.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
        CheckName(document, assignments.back().first);
    }
    for (const auto& [name, value] : assignments) {
        if (!helper.SetPropertyValue(name.c_str(), value.c_str()) && !value.empty()) {
            Fail(document.Path(),
                 "cannot set " + name + " to '" + value +
                     "' (a date is written D:YYYYMMDDHHmmSS or as an XMP date; a new "
                     "property needs a prefix whose namespace is known)");
        }
    }
    helper.WriteBack();
    // Read back what was stored, for the report and for /Info (dates in their PDF form).
    helper.Refresh();
    report.properties.emplace();
    for (const auto& [name, value] : assignments) {
        const std::optional<std::string> stored = helper.Get(name);
        report.properties->push_back({name, stored});
        if (const char* key = MirroringInfoKey(name)) {
            helper.SetInfo(key, stored.value_or(std::string()));
        }
    }
    report.changes = helper.Changes();
    return true;
}

} // namespace pdfxmp::cli
