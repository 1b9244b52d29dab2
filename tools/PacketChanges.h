// What a repair changed in the packet beyond the well-known fields: the simple values of other
// properties (a Boolean written again as "True"), and the xpacket wrapper's begin value.
#pragma once

#include "ReportModel.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <map>
#include <string>
#include <vector>

namespace pdfxmp::cli {

struct PropertyText {
    std::wstring name; // as written
    std::wstring value;
};

// The simple values of the packet's properties (attribute form, or an element holding only
// text) by namespace and local name, the well-known fields and the PDF/A identification left
// out (the snapshot shows them).
using PropertyTexts = std::map<std::wstring, PropertyText>;
PropertyTexts SimplePropertyTexts(CMetadataHelperBase& helper);

// A change of kind "property" for every value that differs between the two.
void AppendPropertyChanges(const PropertyTexts& before,
                           const PropertyTexts& after,
                           std::vector<Change>& changes);

// The packet written again carries the canonical begin value: a change of kind "packet" when
// the findings of its load say the old one was another.
void AppendHeaderChange(const std::vector<Finding>& findings, std::vector<Change>& changes);

} // namespace pdfxmp::cli
