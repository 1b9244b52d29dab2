// The one path by which findings reach the host: picks _WriteIssue ... _WriteIssue3 by the
// number of arguments. Checks never call the callbacks directly.
#pragma once

#include <pdfxmp/IssueIds.h>
#include <pdfxmp/MetadataHelperBase.h>

#include <initializer_list>

namespace pdfxmp::detail {

class IssueSink {
public:
    // Reports a finding with up to three arguments to `helper`'s callbacks and returns the
    // host's consent. More than three arguments is a programming error; the extra ones are
    // dropped.
    static bool Report(CMetadataHelperBase& helper,
                       int severity,
                       const wchar_t* checkId,
                       const wchar_t* messageId,
                       std::initializer_list<const wchar_t*> args = {},
                       const wchar_t* clause = nullptr,
                       const wchar_t* standard = nullptr);

    // The same for a message of the id table, which takes exactly the number of arguments the
    // table gives it: a report with too many or too few does not compile.
    static bool
    Report(CMetadataHelperBase& helper, int severity, const wchar_t* checkId, MessageId<0> id) {
        return Report(helper, severity, checkId, id.text, {});
    }
    static bool Report(CMetadataHelperBase& helper,
                       int severity,
                       const wchar_t* checkId,
                       MessageId<1> id,
                       const wchar_t* arg1) {
        return Report(helper, severity, checkId, id.text, {arg1});
    }
    static bool Report(CMetadataHelperBase& helper,
                       int severity,
                       const wchar_t* checkId,
                       MessageId<2> id,
                       const wchar_t* arg1,
                       const wchar_t* arg2) {
        return Report(helper, severity, checkId, id.text, {arg1, arg2});
    }
    static bool Report(CMetadataHelperBase& helper,
                       int severity,
                       const wchar_t* checkId,
                       MessageId<3> id,
                       const wchar_t* arg1,
                       const wchar_t* arg2,
                       const wchar_t* arg3) {
        return Report(helper, severity, checkId, id.text, {arg1, arg2, arg3});
    }
};

} // namespace pdfxmp::detail
