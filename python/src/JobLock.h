// One job at a time per process. The library keeps its validation context (the bound validator,
// the cached PDF/A template and its schema registry) in one unguarded process-wide object, so
// two jobs running at once on two threads would corrupt each other's findings. Every call into
// the job layer holds this lock; a second thread that asks meanwhile is refused at once with a
// pdfxmp.Error rather than made to wait, so that a program that meant to run jobs in parallel
// learns that it must use processes.
#pragma once

#include <pybind11/pybind11.h>

#include <utility>

namespace pdfxmp::python {

class JobLock {
public:
    // Throws BusyError when another thread holds the lock.
    JobLock();
    ~JobLock();
    JobLock(const JobLock&) = delete;
    JobLock& operator=(const JobLock&) = delete;
};

// Thrown by JobLock; the module turns it into a pdfxmp.Error.
struct BusyError {};

// Runs `job` under the lock with the GIL released: other Python threads go on while a file is
// read, checked or written. `job` must not touch Python objects.
template <typename Job> auto RunJob(Job&& job) {
    JobLock lock;
    pybind11::gil_scoped_release release;
    return std::forward<Job>(job)();
}

} // namespace pdfxmp::python
