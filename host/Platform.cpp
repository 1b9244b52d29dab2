// The platform layer on POSIX systems: the support-resources directory, paths, file tests, the
// clock and unique strings. Paths are UTF-8 on the file system side and one code point per
// wchar_t on the library side; the conversion never depends on the process locale.
#include "host/Platform.h"

#include <pdfxmp/Identifiers.h>

#include "host/NameBasedUuid.h"
#include "host/Utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <dlfcn.h>
#include <sys/random.h>
#include <sys/stat.h>

namespace {

pdfxmp::platform::SystemTimeSource g_timeSource = nullptr;
pdfxmp::platform::UniqueStringSource g_uniqueSource = nullptr;

// Copies `text` into `buffer` with its terminating zero when it fits; otherwise leaves the
// buffer empty, so that a path is never cut into another, wrong path.
int CopyToBuffer(const std::wstring& text, wchar_t* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) {
        return 0;
    }
    if (text.size() >= capacity) {
        buffer[0] = L'\0';
        return 0;
    }
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Writes a narrow (UTF-8) directory into the buffer; an ill-formed name fails and leaves the
// buffer empty rather than naming some other directory.
int CopyNarrowPath(const std::string& path, wchar_t* buffer, std::size_t capacity) {
    bool valid = true;
    std::wstring wide = pdfxmp::DecodeUtf8(path, &valid);
    if (!valid) {
        buffer[0] = L'\0';
        return 0;
    }
    return CopyToBuffer(wide, buffer, capacity);
}

// Fills `bytes` from the kernel's random source, falling back to /dev/urandom.
bool FillRandom(unsigned char* bytes, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled == count) {
        return true;
    }
    std::FILE* urandom = std::fopen("/dev/urandom", "rb");
    if (urandom == nullptr) {
        return false;
    }
    bool ok = std::fread(bytes, 1, count, urandom) == count;
    std::fclose(urandom);
    return ok;
}

// A random (version 4, RFC 4122 variant) UUID in its 8-4-4-4-12 lower-case hex form.
std::string RandomUuid() {
    unsigned char bytes[16] = {};
    if (!FillRandom(bytes, sizeof(bytes))) {
        // Neither source works (no /dev in a sandbox): the clock and a counter at least keep
        // the strings of this process apart.
        static std::uint64_t counter = 0;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t mix[2] = {static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
                                    static_cast<std::uint64_t>(now.tv_nsec),
                                ++counter};
        for (std::size_t i = 0; i < 16; ++i) {
            bytes[i] = static_cast<unsigned char>(mix[i / 8] >> (8 * (i % 8)));
        }
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

// The data directory as installed next to the shared library that holds this code, found from
// the library's own path: an installed tree then works wherever it was moved or unpacked.
// Empty when the path is unknown or no relative location was configured.
std::string ResourcesBesideLibrary() {
#ifdef PDFXMP_LIBDIR_TO_RESOURCES
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&osal_Directory_GetSupportResourcesDirectory), &info) == 0 ||
        info.dli_fname == nullptr) {
        return std::string();
    }
    std::string library(info.dli_fname);
    std::size_t slash = library.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    return library.substr(0, slash + 1) + PDFXMP_LIBDIR_TO_RESOURCES;
#else
    return std::string();
#endif
}

// The seconds since the epoch that SOURCE_DATE_EPOCH gives: a run is then reproducible, every
// date it writes being that time (the convention of reproducible builds). False when the
// variable is unset, is not a plain non-negative decimal number, or lies past the year 9999,
// which an XMP date cannot write.
bool SourceDateEpoch(std::time_t& seconds) {
    constexpr long long kLastSecondOf9999 = 253402300799;
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (text == nullptr || *text == '\0' || std::strlen(text) > 12) {
        return false;
    }
    long long value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        value = value * 10 + (*p - '0');
    }
    if (value > kLastSecondOf9999) {
        return false;
    }
    seconds = static_cast<std::time_t>(value);
    return true;
}

void RealSystemTime(SYSTEMTIME* time) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (std::time_t fixed = 0; SourceDateEpoch(fixed)) {
        now.tv_sec = fixed;
        now.tv_nsec = 0;
    }
    std::tm tm{};
    gmtime_r(&now.tv_sec, &tm);
    time->wYear = static_cast<std::uint16_t>(tm.tm_year + 1900);
    time->wMonth = static_cast<std::uint16_t>(tm.tm_mon + 1);
    time->wDayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
    time->wDay = static_cast<std::uint16_t>(tm.tm_mday);
    time->wHour = static_cast<std::uint16_t>(tm.tm_hour);
    time->wMinute = static_cast<std::uint16_t>(tm.tm_min);
    // A leap second (tm_sec 60) is not a time an XMP date can hold.
    time->wSecond = static_cast<std::uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    time->wMilliseconds = static_cast<std::uint16_t>(now.tv_nsec / 1000000);
}

} // namespace

int osal_Directory_GetSupportResourcesDirectory(wchar_t* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0) {
        return 0;
    }
    const char* fromEnvironment = std::getenv("PDFXMP_RESOURCES");
    if (fromEnvironment != nullptr && fromEnvironment[0] != '\0') {
        return CopyNarrowPath(fromEnvironment, buffer, capacity);
    }
    std::string besideLibrary = ResourcesBesideLibrary();
    if (!besideLibrary.empty() && IsRegularFile(besideLibrary + "/metadata.xml")) {
        return CopyNarrowPath(besideLibrary.c_str(), buffer, capacity);
    }
#ifdef PDFXMP_INSTALL_DATADIR
    if (IsRegularFile(std::string(PDFXMP_INSTALL_DATADIR) + "/metadata.xml")) {
        return CopyNarrowPath(PDFXMP_INSTALL_DATADIR, buffer, capacity);
    }
#endif
#ifdef PDFXMP_SOURCE_RESOURCES
    return CopyNarrowPath(PDFXMP_SOURCE_RESOURCES, buffer, capacity);
#else
    buffer[0] = L'\0';
    return 0;
#endif
}

// Joins with exactly one '/': trailing slashes of the directory and leading slashes of the
// file name are dropped (the root "/" stays). An empty directory gives the file name alone, an
// empty file name the directory alone. The result is built apart first, so `out` may be
// `directory` itself.
int osal_Path_Combine(const wchar_t* directory,
                      const wchar_t* fileName,
                      std::size_t capacity,
                      wchar_t* out) {
    if (out == nullptr || capacity == 0) {
        return 0;
    }
    std::wstring dir = directory != nullptr ? directory : L"";
    std::wstring name = fileName != nullptr ? fileName : L"";
    if (dir.empty()) {
        return CopyToBuffer(name, out, capacity);
    }
    std::size_t start = name.find_first_not_of(L'/');
    name.erase(0, start == std::wstring::npos ? name.size() : start);
    while (dir.size() > 1 && dir.back() == L'/') {
        dir.pop_back();
    }
    if (!name.empty() && dir.back() != L'/') {
        dir += L'/';
    }
    return CopyToBuffer(dir + name, out, capacity);
}

int osal_File_Exists(const wchar_t* path) {
    if (path == nullptr) {
        return 0;
    }
    bool valid = true;
    std::string narrow = pdfxmp::EncodeUtf8(path, &valid);
    return valid && IsRegularFile(narrow) ? 1 : 0;
}

void osal_GetSystemTime(SYSTEMTIME* time) {
    if (time == nullptr) {
        return;
    }
    if (g_timeSource != nullptr) {
        g_timeSource(time);
        return;
    }
    RealSystemTime(time);
}

// With SOURCE_DATE_EPOCH set and a seed from the host, identifiers are derived from the seed,
// the epoch and their order, so that two runs give the same bytes; otherwise they are random.
int ReproducibleEpoch(long long* seconds) {
    std::time_t epoch = 0;
    if (!SourceDateEpoch(epoch)) {
        return 0;
    }
    if (seconds != nullptr) {
        *seconds = static_cast<long long>(epoch);
    }
    return 1;
}

std::string quill::platform::CreateUniqueStringA() {
    if (g_uniqueSource != nullptr) {
        return g_uniqueSource();
    }
    if (std::time_t epoch = 0; pdfxmp::IdentifiersSeeded() && SourceDateEpoch(epoch)) {
        return pdfxmp::NextSeededUuid(epoch);
    }
    return RandomUuid();
}

void pdfxmp::platform::SetSystemTimeSource(SystemTimeSource source) {
    g_timeSource = source;
}

void pdfxmp::platform::SetUniqueStringSource(UniqueStringSource source) {
    g_uniqueSource = source;
}
