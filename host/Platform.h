// The platform layer: support-resources directory, paths, file tests, the clock and unique
// strings. Paths are zero-terminated wide text; capacities count wide characters.
#pragma once

#include <pdfxmp/SystemTime.h>

#include <cstddef>
#include <string>

// Capacity, in wide characters, of every path buffer the library builds.
inline constexpr std::size_t kPathCapacity = 1040;

// Writes the support-resources directory into `buffer` (zero-terminated), looked for in this
// order: the directory named by the environment variable PDFXMP_RESOURCES (first, so that a
// user or a test can always override); the data directory installed beside the shared library
// (share/pdfxmp relative to the library's own location, so an installed tree can be moved);
// the data directory of the configured prefix; the source tree's resources/ for programs run
// from the build tree. Each installed location counts only when it holds the templates. A
// directory that does not fit is not written at all (the buffer is left empty) so that it is
// never cut into a wrong path. Non-zero on success.
int osal_Directory_GetSupportResourcesDirectory(wchar_t* buffer, std::size_t capacity);
// Writes `directory` joined with `fileName` into `out` (which may be `directory` itself).
// When the result does not fit, `out` becomes empty. Non-zero on success.
int osal_Path_Combine(const wchar_t* directory,
                      const wchar_t* fileName,
                      std::size_t capacity,
                      wchar_t* out);
// Non-zero when `path` names an existing regular file.
int osal_File_Exists(const wchar_t* path);
// The current time, UTC.
void osal_GetSystemTime(SYSTEMTIME* time);

namespace quill::platform {
// A random version-4 UUID in lower-case hex, new on every call.
std::string CreateUniqueStringA();
} // namespace quill::platform

// Replaceable sources for the clock and unique strings, so that tests are reproducible.
// A null source restores the real one.
namespace pdfxmp::platform {
using SystemTimeSource = void (*)(SYSTEMTIME* time);
using UniqueStringSource = std::string (*)();
void SetSystemTimeSource(SystemTimeSource source);
void SetUniqueStringSource(UniqueStringSource source);
} // namespace pdfxmp::platform
