// Text and JSON rendering of fields, findings and changes.
#include "Report.h"

#include "MessageCatalog.h"
#include "Text.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace pdfxmp::cli {

namespace {

// Turns field snapshots, findings and changes into terminal text or JSON. The text renderers
// append to a string the caller owns, and Emit later writes such a string to the report stream;
// the JSON renderers feed a JsonWriter passed in by the caller. DiffSnapshots supplies the change
// list that both change renderers read. Errors and warnings bypass the string and the report
// stream and go straight to standard error. The one piece of shared state is the report stream
// pointer, which has to be set before the first Emit that it should affect.
constexpr std::size_t kLabelWidth = 14;
// The /Info column is cut so that the XMP column stays in line; the XMP column, the last one,
// only so that a very long value does not flood the terminal.
constexpr std::size_t kMaxInfoChars = 40;
constexpr std::size_t kMaxXmpChars = 64;
constexpr std::size_t kMaxChangeChars = 60;

// A missing value becomes a dash, which keeps it apart from an empty string. The cut flag is
// handed on to ForCell, so a missing value leaves it untouched.
std::string Cell(const std::optional<std::wstring>& value, std::size_t maxChars, bool* cut) {
    if (!value) {
        return "-";
    }
    return ForCell(ToUtf8(*value), maxChars, cut);
}

// Width is counted in display columns, not bytes, so UTF-8 text lines up: "field" at width 14 gets
// 9 spaces. Text already as wide as the column is returned whole, which also keeps the unsigned
// subtraction from wrapping.
std::string Padded(const std::string& text, std::size_t width) {
    std::size_t shown = DisplayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

// An empty string counts the same as no value. Standard "S" with clause "6.1" gives " (S, 6.1)",
// the clause alone gives " (6.1)", and neither gives an empty string, so the caller can append the
// result unconditionally.
std::string RuleText(const Finding& finding) {
    std::string rule;
    if (finding.standard && !finding.standard->empty()) {
        rule = ToUtf8(*finding.standard);
    }
    if (finding.clause && !finding.clause->empty()) {
        rule += (rule.empty() ? "" : ", ") + ToUtf8(*finding.clause);
    }
    return rule.empty() ? rule : " (" + rule + ")";
}

// The word absent stands without quotes, so it cannot be confused with a value that happens to
// read "absent". No cut flag is passed, so change lines carry no note about shortening.
std::string Quoted(const std::optional<std::wstring>& value) {
    if (!value) {
        return "absent";
    }
    return "\"" + ForCell(ToUtf8(*value), kMaxChangeChars, nullptr) + "\"";
}

void OptionalUtf8(JsonWriter& json, const std::optional<std::wstring>& value) {
    json.OptionalString(value);
}

} // namespace

Style StyleFor(std::FILE* stream) {
    const char* noColor = std::getenv("NO_COLOR");
    Style style;
    // The terminal test is made on the stream that will receive the text, so redirecting one
    // stream does not affect the colour of another. NO_COLOR set to an empty string counts as
    // unset.
    style.color = isatty(fileno(stream)) != 0 && (noColor == nullptr || noColor[0] == '\0');
    return style;
}

void PrintFindings(std::string& out, const std::vector<Finding>& findings, const Style& style) {
    for (const Finding& finding : findings) {
        // Severity 2 and above is shown as an error colour, the same threshold HasErrors uses.
        const char* color = finding.severity >= 2 ? style.Red() : style.Yellow();
        out += "  ";
        out += color;
        out += SeverityName(finding.severity);
        out += style.Reset();
        out += ": " + DescribeFinding(finding.messageId, finding.args) + RuleText(finding) + "\n";
    }
}

void WriteFindingsJson(JsonWriter& json, const std::vector<Finding>& findings) {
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
        for (const auto& arg : finding.args) {
            // Absent arguments are passed on as well, not skipped, so the position of each
            // argument still matches the message it belongs to.
            OptionalUtf8(json, arg);
        }
        json.EndArray();
        json.Key("clause");
        OptionalUtf8(json, finding.clause);
        json.Key("standard");
        OptionalUtf8(json, finding.standard);
        json.Key("text");
        json.String(DescribeFinding(finding.messageId, finding.args));
        json.EndObject();
    }
    json.EndArray();
}

// Works in two passes: the first renders the cells and measures the widest /Info cell, the second
// prints. The header and every row need that final width, so nothing can be printed before all
// rows are measured.
void PrintFieldTable(std::string& out,
                     const Snapshot& snapshot,
                     const std::vector<Finding>& findings,
                     const char* packet,
                     const Style& style) {
    std::vector<std::string> info;
    std::vector<std::string> xmp;
    bool cut = false;
    // Starts at the width of the heading, 5 columns, so the heading fits even when the values are
    // shorter or there are no rows.
    std::size_t infoWidth = std::string("/Info").size();
    for (const FieldRow& row : snapshot.rows) {
        bool cellCut = false;
        // A field with no /Info counterpart gets a blank cell, while one that has a counterpart
        // but no value gets a dash.
        info.push_back(row.field->infoKey == nullptr ? ""
                                                     : Cell(row.info, kMaxInfoChars, &cellCut));
        // Collected after each Cell call, because both calls share cellCut and the second may
        // overwrite what the first reported.
        cut = cut || cellCut;
        xmp.push_back(Cell(row.xmp, kMaxXmpChars, &cellCut));
        cut = cut || cellCut;
        infoWidth = std::max(infoWidth, DisplayWidth(info.back()));
    }
    out += style.Dim();
    out += "   " + Padded("field", kLabelWidth) + " " + Padded("/Info", infoWidth) + "  XMP";
    out += style.Reset();
    out += "\n";
    bool marked = false;
    for (std::size_t i = 0; i < snapshot.rows.size(); ++i) {
        bool differs = RowHasFinding(snapshot.rows[i], findings);
        marked = marked || differs;
        out += differs ? std::string(style.Red()) + " ! " + style.Reset() : std::string("   ");
        out += Padded(snapshot.rows[i].field->label, kLabelWidth) + " ";
        // Uses the same index as snapshot.rows: the first pass pushed exactly one entry to each
        // vector per row.
        out += Padded(info[i], infoWidth) + "  " + xmp[i] + "\n";
    }
    out += "   " + Padded("PDF/A", kLabelWidth) + " ";
    out += snapshot.pdfa.empty() ? std::string("none") : ToUtf8(snapshot.pdfa);
    out += "\n   " + Padded("packet", kLabelWidth) + " " + packet + "\n";
    // The two legends appear only when a row was marked or a value was cut.
    if (marked) {
        out += std::string(style.Dim()) + "   ! marks a field whose /Info and XMP values disagree" +
               style.Reset() + "\n";
    }
    if (cut) {
        out += std::string(style.Dim()) + "   long values are cut; --json shows them in full" +
               style.Reset() + "\n";
    }
}

void WriteFieldsJson(JsonWriter& json,
                     const Snapshot& snapshot,
                     const std::vector<Finding>& findings) {
    json.BeginObject();
    for (const FieldRow& row : snapshot.rows) {
        json.Key(row.field->jsonKey);
        json.BeginObject();
        json.Key("infoKey");
        // The key is written even when there is no /Info name, with null as its value, so each
        // field object has the same set of keys.
        if (row.field->infoKey != nullptr) {
            json.String(std::string_view(row.field->infoKey));
        } else {
            json.Null();
        }
        json.Key("xmpProperty");
        json.String(std::string_view(row.field->xmpName));
        json.Key("info");
        OptionalUtf8(json, row.info);
        json.Key("xmp");
        OptionalUtf8(json, row.xmp);
        json.Key("differs");
        // The same test that puts the "!" in the text table, so both outputs agree on which fields
        // differ.
        json.Bool(RowHasFinding(row, findings));
        json.EndObject();
    }
    json.EndObject();
}

// Writes exactly one value on either path, null or an object, so it can follow a Key call. Part
// and conformance are single characters, each turned into a one-character string.
void WritePdfaJson(JsonWriter& json, const Snapshot& snapshot) {
    if (snapshot.pdfa.empty()) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key("part");
    json.String(std::wstring(1, snapshot.pdfaPart));
    json.Key("conformance");
    json.String(std::wstring(1, snapshot.pdfaConformance));
    json.EndObject();
}

// Rows are paired by position, so both snapshots must list the same fields in the same order; rows
// beyond the shorter one are not compared. A field can yield two changes, /Info first and then
// XMP. Going from no value to an empty string counts as a change, because optionals are compared.
std::vector<Change> DiffSnapshots(const Snapshot& before, const Snapshot& after) {
    std::vector<Change> changes;
    for (std::size_t i = 0; i < before.rows.size() && i < after.rows.size(); ++i) {
        const FieldRow& was = before.rows[i];
        const FieldRow& now = after.rows[i];
        // Without an /Info name no /Info change is recorded. The renderers rely on this, as they
        // use infoKey unchecked whenever inInfo is set.
        if (was.field->infoKey != nullptr && was.info != now.info) {
            changes.push_back(Change{was.field, true, was.info, now.info});
        }
        if (was.xmp != now.xmp) {
            changes.push_back(Change{was.field, false, was.xmp, now.xmp});
        }
    }
    if (before.pdfa != after.pdfa) {
        // Maps an empty identification to no value, so gaining "2b" prints as absent -> "2b" and
        // not as an empty pair of quotes.
        auto label = [](const std::wstring& pdfa) {
            return pdfa.empty() ? std::optional<std::wstring>() : std::optional<std::wstring>(pdfa);
        };
        changes.push_back(Change{nullptr, false, label(before.pdfa), label(after.pdfa)});
    }
    return changes;
}

void PrintChanges(std::string& out, const std::vector<Change>& changes, const Style& style) {
    if (changes.empty()) {
        out += "  no field changed\n";
        return;
    }
    for (const Change& change : changes) {
        // The null test has to come first, since the other two branches read through field.
        std::string name = change.field == nullptr ? "PDF/A identification"
                           : change.inInfo         ? std::string("/Info ") + change.field->infoKey
                                                   : std::string("XMP ") + change.field->xmpName;
        out += "  " + std::string(style.Bold()) + name + style.Reset() + ": " +
               Quoted(change.before) + " -> " + Quoted(change.after) + "\n";
    }
}

void WriteChangesJson(JsonWriter& json, const std::vector<Change>& changes) {
    json.BeginArray();
    for (const Change& change : changes) {
        json.BeginObject();
        json.Key("field");
        json.String(std::string_view(change.field == nullptr ? "pdfa" : change.field->jsonKey));
        json.Key("in");
        // The PDF/A identification is recorded with inInfo false, so it is reported here as "xmp".
        json.String(std::string_view(change.inInfo ? "info" : "xmp"));
        json.Key("name");
        json.String(std::string_view(change.field == nullptr ? "pdfaid"
                                     : change.inInfo         ? change.field->infoKey
                                                             : change.field->xmpName));
        json.Key("before");
        OptionalUtf8(json, change.before);
        json.Key("after");
        OptionalUtf8(json, change.after);
        json.EndObject();
    }
    json.EndArray();
}

void PrintError(const std::string& message) {
    // Colour is decided for standard error itself, whatever the report stream is.
    Style style = StyleFor(stderr);
    std::fprintf(stderr, "pdfxmp: %serror%s: %s\n", style.Red(), style.Reset(), message.c_str());
}

void PrintWarning(const std::string& message) {
    Style style = StyleFor(stderr);
    std::fprintf(
        stderr, "pdfxmp: %swarning%s: %s\n", style.Yellow(), style.Reset(), message.c_str());
}

namespace {
// Null stands for standard output. The pointer is borrowed and never closed here, so the stream
// must stay open as long as text is emitted.
std::FILE* g_reportStream = nullptr;
} // namespace

void SetReportStream(std::FILE* stream) {
    g_reportStream = stream;
}

std::FILE* ReportStream() {
    return g_reportStream != nullptr ? g_reportStream : stdout;
}

void Emit(const std::string& text) {
    // Written by length and not as a format string, so percent signs and null bytes in field
    // values pass through unchanged.
    std::fwrite(text.data(), 1, text.size(), ReportStream());
}

} // namespace pdfxmp::cli
