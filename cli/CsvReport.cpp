// The CSV output of validate, show and get: a header row, then one row per file, each written
// when its file is done. Rows end in CRLF and fields are quoted as RFC 4180 asks, so that a
// spreadsheet opens the file as a table. An absent value is an empty cell; a value of several
// items (a list, a language alternative, a structure) is one cell with an item per line.
#include "Commands.h"
#include "FieldSnapshot.h"
#include "MessageCatalog.h"
#include "Options.h"
#include "ReportModel.h"
#include "RunOutput.h"
#include "Terminal.h"
#include "Text.h"

#include <cstdio>

namespace pdfxmp::cli {

namespace {

using Row = std::vector<std::string>;

std::string RowLine(const Row& row) {
    std::string line;
    for (const std::string& field : row) {
        line += (line.empty() ? "" : ",") + CsvField(field);
    }
    return line + "\r\n";
}

void EmitLine(const std::string& line) {
    Emit(line);
    std::fflush(ReportStream());
}

std::string Cell(const std::optional<std::wstring>& value) {
    return value ? ToUtf8(*value) : std::string();
}

int CountOf(const Findings& findings, int severity) {
    int count = 0;
    for (const Finding& finding : findings) {
        count += finding.severity == severity ? 1 : 0;
    }
    return count;
}

// Every finding as "error: sentence", one per line.
std::string FindingLines(const Findings& findings) {
    std::string lines;
    for (const Finding& finding : findings) {
        lines += (lines.empty() ? "" : "\n") + std::string(SeverityName(finding.severity)) + ": " +
                 (finding.object ? *finding.object + ": " : std::string()) +
                 DescribeFinding(finding.messageId, finding.args);
    }
    return lines;
}

void AppendFindings(Row& row, const FileReport& report) {
    row.push_back(std::to_string(CountOf(report.findings, 2)));
    row.push_back(std::to_string(CountOf(report.findings, 1)));
    row.push_back(FindingLines(report.findings));
}

// A property's value: the text, or every item on a line of its own ("[x-default] Title",
// "field: text"), as the text report lists them.
std::string PropertyCell(const PropertyValue& property) {
    if (property.value) {
        return *property.value;
    }
    std::string cell;
    for (const PropertyItem& item : property.items) {
        std::string line = !item.language.empty() ? "[" + item.language + "] " + item.text
                           : !item.field.empty()  ? item.field + ": " + item.text
                                                  : item.text;
        cell += (cell.empty() ? "" : "\n") + line;
    }
    return cell;
}

class CsvOutput : public RunOutput {
public:
    CsvOutput(const CommandRow& command, const Options& options)
        : m_command(command.name), m_names(options.arguments), m_header(HeaderRow()) {
    }
    void Render(const FileReport& report, FileOutput& out) const override;
    void Print(const FileOutput& out) override {
        Header();
        EmitLine(out.record);
    }
    void Finish(const RunSummary&) override {
        Header();
    }

private:
    Row HeaderRow() const;
    void Header();
    Row ValidateRow(const FileReport& report) const;
    Row ShowRow(const FileReport& report) const;
    Row GetRow(const FileReport& report) const;

    std::string m_command;
    std::vector<std::string> m_names;
    Row m_header;
    bool m_headerDone = false;
};

void CsvOutput::Header() {
    if (!m_headerDone) {
        m_headerDone = true;
        EmitLine(RowLine(m_header));
    }
}

// The header row: "file", the command's columns, and "error" (why a file could not be read).
Row CsvOutput::HeaderRow() const {
    Row row = {"file"};
    if (m_command == "validate") {
        row.insert(row.end(), {"mode", "modeFrom", "passed", "reason"});
    } else if (m_command == "show") {
        row.insert(row.end(), {"packet", "pdfa"});
        for (const FieldDefinition& field : WellKnownFields()) {
            row.push_back(std::string(field.jsonKey) + ".info");
            row.push_back(std::string(field.jsonKey) + ".xmp");
        }
    } else {
        row.insert(row.end(), m_names.begin(), m_names.end());
    }
    if (m_command != "get") {
        row.insert(row.end(), {"errors", "warnings", "findings"});
    }
    row.push_back("error");
    return row;
}

Row CsvOutput::ValidateRow(const FileReport& report) const {
    const Verdict& verdict = *report.verdict;
    Row row = {report.input,
               verdict.mode,
               verdict.modeSource,
               verdict.passed ? "true" : "false",
               verdict.reason.value_or("")};
    AppendFindings(row, report);
    return row;
}

Row CsvOutput::ShowRow(const FileReport& report) const {
    const Snapshot& snapshot = *report.fields;
    Row row = {report.input, PacketStateName(*report.packet), ToUtf8(snapshot.pdfa)};
    for (const FieldRow& field : snapshot.rows) {
        row.push_back(Cell(field.info));
        row.push_back(Cell(field.xmp));
    }
    AppendFindings(row, report);
    return row;
}

Row CsvOutput::GetRow(const FileReport& report) const {
    Row row = {report.input};
    for (const PropertyValue& property : *report.properties) {
        row.push_back(PropertyCell(property));
    }
    return row;
}

void CsvOutput::Render(const FileReport& report, FileOutput& out) const {
    Row row;
    if (!report.error) {
        row = m_command == "validate" ? ValidateRow(report)
              : m_command == "show"   ? ShowRow(report)
                                      : GetRow(report);
        row.push_back(std::string());
    } else {
        // The columns of a file that could not be read stay empty, but for its name and why.
        row.assign(m_header.size(), std::string());
        row.front() = report.input;
        row.back() = *report.error;
    }
    out.record = RowLine(row);
}

} // namespace

std::string CsvField(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::unique_ptr<RunOutput> MakeCsvOutput(const CommandRow& command, const Options& options) {
    return std::make_unique<CsvOutput>(command, options);
}

} // namespace pdfxmp::cli
