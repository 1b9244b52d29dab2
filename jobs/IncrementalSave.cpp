// Writing an incremental update. An in-place append never leaves part of an update behind: the
// file's original length is known before the first byte goes out, and any failure (a short
// write, a full disk, a failed flush) truncates the file back to it. The update goes out in one
// write(2) and the file is flushed to disk once.
#include "IncrementalSave.h"

#include "DiskFlush.h"
#include "IncrementalUpdate.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfxmp::cli {

namespace {

// Holds SIGINT, SIGTERM and SIGHUP back while it lives; they arrive when it goes.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, SIGINT);
        sigaddset(&held, SIGTERM);
        sigaddset(&held, SIGHUP);
        sigprocmask(SIG_BLOCK, &held, &m_previous);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() {
        sigprocmask(SIG_SETMASK, &m_previous, nullptr);
    }

private:
    sigset_t m_previous;
};

// Writes all of `data`; returns the errno of the failure, or 0.
int WriteAll(int fd, const char* data, std::size_t length, const WriteFunction& write) {
    while (length > 0) {
        ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Sends the bytes copied since the last call on to the disk, every few megabytes, so that the
// copy's flush at the end has little left to wait for.
void WritebackCopied(int out, std::uint64_t copied, std::uint64_t& sentUpTo) {
    if (copied - sentUpTo >= qpdfhost::kWritebackStep) {
        qpdfhost::StartWriteback(out, sentUpTo, copied - sentUpTo);
        sentUpTo = copied;
    }
}

// Copies `input` to `out`, in the kernel where it can; `copied` counts the bytes. Returns the
// errno of a failure, or 0.
int CopyFile(const std::string& input, int out, std::uint64_t& copied) {
    int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return errno;
    }
    int error = 0;
    bool kernel = true;
    std::uint64_t sentUpTo = 0;
    for (;;) {
        char buffer[1 << 16];
        ssize_t n = kernel ? copy_file_range(in, nullptr, out, nullptr, qpdfhost::kWritebackStep, 0)
                           : read(in, buffer, sizeof buffer);
        if (n < 0 && kernel &&
            (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
            kernel = false;
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        error = kernel ? 0 : WriteAll(out, buffer, static_cast<std::size_t>(n), ::write);
        copied += static_cast<std::uint64_t>(n);
        if (error != 0) {
            break;
        }
        WritebackCopied(out, copied, sentUpTo);
    }
    close(in);
    return error;
}

} // namespace

PrefixCopy::PrefixCopy(const std::string& input,
                       const std::string& target,
                       const SaveOptions& options)
    : m_target(target), m_file(target, options) {
    m_thread = std::thread([this, input] {
        m_error = CopyFile(input, m_file.fd(), m_copied);
    });
}

PrefixCopy::~PrefixCopy() {
    Wait();
}

void PrefixCopy::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void PrefixCopy::Finish(std::uint64_t length, const std::string& update) {
    Wait();
    int error = m_error;
    if (error == 0 && m_copied != length) {
        Fail(m_target, "cannot write: the input changed while it was being read");
    }
    if (error == 0) {
        error = WriteAll(m_file.fd(), update.data(), update.size(), ::write);
    }
    if (error != 0) {
        Fail(m_target, "cannot write: " + std::string(std::strerror(error)));
    }
    m_file.Commit(length + update.size());
}

void AppendUpdate(const std::string& path,
                  std::uint64_t expectedLength,
                  const std::string& update,
                  const WriteFunction& write) {
    SignalsHeld held;
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        Fail(path, "cannot write: " + std::string(std::strerror(errno)));
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != expectedLength) {
        close(fd);
        Fail(path, "the file changed while it was being updated; nothing was written");
    }
    int error = WriteAll(fd, update.data(), update.size(), write);
    if (error == 0) {
        error = qpdfhost::FlushData(fd);
    }
    if (error != 0) {
        bool undone =
            ftruncate(fd, static_cast<off_t>(expectedLength)) == 0 && qpdfhost::FlushData(fd) == 0;
        close(fd);
        Fail(path,
             "cannot write: " + std::string(std::strerror(error)) +
                 (undone ? "; the file is as it was" : "; the file could not be restored"));
    }
    if (close(fd) != 0) {
        Fail(path, "cannot write: " + std::string(std::strerror(errno)));
    }
}

bool SaveIncrementally(const UpdateRequest& request, std::string& reason) {
    UpdateBase base;
    if (!ReadUpdateBase(request.input, base, reason)) {
        return false;
    }
    std::string update;
    try {
        update = request.changed.empty()
                     ? std::string()
                     : BuildIncrementalUpdate(request.qpdf, base, request.changed);
    } catch (std::exception& e) {
        reason = e.what();
        return false;
    }
    if (request.options.beforeCommit) {
        request.options.beforeCommit();
    }
    if (request.inPlace) {
        if (!update.empty()) {
            AppendUpdate(request.target, base.fileLength, update);
        }
        return true;
    }
    if (request.copy != nullptr) {
        request.copy->Finish(base.fileLength, update);
    } else {
        PrefixCopy(request.input, request.target, request.options).Finish(base.fileLength, update);
    }
    return true;
}

} // namespace pdfxmp::cli
