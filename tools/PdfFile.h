// Opening a PDF with libqpdf and saving it without ever leaving a partial file behind.
//
// Every failure is a CliError whose text is one line naming the file and the reason. qpdf's own
// warnings are never printed by qpdf: they are collected and handed back as lines.
#pragma once

#include <qpdf/QPDF.hh>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pdfxmp::cli {

class CliError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens `path` into `qpdf`. `password` may be null. A damaged file that qpdf recovers is opened,
// and the recovery is described in `warnings`.
void OpenPdf(QPDF& qpdf,
             const std::string& path,
             const char* password,
             std::vector<std::string>& warnings);

// Moves qpdf's collected warnings into `warnings`, as one summary line per batch.
void CollectWarnings(QPDF& qpdf, const std::string& path, std::vector<std::string>& warnings);

// Throws when writing to `output` would overwrite `input` (the same file, by device and inode,
// so also through another name or a link).
void CheckNotSameFile(const std::string& input, const std::string& output);

// Throws when a file cannot be created in the folder that would hold `target`, so that a command
// fails before doing any work.
void CheckOutputFolder(const std::string& target);

struct SaveOptions {
    // Sync the written file to disk and read it back with qpdf before it replaces the target:
    // for rewriting a file in place, where the original is at stake. A new output file is
    // written as cp or qpdf write one, without waiting for the disk.
    bool durable = false;
    // Permissions for the file written; -1 keeps those of an existing target, else 0666 less
    // the umask.
    int mode = -1;
};

// Writes `qpdf` to `target`: into a new temporary file in the target's directory, then renamed
// over the target. On any failure the temporary file is removed and the
// target is left as it was.
void SavePdf(QPDF& qpdf, const std::string& target, const SaveOptions& options);

class TempFile;

// A new file for `target`, being written under a temporary name in the target's folder with the
// permissions `options` give. It replaces the target only on Commit() (after a sync to disk and a
// read-back with qpdf when durable); otherwise it is removed when the object goes.
class PendingFile {
public:
    PendingFile(const std::string& target, const SaveOptions& options);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    int fd() const;
    const std::string& path() const;
    // Throws CliError when the file cannot be synced, read back or renamed.
    void Commit();

private:
    std::string m_target;
    bool m_durable;
    std::unique_ptr<TempFile> m_temp;
};

// Writes a new file for `target` as SavePdf does, its content written by `write` into the open
// temporary file (descriptor `fd`, named `tempPath`); `write` throws CliError on failure.
void SaveFile(const std::string& target,
              const SaveOptions& options,
              const std::function<void(int fd, const std::string& tempPath)>& write);

// The file's permission bits; throws when it cannot be examined.
mode_t FileMode(const std::string& path);

// `path` with symbolic links resolved, or `path` itself when it cannot be resolved.
std::string ResolvedPath(const std::string& path);

// Removes the temporary file being written, if any, when the process is interrupted.
void InstallInterruptCleanup();

} // namespace pdfxmp::cli
