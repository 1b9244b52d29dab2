// Opening. qpdf always reads the document from memory: a regular file is mapped (qpdf touches
// only the pages it needs, and makes no system call per object as it does on a FILE); any other
// input is read whole first, because qpdf seeks.
#include <pdfxmp-qpdf/QpdfDocument.h>

#include "AdapterErrors.h"
#include "MappedInput.h"
#include "host/Utf8.h"

#include <qpdf/QPDFExc.hh>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfxmp::qpdfhost {

namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

bool HasPdfHeader(std::string_view head) {
    return head.substr(0, 1024).find("%PDF-") != std::string_view::npos;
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
            Fail(path, "cannot read: " + ErrnoText(errno), Error::Kind::kIo);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The open regular file `fd` mapped, or else read into `bytes`.
std::unique_ptr<MappedInput>
MapOrRead(int fd, const std::string& path, const struct stat& st, std::string& bytes) {
    std::unique_ptr<MappedInput> mapping =
        MappedInput::Map(fd, static_cast<std::size_t>(st.st_size));
    if (mapping == nullptr) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        ReadAll(fd, path, bytes);
    }
    return mapping;
}

// An open descriptor, closed when the object goes (a failed read throws).
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (m_fd < 0) {
            Fail(path, ErrnoText(errno), Error::Kind::kIo);
        }
    }
    ~OpenFile() {
        close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const {
        return m_fd;
    }

private:
    int m_fd;
};

// Checks that `path` can be read, and maps it or reads it into `bytes`. Returns whether it is
// no regular file (and was read whole as a stream).
bool Prepare(const std::string& path, std::string& bytes, std::unique_ptr<MappedInput>& mapping) {
    if (path == kStandardStream) {
        ReadAll(STDIN_FILENO, path, bytes);
        return true;
    }
    const OpenFile file(path);
    struct stat st {};
    if (fstat(file.fd(), &st) != 0) {
        Fail(path, ErrnoText(errno), Error::Kind::kIo);
    }
    if (S_ISDIR(st.st_mode)) {
        Fail(path, "is a directory, not a PDF file", Error::Kind::kNotPdf);
    }
    const bool stream = !S_ISREG(st.st_mode);
    if (stream) {
        ReadAll(file.fd(), path, bytes);
    } else {
        mapping = MapOrRead(file.fd(), path, st, bytes);
    }
    return stream;
}

} // namespace

std::string Printable(std::string_view bytes) {
    std::string text(bytes);
    // Well-formed UTF-8 (the usual file name) reads back as it is: no round trip through wide
    // text for every file opened.
    return IsValidUtf8(text) ? text : EncodeUtf8(DecodeUtf8(text));
}

std::string ShownName(const std::string& path) {
    return path == kStandardStream ? std::string("standard input") : Printable(path);
}

void Fail(const std::string& path, const std::string& reason, Error::Kind kind) {
    throw Error(ShownName(path) + ": " + reason, kind);
}

std::unique_ptr<Document> Document::Open(const std::string& path,
                                         const std::optional<std::string>& password) {
    std::unique_ptr<Document> document(new Document());
    document->m_path = path;
    document->m_name = ShownName(path);
    document->m_fromMemory = Prepare(path, document->m_bytes, document->m_mapping);
    document->Load(password);
    return document;
}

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
    const std::string_view content = m_mapping != nullptr
                                         ? std::string_view(m_mapping->data(), m_mapping->size())
                                         : std::string_view(m_bytes);
    m_qpdf.setSuppressWarnings(true);
    try {
        m_qpdf.processMemoryFile(m_name.c_str(), content.data(), content.size(), pw);
        CheckInputIntact();
        if (!m_qpdf.getRoot().isDictionary()) {
            Fail(m_path,
                 "damaged beyond repair: the file has no document catalog",
                 Error::Kind::kNotPdf);
        }
        m_repaired = m_qpdf.anyWarnings();
        m_database = std::make_unique<QpdfDatabase>(m_qpdf);
        m_database->SetFileBytes(content);
        if (m_mapping != nullptr) {
            // The copy the database keeps of a stream makes the file's pages of it redundant;
            // for a large metadata stream they would stay resident beside that copy and the
            // tree parsed from it.
            m_database->SetAfterStreamRead([this] {
                m_mapping->DropResidentPages();
            });
        }
    } catch (Error&) {
        throw;
    } catch (QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password) {
            if (password) {
                Fail(m_path,
                     "the password is wrong for this encrypted file",
                     Error::Kind::kPasswordWrong);
            }
            Fail(
                m_path, "the file is encrypted and needs a password", Error::Kind::kPasswordNeeded);
        }
        CheckInputIntact();
        bool header = HasPdfHeader(content);
        Fail(m_path,
             header ? "damaged beyond repair: " + e.getMessageDetail() : "not a PDF file",
             Error::Kind::kNotPdf);
    } catch (std::exception& e) {
        CheckInputIntact();
        bool header = HasPdfHeader(content);
        Fail(m_path,
             header ? std::string("damaged beyond repair: ") + e.what() : "not a PDF file",
             Error::Kind::kNotPdf);
    }
}

void Document::CheckInputIntact() const {
    if (m_mapping != nullptr && m_mapping->WasTruncated()) {
        Fail(m_path,
             "was cut short by another program while it was read; nothing is written",
             Error::Kind::kIo);
    }
}

void Document::StoreChanges() {
    try {
        m_database->WriteBack();
    } catch (std::exception& e) {
        CheckInputIntact();
        Fail(m_path, std::string("cannot store the new metadata: ") + e.what());
    }
    CheckInputIntact();
}

void Document::Save(const OutputTarget& target, const SaveOptions& options) {
    SaveOptions checked = options;
    checked.beforeCommit = [this, next = options.beforeCommit] {
        CheckInputIntact();
        if (next) {
            next();
        }
    };
    SavePdf(m_qpdf, target, checked);
}

void Document::SaveAs(const std::string& path, const SaveOptions& options) {
    Save(ResolveOutputTarget(path), options);
}

std::vector<std::string> Document::TakeWarnings() {
    if (m_database) {
        const std::vector<std::string>& problems = m_database->GetProblems();
        for (; m_problemsTaken < problems.size(); ++m_problemsTaken) {
            m_warnings.push_back(m_name + ": " + problems[m_problemsTaken]);
        }
    }
    // getWarnings() hands each warning out once.
    std::vector<QPDFExc> found = m_qpdf.getWarnings();
    if (!found.empty()) {
        std::string line = m_name + ": qpdf found damage and repaired it";
        line +=
            found.size() == 1 ? " (" : " (" + std::to_string(found.size()) + " problems, first: ";
        line += Printable(found.front().getMessageDetail()) + ")";
        m_warnings.push_back(line);
    }
    return std::move(m_warnings);
}

} // namespace pdfxmp::qpdfhost
