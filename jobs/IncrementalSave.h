// Saving a document as its input's bytes plus an incremental update: into a new file (-o), or
// appended to the input itself (--in-place), which is then never rewritten.
#pragma once

#include "PdfFile.h"

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace pdfxmp::cli {

// The write(2) an append goes through; tests pass one that fails part way.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t length)>;

// A copy of the input's bytes into a new file for the target, made on a second thread while the
// document is read and changed, so that the copy costs no time of its own.
class PrefixCopy {
public:
    // Starts the copy. Throws CliError when the new file cannot be created.
    PrefixCopy(const std::string& input, const std::string& target, const SaveOptions& options);
    // Waits for the copy; the new file is removed unless it was committed.
    ~PrefixCopy();
    PrefixCopy(const PrefixCopy&) = delete;
    PrefixCopy& operator=(const PrefixCopy&) = delete;
    // Waits for the copy, checks it holds `length` bytes, appends `update` and commits the file.
    // Throws CliError on failure.
    void Finish(std::uint64_t length, const std::string& update);

private:
    void Wait();

    std::string m_target;
    PendingFile m_file;
    std::thread m_thread;
    int m_error = 0;
    std::uint64_t m_copied = 0;
};

// An update of the objects `changed` in `qpdf`, read from the file `input`, to be written to
// `target`: appended to it when `inPlace` (it is the input), else after a copy of `input` (made
// by `copy` when one was started).
struct UpdateRequest {
    QPDF& qpdf;
    const std::set<QPDFObjGen>& changed;
    const std::string& input;
    const std::string& target;
    bool inPlace;
    const SaveOptions& options;
    PrefixCopy* copy;
};

// Writes the update after the input's bytes. Returns false, with `reason`, when the file cannot
// take an update; nothing is written then. Throws CliError when writing fails (an in-place file
// is then as it was).
bool SaveIncrementally(const UpdateRequest& request, std::string& reason);

// Appends `update` to `path`, whose length must still be `expectedLength`, and syncs it to disk.
// On any failure the file is truncated back to `expectedLength` and CliError is thrown.
// Interrupting signals wait until the append is complete or undone.
void AppendUpdate(const std::string& path,
                  std::uint64_t expectedLength,
                  const std::string& update,
                  const WriteFunction& write = ::write);

} // namespace pdfxmp::cli
