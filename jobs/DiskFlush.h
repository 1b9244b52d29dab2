// Getting written bytes onto the disk: one flush per written file, begun early. A file is
// written, its data flushed (fdatasync: the bytes and the size a reader needs, which is all a
// file written from its first byte has to keep), and only then renamed over its target; the
// folder is flushed after the rename so that the new name lasts too.
#pragma once

#include <cstdint>

namespace pdfxmp::qpdfhost {

// How far a writer goes before it asks for the bytes behind it to be written out.
inline constexpr std::uint64_t kWritebackStep = std::uint64_t{8} << 20;

// Asks the kernel to start writing `length` bytes at `offset` of the regular file `fd` to disk,
// without waiting, so that the flush that ends the file finds most of it on disk already. A
// hint only: a failure is not reported (the flush reports it), and where the system has no
// such request nothing is done.
void StartWriteback(int fd, std::uint64_t offset, std::uint64_t length);

// Waits until the data written to `fd` and the file's size are on disk. Returns 0, or the errno
// of the failure (EINVAL for what cannot be flushed: a pipe, a terminal).
int FlushData(int fd);

// Flushes the folder `directory`, so that a name just created or replaced in it survives a
// crash. Returns 0, or the errno of a failure; a folder that cannot be opened for it, or a file
// system that cannot flush folders (EINVAL), counts as flushed.
int FlushDirectory(const char* directory);

} // namespace pdfxmp::qpdfhost
