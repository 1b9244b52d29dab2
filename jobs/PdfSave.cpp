// Saving. qpdf writes through FdPipeline, which sees every write(2) result: a short or failed
// write, a failed flush to disk or close(2), or a file whose size on disk differs from the bytes
// written all fail the save. (qpdf's stdio pipeline ignores a failed flush, and fclose then
// succeeds on a full disk, so FILE* output is not used.) A file is flushed to disk once, before
// it is renamed over its target, and its folder once after.
#include <pdfxmp-qpdf/QpdfDocument.h>

#include <pdfxmp/Identifiers.h>

#include "AdapterErrors.h"
#include "DiskFlush.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pdfxmp::qpdfhost {

namespace {

// The temporary file being written, for the interrupt handler. A fixed buffer: the handler may
// only call async-signal-safe functions.
char g_pendingTemp[4096] = {0};

WriteFault g_fault = WriteFault::kNone;
std::uint64_t g_faultAfter = 0;

void OnInterrupt(int signalNumber) {
    if (g_pendingTemp[0] != '\0') {
        unlink(g_pendingTemp);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Where the writes into `fd` begin: its offset when it is a regular file, else -1.
off_t RegularFileOffset(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    return lseek(fd, 0, SEEK_CUR);
}

// The end of qpdf's output: gathers qpdf's many small writes into large ones, writes them to
// a descriptor retrying short writes, and throws on the first failure. Into a regular file,
// every few megabytes written are sent on to the disk while qpdf goes on, so that the flush
// at the end has little left to wait for.
class FdPipeline : public Pipeline {
public:
    explicit FdPipeline(int fd)
        : Pipeline("pdfxmp output", nullptr), m_fd(fd), m_start(RegularFileOffset(fd)) {
        m_buffer.reserve(kBufferSize);
    }
    void write(unsigned char const* data, size_t length) override {
        m_buffer.append(reinterpret_cast<const char*>(data), length);
        if (m_buffer.size() >= kBufferSize) {
            Flush();
        }
    }
    // qpdf finishes the pipeline at the end of every stream it writes (and from destructors):
    // gathering goes on, and the saver's Flush() writes what is left once qpdf is done.
    void finish() override {
    }
    // Writes what is gathered; throws on failure. After a failure nothing more is written.
    void Flush() {
        if (m_failed) {
            return;
        }
        std::string pending;
        pending.swap(m_buffer);
        m_buffer.reserve(kBufferSize);
        m_failed = true;
        const char* data = pending.data();
        std::size_t length = pending.size();
        while (length > 0) {
            std::size_t chunk = AllowedChunk(length);
            ssize_t n = ::write(m_fd, data, chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                throw std::runtime_error(ErrnoText(n < 0 ? errno : EIO));
            }
            data += n;
            length -= static_cast<std::size_t>(n);
            m_written += static_cast<std::uint64_t>(n);
        }
        m_failed = false;
        if (m_start >= 0 && m_written - m_writebackFrom >= kWritebackStep) {
            StartWriteback(m_fd,
                           static_cast<std::uint64_t>(m_start) + m_writebackFrom,
                           m_written - m_writebackFrom);
            m_writebackFrom = m_written;
        }
    }
    std::uint64_t Written() const {
        return m_written;
    }

private:
    static constexpr std::size_t kBufferSize = 1 << 16;

    // The part of `length` bytes the next write may take: all of it, unless a test made the
    // disk fill up.
    std::size_t AllowedChunk(std::size_t length) const {
        if (g_fault != WriteFault::kWrite || m_written + length <= g_faultAfter) {
            return length;
        }
        std::size_t room =
            static_cast<std::size_t>(g_faultAfter - std::min(g_faultAfter, m_written));
        if (room == 0) {
            throw std::runtime_error(ErrnoText(ENOSPC));
        }
        return room;
    }

    int m_fd;
    off_t m_start; // -1: not a regular file
    std::string m_buffer;
    std::uint64_t m_written = 0;
    std::uint64_t m_writebackFrom = 0;
    bool m_failed = false;
};

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t DefaultMode() {
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

// A temporary file that is removed unless it was committed by renaming it.
class TempFile {
public:
    explicit TempFile(const std::string& target) {
        m_path = DirectoryOf(target) + "/.pdfxmp-XXXXXX";
        std::vector<char> name(m_path.begin(), m_path.end());
        name.push_back('\0');
        m_fd = mkostemp(name.data(), O_CLOEXEC);
        if (m_fd < 0) {
            Fail(target,
                 "cannot write in " + Printable(DirectoryOf(target)) + ": " + ErrnoText(errno));
        }
        m_path = name.data();
        if (m_path.size() < sizeof g_pendingTemp) {
            std::memcpy(g_pendingTemp, m_path.c_str(), m_path.size() + 1);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (m_fd >= 0) {
            close(m_fd);
        }
        if (!m_committed) {
            unlink(m_path.c_str());
        }
        g_pendingTemp[0] = '\0';
    }
    int fd() const {
        return m_fd;
    }
    const std::string& path() const {
        return m_path;
    }
    // Closes the descriptor, which reports a write that failed late (on NFS, for one).
    void Close(const std::string& target) {
        int fd = m_fd;
        m_fd = -1;
        if (close(fd) != 0) {
            Fail(target, "cannot write: " + ErrnoText(errno));
        }
    }
    void Commit(const std::string& target) {
        if (rename(m_path.c_str(), target.c_str()) != 0) {
            Fail(target, "cannot replace the file: " + ErrnoText(errno));
        }
        m_committed = true;
    }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_committed = false;
};

namespace {

void ConfigureWriter(QPDFWriter& writer, QPDF& qpdf, const SaveOptions& options) {
    // Object streams as they were, stream data copied as stored (no decoding, no
    // recompression); the metadata stream the library rewrote carries no filter and so stays
    // unencoded.
    writer.setObjectStreamMode(qpdf_o_preserve);
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    // PDF/A requires an end-of-line marker before "endstream".
    writer.setNewlineBeforeEndstream(true);
    // A rewrite would otherwise drop the hint tables of a linearized input, and with them
    // page-at-a-time loading; qpdf rebuilds them for the new object layout.
    if (options.keepLinearization && qpdf.isLinearized()) {
        writer.setLinearization(true);
    }
    // A file without /ID gets one derived from its content, so the output is reproducible; an
    // existing /ID keeps its first element and qpdf renews the second, from the time of the run
    // unless the run is to be reproducible (SOURCE_DATE_EPOCH set): then from the content too,
    // since two runs in different seconds would otherwise differ.
    // A value the library does not take (not a plain number of seconds) leaves the whole run
    // unreproducible, the /ID as well as the dates and identifiers of the packet.
    const bool reproducible = ReproducibleEpoch(nullptr) != 0;
    if ((reproducible || !qpdf.getTrailer().hasKey("/ID")) && !qpdf.isEncrypted()) {
        writer.setDeterministicID(true);
    }
}

// Writes the document to `fd`; returns the number of bytes written.
std::uint64_t
WriteToDescriptor(QPDF& qpdf, const SaveOptions& options, int fd, const std::string& target) {
    FdPipeline pipeline(fd);
    try {
        QPDFWriter writer(qpdf);
        writer.setOutputPipeline(&pipeline);
        ConfigureWriter(writer, qpdf, options);
        writer.write();
        pipeline.Flush();
    } catch (std::exception& e) {
        Fail(target, std::string("cannot write: ") + e.what());
    }
    return pipeline.Written();
}

// Writes `bytes` as they are; returns their number.
std::uint64_t WriteBytesToDescriptor(const std::string& bytes, int fd, const std::string& target) {
    FdPipeline pipeline(fd);
    try {
        pipeline.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        pipeline.Flush();
    } catch (std::exception& e) {
        Fail(target, std::string("cannot write: ") + e.what());
    }
    return pipeline.Written();
}

// What is written to a target: the number of bytes written into the descriptor.
using ContentWriter = std::function<std::uint64_t(int fd, const std::string& target)>;

constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};

// Flushes a written regular file to disk and checks that it holds all `written` bytes (when
// known).
void CheckFileOnDisk(int fd, std::uint64_t written, const std::string& target) {
    if (g_fault == WriteFault::kShortFile && written > g_faultAfter && written != kUnknownSize) {
        if (ftruncate(fd, static_cast<off_t>(g_faultAfter)) != 0) {
            Fail(target, "cannot write: " + ErrnoText(errno));
        }
    }
    int error = g_fault == WriteFault::kSync ? EIO : FlushData(fd);
    if (error != 0) {
        Fail(target, "cannot write: " + ErrnoText(error));
    }
    struct stat st {};
    if (written != kUnknownSize &&
        (fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != written)) {
        Fail(target,
             "cannot write: the file on disk is shorter than what was written (is the disk "
             "full?)");
    }
}

void VerifyWritten(const TempFile& temp, const std::string& target) {
    try {
        QPDF check;
        check.setSuppressWarnings(true);
        check.processFile(temp.path().c_str());
        if (!check.getRoot().isDictionary() || check.anyWarnings()) {
            Fail(target, "the file written does not read back cleanly; the original is kept");
        }
    } catch (Error&) {
        throw;
    } catch (std::exception& e) {
        Fail(target,
             std::string("the file written does not read back (") + e.what() +
                 "); the original is kept");
    }
}

// After the rename: the new name is flushed with its folder. A failure here comes after the
// target was replaced, and says so.
void FlushFolderOf(const std::string& target, const std::string& shown) {
    int error =
        g_fault == WriteFault::kDirectorySync ? EIO : FlushDirectory(DirectoryOf(target).c_str());
    if (error != 0) {
        Fail(shown,
             "cannot write: " + ErrnoText(error) +
                 " while flushing its folder to disk; the new file is in place but may not "
                 "survive a crash");
    }
}

void SaveToFile(const ContentWriter& write,
                const OutputTarget& target,
                const SaveOptions& options) {
    PendingFile file(target.path, options, target.named);
    file.Commit(write(file.fd(), target.named));
}

// A device, a FIFO or standard output: written into, never replaced. Such a target cannot be
// put back as it was after a failure, but the failure is still reported.
void SaveToStream(const ContentWriter& write,
                  const OutputTarget& target,
                  const SaveOptions& options) {
    bool standardOutput = target.kind == OutputTarget::Kind::kStandardOutput;
    int fd =
        standardOutput ? STDOUT_FILENO : open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        Fail(target.named, "cannot write: " + ErrnoText(errno));
    }
    write(fd, target.named);
    // Pipes, terminals and most devices cannot be flushed; only a real failure counts.
    int error = g_fault == WriteFault::kSync ? EIO : FlushData(fd);
    if (error != 0 && error != EINVAL && error != EROFS) {
        if (!standardOutput) {
            close(fd);
        }
        Fail(target.named, "cannot write: " + ErrnoText(error));
    }
    if (!standardOutput && close(fd) != 0) {
        Fail(target.named, "cannot write: " + ErrnoText(errno));
    }
    if (options.beforeCommit) {
        options.beforeCommit();
    }
}

void CheckFolderWritable(const std::string& named, const std::string& path) {
    std::string directory = DirectoryOf(path);
    struct stat st {};
    int error = 0;
    if (stat(directory.c_str(), &st) != 0) {
        error = errno;
    } else if (!S_ISDIR(st.st_mode)) {
        error = ENOTDIR;
    } else if (access(directory.c_str(), W_OK | X_OK) != 0) {
        error = errno;
    }
    if (error != 0) {
        Fail(named, "cannot write in " + Printable(directory) + ": " + ErrnoText(error));
    }
}

std::string ResolvedPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

} // namespace

PendingFile::PendingFile(const std::string& target,
                         const SaveOptions& options,
                         const std::string& shownAs)
    : m_target(target), m_shown(shownAs.empty() ? target : shownAs), m_options(options) {
    struct stat existing {};
    bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        Fail(m_shown, "is a directory");
    }
    mode_t mode = options.mode >= 0 ? static_cast<mode_t>(options.mode)
                  : exists          ? static_cast<mode_t>(existing.st_mode & 07777)
                                    : DefaultMode();
    m_temp = std::make_unique<TempFile>(target);
    if (fchmod(m_temp->fd(), mode) != 0) {
        Fail(m_shown, "cannot set permissions: " + ErrnoText(errno));
    }
}

PendingFile::~PendingFile() = default;

int PendingFile::fd() const {
    return m_temp->fd();
}

const std::string& PendingFile::path() const {
    return m_temp->path();
}

void PendingFile::Commit(std::uint64_t expectedSize) {
    CheckFileOnDisk(m_temp->fd(), expectedSize == 0 ? kUnknownSize : expectedSize, m_shown);
    m_temp->Close(m_shown);
    if (m_options.durable) {
        VerifyWritten(*m_temp, m_shown);
    }
    if (m_options.beforeCommit) {
        m_options.beforeCommit();
    }
    m_temp->Commit(m_target);
    FlushFolderOf(m_target, m_shown);
}

void InjectWriteFault(WriteFault fault, std::uint64_t afterBytes) {
    g_fault = fault;
    g_faultAfter = afterBytes;
}

void InstallInterruptCleanup() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    std::signal(SIGHUP, OnInterrupt);
}

OutputTarget ResolveOutputTarget(const std::string& named) {
    OutputTarget target;
    target.named = named;
    target.path = named;
    if (named == kStandardStream) {
        if (isatty(STDOUT_FILENO) != 0) {
            throw Error("standard output is a terminal; redirect it to write a PDF there");
        }
        target.kind = OutputTarget::Kind::kStandardOutput;
        return target;
    }
    struct stat st {};
    if (stat(named.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            Fail(named, "is a directory");
        }
        if (!S_ISREG(st.st_mode)) {
            target.kind = OutputTarget::Kind::kStream;
            return target;
        }
    }
    // A symbolic link is followed, so the file it names is replaced and the link stays.
    target.path = ResolvedPath(named);
    CheckFolderWritable(named, target.path);
    return target;
}

void CheckNotSameFile(const std::string& input, const OutputTarget& target) {
    if (target.kind != OutputTarget::Kind::kFile || input == kStandardStream) {
        return;
    }
    struct stat in {};
    struct stat out {};
    if (stat(input.c_str(), &in) != 0 || stat(target.path.c_str(), &out) != 0) {
        return;
    }
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
        Fail(target.named, "is the input file; use --in-place to rewrite the input");
    }
}

int FileMode(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        Fail(path, ErrnoText(errno));
    }
    return static_cast<int>(st.st_mode & 07777);
}

static void
SaveContent(const ContentWriter& write, const OutputTarget& target, const SaveOptions& options) {
    if (target.kind == OutputTarget::Kind::kFile) {
        SaveToFile(write, target, options);
    } else {
        SaveToStream(write, target, options);
    }
}

void SavePdf(QPDF& qpdf, const OutputTarget& target, const SaveOptions& options) {
    SaveContent(
        [&qpdf, &options](int fd, const std::string& name) {
            return WriteToDescriptor(qpdf, options, fd, name);
        },
        target,
        options);
}

void SaveBytes(const std::string& bytes, const OutputTarget& target, const SaveOptions& options) {
    SaveContent(
        [&bytes](int fd, const std::string& name) {
            return WriteBytesToDescriptor(bytes, fd, name);
        },
        target,
        options);
}

} // namespace pdfxmp::qpdfhost
