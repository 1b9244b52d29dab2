// The one path by which the validator's findings reach the host, and the removal of nodes by
// repairs.
#pragma once

#include "core/IssueSink.h"
#include "pdfa/ValidationContext.h"

#include <pdfxmp/IssueIds.h>

#include <wx/string.h>

namespace pdfxmp {

// The rule a finding names, passed in the callbacks' clause and standard parameters.
struct RuleTexts {
    const wchar_t* clause = nullptr;
    const wchar_t* standard = nullptr;
};

// The host that receives the context's findings, or null when none is bound.
CMetadataHelperBase* ReportingHost(CPdfaValidationContext& context);

// Reports a finding of the id table, naming the rule it comes from, to the context's owner.
// The result is the owner's consent; without an owner the finding counts as accepted. The
// message takes exactly the number of arguments the table gives it and the severity is one of
// eSeverity; anything else does not compile.
template <int Arity, class... Args>
bool ReportWithRule(CPdfaValidationContext& context,
                    eSeverity severity,
                    const wchar_t* checkId,
                    RuleTexts rule,
                    MessageId<Arity> id,
                    const Args&... args) {
    static_assert(sizeof...(Args) == Arity, "the message takes another number of arguments");
    CMetadataHelperBase* host = ReportingHost(context);
    if (host == nullptr) {
        return true;
    }
    // Each argument's text lives until the call returns.
    return detail::IssueSink::Report(
        *host, severity, {checkId, rule.clause, rule.standard}, id, wxString(args).wc_str()...);
}

// The same for a finding that names no rule.
template <int Arity, class... Args>
bool Report(CPdfaValidationContext& context,
            eSeverity severity,
            const wchar_t* checkId,
            MessageId<Arity> id,
            const Args&... args) {
    return ReportWithRule(context, severity, checkId, RuleTexts{}, id, args...);
}

// True when a repair of a finding with this consent is to be made: fixing is on and the
// finding was accepted.
inline bool ShouldRepair(const CPdfaValidationContext& context, bool accepted) {
    return context.m_doFixing && accepted;
}

// Detaches `node` from its parent and records it as removed. Does nothing for a null node, a
// node without a parent, or one already removed. The node stays allocated until the next
// walk starts (see CPdfaValidationContext::m_detachedNodes).
void RemoveNode(CPdfaValidationContext& context, wxXmlNode* node);
// True when `node` was removed by a repair.
bool WasRemoved(const CPdfaValidationContext& context, const wxXmlNode* node);

} // namespace pdfxmp
