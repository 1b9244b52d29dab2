// What a rewrite changed in the packet beyond the values an operation set.
#include "HeaderChange.h"

#include "Text.h"

#include <pdfxmp/IssueIds.h>

namespace pdfxmp::cli {

void AppendHeaderChange(const std::vector<Finding>& findings, std::vector<Change>& changes) {
    for (const Finding& finding : findings) {
        if (finding.messageId == msg::kNotUTF8 && !finding.args.empty()) {
            // The writer's header carries the UTF-8 byte order mark.
            changes.push_back(
                Change{nullptr, false, finding.args[0], L"\uFEFF", "packet", "xpacket begin"});
            return;
        }
    }
}

void AppendBrokenTextChanges(const std::vector<Finding>& findings, std::vector<Change>& changes) {
    for (const Finding& finding : findings) {
        if (finding.messageId != msg::kValueNotUTF8 || finding.args.size() < 2 ||
            !finding.args[0] || !finding.args[1]) {
            continue;
        }
        // One U+FFFD for each broken byte, each shown as \xNN.
        const std::wstring& bytes = *finding.args[1];
        const std::wstring stored(bytes.size() / 4, L'\uFFFD');
        changes.push_back(
            Change{nullptr, false, bytes, stored, "property", ToUtf8(*finding.args[0])});
    }
}

void AppendRewriteChanges(const std::vector<Finding>& findings, std::vector<Change>& changes) {
    AppendHeaderChange(findings, changes);
    AppendBrokenTextChanges(findings, changes);
}

} // namespace pdfxmp::cli
