// What a rewrite changed in the packet beyond the values an operation set: the xpacket wrapper,
// and text that the writer cannot store as it was read.
#pragma once

#include "ReportModel.h"

#include <vector>

namespace pdfxmp::cli {

// The packet written again carries the canonical begin value: a change of kind "packet" when
// the findings of its load say the old one was another.
void AppendHeaderChange(const std::vector<Finding>& findings, std::vector<Change>& changes);

// A packet written again is UTF-8 throughout: a value whose bytes were not (read as U+FFFD, the
// load's findings name it) gets a change of kind "property", from the bytes as written to the
// replacement characters stored.
void AppendBrokenTextChanges(const std::vector<Finding>& findings, std::vector<Change>& changes);

// Both of the above: what every rewrite of a loaded packet changes besides its values.
void AppendRewriteChanges(const std::vector<Finding>& findings, std::vector<Change>& changes);

} // namespace pdfxmp::cli
