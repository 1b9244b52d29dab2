// libpdfxmp-qpdf: a PDF opened with libqpdf, handed to libpdfxmp, and saved without ever losing
// the file it replaces.
//
//     auto document = pdfxmp::qpdfhost::Document::Open("in.pdf");
//     SyncMetadataDocInfo(&document->Database());
//     document->StoreChanges();
//     document->SaveAs("out.pdf");
//
// Every failure is an Error whose text is one line naming the file and the reason. qpdf's own
// warnings are never printed: they are collected, with the objects the adapter could not
// convert, and handed out by TakeWarnings().
#pragma once

#include <pdfxmp-qpdf/Export.h>
#include <pdfxmp-qpdf/QpdfDatabase.h>

#include <qpdf/QPDF.hh>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pdfxmp::qpdfhost {

class PDFXMP_QPDF_EXPORT Error : public std::runtime_error {
public:
    enum class Kind {
        kOther,
        kPasswordNeeded, // an encrypted file opened without a password
        kPasswordWrong,  // an encrypted file opened with a password that is not its own
        kNotPdf,         // not a PDF, or one damaged beyond repair
        kIo,             // the file could not be read, or a target could not be written
        kSigned,         // a signed file that cannot take the change without losing signatures
        kBadArgument,    // a value given by the caller that cannot be used
    };
    explicit Error(const std::string& message, Kind kind = Kind::kOther)
        : std::runtime_error(message), m_kind(kind) {
    }
    Kind GetKind() const {
        return m_kind;
    }

private:
    Kind m_kind;
};

// The name that stands for standard input and output.
inline constexpr const char* kStandardStream = "-";

// Where a document is written. A regular file (or a new one) is written under a temporary name
// in its own folder, checked (every write, the flush to disk and the size on disk), and only
// then renamed over the target: until that rename an existing file is untouched, and after any
// failure the temporary file is gone. Anything else that exists under the name (a device, a
// FIFO, a symbolic link to one) is written into directly and never replaced.
struct OutputTarget {
    enum class Kind {
        kFile,           // replaced atomically; `path` has symbolic links resolved
        kStream,         // an existing device or FIFO, written into
        kStandardOutput, // "-"
    };
    Kind kind = Kind::kFile;
    std::string path;
    std::string named; // as the caller named it
};

// Classifies `named`. Throws when it names a directory or standard output is a terminal, or
// when a file cannot be created in the folder that would hold it, so that a caller fails
// before doing any work.
PDFXMP_QPDF_EXPORT OutputTarget ResolveOutputTarget(const std::string& named);

// Throws when the target is the file `input` (by device and inode, so also through another
// name or a link).
PDFXMP_QPDF_EXPORT void CheckNotSameFile(const std::string& input, const OutputTarget& target);

struct SaveOptions {
    // Read the written file back with qpdf before it replaces the target: for rewriting a file
    // in place, where the original is at stake. (Every file written is synced to disk.)
    bool durable = false;
    // Permissions for a file written; -1 keeps those of an existing target, else 0666 less
    // the umask.
    int mode = -1;
    // Called once the document is written and before it replaces a target file (or, for an
    // incremental update, before the update is written); an Error thrown here leaves the
    // target as it was. Document::Save sets it to refuse a document
    // whose input file was cut short while it was read.
    std::function<void()> beforeCommit;
    // A document read from a linearized file is written linearized again, so that it still
    // opens page by page over the web; false writes it plain.
    bool keepLinearization = true;
};

// Writes `qpdf` to `target`. Object streams are kept as they are, stream data is copied as
// stored, a linearized file stays linearized (unless options.keepLinearization is false), and
// a file without /ID gets one derived from its content. Throws Error naming the
// target on any failure.
PDFXMP_QPDF_EXPORT void SavePdf(QPDF& qpdf, const OutputTarget& target, const SaveOptions& options);
// Writes `bytes` as they are to `target`, with the same care (a file is replaced only once it is
// complete). Throws Error naming the target on any failure.
PDFXMP_QPDF_EXPORT void
SaveBytes(const std::string& bytes, const OutputTarget& target, const SaveOptions& options);

class TempFile;
class MappedInput;

// A new file for `target` (a regular file, or none yet), written under a temporary name in the
// target's folder with the permissions `options` give. It replaces the target only on Commit():
// after a sync to disk, a check of its size when one is given, and a read-back with qpdf when
// durable. Otherwise it is removed when the object goes. Errors name `shownAs` (default: the
// target).
class PDFXMP_QPDF_EXPORT PendingFile {
public:
    PendingFile(const std::string& target,
                const SaveOptions& options,
                const std::string& shownAs = std::string());
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // The open temporary file, to write the content into.
    int fd() const;
    const std::string& path() const;
    // `expectedSize`: the bytes written, checked against the file on disk (0: not checked).
    // Throws Error when the file cannot be synced, checked, read back or renamed; the target is
    // then as it was.
    void Commit(std::uint64_t expectedSize = 0);

private:
    std::string m_target;
    std::string m_shown;
    SaveOptions m_options;
    std::unique_ptr<TempFile> m_temp;
};

// The file's permission bits; throws when it cannot be examined.
PDFXMP_QPDF_EXPORT int FileMode(const std::string& path);

// Removes the temporary file being written, if any, when the process is interrupted (SIGINT,
// SIGTERM, SIGHUP). For programs; a library host may have its own handlers.
PDFXMP_QPDF_EXPORT void InstallInterruptCleanup();

// True when a field of the catalog's /AcroForm (its /Fields and their /Kids) has a /V dictionary
// with a /ByteRange: the file has been signed, and a rewrite in full breaks the signature (only
// an update appended to the file keeps it). Damaged or looping field trees are walked as far as
// they are sound; a form qpdf cannot read counts as signed.
PDFXMP_QPDF_EXPORT bool HasSignatures(QPDF& qpdf);

// For tests: makes the writer fail as a full or failing disk would, once `afterBytes` bytes
// have been written: kWrite fails the next write with ENOSPC, kSync fails the flush to disk
// with EIO, kShortFile loses the file's tail as a disk that drops writes silently would,
// kDirectorySync fails the flush of the folder after the file was renamed into it with EIO.
enum class WriteFault { kNone, kWrite, kSync, kShortFile, kDirectorySync };
PDFXMP_QPDF_EXPORT void InjectWriteFault(WriteFault fault, std::uint64_t afterBytes);

// An open document and the library's view of it. Not movable: the database refers to the QPDF
// object, and qpdf reads a document taken from memory or a stream in place.
class PDFXMP_QPDF_EXPORT Document {
public:
    // Opens `path`: a regular file is mapped into memory, where qpdf reads it without a system
    // call per object (read whole when it cannot be mapped); "-" (standard input) and anything
    // else that cannot seek (a FIFO, /dev/stdin) is read whole into memory first. A regular
    // file cut short by another process while open is refused with an Error, by the next call
    // that reads it, rather than read wrong. Without a
    // password qpdf tries the empty user password. A damaged file that qpdf recovers is opened,
    // and the recovery is described in the warnings.
    static std::unique_ptr<Document> Open(const std::string& path,
                                          const std::optional<std::string>& password = {});
    // Opens the PDF held in `bytes`; `name` names it in messages.
    static std::unique_ptr<Document> OpenMemory(std::string bytes,
                                                const std::string& name,
                                                const std::optional<std::string>& password = {});
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();

    // The database to hand to libpdfxmp (an IPdfObjectDataBase).
    QpdfDatabase& Database() {
        return *m_database;
    }
    QPDF& Qpdf() {
        return m_qpdf;
    }
    // The path as given ("-" for standard input), and the name used in messages.
    const std::string& Path() const {
        return m_path;
    }
    const std::string& Name() const {
        return m_name;
    }
    bool IsSigned() {
        return HasSignatures(m_qpdf);
    }
    // qpdf had to repair the file on opening (its offsets cannot be trusted).
    bool WasRepaired() const {
        return m_repaired;
    }
    // The document was read into memory (standard input, a FIFO, OpenMemory), not from a file.
    bool IsFromMemory() const {
        return m_fromMemory;
    }
    // Throws Error when the input file was found cut short while it was read (it is mapped, and
    // what was read from the missing part was zeros). Save checks it before the target is
    // replaced; a writer of its own calls it before it writes what it built from the document.
    void CheckInputIntact() const;
    // The bytes it was read from, when IsFromMemory(); else empty.
    const std::string& MemoryBytes() const {
        return m_bytes;
    }
    // Stores every change the library made into the QPDF document. Throws Error.
    void StoreChanges();
    // Writes the document to `target`, or to the file `path` (ResolveOutputTarget).
    void Save(const OutputTarget& target, const SaveOptions& options = SaveOptions());
    void SaveAs(const std::string& path, const SaveOptions& options = SaveOptions());
    // The warnings gathered since the last call, one line each, naming the document.
    std::vector<std::string> TakeWarnings();

private:
    Document() = default;
    void Load(const std::optional<std::string>& password);

    std::string m_path;
    std::string m_name;
    std::string m_bytes; // the whole file, when it was read from memory or a stream
    std::unique_ptr<MappedInput> m_mapping; // the file, when it is mapped
    bool m_fromMemory = false;
    bool m_repaired = false;
    QPDF m_qpdf;
    std::unique_ptr<QpdfDatabase> m_database;
    std::vector<std::string> m_warnings;
    std::size_t m_problemsTaken = 0;
};

} // namespace pdfxmp::qpdfhost
