// The one path by which findings reach the host: picks _WriteIssue ... _WriteIssue3 by the
// number of arguments. Checks never call the callbacks directly.
#pragma once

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
};

} // namespace pdfxmp::detail
