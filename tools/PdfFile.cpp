// Opening and atomic saving. A file is written under a temporary name in the target's own
// directory (so the final rename cannot cross file systems), given its permissions, flushed
// (for an in-place rewrite also synced to disk and read back), and only then renamed over the
// target. Until that rename the
// target is untouched; after any failure the temporary file is gone.
#include "PdfFile.h"

#include "Text.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfxmp::cli {

namespace {

// The temporary file being written, for the interrupt handler. A fixed buffer: the handler may
// only call async-signal-safe functions.
char g_pendingTemp[4096] = {0};

void OnInterrupt(int signalNumber) {
    if (g_pendingTemp[0] != '\0') {
        unlink(g_pendingTemp);
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

std::string Quoted(const std::string& path) {
    return SanitizeUtf8(path);
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw CliError(Quoted(path) + ": " + reason);
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

bool HasPdfHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[1024];
    in.read(head, sizeof head);
    std::string text(head, static_cast<std::size_t>(in.gcount()));
    return text.find("%PDF-") != std::string::npos;
}

void CheckReadable(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        Fail(path, ErrnoText(errno));
    }
    if (S_ISDIR(st.st_mode)) {
        Fail(path, "is a directory, not a PDF file");
    }
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        Fail(path, ErrnoText(errno));
    }
    close(fd);
}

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
        m_fd = mkstemp(name.data());
        if (m_fd < 0) {
            Fail(target,
                 "cannot write in " + Quoted(DirectoryOf(target)) + ": " + ErrnoText(errno));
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

void ConfigureWriter(QPDFWriter& writer, QPDF& qpdf) {
    // Object streams as they were, stream data copied as stored (no decoding, no
    // recompression); the metadata stream the library rewrote carries no filter and so stays
    // unencoded.
    writer.setObjectStreamMode(qpdf_o_preserve);
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    // PDF/A requires an end-of-line marker before "endstream".
    writer.setNewlineBeforeEndstream(true);
    // A file without /ID gets one derived from its content, so the output is reproducible; an
    // existing /ID keeps its first element and qpdf renews the second.
    if (!qpdf.getTrailer().hasKey("/ID") && !qpdf.isEncrypted()) {
        writer.setDeterministicID(true);
    }
}

void WriteTo(QPDF& qpdf, int fd, const std::string& tempPath, const std::string& target) {
    // The stream gets its own descriptor: closing it leaves the temporary file's open.
    int own = dup(fd);
    FILE* file = own < 0 ? nullptr : fdopen(own, "wb");
    if (file == nullptr) {
        Fail(target, "cannot write: " + ErrnoText(errno));
    }
    bool failed = false;
    std::string reason;
    try {
        QPDFWriter writer(qpdf);
        writer.setOutputFile(tempPath.c_str(), file, false);
        ConfigureWriter(writer, qpdf);
        writer.write();
    } catch (std::exception& e) {
        failed = true;
        reason = e.what();
    }
    if (!failed && std::fflush(file) != 0) {
        failed = true;
        reason = ErrnoText(errno);
    }
    if (std::fclose(file) != 0 && !failed) {
        failed = true;
        reason = ErrnoText(errno);
    }
    if (failed) {
        Fail(target, "cannot write: " + reason);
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
    } catch (CliError&) {
        throw;
    } catch (std::exception& e) {
        Fail(target,
             std::string("the file written does not read back (") + e.what() +
                 "); the original is kept");
    }
}

void SyncDirectory(const std::string& directory) {
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string OpenFailure(const std::string& path, const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password) {
        return "the file is encrypted and needs a password (give it with --password)";
    }
    if (!HasPdfHeader(path)) {
        return "not a PDF file";
    }
    return "damaged beyond repair: " + e.getMessageDetail();
}

} // namespace

void InstallInterruptCleanup() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    std::signal(SIGHUP, OnInterrupt);
}

void CollectWarnings(QPDF& qpdf, const std::string& path, std::vector<std::string>& warnings) {
    std::vector<QPDFExc> found = qpdf.getWarnings();
    if (found.empty()) {
        return;
    }
    std::string line = Quoted(path) + ": qpdf found damage and repaired it";
    line += found.size() == 1 ? " (" : " (" + std::to_string(found.size()) + " problems, first: ";
    line += SanitizeUtf8(found.front().getMessageDetail()) + ")";
    warnings.push_back(line);
}

void OpenPdf(QPDF& qpdf,
             const std::string& path,
             const char* password,
             std::vector<std::string>& warnings) {
    CheckReadable(path);
    qpdf.setSuppressWarnings(true);
    try {
        qpdf.processFile(path.c_str(), password);
        if (!qpdf.getRoot().isDictionary()) {
            Fail(path, "damaged beyond repair: the file has no document catalog");
        }
    } catch (CliError&) {
        throw;
    } catch (QPDFExc& e) {
        Fail(path, OpenFailure(path, e));
    } catch (std::exception& e) {
        Fail(path,
             HasPdfHeader(path) ? std::string("cannot be read: ") + e.what()
                                : std::string("not a PDF file"));
    }
    CollectWarnings(qpdf, path, warnings);
}

mode_t FileMode(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        Fail(path, ErrnoText(errno));
    }
    return static_cast<mode_t>(st.st_mode & 07777);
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

void CheckNotSameFile(const std::string& input, const std::string& output) {
    struct stat in {};
    struct stat out {};
    if (stat(input.c_str(), &in) != 0 || stat(output.c_str(), &out) != 0) {
        return;
    }
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
        Fail(output, "is the input file; use --in-place to rewrite the input");
    }
}

void CheckOutputFolder(const std::string& target) {
    std::string directory = DirectoryOf(target);
    struct stat st {};
    if (stat(directory.c_str(), &st) != 0) {
        Fail(target, "cannot write in " + Quoted(directory) + ": " + ErrnoText(errno));
    }
    if (!S_ISDIR(st.st_mode)) {
        Fail(target, "cannot write in " + Quoted(directory) + ": " + ErrnoText(ENOTDIR));
    }
    if (access(directory.c_str(), W_OK | X_OK) != 0) {
        Fail(target, "cannot write in " + Quoted(directory) + ": " + ErrnoText(errno));
    }
}

void SavePdf(QPDF& qpdf, const std::string& target, const SaveOptions& options) {
    SaveFile(target, options, [&](int fd, const std::string& tempPath) {
        WriteTo(qpdf, fd, tempPath, target);
    });
}

void SaveFile(const std::string& target,
              const SaveOptions& options,
              const std::function<void(int fd, const std::string& tempPath)>& write) {
    PendingFile file(target, options);
    write(file.fd(), file.path());
    file.Commit();
}

PendingFile::PendingFile(const std::string& target, const SaveOptions& options)
    : m_target(target), m_durable(options.durable) {
    struct stat existing {};
    bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        Fail(target, "is a directory");
    }
    mode_t mode = options.mode >= 0 ? static_cast<mode_t>(options.mode)
                  : exists          ? static_cast<mode_t>(existing.st_mode & 07777)
                                    : DefaultMode();
    m_temp = std::make_unique<TempFile>(target);
    if (fchmod(m_temp->fd(), mode) != 0) {
        Fail(target, "cannot set permissions: " + ErrnoText(errno));
    }
}

PendingFile::~PendingFile() = default;

int PendingFile::fd() const {
    return m_temp->fd();
}

const std::string& PendingFile::path() const {
    return m_temp->path();
}

void PendingFile::Commit() {
    if (m_durable && fsync(m_temp->fd()) != 0) {
        Fail(m_target, "cannot write: " + ErrnoText(errno));
    }
    if (m_durable) {
        VerifyWritten(*m_temp, m_target);
    }
    m_temp->Commit(m_target);
    if (m_durable) {
        SyncDirectory(DirectoryOf(m_target));
    }
}

} // namespace pdfxmp::cli
