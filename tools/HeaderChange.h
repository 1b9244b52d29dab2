// What a rewrite changed in the packet's xpacket wrapper.
#pragma once

#include "ReportModel.h"

#include <vector>

namespace pdfxmp::cli {

// The packet written again carries the canonical begin value: a change of kind "packet" when
// the findings of its load say the old one was another.
void AppendHeaderChange(const std::vector<Finding>& findings, std::vector<Change>& changes);

} // namespace pdfxmp::cli
