// Worker processes for a run over many files (-j, --timeout). The program forks its workers once
// the options are parsed and hands each one the next file; a worker processes it with the code a
// run in one process uses and sends back what would be printed (FileOutput), which the program
// prints in input order. A worker that crashes or takes longer than the timeout costs the file
// it had, which gets an error row, and is replaced; the run goes on. Nothing of a file is kept
// once it is printed, and no more files are handed out than a window ahead of the first one not
// yet printed, so the memory of a run does not grow with its number of files.
#pragma once

#include "InputWalk.h"
#include "RunOutput.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pdfxmp::cli {

// What a run asks of the pool. Next, ConflictKey, Failed, Awaiting and Print are called in the
// program; Process in a worker.
class PoolWork {
public:
    virtual ~PoolWork() = default;
    // The next input, in order; false when there is none left.
    virtual bool Next(InputEntry& entry) = 0;
    // Inputs with the same non-empty key are never processed at the same time: the later waits
    // for the earlier, as in a run in one process (two names of one file written in place).
    virtual std::string ConflictKey(const InputEntry& entry) = 0;
    // Processes the input at position `index` of the run.
    virtual FileOutput Process(const InputEntry& entry, std::uint64_t index) = 0;
    // The output of an input whose worker failed over it, for `reason` ("timed out after 5 s").
    virtual FileOutput Failed(const InputEntry& entry, const std::string& reason) = 0;
    // The input whose output is printed next is being processed (for the progress bar).
    virtual void Awaiting(const InputEntry& entry) = 0;
    // Prints a file's output; called in input order.
    virtual void Print(const FileOutput& output) = 0;
};

struct PoolSettings {
    unsigned workers = 1;
    // Seconds a worker may take over one file; none: no limit.
    std::optional<double> timeout;
};

// Runs every input of `work` in at most `settings.workers` worker processes.
void RunInWorkers(PoolWork& work, const PoolSettings& settings);

// The number of cores this process may run on (its CPU affinity), at least 1: what -j 0 means.
unsigned CoreCount();

// "timed out after 5 s", "worker crashed (signal 11)": why a worker gave no output for a file.
std::string TimeoutReason(double seconds);
std::string WorkerEndReason(int waitStatus);

} // namespace pdfxmp::cli
