// pdfxmp revert: removes the last incremental update pdfxmp appended to a file, giving back the
// file as it was before. Only an update that carries pdfxmp's mark (UpdateMark.h) is removed,
// and only when the bytes before it are still those it was appended to; anything else is
// refused and nothing is written. The bytes kept are the earlier file exactly, so a signature
// over them is valid again, as it was.
#include "Backup.h"
#include "DiskFlush.h"
#include "IncrementalUpdate.h"
#include "JobOptions.h"
#include "Jobs.h"
#include "PdfFile.h"
#include "ReportModel.h"
#include "UpdateMark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace pdfxmp::cli {

namespace {

std::string ReadRange(std::ifstream& in, std::uint64_t offset, std::uint64_t length) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    in.clear();
    return bytes;
}

// The last `count` bytes before `end`, or all of them.
std::string ReadBefore(std::ifstream& in, std::uint64_t end, std::uint64_t count) {
    const std::uint64_t start = end > count ? end - count : 0;
    return ReadRange(in, start, end - start);
}

// The number after the update's last "/Prev", which leads to the section before it.
bool ParsePrev(const std::string& update, std::uint64_t& prev) {
    const std::size_t at = update.rfind("/Prev");
    if (at == std::string::npos) {
        return false;
    }
    std::size_t digit = update.find_first_not_of(" \r\n\t", at + 5);
    prev = 0;
    std::size_t digits = 0;
    for (; digit < update.size() && update[digit] >= '0' && update[digit] <= '9' && digits < 19;
         ++digit, ++digits) {
        prev = prev * 10 + static_cast<std::uint64_t>(update[digit] - '0');
    }
    return digits > 0;
}

// The mark of the file's last update, read from the line before its last "startxref".
UpdateMark LastMark(std::ifstream& in, const std::string& path, std::uint64_t length) {
    const std::string tail = ReadBefore(in, length, 4096);
    const std::size_t at = tail.rfind("startxref");
    if (at == std::string::npos) {
        Fail(path, "has no cross-reference offset at its end: it is not a PDF file pdfxmp wrote");
    }
    UpdateMark mark;
    if (!ReadMarkBefore(tail, at, mark)) {
        Fail(path,
             "its last part is not an incremental update that pdfxmp appended (or the file was "
             "changed after it), so there is nothing pdfxmp can revert; nothing was written");
    }
    if (mark.priorLength < 5 || mark.priorLength >= length) {
        Fail(path, "the mark of pdfxmp's update does not fit the file; nothing was written");
    }
    return mark;
}

// Checks the bytes before the update are the file it was appended to: the same last bytes,
// ending in "startxref" and %%EOF, the update's /Prev leading to that section, the header.
void CheckKeptBytes(std::ifstream& in,
                    const std::string& path,
                    const UpdateMark& mark,
                    std::uint64_t length) {
    const std::string keptTail = ReadBefore(in, mark.priorLength, kMarkedTailBytes);
    if (TailDigest(keptTail) != mark.priorTailMd5) {
        Fail(path,
             "the bytes before pdfxmp's update are not those it was appended to; nothing was "
             "written");
    }
    std::uint64_t keptXref = 0;
    std::uint64_t prev = 0;
    const std::size_t startxref = keptTail.rfind("startxref");
    if (ReadRange(in, 0, 5) != "%PDF-" || !ParseStartXref(keptTail, keptXref) ||
        keptTail.find("%%EOF", startxref) == std::string::npos ||
        !ParsePrev(ReadRange(in, mark.priorLength, length - mark.priorLength), prev) ||
        prev != keptXref) {
        Fail(path,
             "the bytes before pdfxmp's update do not end a PDF file that the update leads "
             "back to; nothing was written");
    }
}

// Cuts the file itself back to `kept` bytes, once it is sure the file has not grown meanwhile.
void TruncateInPlace(const std::string& path, std::uint64_t length, std::uint64_t kept) {
    const int fd = open(path.c_str(), O_WRONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        Fail(path, std::string("cannot be opened for writing: ") + std::strerror(errno));
    }
    if (static_cast<std::uint64_t>(st.st_size) != length) {
        close(fd);
        Fail(path, "changed while it was read; nothing was written");
    }
    const bool done = ftruncate(fd, static_cast<off_t>(kept)) == 0 && qpdfhost::FlushData(fd) == 0;
    const int error = errno;
    close(fd);
    if (!done) {
        Fail(path, std::string("cannot be cut back: ") + std::strerror(error));
    }
}

// Writes the first `kept` bytes of the input to `target`, a chunk at a time into a new file, so
// that a large file is never held whole; a device or standard output gets them in one piece.
void WriteKeptBytes(std::ifstream& in, std::uint64_t kept, const OutputTarget& target) {
    if (target.kind != OutputTarget::Kind::kFile) {
        qpdfhost::SaveBytes(ReadRange(in, 0, kept), target, SaveOptions());
        return;
    }
    qpdfhost::PendingFile file(target.path, SaveOptions(), target.named);
    constexpr std::uint64_t kChunk = 1 << 20;
    for (std::uint64_t at = 0; at < kept; at += kChunk) {
        const std::string chunk = ReadRange(in, at, std::min(kChunk, kept - at));
        std::size_t written = 0;
        while (written < chunk.size()) {
            const ssize_t n = write(file.fd(), chunk.data() + written, chunk.size() - written);
            if (n < 0 && errno != EINTR) {
                Fail(target.named, std::string("cannot be written: ") + std::strerror(errno));
            }
            written += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        if (chunk.size() != std::min(kChunk, kept - at)) {
            Fail(target.named, "the input was cut short while it was copied");
        }
    }
    file.Commit(kept);
}

} // namespace

void RunRevert(const std::string& input, const JobOptions& options, FileReport& report) {
    if (input == kStandardStream) {
        throw CliError(PhraseFor(Phrase::kRevertNeedsFile, options.caller),
                       CliError::Kind::kBadArgument);
    }
    struct stat st {};
    std::ifstream in(input, std::ios::binary);
    if (stat(input.c_str(), &st) != 0 || !in) {
        Fail(input, std::string("cannot be read: ") + std::strerror(errno != 0 ? errno : EIO));
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(input, "is not a regular file");
    }
    const std::uint64_t length = static_cast<std::uint64_t>(st.st_size);
    const UpdateMark mark = LastMark(in, input, length);
    CheckKeptBytes(in, input, mark, length);
    if (options.inPlace) {
        in.close();
        if (options.backupSuffix) {
            KeepBackup(input, *options.backupSuffix);
        }
        TruncateInPlace(input, length, mark.priorLength);
        report.output = input;
    } else {
        const OutputTarget target = qpdfhost::ResolveOutputTarget(*options.output);
        CheckNotInput(input, target, options.caller);
        WriteKeptBytes(in, mark.priorLength, target);
        report.output = *options.output;
    }
    report.reverted = Reverted{mark.priorLength, length - mark.priorLength};
}

} // namespace pdfxmp::cli
