// The one path by which the validator's findings reach the host, and the removal of nodes by
// repairs.
#pragma once

#include "pdfa/ValidationContext.h"

#include <pdfxmp/IssueIds.h>

#include <wx/string.h>

#include <initializer_list>

namespace pdfxmp {

// The rule a finding names, passed in the callbacks' clause and standard parameters.
struct RuleTexts {
    const wchar_t* clause = nullptr;
    const wchar_t* standard = nullptr;
};

// Reports a finding with up to three arguments to the context's owner, through the callback
// chosen by the number of arguments. The result is the owner's consent; without an owner the
// finding counts as accepted. Checks use the typed forms below.
bool ReportText(CPdfaValidationContext& context,
                int severity,
                const wchar_t* checkId,
                const wchar_t* messageId,
                std::initializer_list<wxString> args,
                RuleTexts rule = {});

// Reports a finding of the id table with exactly the number of arguments the table gives it;
// any other number does not compile.
template <int Arity, class... Args>
bool Report(CPdfaValidationContext& context,
            int severity,
            const wchar_t* checkId,
            MessageId<Arity> id,
            const Args&... args) {
    static_assert(sizeof...(Args) == Arity, "the message takes another number of arguments");
    return ReportText(context, severity, checkId, id.text, {wxString(args)...});
}

// The same for a finding that names the rule it comes from.
template <int Arity, class... Args>
bool ReportWithRule(CPdfaValidationContext& context,
                    int severity,
                    const wchar_t* checkId,
                    RuleTexts rule,
                    MessageId<Arity> id,
                    const Args&... args) {
    static_assert(sizeof...(Args) == Arity, "the message takes another number of arguments");
    return ReportText(context, severity, checkId, id.text, {wxString(args)...}, rule);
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
