// Reporting of the validator's findings and the bookkeeping of removed nodes.
#include "pdfa/ValidatorReport.h"

#include <pdfxmp/MetadataHelperBaseEx.h>

#include <wx/xml/xml.h>

namespace pdfxmp {

// Gives reports their receiver and moves nodes cut from the packet into the context, which then
// owns them.
CMetadataHelperBase* ReportingHost(CPdfaValidationContext& context) {
    return context.m_owner;
}

void RemoveNode(CPdfaValidationContext& context, wxXmlNode* node) {
    if (node == nullptr || node->GetParent() == nullptr || WasRemoved(context, node)) {
        return;
    }
    node->GetParent()->RemoveChild(node);
    context.m_removedNodes.insert(node);
    // RemoveChild only unlinks the node without deleting it, so ownership passes to the context
    // here.
    context.m_detachedNodes.emplace_back(node);
}

bool WasRemoved(const CPdfaValidationContext& context, const wxXmlNode* node) {
    // Matches only the detached node itself; its descendants are not recorded with it.
    return context.m_removedNodes.count(node) != 0;
}

} // namespace pdfxmp
