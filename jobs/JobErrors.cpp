// The job API's one exception type, and the mapping of the adapter's errors onto its kinds.
#include "JobState.h"

#include <exception>
#include <utility>

namespace pdfxmp::job {

namespace {

// The adapter's kinds and the API's, row by row; the adapter's kOther takes the caller's.
constexpr std::pair<qpdfhost::Error::Kind, Error::Kind> kKinds[] = {
    {qpdfhost::Error::Kind::kPasswordNeeded, Error::Kind::kPasswordNeeded},
    {qpdfhost::Error::Kind::kPasswordWrong, Error::Kind::kPasswordWrong},
    {qpdfhost::Error::Kind::kNotPdf, Error::Kind::kNotPdf},
    {qpdfhost::Error::Kind::kIo, Error::Kind::kIo},
    {qpdfhost::Error::Kind::kSigned, Error::Kind::kSigned},
    {qpdfhost::Error::Kind::kBadArgument, Error::Kind::kBadArgument},
};

Error::Kind KindOf(qpdfhost::Error::Kind kind, Error::Kind fallback) {
    for (const auto& [adapter, api] : kKinds) {
        if (adapter == kind) {
            return api;
        }
    }
    return fallback;
}

} // namespace

Error::Error(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {
}

void RethrowAsJobError(Error::Kind fallback) {
    try {
        throw;
    } catch (Error&) {
        throw;
    } catch (qpdfhost::Error& e) {
        throw Error(KindOf(e.GetKind(), fallback), e.what());
    } catch (std::bad_alloc&) {
        throw;
    } catch (std::exception& e) {
        throw Error(fallback, e.what());
    }
}

} // namespace pdfxmp::job
