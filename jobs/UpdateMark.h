// The comment line by which pdfxmp signs an incremental update it appends, so that `revert`
// can tell its own update from anyone else's and check the bytes before it:
//
//     %pdfxmp-update prior-length=12345 prior-tail-md5=0123456789abcdef0123456789abcdef
//
// It stands just before the update's "startxref". A comment is white space to every reader, so
// the file reads as it would without it. The length is that of the file the update was appended
// to; the digest is of that file's last bytes (kMarkedTailBytes or fewer), which end in its
// %%EOF.
#pragma once

#include <cstdint>
#include <string>

namespace pdfxmp::cli {

inline constexpr std::uint64_t kMarkedTailBytes = 2048;

struct UpdateMark {
    std::uint64_t priorLength = 0;
    std::string priorTailMd5; // 32 lower-case hex digits
};

// The digest the mark records for `tail`, the last bytes of the file before the update.
std::string TailDigest(const std::string& tail);
// The mark's line, with its line end.
std::string MarkLine(const UpdateMark& mark);
// The mark on the line that ends just before `end` in `bytes`; false when that line is not one.
bool ReadMarkBefore(const std::string& bytes, std::size_t end, UpdateMark& mark);

} // namespace pdfxmp::cli
