// Opening. A regular file is handed to qpdf by name, so that qpdf reads only what it needs; any
// other input is read whole into memory first, because qpdf seeks.
#include "PdfFile.h"

#include "Text.h"

#include <qpdf/QPDFExc.hh>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfxmp::cli {

namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

bool HasPdfHeader(std::string_view head) {
    return head.substr(0, 1024).find("%PDF-") != std::string_view::npos;
}

bool FileHasPdfHeader(const Document& document) {
    if (!document.bytes.empty() || document.path == kStandardStream) {
        return HasPdfHeader(document.bytes);
    }
    char head[1024];
    int fd = open(document.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ssize_t n = read(fd, head, sizeof head);
    close(fd);
    return n > 0 && HasPdfHeader(std::string_view(head, static_cast<std::size_t>(n)));
}

// Reads all of `fd` into `bytes`.
void ReadAll(int fd, const std::string& path, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) {
            return;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Fail(path, "cannot read: " + ErrnoText(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Checks that `document.path` can be read; reads it into memory unless it is a regular file.
void Prepare(Document& document) {
    if (document.path == kStandardStream) {
        ReadAll(STDIN_FILENO, document.path, document.bytes);
        return;
    }
    struct stat st {};
    if (stat(document.path.c_str(), &st) != 0) {
        Fail(document.path, ErrnoText(errno));
    }
    if (S_ISDIR(st.st_mode)) {
        Fail(document.path, "is a directory, not a PDF file");
    }
    int fd = open(document.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(document.path, ErrnoText(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        ReadAll(fd, document.path, document.bytes);
    }
    close(fd);
}

std::string OpenFailure(const Document& document, const QPDFExc& e, bool passwordGiven) {
    if (e.getErrorCode() == qpdf_e_password) {
        return passwordGiven ? "the password is wrong for this encrypted file"
                             : "the file is encrypted and needs a password (give it with "
                               "--password-file FILE or in PDFXMP_PASSWORD)";
    }
    if (!FileHasPdfHeader(document)) {
        return "not a PDF file";
    }
    return "damaged beyond repair: " + e.getMessageDetail();
}

void Process(Document& document, const std::optional<std::string>& password) {
    const char* pw = password ? password->c_str() : nullptr;
    if (document.path != kStandardStream && document.bytes.empty()) {
        struct stat st {};
        if (stat(document.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            document.qpdf.processFile(document.path.c_str(), pw);
            return;
        }
    }
    document.qpdf.processMemoryFile(
        document.shown.c_str(), document.bytes.data(), document.bytes.size(), pw);
}

} // namespace

std::string ShownName(const std::string& path) {
    return path == kStandardStream ? std::string("standard input") : SanitizeUtf8(path);
}

void Fail(const std::string& path, const std::string& reason) {
    throw CliError(ShownName(path) + ": " + reason);
}

void CollectWarnings(Document& document) {
    std::vector<QPDFExc> found = document.qpdf.getWarnings();
    if (found.empty()) {
        return;
    }
    std::string line = document.shown + ": qpdf found damage and repaired it";
    line += found.size() == 1 ? " (" : " (" + std::to_string(found.size()) + " problems, first: ";
    line += SanitizeUtf8(found.front().getMessageDetail()) + ")";
    document.warnings.push_back(line);
}

std::unique_ptr<Document> OpenDocument(const std::string& path,
                                       const std::optional<std::string>& password) {
    auto document = std::make_unique<Document>();
    document->path = path;
    document->shown = ShownName(path);
    Prepare(*document);
    document->qpdf.setSuppressWarnings(true);
    try {
        Process(*document, password);
        if (!document->qpdf.getRoot().isDictionary()) {
            Fail(path, "damaged beyond repair: the file has no document catalog");
        }
        document->db = std::make_unique<QpdfDatabase>(document->qpdf);
    } catch (CliError&) {
        throw;
    } catch (QPDFExc& e) {
        Fail(path, OpenFailure(*document, e, password.has_value()));
    } catch (std::exception& e) {
        Fail(path,
             FileHasPdfHeader(*document) ? std::string("damaged beyond repair: ") + e.what()
                                         : std::string("not a PDF file"));
    }
    CollectWarnings(*document);
    return document;
}

} // namespace pdfxmp::cli
