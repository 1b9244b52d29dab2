/*
 * Prints a finding on one line for test failure messages, converting wide text to UTF-8, as in {1,
 * check, message, "arg"}.
 */
#include "support/Finding.h"

#include <wx/string.h>

std::ostream& operator<<(std::ostream& out, const Finding& finding) {
    out << "{" << finding.severity << ", " << wxString(finding.checkId).utf8_str() << ", "
        << wxString(finding.messageId).utf8_str();
    for (const auto& arg : finding.args) {
        out << ", \"" << wxString(arg).utf8_str() << "\"";
    }
    return out << "}";
}
