// The JSON rendering: one document per run, {"format": N, "command": NAME, "files": [...]},
// with one object per file named. docs/pdfxmp-output.schema.json describes it; `format` goes up
// whenever a member changes meaning or goes away (adding a member keeps it).
#pragma once

#include "Json.h"
#include "ReportModel.h"

#include <string>

namespace pdfxmp::cli {

inline constexpr int kJsonFormat = 2;

class JsonReport {
public:
    explicit JsonReport(const char* command);
    void Add(const FileReport& report);
    // The finished document.
    const std::string& Finish();

private:
    std::string m_text;
    JsonWriter m_json;
};

} // namespace pdfxmp::cli
