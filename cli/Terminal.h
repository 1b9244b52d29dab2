// Where the program's text goes and how it looks: the report stream (standard output, or
// standard error while a document is written to standard output), colour, and the one-line
// errors and warnings on standard error.
#pragma once

#include <cstdio>
#include <string>

namespace pdfxmp::cli {

enum class ColorChoice { kAuto, kAlways, kNever };

// ANSI colours, or nothing.
struct Style {
    bool color = false;
    const char* Red() const {
        return color ? "\033[31m" : "";
    }
    const char* Green() const {
        return color ? "\033[32m" : "";
    }
    const char* Yellow() const {
        return color ? "\033[33m" : "";
    }
    const char* Bold() const {
        return color ? "\033[1m" : "";
    }
    const char* Dim() const {
        return color ? "\033[2m" : "";
    }
    const char* Reset() const {
        return color ? "\033[0m" : "";
    }
};

// The --color choice, for every stream; automatic until set.
void SetColorChoice(ColorChoice choice);
// Colour when chosen: always, or automatically when `stream` is a terminal, NO_COLOR is unset
// or empty and TERM is not "dumb".
Style StyleFor(std::FILE* stream);

// Writes `text` to the report stream.
void Emit(const std::string& text);
void SetReportStream(std::FILE* stream);
std::FILE* ReportStream();

// "pdfxmp: error: MESSAGE" and "pdfxmp: warning: MESSAGE" on standard error: the one prefix
// of every error the program reports.
void PrintError(const std::string& message);
void PrintWarning(const std::string& message);
// The same lines, as text to print later.
std::string ErrorLine(const std::string& message);
std::string WarningLine(const std::string& message);

} // namespace pdfxmp::cli
