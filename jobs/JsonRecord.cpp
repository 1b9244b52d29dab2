// JSON rendering of the report model. Every member a command has is written; an absent value is
// null, never an empty string.
#include "JsonRecord.h"

#include "MessageCatalog.h"
#include "core/PdfaModes.h"

namespace pdfxmp::cli {

namespace {

// The conversion to a wide view is spelled out to pick the wide overload of String.
void OptionalText(JsonWriter& json, const std::optional<InternedText>& text) {
    if (text) {
        json.String(std::wstring_view(*text));
    } else {
        json.Null();
    }
}

void WriteOptionalUtf8(JsonWriter& json, const std::optional<std::string>& text) {
    if (text) {
        json.String(*text);
    } else {
        json.Null();
    }
}

// Serves both the findings of the run and those that remain after it, so the two lists have the
// same shape.
void WriteFindings(JsonWriter& json, const Findings& findings) {
    json.BeginArray();
    for (const Finding& finding : findings) {
        json.BeginObject();
        json.Key("severity");
        json.Number(finding.severity);
        json.Key("level");
        json.String(std::string_view(SeverityName(finding.severity)));
        json.Key("check");
        json.String(finding.checkId);
        json.Key("message");
        json.String(finding.messageId);
        json.Key("arguments");
        json.BeginArray();
        // An absent argument is written as null instead of being skipped, so the ones after it
        // keep their positions.
        for (const auto& arg : finding.args) {
            json.OptionalString(arg);
        }
        json.EndArray();
        json.Key("clause");
        OptionalText(json, finding.clause);
        json.Key("standard");
        OptionalText(json, finding.standard);
        json.Key("text");
        // The sentence is rendered from the same message id and arguments that are written above,
        // so a reader can use either form.
        json.String(DescribeFinding(finding.messageId, finding.args));
        json.Key("property");
        WriteOptionalUtf8(json, FindingProperty(finding.messageId, finding.args));
        // Unlike clause and standard, this member is left out when it has no value.
        if (finding.object) {
            json.Key("object");
            json.String(*finding.object);
        }
        json.EndObject();
    }
    json.EndArray();
}

// An object keyed by each field's jsonKey, in the order of the snapshot's rows. The findings are
// needed only to tell which rows differ.
void WriteFields(JsonWriter& json, const Snapshot& snapshot, const Findings& findings) {
    json.BeginObject();
    for (const FieldRow& row : snapshot.rows) {
        json.Key(row.field->jsonKey);
        json.BeginObject();
        json.Key("infoKey");
        // A field may have no Info key. The null pointer must not reach the string_view
        // constructor, which would read through it.
        if (row.field->infoKey != nullptr) {
            json.String(std::string_view(row.field->infoKey));
        } else {
            json.Null();
        }
        json.Key("xmpProperty");
        json.String(std::string_view(row.field->xmpName));
        json.Key("info");
        json.OptionalString(row.info);
        json.Key("xmp");
        json.OptionalString(row.xmp);
        json.Key("differs");
        // Taken from the findings, not from comparing the two texts written above: a row whose
        // texts are unequal is reported as differing only if a finding concerns it.
        json.Bool(RowHasFinding(row, findings));
        json.EndObject();
    }
    json.EndObject();
}

void WritePdfa(JsonWriter& json, const Snapshot& snapshot) {
    // Without an identification the whole member is null, not an object of empty strings.
    if (snapshot.pdfa.empty()) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key("part");
    // The part is a single wide character, so it is made into a string of length one: the
    // character 2 gives "2", a JSON string and not a number.
    json.String(std::wstring(1, snapshot.pdfaPart));
    json.Key("conformance");
    // Empty at a level without a letter (PDF/A-4).
    json.String(snapshot.pdfaConformance == pdfxmp::kNoConformance
                    ? std::wstring()
                    : std::wstring(1, snapshot.pdfaConformance));
    json.Key("revision");
    json.String(snapshot.pdfaRevision);
    json.EndObject();
}

void WriteChanges(JsonWriter& json, const std::vector<Change>& changes) {
    json.BeginArray();
    for (const Change& change : changes) {
        json.BeginObject();
        json.Key("field");
        // Three cases in order: a change to a known field carries that field's key, one without a
        // field carries its kind, and one with neither concerns the PDF/A identification.
        json.String(std::string_view(change.field != nullptr  ? change.field->jsonKey
                                     : change.kind != nullptr ? change.kind
                                                              : "pdfa"));
        json.Key("in");
        json.String(std::string_view(change.inInfo ? "info" : "xmp"));
        json.Key("name");
        // Follows the same three cases. For a known field the name is the one used on the side
        // that changed, so a change in Info needs a field that has an Info key, as the pointer is
        // not tested here.
        json.String(std::string_view(change.field == nullptr
                                         ? (change.kind != nullptr ? change.name.c_str() : "pdfaid")
                                     : change.inInfo ? change.field->infoKey
                                                     : change.field->xmpName));
        json.Key("before");
        // Null before means the value was added, and null after means it was removed.
        json.OptionalString(change.before);
        json.Key("after");
        json.OptionalString(change.after);
        json.EndObject();
    }
    json.EndArray();
}

void WritePacketChanges(JsonWriter& json, const std::vector<PacketChange>& changes) {
    json.BeginArray();
    for (const PacketChange& change : changes) {
        json.BeginObject();
        json.Key("name");
        json.String(change.name);
        json.Key("before");
        json.OptionalString(change.before);
        json.Key("after");
        json.OptionalString(change.after);
        // Written only when set, as is the object below, so a plain change has just name, before
        // and after.
        if (change.renamed) {
            json.Key("renamed");
            json.String(*change.renamed);
        }
        if (change.object) {
            json.Key("object");
            json.String(*change.object);
        }
        json.EndObject();
    }
    json.EndArray();
}

void WriteWarnings(JsonWriter& json, const std::vector<std::string>& warnings) {
    json.BeginArray();
    for (const std::string& warning : warnings) {
        json.String(warning);
    }
    json.EndArray();
}

void WriteVerdict(JsonWriter& json, const Verdict& verdict) {
    json.BeginObject();
    json.Key("mode");
    json.String(verdict.mode);
    json.Key("modeFrom");
    json.String(std::string_view(verdict.modeSource));
    json.Key("passed");
    json.Bool(verdict.passed);
    // The verdict is on the metadata alone, whatever else the file holds (an encrypted file's
    // content is not looked at): the sentence says so.
    json.Key("text");
    // Both phrases end in a space because the mode's title is appended directly.
    json.String(std::string(verdict.passed ? "metadata passes " : "metadata fails ") +
                VerdictModeTitle(verdict));
    json.Key("reason");
    if (verdict.reason) {
        json.String(*verdict.reason);
    } else {
        json.Null();
    }
    json.EndObject();
}

// A language alternative as an object keyed by language; a structure as an object keyed by
// field.
void WriteKeyedItems(JsonWriter& json, const std::vector<PropertyItem>& items, bool byLanguage) {
    // Items are written in the order given and their keys are not compared, so keeping them
    // distinct is up to whoever fills the list.
    json.BeginObject();
    for (const PropertyItem& item : items) {
        json.Key(byLanguage ? item.language : item.field);
        json.String(item.text);
    }
    json.EndObject();
}

// A list as an array of strings, or of objects for items that are structures.
void WriteList(JsonWriter& json, const std::vector<PropertyItem>& items) {
    json.BeginArray();
    // The header has no increment: a plain item advances the index by one, a structure by the
    // length of its run.
    for (std::size_t i = 0; i < items.size();) {
        if (items[i].field.empty()) {
            json.String(items[i++].text);
            continue;
        }
        // Neighbouring items with the same index are the fields of one structure. With indexes 0,
        // 0, 1 the first run ends at 2 and gives an object of two members, and the second gives an
        // object of one. The item at i always matches itself, so the loop moves on each time.
        std::size_t end = i;
        while (end < items.size() && items[end].index == items[i].index) {
            ++end;
        }
        // The braces build a temporary vector with copies of the run's items, since
        // WriteKeyedItems takes a whole vector.
        WriteKeyedItems(json, {items.begin() + i, items.begin() + end}, false);
        i = end;
    }
    json.EndArray();
}

void WritePropertyValue(JsonWriter& json, const PropertyValue& property) {
    // A simple value wins over the form. With neither, the property is absent and null is written;
    // the form is dereferenced only after that test. Any form other than a language alternative or
    // a structure is written as a list.
    if (property.value) {
        json.String(*property.value);
    } else if (!property.form) {
        json.Null();
    } else if (*property.form == ePropertyForm::kLangAlt ||
               *property.form == ePropertyForm::kStructure) {
        WriteKeyedItems(json, property.items, *property.form == ePropertyForm::kLangAlt);
    } else {
        WriteList(json, property.items);
    }
}

// An array of name and value pairs instead of an object keyed by name, which keeps the order and
// allows a name to occur twice.
void WriteProperties(JsonWriter& json, const std::vector<PropertyValue>& properties) {
    json.BeginArray();
    for (const PropertyValue& property : properties) {
        json.BeginObject();
        json.Key("name");
        json.String(property.name);
        json.Key("value");
        WritePropertyValue(json, property);
        json.EndObject();
    }
    json.EndArray();
}

void WriteObjectPackets(JsonWriter& json, const std::vector<ObjectPacketEntry>& packets) {
    json.BeginArray();
    for (const ObjectPacketEntry& packet : packets) {
        json.BeginObject();
        json.Key("object");
        json.String(packet.object);
        json.Key("stream");
        json.String(packet.stream);
        json.Key("packet");
        json.String(std::string_view(PacketStateName(packet.packet)));
        json.EndObject();
    }
    json.EndArray();
}

// validate, fix, get, set and revert.
void WriteOutcome(JsonWriter& json, const FileReport& report) {
    // Presence decides, not content: a list that is set but empty is still written, as [], while
    // one that was never set leaves its key out. The parts below are tested independently of each
    // other in the same way.
    if (report.properties) {
        json.Key("properties");
        WriteProperties(json, *report.properties);
    }
    if (report.objectPackets) {
        json.Key("objectPackets");
        WriteObjectPackets(json, *report.objectPackets);
    }
    if (report.verdict) {
        json.Key("verdict");
        WriteVerdict(json, *report.verdict);
    }
    if (report.remaining) {
        json.Key("remaining");
        WriteFindings(json, *report.remaining);
    }
    if (report.reverted) {
        json.Key("reverted");
        json.BeginObject();
        json.Key("keptBytes");
        // Number takes a long long, hence the casts of both byte counts.
        json.Number(static_cast<long long>(report.reverted->keptBytes));
        json.Key("removedBytes");
        json.Number(static_cast<long long>(report.reverted->removedBytes));
        json.EndObject();
    }
}

// The parts of a file's report that show reads.
void WriteInspection(JsonWriter& json, const FileReport& report) {
    if (report.raw) {
        json.Key("raw");
        json.String(*report.raw);
    }
    if (report.packet) {
        json.Key("packet");
        json.String(std::string_view(PacketStateName(*report.packet)));
    }
    // Both members come from the one snapshot, so they appear together or not at all. The report's
    // findings go along to mark the rows that differ.
    if (report.fields) {
        json.Key("fields");
        WriteFields(json, *report.fields, report.findings);
        json.Key("pdfa");
        WritePdfa(json, *report.fields);
    }
}

} // namespace

// The caller opens the object before this call and closes it afterwards, so it can put members of
// its own around these.
void WriteFileMembers(JsonWriter& json, const FileReport& report) {
    json.Key("file");
    json.String(report.input);
    // A failed file has just its name and the error. Whatever else the report was given before the
    // failure is not written, and findings and warnings are missing as well.
    if (report.error) {
        json.Key("error");
        json.String(*report.error);
        return;
    }
    if (report.output) {
        json.Key("output");
        json.String(*report.output);
    }
    WriteInspection(json, report);
    // The step flag and the packet changes are written only along with the changes, so a report
    // without changes says nothing about being in step.
    if (report.changes) {
        json.Key("changes");
        WriteChanges(json, *report.changes);
        if (report.packetChanges) {
            json.Key("packetChanges");
            WritePacketChanges(json, *report.packetChanges);
        }
        json.Key("inStep");
        json.Bool(report.inStep);
    }
    if (report.droppedPacket) {
        json.Key("droppedPacket");
        json.String(*report.droppedPacket);
    }
    if (report.leftAlone) {
        json.Key("leftAlone");
        json.String(*report.leftAlone);
    }
    WriteOutcome(json, report);
    // From here on nothing is conditional: a file without an error has both lists, empty ones as
    // [].
    json.Key("findings");
    WriteFindings(json, report.findings);
    json.Key("warnings");
    WriteWarnings(json, report.warnings);
}

} // namespace pdfxmp::cli
