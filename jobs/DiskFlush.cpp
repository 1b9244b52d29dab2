// Flushing written files and folders to disk (see DiskFlush.h).
#include "DiskFlush.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pdfxmp::qpdfhost {

void StartWriteback(int fd, std::uint64_t offset, std::uint64_t length) {
#if defined(__linux__)
    // Neither waits for the writes before nor after: only queues these pages for writing.
    sync_file_range(
        fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)length;
#endif
}

int FlushData(int fd) {
    while (fdatasync(fd) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int FlushDirectory(const char* directory) {
    int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    int error = 0;
    while (fsync(fd) != 0) {
        if (errno != EINTR) {
            error = errno == EINVAL ? 0 : errno;
            break;
        }
    }
    close(fd);
    return error;
}

} // namespace pdfxmp::qpdfhost
