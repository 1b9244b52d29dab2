// What a rewrite changed in the packet's xpacket wrapper.
#include "HeaderChange.h"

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

} // namespace pdfxmp::cli
