// The --json document of a run, printed file by file.
#include "JsonReport.h"

#include "Terminal.h"

#include <cstdio>

namespace pdfxmp::cli {

JsonReport::JsonReport(const char* command) : m_json(m_text), m_command(command) {
}

void JsonReport::Start() {
    if (m_started) {
        return;
    }
    m_started = true;
    m_json.BeginObject();
    m_json.Key("format");
    m_json.Number(kJsonFormat);
    m_json.Key("command");
    m_json.String(std::string_view(m_command));
    m_json.Key("files");
    m_json.BeginArray();
}

std::string JsonReport::Render(const FileReport& report) {
    // In the document, a file's object stands in the "files" array of the top object.
    std::string object;
    JsonWriter json(object, std::size_t{2});
    json.BeginObject();
    WriteFileMembers(json, report);
    json.EndObject();
    return object;
}

void JsonReport::Print(const std::string& object) {
    Start();
    m_text += m_json.Embedded();
    m_text += object;
    Emit(m_text);
    std::fflush(ReportStream());
    m_text.clear();
}

void JsonReport::Finish() {
    Start();
    m_json.EndArray();
    m_json.EndObject();
    Emit(m_text);
    m_text.clear();
}

} // namespace pdfxmp::cli
