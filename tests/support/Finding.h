// A finding as a test records it: what the library handed to a callback.
#pragma once

#include <pdfxmp/IssueIds.h>

#include <ostream>
#include <string>
#include <vector>

struct Finding {
    int severity = 0; // pdfxmp::kSeverityWarning or pdfxmp::kSeverityError
    std::wstring checkId;
    std::wstring messageId;
    std::vector<std::wstring> args; // null arguments are recorded as "(null)"

    bool operator==(const Finding& other) const {
        return severity == other.severity && checkId == other.checkId &&
               messageId == other.messageId && args == other.args;
    }
};

std::ostream& operator<<(std::ostream& out, const Finding& finding);
