// Reporting of the validator's findings and the bookkeeping of removed nodes.
#include "pdfa/ValidatorReport.h"

#include "core/IssueSink.h"

#include <pdfxmp/MetadataHelperBaseEx.h>

#include <wx/xml/xml.h>

namespace pdfxmp {

// Passes findings to the owner and takes nodes out of packets for repairs. The typed Report forms
// end in ReportText, whose answer ShouldRepair combines with the fixing switch; a repair may then
// call RemoveNode, which moves the node into the context, where WasRemoved can find it.
bool ReportText(CPdfaValidationContext& context,
                int severity,
                const wchar_t* checkId,
                const wchar_t* messageId,
                std::initializer_list<wxString> args,
                RuleTexts rule) {
    const wchar_t* clause = rule.clause;
    const wchar_t* standard = rule.standard;
    if (context.m_owner == nullptr) {
        return true;
    }
    const wchar_t* texts[3] = {nullptr, nullptr, nullptr};
    std::size_t count = 0;
    // The pointers borrow from the argument strings, which live until the caller's full expression
    // ends; a text past the third is skipped.
    for (const wxString& arg : args) {
        if (count < 3) {
            texts[count++] = arg.wc_str();
        }
    }
    CMetadataHelperBaseEx& owner = *context.m_owner;
    switch (count) {
    case 0:
        return detail::IssueSink::Report(owner, severity, checkId, messageId, {}, clause, standard);
    case 1:
        return detail::IssueSink::Report(
            owner, severity, checkId, messageId, {texts[0]}, clause, standard);
    case 2:
        return detail::IssueSink::Report(
            owner, severity, checkId, messageId, {texts[0], texts[1]}, clause, standard);
    default:
        return detail::IssueSink::Report(
            owner, severity, checkId, messageId, {texts[0], texts[1], texts[2]}, clause, standard);
    }
}

void RemoveNode(CPdfaValidationContext& context, wxXmlNode* node) {
    if (node == nullptr || node->GetParent() == nullptr || WasRemoved(context, node)) {
        return;
    }
    // RemoveChild also clears the node's sibling link, so a loop over siblings must fetch the next
    // one before calling this.
    node->GetParent()->RemoveChild(node);
    context.m_removedNodes.insert(node);
    context.m_detachedNodes.emplace_back(node);
}

bool WasRemoved(const CPdfaValidationContext& context, const wxXmlNode* node) {
    return context.m_removedNodes.count(node) != 0;
}

} // namespace pdfxmp
