// The process-wide job lock (see JobLock.h).
#include "JobLock.h"

#include <mutex>

namespace pdfxmp::python {
namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

} // namespace

JobLock::JobLock() {
    if (!Lock().try_lock()) {
        throw BusyError{};
    }
}

JobLock::~JobLock() {
    Lock().unlock();
}

} // namespace pdfxmp::python
