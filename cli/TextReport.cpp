// Text rendering. Every value passes through ShowValue (Text.h), so control characters are
// escaped and leading or trailing spaces made visible; columns are padded by display width, so
// wide characters count double.
#include "TextReport.h"

#include "MessageCatalog.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace pdfxmp::cli {

namespace {

// Turns one file's report into text by appending section after section to a single string, without
// printing anything itself. RenderText writes the full report, RenderVerdictLine a single line and
// RenderQuiet just the errors and a failing verdict; they share the helpers for findings, verdicts
// and quoting. Colour comes in through the Style argument, whose codes are empty strings when
// colour is off, so the helpers need no second path for plain text. Optional parts of the report
// are tested by the callers, and several helpers dereference them unchecked.
constexpr std::size_t kLabelWidth = 14;
// The /Info column is cut so that the XMP column stays in line; the XMP column, the last one,
// only so that a very long value does not flood the terminal.
constexpr std::size_t kMaxInfoWidth = 40;
constexpr std::size_t kMaxXmpWidth = 64;
constexpr std::size_t kMaxChangeWidth = 60;

// `cut` is handed on to ShowValue alone, so an absent or empty value leaves the caller's flag as
// it was.
std::string Cell(const std::optional<std::wstring>& value, std::size_t maxWidth, bool* cut) {
    if (!value) {
        return kAbsentText;
    }
    // An empty value is shown as such: a blank cell is a field without an /Info key.
    if (value->empty()) {
        return "\"\"";
    }
    return ShowValue(ToUtf8(*value), maxWidth, cut);
}

std::string Padded(const std::string& text, std::size_t width) {
    // The byte length would be wrong here: two wide characters fill 4 columns, so a width of 14
    // adds 10 blanks whatever their UTF-8 size. Text already at or over the width is returned
    // whole, which also keeps the unsigned difference from wrapping.
    std::size_t shown = DisplayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

// Gives " (standard, clause)", or just the one that is present, or an empty string when neither
// is, so the caller can append the result without a test. The leading blank belongs to the result
// for the same reason.
std::string RuleText(const Finding& finding) {
    std::string rule;
    if (finding.standard && !finding.standard->empty()) {
        rule = ToUtf8(*finding.standard);
    }
    if (finding.clause && !finding.clause->empty()) {
        rule += (rule.empty() ? "" : ", ") + ToUtf8(*finding.clause);
    }
    return rule.empty() ? rule : " (" + ShowValue(rule, kMaxChangeWidth, nullptr) + ")";
}

// An absent value carries no quotation marks, which tells it from a value whose text happens to be
// "(absent)". This overload limits values to kMaxChangeWidth; the one for std::string passes no
// such limit.
std::string Quoted(const std::optional<std::wstring>& value) {
    if (!value) {
        return kAbsentText;
    }
    return "\"" + ShowValue(ToUtf8(*value), kMaxChangeWidth, nullptr) + "\"";
}

void AppendNote(std::string& out, const char* note, const Style& style) {
    out += std::string(style.Dim()) + "   " + note + style.Reset() + "\n";
}

void AppendFindings(std::string& out, const Findings& findings, const Style& style) {
    for (const Finding& finding : findings) {
        // Severity 2 and above is red and the rest yellow, the same boundary that CountOf and
        // ErrorsOf use; the three have to change together.
        const char* color = finding.severity >= 2 ? style.Red() : style.Yellow();
        out += "  ";
        out += color;
        out += SeverityName(finding.severity);
        out += style.Reset();
        out += ": ";
        if (finding.object) {
            out += ShowValue(*finding.object, 0, nullptr) + ": ";
        }
        out += EscapeControls(DescribeFinding(finding.messageId, finding.args)) +
               RuleText(finding) + "\n";
    }
}

void AppendFieldTable(std::string& out, const FileReport& report, const Style& style) {
    const Snapshot& snapshot = *report.fields;
    std::vector<std::string> info;
    std::vector<std::string> xmp;
    bool cut = false;
    // Starts at the width of the heading, 5, so that the heading fits even over shorter cells, and
    // grows to the widest /Info cell.
    std::size_t infoWidth = std::string("/Info").size();
    for (const FieldRow& row : snapshot.rows) {
        bool cellCut = false;
        info.push_back(row.field->infoKey == nullptr ? ""
                                                     : Cell(row.info, kMaxInfoWidth, &cellCut));
        // Collected before the next Cell call is given the same flag, so a cut /Info value is
        // still noted if that call overwrites it.
        cut = cut || cellCut;
        xmp.push_back(Cell(row.xmp, kMaxXmpWidth, &cellCut));
        cut = cut || cellCut;
        infoWidth = std::max(infoWidth, DisplayWidth(info.back()));
    }
    out += std::string(style.Dim()) + "   " + Padded("field", kLabelWidth) + " " +
           Padded("/Info", infoWidth) + "  XMP" + style.Reset() + "\n";
    bool marked = false;
    // A second pass, since the /Info width is known only when every row's cell has been made. The
    // first pass pushed exactly one entry per row to `info` and `xmp`, so index i means the same
    // row in all three.
    for (std::size_t i = 0; i < snapshot.rows.size(); ++i) {
        // The mark follows the report's findings, not a comparison of the two cells, which may
        // have been cut to look alike.
        bool differs = RowHasFinding(snapshot.rows[i], report.findings);
        marked = marked || differs;
        out += differs ? std::string(style.Red()) + " ! " + style.Reset() : std::string("   ");
        out += Padded(snapshot.rows[i].field->label, kLabelWidth) + " ";
        // No trailing blanks when the XMP cell is empty.
        std::string line = Padded(info[i], infoWidth) + "  " + xmp[i];
        // For a line of blanks alone the search gives npos, and npos + 1 wraps to 0, which leaves
        // an empty line.
        out += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    std::string pdfa = snapshot.pdfa.empty() ? kAbsentText : ToUtf8(snapshot.pdfa);
    out += "   " + Padded("PDF/A", kLabelWidth) + " " + pdfa + "\n";
    if (report.packet) {
        out += "   " + Padded("packet", kLabelWidth) + " " + PacketStateName(*report.packet) + "\n";
    }
    if (marked) {
        AppendNote(out, "! marks a field whose /Info and XMP values disagree", style);
    }
    if (cut) {
        AppendNote(out, "long values are cut; --json shows them in full", style);
    }
}

// The property a packet path belongs to: "dc:subject" for "dc:subject[2]".
std::wstring TopProperty(const std::wstring& path) {
    // Without a "[" or "/" the search gives npos and substr returns the whole path, so
    // "pdf:Producer" stays as it is, while "xmpMM:History[1]/stEvt:action" becomes
    // "xmpMM:History".
    return path.substr(0, path.find_first_of(L"[/"));
}

// The packet's changes, but those of a field the field changes show already.
void AppendPacketChanges(std::string& out, const FileReport& report, const Style& style) {
    if (!report.packetChanges) {
        return;
    }
    for (const PacketChange& change : *report.packetChanges) {
        const std::string top = ToUtf8(TopProperty(change.name));
        // Field changes to the XMP side already cover their property: with one for dc:title, a
        // packet change of "dc:title[1]" is skipped. An /Info change does not count, nor does a
        // field change stand for a change in an object's own packet. `report.changes` is
        // dereferenced unchecked, which holds because AppendChanges is called only when it is set.
        const bool shown =
            !change.object &&
            std::any_of(report.changes->begin(), report.changes->end(), [&](const Change& c) {
                return c.field != nullptr && !c.inInfo && top == c.field->xmpName;
            });
        if (shown) {
            continue;
        }
        const std::string name =
            ToUtf8(change.name) + (change.renamed ? " -> " + ToUtf8(*change.renamed) : "");
        // A rename shows its single value after "old -> new" in the name; any other change shows
        // both values, with "removed" in place of a missing new one.
        const std::string value =
            change.renamed ? Quoted(change.after)
                           : Quoted(change.before) + " -> " +
                                 (change.after ? Quoted(change.after) : std::string("removed"));
        const std::string where = change.object ? ShowValue(*change.object, 0, nullptr) + ": " : "";
        out += "  " + where + std::string(style.Bold()) + "XMP " + name + style.Reset() + ": " +
               value + "\n";
    }
}

void AppendChanges(std::string& out, const FileReport& report, const Style& style) {
    const std::vector<Change>& changes = *report.changes;
    // Comes before the early returns below, so a dropped packet is reported even when nothing else
    // is.
    if (report.droppedPacket) {
        out += "  " + std::string(style.Bold()) + "XMP packet" + style.Reset() + ": " +
               *report.droppedPacket + "\n";
    }
    // The presence of a verdict picks the wording: with one, the file needed no repair; without,
    // the two sides agree.
    if (report.inStep) {
        out += report.verdict ? "  nothing to repair: the file is left as it is\n"
                              : "  in step: /Info and XMP agree, nothing to change\n";
        return;
    }
    // An empty list counts as no change, just like an absent one, so that the "nothing changed"
    // lines are still reached.
    const bool packetChanged = report.packetChanges && !report.packetChanges->empty();
    if (changes.empty() && !report.droppedPacket && !packetChanged) {
        out += report.unresolved ? "  nothing changed: still out of step where the findings say\n"
                                 : "  no field changed\n";
        return;
    }
    for (const Change& change : changes) {
        // A known field gives its own /Info or XMP name, a change with only a kind gives its
        // recorded name, and one with neither is the PDF/A identification.
        std::string name =
            change.field != nullptr ? (change.inInfo ? std::string("/Info ") + change.field->infoKey
                                                     : std::string("XMP ") + change.field->xmpName)
            : change.kind != nullptr ? (change.inInfo ? "/Info " : "XMP ") + change.name
                                     : std::string("PDF/A identification");
        // The /Info object itself, replaced: "/Info: "array" -> "dictionary"".
        if (change.kind != nullptr && std::string_view(change.kind) == "dictionary") {
            // Replaces whatever name was chosen above, as the change is to the dictionary and not
            // to a key in it.
            name = "/Info";
        }
        out += "  " + std::string(style.Bold()) + name + style.Reset() + ": " +
               Quoted(change.before) + " -> " + Quoted(change.after) + "\n";
    }
    AppendPacketChanges(out, report, style);
}

std::size_t CountOf(const Findings& findings, int severity) {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(), [&](const Finding& f) {
            // Splits findings in two, not by exact severity: 2 asks for everything from 2 up and 1
            // for everything below, so the two counts of RenderVerdictLine add up to all findings.
            return severity >= 2 ? f.severity >= 2 : f.severity < 2;
        }));
}

std::string Counted(std::size_t n, const char* one, const char* many) {
    // Zero takes the plural: "0 errors", "1 error", "2 errors".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "metadata passes PDF/A-2B (the file's own identification)" and the like.
std::string VerdictText(const Verdict& verdict, const Style& style) {
    const std::string mode = VerdictModeTitle(verdict);
    const std::string source = verdict.modeSource;
    // Any source other than "file" and "option" is worded as the default, so a new source needs
    // its own case here.
    const std::string from = source == "file"     ? "the file's own identification"
                             : source == "option" ? "from --mode"
                                                  : "the default; the file claims no PDF/A part";
    // The verdict is on the metadata alone, not on the whole file.
    std::string out = verdict.passed
                          ? "metadata " + std::string(style.Green()) + "passes" + style.Reset()
                          : "metadata " + std::string(style.Red()) + "fails" + style.Reset();
    out += " " + mode + " (" + from + ")";
    if (verdict.reason) {
        out += ": " + *verdict.reason;
    }
    return out;
}

// Chosen for plain std::string arguments; an optional wide string goes to the overload above,
// which shows absence and limits the length.
std::string Quoted(const std::string& text) {
    return "\"" + ShowValue(text, 0, nullptr) + "\"";
}

// A list on one line: its items quoted, a language alternative's with their languages (a lone
// default item is shown as a plain value).
std::string ListText(const PropertyValue& property) {
    if (property.items.empty()) {
        return "(empty)";
    }
    // "x-default" is left out only when it is the sole item: one item gives "Report" in quotation
    // marks alone, while two give "Report" (x-default), "Bericht" (de).
    const bool loneDefault =
        property.items.size() == 1 && property.items.front().language == "x-default";
    std::string text;
    for (const PropertyItem& item : property.items) {
        text += (text.empty() ? "" : ", ") + Quoted(item.text);
        if (!item.language.empty() && !loneDefault) {
            text += " (" + ShowValue(item.language, 0, nullptr) + ")";
        }
    }
    return text;
}

bool HasFields(const PropertyValue& property) {
    // One item with a field name is enough to have the whole property written line by line.
    return std::any_of(property.items.begin(), property.items.end(), [](const PropertyItem& i) {
        return !i.field.empty();
    });
}

// A structure (or a list of structures): one line per field, "name/field" or "name[2]/field".
void AppendFields(std::string& out, const PropertyValue& property) {
    const std::string name = ShowValue(property.name, 0, nullptr);
    for (const PropertyItem& item : property.items) {
        std::string label = name;
        // Index 0 means that the item is not in a numbered list, so a single structure gives
        // "name/field" and the second entry of a list "name[2]/field".
        if (item.index != 0) {
            label += "[" + std::to_string(item.index) + "]";
        }
        if (!item.field.empty()) {
            label += "/" + ShowValue(item.field, 0, nullptr);
        }
        out += "  " + label + ": " + Quoted(item.text) + "\n";
    }
}

void AppendProperties(std::string& out, const std::vector<PropertyValue>& properties) {
    for (const PropertyValue& property : properties) {
        // Structures are tested first, since ListText would show their texts without the field
        // names. What remains is a plain value, then a list, then absent.
        if (property.form && HasFields(property)) {
            AppendFields(out, property);
            continue;
        }
        out += "  " + ShowValue(property.name, 0, nullptr) + ": " +
               (property.value  ? Quoted(*property.value)
                : property.form ? ListText(property)
                                : std::string(kAbsentText)) +
               "\n";
    }
}

// show --all: "page 3, image Im1: packet parsed (object 33 0)".
void AppendObjectPackets(std::string& out, const std::vector<ObjectPacketEntry>& packets) {
    if (packets.empty()) {
        return;
    }
    out += "  packets of the document's objects:\n";
    for (const ObjectPacketEntry& packet : packets) {
        out += "  " + ShowValue(packet.object, 0, nullptr) + ": packet " +
               PacketStateName(packet.packet) + " (object " + packet.stream + ")\n";
    }
}

// The verdict with the findings that remain, for fix.
void AppendVerdict(std::string& out, const FileReport& report, const Style& style) {
    const Verdict& verdict = *report.verdict;
    // With `remaining` set, the verdict is on the written file and the findings left in it follow.
    // Without it, RenderText has already listed the findings above the verdict.
    if (report.remaining) {
        out += "  written file " + VerdictText(verdict, style) + "\n";
        AppendFindings(out, *report.remaining, style);
        return;
    }
    out += "  " + VerdictText(verdict, style) + "\n";
}

// A file name as the header shows it; "-" is a standard stream.
std::string ShownFile(const std::string& name, const char* stream) {
    return name == "-" ? std::string(stream) : ShowValue(name, 0, nullptr);
}

} // namespace

std::string RenderText(const FileReport& report, const Style& style) {
    // The packet as stored, and nothing else, so that it can be saved or piped on as it is.
    if (report.raw) {
        // Returned before the header is begun and without escaping, colour or an added line break,
        // any of which would alter the packet.
        return *report.raw;
    }
    std::string out =
        std::string(style.Bold()) + ShownFile(report.input, "standard input") + style.Reset();
    // In place, the output is the input; "-" as both is a filter.
    if (report.output && (*report.output != report.input || report.input == "-")) {
        // The names are compared as given: an output equal to the input adds nothing, but "-" for
        // both reads "standard input -> standard output".
        out += " -> " + ShownFile(*report.output, "standard output");
    }
    out += "\n";
    // The tests from here on are what the helpers rely on, as they dereference the matching
    // optional without looking.
    if (report.fields) {
        AppendFieldTable(out, report, style);
    }
    // Tells the findings from before the repair from those that AppendVerdict lists after it; with
    // none found there is nothing to head.
    if (report.remaining && !report.findings.empty()) {
        out += "  found, and repaired where it can be:\n";
    }
    AppendFindings(out, report.findings, style);
    if (report.properties) {
        if (report.fields) {
            out += "  every property of the packet:\n";
        }
        AppendProperties(out, *report.properties);
    }
    if (report.objectPackets) {
        AppendObjectPackets(out, *report.objectPackets);
    }
    if (report.leftAlone) {
        out += "  " + std::string(style.Red()) + "left as it is" + style.Reset() + ": " +
               *report.leftAlone + "\n";
    }
    if (report.changes) {
        AppendChanges(out, report, style);
    }
    if (report.verdict) {
        AppendVerdict(out, report, style);
    }
    if (report.reverted) {
        out += "  removed the update pdfxmp appended (" +
               std::to_string(report.reverted->removedBytes) + " bytes); the " +
               std::to_string(report.reverted->keptBytes) + " bytes kept are the file as it was\n";
    }
    return out;
}

std::string RenderVerdictLine(const FileReport& report, const Style& style) {
    // After a repair the counts are of what is left, so they match the verdict on the same line.
    // The verdict itself must be present: it is dereferenced below without a test.
    const Findings& findings = report.remaining ? *report.remaining : report.findings;
    return std::string(style.Bold()) + ShownFile(report.input, "standard input") + style.Reset() +
           ": " + VerdictText(*report.verdict, style) + ", " +
           Counted(CountOf(findings, 2), "error", "errors") + ", " +
           Counted(CountOf(findings, 1), "warning", "warnings") + "\n";
}

// The errors of `findings` alone.
Findings ErrorsOf(const Findings& findings) {
    Findings errors;
    std::copy_if(
        findings.begin(), findings.end(), std::back_inserter(errors), [](const Finding& f) {
            return f.severity >= 2;
        });
    return errors;
}

std::string RenderQuiet(const FileReport& report, const Style& style) {
    std::string body;
    // The body is built before the header so that a file with nothing to report yields an empty
    // string and not a lone name.
    AppendFindings(body, ErrorsOf(report.remaining ? *report.remaining : report.findings), style);
    if (report.verdict && !report.verdict->passed) {
        body += "  " + VerdictText(*report.verdict, style) + "\n";
    }
    if (body.empty()) {
        return body;
    }
    return std::string(style.Bold()) + ShownFile(report.input, "standard input") + style.Reset() +
           "\n" + body;
}

} // namespace pdfxmp::cli
