// The JSON rendering: one document per run, {"format": N, "command": NAME, "files": [...]},
// with one object per file named, written out as each file is done so that a run holds no
// file's text once it is printed; or JSON Lines, one such object per line with "format" and
// "command" in it, and a last line with the summary. docs/pdfxmp-output.schema.json describes it;
// `format` goes up whenever a member changes meaning or goes away (adding a member keeps it).
#pragma once

#include "JsonRecord.h"

#include <string>

namespace pdfxmp::cli {

class JsonReport {
public:
    explicit JsonReport(const char* command);
    // The object of one file, as it stands in the document.
    static std::string Render(const FileReport& report);
    // Prints an object Render made.
    void Print(const std::string& object);
    // Prints the end of the document.
    void Finish();

private:
    void Start();

    std::string m_text;
    JsonWriter m_json;
    bool m_started = false;
    const char* m_command;
};

} // namespace pdfxmp::cli
