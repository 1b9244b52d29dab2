// The one path by which findings reach the host: picks _WriteIssue ... _WriteIssue3 by the
// number of arguments. Checks never call the callbacks directly.
#pragma once

#include <pdfxmp/IssueIds.h>
#include <pdfxmp/MetadataHelperBase.h>

#include <initializer_list>
#include <type_traits>

namespace pdfxmp::detail {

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
                       const wchar_t* checkId,
                       MessageId<Arity> id,
                       const Args&... args) {
        return Deliver(helper, severity, checkId, id.text, {ArgText(args)...}, nullptr, nullptr);
    }

    // The same for a finding that names the rule it comes from (the callbacks' clause and
    // standard parameters).
    template <int Arity,
              class... Args,
              std::enable_if_t<sizeof...(Args) == static_cast<std::size_t>(Arity), int> = 0>
    static bool ReportWithRule(CMetadataHelperBase& helper,
                               eSeverity severity,
                               const wchar_t* checkId,
                               const wchar_t* clause,
                               const wchar_t* standard,
                               MessageId<Arity> id,
                               const Args&... args) {
        return Deliver(helper, severity, checkId, id.text, {ArgText(args)...}, clause, standard);
    }

private:
    static const wchar_t* ArgText(const wchar_t* text) {
        return text;
    }

    // Calls the callback for the number of `args` (at most three).
    static bool Deliver(CMetadataHelperBase& helper,
                        eSeverity severity,
                        const wchar_t* checkId,
                        const wchar_t* messageId,
                        std::initializer_list<const wchar_t*> args,
                        const wchar_t* clause,
                        const wchar_t* standard);
};

} // namespace pdfxmp::detail
