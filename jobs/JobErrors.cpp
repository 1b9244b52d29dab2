// The job API's one exception type, and the mapping of the adapter's errors onto its kinds.
#include "JobState.h"

#include <exception>

namespace pdfxmp::job {

namespace {

Error::Kind KindOf(qpdfhost::Error::Kind kind, Error::Kind fallback) {
    switch (kind) {
    case qpdfhost::Error::Kind::kPasswordNeeded:
        return Error::Kind::kPasswordNeeded;
    case qpdfhost::Error::Kind::kPasswordWrong:
        return Error::Kind::kPasswordWrong;
    case qpdfhost::Error::Kind::kNotPdf:
        return Error::Kind::kNotPdf;
    case qpdfhost::Error::Kind::kIo:
        return Error::Kind::kIo;
    case qpdfhost::Error::Kind::kSigned:
        return Error::Kind::kSigned;
    case qpdfhost::Error::Kind::kBadArgument:
        return Error::Kind::kBadArgument;
    case qpdfhost::Error::Kind::kOther:
        break;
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
