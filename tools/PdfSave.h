// Saving a PDF without ever losing the file it replaces.
//
// A regular file (or a new one) is written under a temporary name in its own folder, checked
// (every write, the flush to disk and the size on disk), and only then renamed over the target:
// until that rename an existing file is untouched, and after any failure the temporary file is
// gone. Anything else that exists under the name (a device, a FIFO, a symbolic link to one) is
// written into directly and never replaced; "-" is standard output.
#pragma once

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <string>

namespace pdfxmp::cli {

// Where a document is written.
struct OutputTarget {
    enum class Kind {
        kFile,           // replaced atomically; `path` has symbolic links resolved
        kStream,         // an existing device or FIFO, written into
        kStandardOutput, // "-"
    };
    Kind kind = Kind::kFile;
    std::string path;
    std::string named; // as the user named it
};

// Classifies `named`. Throws when it names a directory, or when a file cannot be created in the
// folder that would hold it, so that a command fails before doing any work.
OutputTarget ResolveOutputTarget(const std::string& named);

// Throws when the target is the file `input` (by device and inode, so also through another
// name or a link).
void CheckNotSameFile(const std::string& input, const OutputTarget& target);

struct SaveOptions {
    // Read the written file back with qpdf before it replaces the target: for rewriting a file
    // in place, where the original is at stake.
    bool verify = false;
    // Permissions for a file written; -1 keeps those of an existing target, else 0666 less
    // the umask.
    int mode = -1;
};

// Writes `qpdf` to `target`. Throws CliError naming the target on any failure.
void SavePdf(QPDF& qpdf, const OutputTarget& target, const SaveOptions& options);

// The file's permission bits; throws when it cannot be examined.
int FileMode(const std::string& path);

// Removes the temporary file being written, if any, when the process is interrupted.
void InstallInterruptCleanup();

// For tests: makes the writer fail as a full or failing disk would, once `afterBytes` bytes
// have been written: kWrite fails the next write with ENOSPC, kSync fails the flush to disk
// with EIO, kShortFile loses the file's tail as a disk that drops writes silently would.
enum class WriteFault { kNone, kWrite, kSync, kShortFile };
void InjectWriteFault(WriteFault fault, std::uint64_t afterBytes);

} // namespace pdfxmp::cli
