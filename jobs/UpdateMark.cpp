// Writing and reading the mark of pdfxmp's incremental updates.
#include "UpdateMark.h"

#include <qpdf/QPDFCryptoProvider.hh>

#include <cstdio>

namespace pdfxmp::cli {

namespace {

// Formats the one-line mark holding the earlier file's length and the MD5 of its tail, and parses
// it back. The reader accepts only the shape the writer gives, so both share these two constants.
const char kPrefix[] = "%pdfxmp-update prior-length=";
const char kDigestKey[] = " prior-tail-md5=";

bool IsLowerHex(const std::string& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string TailDigest(const std::string& tail) {
    auto crypto = QPDFCryptoProvider::getImpl();
    crypto->MD5_init();
    crypto->MD5_update(reinterpret_cast<const unsigned char*>(tail.data()), tail.size());
    crypto->MD5_finalize();
    QPDFCryptoImpl::MD5_Digest digest;
    crypto->MD5_digest(digest);
    std::string hex;
    for (unsigned char byte : digest) {
        char two[3];
        // Two digits per byte keep leading zeros (10 gives "0a"), so the 16 bytes always make the
        // 32 characters ReadMarkBefore demands.
        std::snprintf(two, sizeof two, "%02x", byte);
        hex += two;
    }
    return hex;
}

std::string MarkLine(const UpdateMark& mark) {
    return kPrefix + std::to_string(mark.priorLength) + kDigestKey + mark.priorTailMd5 + "\n";
}

bool ReadMarkBefore(const std::string& bytes, std::size_t end, UpdateMark& mark) {
    if (end == 0 || end > bytes.size() || bytes[end - 1] != '\n') {
        return false;
    }
    const std::size_t lineEnd = end - 1;
    // The search starts before the line's own newline; at lineEnd 0 the subtraction would wrap
    // round. For "ab\ncd\n" and end 6, lineEnd is 5, before 2, begin 3, and the line "cd".
    const std::size_t before = lineEnd == 0 ? std::string::npos : bytes.rfind('\n', lineEnd - 1);
    const std::size_t begin = before == std::string::npos ? 0 : before + 1;
    const std::string line = bytes.substr(begin, lineEnd - begin);
    const std::size_t prefix = sizeof kPrefix - 1;
    const std::size_t key = line.find(kDigestKey);
    if (line.compare(0, prefix, kPrefix) != 0 || key == std::string::npos || key == prefix) {
        return false;
    }
    const std::string length = line.substr(prefix, key - prefix);
    const std::string digest = line.substr(key + sizeof kDigestKey - 1);
    // Nineteen digits always fit 64 bits, so stoull cannot throw; the digit test also bars the
    // signs and blanks it would accept.
    if (length.size() > 19 || length.find_first_not_of("0123456789") != std::string::npos ||
        digest.size() != 32 || !IsLowerHex(digest)) {
        return false;
    }
    // Assigned only after every check, so a refused line leaves the caller's mark untouched.
    mark.priorLength = std::stoull(length);
    mark.priorTailMd5 = digest;
    return true;
}

} // namespace pdfxmp::cli
