// The --json document and JSON Lines outputs.
#include "RunOutput.h"

#include "Commands.h"
#include "JsonReport.h"
#include "Options.h"
#include "Terminal.h"

#include <cstdio>

namespace pdfxmp::cli {

namespace {

class JsonDocumentOutput : public RunOutput {
public:
    explicit JsonDocumentOutput(const char* command) : m_report(command) {
    }
    void Render(const FileReport& report, FileOutput& out) const override {
        out.record = JsonReport::Render(report);
    }
    void Print(const FileOutput& out) override {
        m_report.Print(out.record);
    }
    void Finish(const RunSummary&) override {
        m_report.Finish();
    }

private:
    JsonReport m_report;
};

// One compact object per line. Every line carries "format" and "command", so that a line read
// on its own (after grep, or from the middle of a file) says what it is; the summary line has
// "summary" where a file's has "file".
class JsonLinesOutput : public RunOutput {
public:
    explicit JsonLinesOutput(const char* command) : m_command(command) {
    }
    void Render(const FileReport& report, FileOutput& out) const override {
        JsonWriter json(out.record, true);
        Open(json);
        WriteFileMembers(json, report);
        json.EndObject();
    }
    void Print(const FileOutput& out) override {
        Emit(out.record);
        // On its way at once, so that a reader of a pipe sees each file as it is done.
        std::fflush(ReportStream());
    }
    void Finish(const RunSummary& summary) override {
        std::string text;
        JsonWriter json(text, true);
        Open(json);
        json.Key("summary");
        json.BeginObject();
        json.Key("files");
        json.Number(static_cast<long long>(summary.files));
        for (const auto& [key, count] : summary.outcomes) {
            json.Key(key);
            json.Number(count);
        }
        json.Key("exitStatus");
        json.Number(summary.exitStatus);
        json.EndObject();
        json.EndObject();
        Emit(text);
    }

private:
    void Open(JsonWriter& json) const {
        json.BeginObject();
        json.Key("format");
        json.Number(kJsonFormat);
        json.Key("command");
        json.String(std::string_view(m_command));
    }

    const char* m_command;
};

} // namespace

std::unique_ptr<RunOutput> MakeRunOutput(const CommandRow& command, const Options& options) {
    if (options.jsonLines) {
        return std::make_unique<JsonLinesOutput>(command.name);
    }
    if (options.json) {
        return std::make_unique<JsonDocumentOutput>(command.name);
    }
    if (options.csv) {
        return MakeCsvOutput(command, options);
    }
    return nullptr;
}

} // namespace pdfxmp::cli
