// Opening. A regular file is handed to qpdf by name, so that qpdf reads only what it needs; any
// other input is read whole into memory first, because qpdf seeks.
#include <pdfxmp-qpdf/QpdfDocument.h>

#include "AdapterErrors.h"
#include "host/Utf8.h"

#include <qpdf/QPDFExc.hh>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfxmp::qpdfhost {

namespace {

// Copies the text at once, since a later strerror call may overwrite the buffer it returns.
std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Accepts leading bytes before the marker, which must lie wholly within the first 1024: the last
// offset at which its five characters are found is 1019. Shorter input is searched to its end.
bool HasPdfHeader(std::string_view head) {
    return head.substr(0, 1024).find("%PDF-") != std::string_view::npos;
}

// Serves only to word an error after qpdf has failed, so a file that cannot be opened or read
// simply counts as having no header.
bool FileHasPdfHeader(const std::string& path) {
    char head[1024];
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
        // Zero is end of input; on a pipe it comes only once every writer has closed its end.
        if (n == 0) {
            return;
        }
        // A signal that interrupts the read is no error, so the read is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Fail throws, so the append below never sees a negative count turned into a huge size.
        if (n < 0) {
            Fail(path, "cannot read: " + ErrnoText(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Checks that `path` can be read; reads it into `bytes` unless it is a regular file. Returns
// whether it is to be read from memory.
bool Prepare(const std::string& path, std::string& bytes) {
    if (path == kStandardStream) {
        ReadAll(STDIN_FILENO, path, bytes);
        return true;
    }
    struct stat st {};
    // stat follows symbolic links, so a link is judged by what it points to.
    if (stat(path.c_str(), &st) != 0) {
        Fail(path, ErrnoText(errno));
    }
    if (S_ISDIR(st.st_mode)) {
        Fail(path, "is a directory, not a PDF file");
    }
    // A regular file is opened here only to report a missing permission with the system's own
    // reason; qpdf opens it again by name later.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(path, ErrnoText(errno));
    }
    // A FIFO, for example, can be read just once and not seeked, so its content has to be kept.
    bool inMemory = !S_ISREG(st.st_mode);
    if (inMemory) {
        ReadAll(fd, path, bytes);
    }
    close(fd);
    return inMemory;
}

} // namespace

// Decodes and encodes again, so that messages carry the encoder's output and not raw bytes from a
// file name or a PDF.
std::string Printable(std::string_view bytes) {
    return EncodeUtf8(DecodeUtf8(std::string(bytes)));
}

std::string ShownName(const std::string& path) {
    return path == kStandardStream ? std::string("standard input") : Printable(path);
}

// Never returns. Callers count on that, as Prepare does when it uses the stat result right after
// the check.
void Fail(const std::string& path, const std::string& reason, Error::Kind kind) {
    throw Error(ShownName(path) + ": " + reason, kind);
}

// Prepare must run before Load, because it settles whether Load reads m_bytes or the path. If
// either throws, the half-built document is freed.
std::unique_ptr<Document> Document::Open(const std::string& path,
                                         const std::optional<std::string>& password) {
    std::unique_ptr<Document> document(new Document());
    document->m_path = path;
    document->m_name = ShownName(path);
    document->m_fromMemory = Prepare(path, document->m_bytes);
    document->Load(password);
    return document;
}

// Skips Prepare, as the bytes are already there. The name stands in for the path in messages and
// is never opened.
std::unique_ptr<Document> Document::OpenMemory(std::string bytes,
                                               const std::string& name,
                                               const std::optional<std::string>& password) {
    std::unique_ptr<Document> document(new Document());
    document->m_path = name;
    document->m_name = Printable(name);
    document->m_bytes = std::move(bytes);
    document->m_fromMemory = true;
    document->Load(password);
    return document;
}

Document::~Document() = default;

void Document::Load(const std::optional<std::string>& password) {
    const char* pw = password ? password->c_str() : nullptr;
    bool fromMemory = m_fromMemory;
    // Has to precede the processing call, or qpdf would print its warnings itself. Suppressed
    // warnings are still collected for TakeWarnings.
    m_qpdf.setSuppressWarnings(true);
    try {
        if (fromMemory) {
            // qpdf reads from this buffer without copying it, so m_bytes must stay alive and
            // unchanged as long as m_qpdf is in use.
            m_qpdf.processMemoryFile(m_name.c_str(), m_bytes.data(), m_bytes.size(), pw);
        } else {
            m_qpdf.processFile(m_path.c_str(), pw);
        }
        if (!m_qpdf.getRoot().isDictionary()) {
            Fail(m_path, "damaged beyond repair: the file has no document catalog");
        }
        // Records only what opening brought up. It is read here because TakeWarnings later empties
        // qpdf's list.
        m_repaired = m_qpdf.anyWarnings();
        m_database = std::make_unique<QpdfDatabase>(m_qpdf);
    } catch (Error&) {
        // An error raised by Fail above already has its final text and kind, so it goes on before
        // a handler below can reword it.
        throw;
    } catch (QPDFExc& e) {
        // The same qpdf code covers a missing and a wrong password; whether one was supplied
        // decides which kind is reported.
        if (e.getErrorCode() == qpdf_e_password) {
            if (password) {
                Fail(m_path,
                     "the password is wrong for this encrypted file",
                     Error::Kind::kPasswordWrong);
            }
            Fail(
                m_path, "the file is encrypted and needs a password", Error::Kind::kPasswordNeeded);
        }
        // The header decides the wording: input with a PDF marker is called damaged, with qpdf's
        // detail, and anything else is called not a PDF file.
        bool header = fromMemory ? HasPdfHeader(m_bytes) : FileHasPdfHeader(m_path);
        Fail(m_path, header ? "damaged beyond repair: " + e.getMessageDetail() : "not a PDF file");
    } catch (std::exception& e) {
        bool header = fromMemory ? HasPdfHeader(m_bytes) : FileHasPdfHeader(m_path);
        Fail(m_path, header ? std::string("damaged beyond repair: ") + e.what() : "not a PDF file");
    }
}

// Saving does not do this by itself, so changed metadata must be stored here before Save or SaveAs
// is called.
void Document::StoreChanges() {
    try {
        m_database->WriteBack();
    } catch (std::exception& e) {
        Fail(m_path, std::string("cannot store the new metadata: ") + e.what());
    }
}

void Document::Save(const OutputTarget& target, const SaveOptions& options) {
    SavePdf(m_qpdf, target, options);
}

// The target is resolved before any writing starts, so a directory or an unusable folder is
// refused first.
void Document::SaveAs(const std::string& path, const SaveOptions& options) {
    SavePdf(m_qpdf, ResolveOutputTarget(path), options);
}

std::vector<std::string> Document::TakeWarnings() {
    if (m_database) {
        const std::vector<std::string>& problems = m_database->GetProblems();
        // The counter outlives the call, so each problem is reported once: with three taken
        // earlier and five now, only the last two are added.
        for (; m_problemsTaken < problems.size(); ++m_problemsTaken) {
            m_warnings.push_back(m_name + ": " + problems[m_problemsTaken]);
        }
    }
    // getWarnings() hands each warning out once.
    std::vector<QPDFExc> found = m_qpdf.getWarnings();
    // A batch becomes one line: a single warning is quoted in parentheses, while four give "(4
    // problems, first: ...)" with the first one's text.
    if (!found.empty()) {
        std::string line = m_name + ": qpdf found damage and repaired it";
        line +=
            found.size() == 1 ? " (" : " (" + std::to_string(found.size()) + " problems, first: ";
        line += Printable(found.front().getMessageDetail()) + ")";
        m_warnings.push_back(line);
    }
    // Moving the member out leaves it empty, so the next call returns only what has come up since.
    return std::move(m_warnings);
}

} // namespace pdfxmp::qpdfhost
