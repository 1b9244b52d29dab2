// What a rewrite changed in the packet beyond the values an operation set.
#include "HeaderChange.h"

#include "FieldSnapshot.h"
#include "PacketChanges.h"
#include "Text.h"

#include "host/PdfItemAccess.h"

#include <pdfxmp/IssueIds.h>
#include <pdfxmp/MetadataHelperBase.h>
#include <pdfxmp/PdfDatabase.h>

#include <optional>
#include <utility>

namespace pdfxmp::cli {

void AppendHeaderChange(const Findings& findings, std::vector<Change>& changes) {
    for (const Finding& finding : findings) {
        if (finding.messageId == msg::kNotUTF8 && !finding.args.empty()) {
            // The writer's header carries the UTF-8 byte order mark.
            changes.push_back(
                Change{nullptr, false, finding.args[0], L"\uFEFF", "packet", "xpacket begin"});
            return;
        }
    }
}

namespace {

// What the load read otherwise than written, as the stored value's change, or no value for
// another finding: broken bytes (each shown as \xNN) became one U+FFFD each, and an entity
// reference became nothing.
std::optional<Change> ReadingChange(const Finding& finding) {
    const bool broken = finding.messageId == msg::kValueNotUTF8;
    if ((!broken && finding.messageId != msg::kEntityReferenceDropped) || finding.args.size() < 2 ||
        !finding.args[0] || !finding.args[1]) {
        return std::nullopt;
    }
    const std::wstring written = *finding.args[1];
    const std::wstring stored = broken ? std::wstring(written.size() / 4, L'\uFFFD') : L"";
    return Change{nullptr, false, written, stored, "property", ToUtf8(*finding.args[0])};
}

// The object the trailer's /Info leads to, or null.
CPdfItem* InfoObject(IPdfObjectDataBase& db) {
    CPdfItem* info = db.GetInfoReference();
    return info != nullptr ? db.ResolveObject(info) : nullptr;
}

// The property a value's path belongs to: the path up to its first item index or field.
std::string PropertyOfPath(const std::wstring& path) {
    return ToUtf8(path.substr(0, path.find_first_of(L"[/")));
}

// True for a value the snapshots already compare (a field of the table, the PDF/A
// identification) and for the packet's declarations and subjects, which are no values.
bool ShownElsewhere(const std::string& property) {
    if (property.rfind("xmlns:", 0) == 0 || property == "rdf:about" ||
        property.rfind("pdfaid:", 0) == 0) {
        return true;
    }
    for (const FieldDefinition& field : WellKnownFields()) {
        if (property == field.xmpName) {
            return true;
        }
    }
    return false;
}

} // namespace

void AppendTemplateChanges(IPdfObjectDataBase& db, std::vector<Change>& changes) {
    CMetadataHelperBase reader(&db, false);
    // From nothing: each new property is listed once, not its items or fields apart.
    const PacketValues built = ReadPacketValues(reader.GetLoadedMetadataXmlDocument());
    for (const PacketChange& added : DiffPacketValues(PacketValues(), built)) {
        const std::string property = PropertyOfPath(added.name);
        if (!ShownElsewhere(property)) {
            changes.push_back(
                Change{nullptr, false, std::nullopt, added.after, "property", ToUtf8(added.name)});
        }
    }
}

std::optional<std::wstring> NonDictionaryInfo(IPdfObjectDataBase& db) {
    CPdfItem* info = InfoObject(db);
    if (info == nullptr || info->GetType() == kPdfDictionary || info->GetType() == kPdfNull) {
        return std::nullopt;
    }
    return PdfTypeName(info->GetType());
}

void AppendInfoReplacement(IPdfObjectDataBase& db,
                           const std::optional<std::wstring>& replaced,
                           std::vector<Change>& changes) {
    CPdfItem* info = InfoObject(db);
    if (replaced && info != nullptr && info->GetType() == kPdfDictionary) {
        changes.push_back(Change{nullptr, true, *replaced, L"dictionary", "dictionary", "Info"});
    }
}

void AppendReadingChanges(const Findings& findings, std::vector<Change>& changes) {
    for (const Finding& finding : findings) {
        if (std::optional<Change> change = ReadingChange(finding)) {
            changes.push_back(std::move(*change));
        }
    }
}

void AppendRewriteChanges(const Findings& findings, std::vector<Change>& changes) {
    AppendHeaderChange(findings, changes);
    AppendReadingChanges(findings, changes);
}

} // namespace pdfxmp::cli
