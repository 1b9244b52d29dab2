// The job API's results, in standard types, filled from the report model the command line
// renders: the same values, and for `json` the same record.
#include "JobResults.h"

#include "JsonRecord.h"
#include "MessageCatalog.h"
#include "core/PdfaModes.h"

#include "host/Utf8.h"

namespace pdfxmp::job {

namespace {

// An absent text stays absent and an empty one becomes an empty string, so a caller of the API can
// tell a missing entry from a blank one.
std::optional<std::string> Utf8(const std::optional<std::wstring>& text) {
    if (!text) {
        return std::nullopt;
    }
    return EncodeUtf8(*text);
}

std::optional<std::string> Utf8(const std::optional<cli::InternedText>& text) {
    if (!text) {
        return std::nullopt;
    }
    return EncodeUtf8(text->str());
}

Finding FindingOf(const cli::Finding& finding) {
    Finding out;
    // The model's numeric severity is cut at 2: a finding of severity 1 becomes kWarning, one of 2
    // or more kError.
    out.severity = finding.severity >= 2 ? Severity::kError : Severity::kWarning;
    out.check = EncodeUtf8(finding.checkId.str());
    out.messageId = EncodeUtf8(finding.messageId.str());
    for (const std::optional<std::wstring>& arg : finding.args) {
        // An absent argument is pushed as an empty optional rather than skipped, so each argument
        // keeps its position in the list.
        out.arguments.push_back(Utf8(arg));
    }
    // The sentence and the property name are worked out from the model's own identifier and
    // arguments, not from the converted copies above.
    out.text = cli::DescribeFinding(finding.messageId, finding.args);
    out.property = cli::FindingProperty(finding.messageId, finding.args);
    out.clause = Utf8(finding.clause);
    out.standard = Utf8(finding.standard);
    out.object = finding.object;
    return out;
}

PropertyForm FormOf(ePropertyForm form) {
    switch (form) {
    case ePropertyForm::kSeq:
        return PropertyForm::kSeq;
    case ePropertyForm::kBag:
        return PropertyForm::kBag;
    case ePropertyForm::kAlt:
        return PropertyForm::kAlt;
    case ePropertyForm::kLangAlt:
        return PropertyForm::kLangAlt;
    case ePropertyForm::kStructure:
        return PropertyForm::kStructure;
    case ePropertyForm::kText:
        // Text leaves the switch for the return below it, which also catches a value outside the
        // enumerators listed.
        break;
    }
    return PropertyForm::kText;
}

Property PropertyOf(const cli::PropertyValue& value) {
    Property out;
    out.name = value.name;
    out.present = value.Present();
    out.value = value.value;
    // A plain value is mirrored as a single item with index 0 and no language or field, so a
    // reader of `items` alone still sees it. Without a form the property ends there, with its form
    // left at the default.
    if (value.value) {
        out.items.push_back({*value.value, std::string(), std::string(), 0});
    }
    if (!value.form) {
        return out;
    }
    out.form = FormOf(*value.form);
    for (const ::PropertyItem& item : value.items) {
        out.items.push_back({item.text, item.language, item.field, item.index});
        // Every item is in `items` already; here the simple shapes get a handier view as well. A
        // language alternative fills `languages` with pairs of language and text, while a
        // structure, or an item that names a field, fills neither view. A bag of "a" and "b" gives
        // the list "a", "b".
        if (*value.form == ePropertyForm::kLangAlt) {
            out.languages.emplace_back(item.language, item.text);
        } else if (*value.form != ePropertyForm::kStructure && item.field.empty()) {
            out.list.push_back(item.text);
        }
    }
    // The count includes the item mirrored from `value.value` above, so a text property gets its
    // value from here only when it has one item in all.
    if (*value.form == ePropertyForm::kText && out.items.size() == 1) {
        out.value = out.items.front().text;
    }
    return out;
}

// Each item of `items`, converted.
template <class Items, class Convert>
auto ConvertAll(const Items& items, Convert convert)
    -> std::vector<decltype(convert(items.front()))> {
    // The call inside decltype is never evaluated, so an empty `items` is fine. The result keeps
    // the order of the input, one element for each.
    std::vector<decltype(convert(items.front()))> out;
    out.reserve(items.size());
    for (const auto& item : items) {
        out.push_back(convert(item));
    }
    return out;
}

Change ChangeOf(const cli::Change& change) {
    Change item;
    // A change is one of three sorts, tested in this order: of a known field, of something named
    // by `kind`, or, with neither set, of the PDF/A label, reported as "pdfa" with the name
    // "pdfaid". The name below must follow the same order.
    item.field = change.field != nullptr  ? change.field->jsonKey
                 : change.kind != nullptr ? change.kind
                                          : "pdfa";
    item.inInfo = change.inInfo;
    item.name = change.field == nullptr ? (change.kind != nullptr ? change.name : "pdfaid")
                : change.inInfo         ? change.field->infoKey
                                        : change.field->xmpName;
    item.before = Utf8(change.before);
    item.after = Utf8(change.after);
    return item;
}

PacketChange PacketChangeOf(const cli::PacketChange& change) {
    // The values are matched to the members by position, and the three optional texts share a
    // type, so swapping them would still compile.
    return {EncodeUtf8(change.name),
            Utf8(change.before),
            Utf8(change.after),
            Utf8(change.renamed),
            change.object};
}

std::string JsonRecordOf(const cli::FileReport& report) {
    std::string text;
    cli::JsonWriter json(text, true);
    json.BeginObject();
    cli::WriteFileMembers(json, report);
    json.EndObject();
    return text;
}

} // namespace

// Call this once the report is complete: the exit status and the JSON record are worked out here,
// and what is added to the report later does not reach `result`. That is why the callers collect
// warnings and run a job's verify step first.
void FillJobResult(const cli::JobRow& job, const cli::FileReport& report, JobResult& result) {
    result.file = report.input;
    if (report.packet) {
        result.packet = cli::PacketStateName(*report.packet);
    }
    result.findings = FindingsOf(report.findings);
    result.warnings = report.warnings;
    result.exitCode = cli::ExitCodeOf(job, report);
    result.json = JsonRecordOf(report);
}

std::vector<Finding> FindingsOf(const cli::Findings& findings) {
    return ConvertAll(findings, FindingOf);
}

std::vector<Field> FieldsOf(const cli::Snapshot& snapshot, const cli::Findings& findings) {
    std::vector<Field> out;
    for (const cli::FieldRow& row : snapshot.rows) {
        Field field;
        field.key = row.field->jsonKey;
        if (row.field->infoKey != nullptr) {
            field.infoKey = row.field->infoKey;
        }
        field.xmpProperty = row.field->xmpName;
        field.info = Utf8(row.info);
        field.xmp = Utf8(row.xmp);
        // Taken from the findings about this row, not from comparing the two texts set above.
        field.differs = cli::RowHasFinding(row, findings);
        out.push_back(std::move(field));
    }
    return out;
}

std::optional<PdfaClaim> ClaimOf(const cli::Snapshot& snapshot) {
    // An empty `pdfa` means no claim at all; a claim without a conformance level is still
    // returned, with that level as an empty string.
    if (snapshot.pdfa.empty()) {
        return std::nullopt;
    }
    const std::wstring conformance = snapshot.pdfaConformance == pdfxmp::kNoConformance
                                         ? std::wstring()
                                         : std::wstring(1, snapshot.pdfaConformance);
    return PdfaClaim{EncodeUtf8(std::wstring(1, snapshot.pdfaPart)),
                     EncodeUtf8(conformance),
                     EncodeUtf8(snapshot.pdfaRevision)};
}

std::vector<Property> PropertiesOf(const std::vector<cli::PropertyValue>& properties) {
    return ConvertAll(properties, [](const cli::PropertyValue& value) {
        return PropertyOf(value);
    });
}

std::vector<Change> ChangesOf(const std::vector<cli::Change>& changes) {
    return ConvertAll(changes, ChangeOf);
}

std::vector<PacketChange> PacketChangesOf(const std::vector<cli::PacketChange>& changes) {
    return ConvertAll(changes, PacketChangeOf);
}

Verdict VerdictOf(const cli::Verdict& verdict) {
    Verdict out;
    out.mode = verdict.mode;
    out.modeSource = verdict.modeSource;
    out.passed = verdict.passed;
    // Built from the same flag as `passed`, so the sentence and the flag cannot disagree.
    out.text = std::string(verdict.passed ? "metadata passes " : "metadata fails ") +
               cli::VerdictModeTitle(verdict);
    out.reason = verdict.reason;
    return out;
}

} // namespace pdfxmp::job
