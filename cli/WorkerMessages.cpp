// The messages between the program and its workers.
#include "WorkerMessages.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pdfxmp::cli {

namespace {

// No text of a file comes near this: a length above it is a broken message.
constexpr std::uint64_t kLongestText = std::uint64_t{1} << 40;

// Copies the value's raw bytes, so its type fixes the field's width: the reader must call Get with
// the same types in the same order.
template <class Number> void Put(std::string& out, Number value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// An eight-byte length goes before the characters: "abc" takes 11 bytes, an empty text 8.
void PutText(std::string& out, const std::string& text) {
    Put<std::uint64_t>(out, text.size());
    out += text;
}

// Reads the fields of a message from bytes in memory; fails once it runs past their end.
class Cursor {
public:
    explicit Cursor(const std::string& bytes) : m_bytes(bytes) {
    }
    template <class Number> bool Get(Number& value) {
        // m_at never passes the end, so the subtraction cannot wrap; comparing m_at + sizeof value
        // instead would not need that, but a text's length could overflow such a sum.
        if (m_bytes.size() - m_at < sizeof value) {
            return false;
        }
        // A field after a text may start at any offset, so it is copied rather than read through a
        // cast pointer.
        std::memcpy(&value, m_bytes.data() + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    // A text; `tooLong` tells a broken length from one whose bytes are still to come.
    bool GetText(std::string& text, bool& tooLong) {
        std::uint64_t size = 0;
        if (!Get(size)) {
            return false;
        }
        // Judged before the bytes at hand are counted: otherwise a broken length would pass for an
        // incomplete message and the reader would go on waiting for it.
        tooLong = size > kLongestText;
        if (tooLong || m_bytes.size() - m_at < size) {
            return false;
        }
        text.assign(m_bytes, m_at, size);
        m_at += size;
        return true;
    }
    std::size_t Used() const {
        return m_at;
    }

private:
    // Only a reference: the string must stay unchanged until the last field is read, which is why
    // the callers erase from it at the very end.
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

// Takes the task at the front of `received` once all its bytes are there.
Taken TakeTask(std::string& received, std::uint64_t& index, InputEntry& entry) {
    // Each attempt parses from the start again. An incomplete message leaves `received` whole,
    // though index and entry may already be partly overwritten.
    Cursor cursor(received);
    std::uint8_t hasError = 0;
    std::string error;
    bool tooLong = false;
    if (!cursor.Get(index) || !cursor.Get(hasError) || !cursor.GetText(entry.path, tooLong) ||
        !cursor.GetText(entry.relative, tooLong) || !cursor.GetText(error, tooLong)) {
        return tooLong ? Taken::kMalformed : Taken::kIncomplete;
    }
    // The caller may pass the same entry for every task, so an error left from the one before must
    // go.
    entry.error.reset();
    if (hasError != 0) {
        entry.error = error;
    }
    received.erase(0, cursor.Used());
    return Taken::kResult;
}

} // namespace

std::string EncodeTask(std::uint64_t index, const InputEntry& entry) {
    std::string out;
    Put(out, index);
    // The flag tells an entry without an error from one whose error is an empty text.
    Put<std::uint8_t>(out, entry.error ? 1 : 0);
    PutText(out, entry.path);
    PutText(out, entry.relative);
    PutText(out, entry.error.value_or(std::string()));
    return out;
}

bool TaskReader::Next(std::uint64_t& index, InputEntry& entry) {
    for (;;) {
        // Tries the buffer before reading: one read may bring several tasks, and waiting on the
        // socket while one lies complete could block for good.
        const Taken taken = TakeTask(m_received, index, entry);
        if (taken != Taken::kIncomplete) {
            return taken == Taken::kResult;
        }
        char chunk[16 * 1024];
        const ssize_t got = read(m_fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        m_received.append(chunk, static_cast<std::size_t>(got));
    }
}

std::string EncodeResult(std::uint64_t index, const FileOutput& output) {
    std::string out;
    Put(out, index);
    Put<std::int32_t>(out, output.exitCode);
    Put<std::int32_t>(out, output.outcome);
    Put<std::uint8_t>(out, static_cast<std::uint8_t>(output.spacing));
    PutText(out, output.diagnostics);
    PutText(out, output.record);
    return out;
}

Taken TakeResult(std::string& received, std::uint64_t& index, FileOutput& output) {
    Cursor cursor(received);
    std::int32_t exitCode = 0;
    std::int32_t outcome = 0;
    std::uint8_t spacing = 0;
    bool tooLong = false;
    if (!cursor.Get(index) || !cursor.Get(exitCode) || !cursor.Get(outcome) ||
        !cursor.Get(spacing) || !cursor.GetText(output.diagnostics, tooLong) ||
        !cursor.GetText(output.record, tooLong)) {
        return tooLong ? Taken::kMalformed : Taken::kIncomplete;
    }
    // Checked before the cast, so that no number beyond the last Spacing enters the output.
    if (exitCode < 0 || exitCode > 2 || outcome < 0 ||
        spacing > static_cast<std::uint8_t>(Spacing::kFullSetApart)) {
        return Taken::kMalformed;
    }
    output.exitCode = exitCode;
    output.outcome = outcome;
    output.spacing = static_cast<Spacing>(spacing);
    // Bytes of a following result stay at the front for the next call.
    received.erase(0, cursor.Used());
    return Taken::kResult;
}

bool SendAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    // One send may accept only part of the bytes; the rest goes out from `at`.
    while (at < bytes.size()) {
        const ssize_t sent = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        at += static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace pdfxmp::cli
