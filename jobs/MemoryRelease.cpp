// Handing memory freed in bulk back to the system (glibc only; elsewhere nothing is done).
#include "MemoryRelease.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pdfxmp::cli {

void ReleaseFreeMemory() {
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 33)
    // Below this the heap's free memory is left where it is: it is reused by the next file.
    constexpr std::size_t kWorthReleasing = std::size_t{16} << 20;
    if (mallinfo2().fordblks >= kWorthReleasing) {
        malloc_trim(0);
    }
#endif
}

} // namespace pdfxmp::cli
