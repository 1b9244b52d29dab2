// The report stream, colour and error lines.
#include "Terminal.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace pdfxmp::cli {

namespace {

// Decides where report text goes and whether text is coloured, from two settings shared by the
// whole process. Emit and StyleFor read them anew at each call, so they have to be set before the
// first output they are to govern. Errors and warnings go to standard error whatever the report
// stream is.
ColorChoice g_colorChoice = ColorChoice::kAuto;
std::FILE* g_reportStream = nullptr;

bool EnvironmentAllowsColor() {
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return (noColor == nullptr || noColor[0] == '\0') &&
           (term == nullptr || std::strcmp(term, "dumb") != 0);
}

} // namespace

void SetColorChoice(ColorChoice choice) {
    g_colorChoice = choice;
}

Style StyleFor(std::FILE* stream) {
    Style style;
    switch (g_colorChoice) {
    case ColorChoice::kAlways:
        style.color = true;
        break;
    case ColorChoice::kNever:
        style.color = false;
        break;
    case ColorChoice::kAuto:
        // Judged for each stream by itself, so errors on a terminal can be coloured while the
        // report goes plain into a file.
        style.color = isatty(fileno(stream)) != 0 && EnvironmentAllowsColor();
        break;
    }
    return style;
}

void SetReportStream(std::FILE* stream) {
    g_reportStream = stream;
}

std::FILE* ReportStream() {
    return g_reportStream != nullptr ? g_reportStream : stdout;
}

void Emit(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), ReportStream());
}

std::string ErrorLine(const std::string& message) {
    Style style = StyleFor(stderr);
    return std::string("pdfxmp: ") + style.Red() + "error" + style.Reset() + ": " + message + "\n";
}

std::string WarningLine(const std::string& message) {
    Style style = StyleFor(stderr);
    return std::string("pdfxmp: ") + style.Yellow() + "warning" + style.Reset() + ": " + message +
           "\n";
}

void PrintError(const std::string& message) {
    // The report is buffered, so it is flushed first; otherwise an error could appear ahead of
    // report text emitted before it when both streams share a terminal.
    std::fflush(ReportStream());
    std::fputs(ErrorLine(message).c_str(), stderr);
}

void PrintWarning(const std::string& message) {
    std::fflush(ReportStream());
    std::fputs(WarningLine(message).c_str(), stderr);
}

} // namespace pdfxmp::cli
