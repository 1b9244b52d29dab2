// The one path by which findings reach the host: picks _WriteIssue ... _WriteIssue3 by the
// number of arguments. Checks never call the callbacks directly.
#pragma once

#include <pdfxmp/IssueIds.h>
#include <pdfxmp/MetadataHelperBase.h>

#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace pdfxmp::detail {

// The check a finding belongs to and, for a finding that names the rule it comes from, the
// rule's clause and standard (the callbacks' last two parameters).
struct FindingCheck {
    FindingCheck(const wchar_t* checkId) : id(checkId) { // a bare check id converts
    }
    FindingCheck(const wchar_t* checkId, const wchar_t* ruleClause, const wchar_t* ruleStandard)
        : id(checkId), clause(ruleClause), standard(ruleStandard) {
    }

    const wchar_t* id;
    const wchar_t* clause = nullptr;
    const wchar_t* standard = nullptr;
};

class IssueSink {
public:
    // Reports a finding of the id table to `helper`'s callbacks and returns the host's consent.
    // The message takes exactly the number of arguments the table gives it, and the severity is
    // one of eSeverity: a report with too many or too few arguments, or a bare number for its
    // severity, does not compile.
    template <int Arity,
              class... Args,
              std::enable_if_t<sizeof...(Args) == static_cast<std::size_t>(Arity), int> = 0>
    static bool Report(CMetadataHelperBase& helper,
                       eSeverity severity,
                       FindingCheck check,
                       MessageId<Arity> id,
                       const Args&... args) {
        return Deliver(helper, severity, check, id.text, {ArgText(args)...});
    }

private:
    static const wchar_t* ArgText(const wchar_t* text) {
        return text;
    }

    // Calls the callback for the number of `args` (at most three).
    static bool Deliver(CMetadataHelperBase& helper,
                        eSeverity severity,
                        const FindingCheck& check,
                        const wchar_t* messageId,
                        std::initializer_list<const wchar_t*> args);
};

} // namespace pdfxmp::detail
