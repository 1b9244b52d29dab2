// The platform layer.
#include "host/Platform.h"

#include <cstdlib>
#include <ctime>
#include <cwchar>

// Not built yet: minimal stand-ins until the platform layer lands.
int osal_Directory_GetSupportResourcesDirectory(wchar_t* buffer, std::size_t capacity) {
    const char* dir = std::getenv("PDFXMP_RESOURCES");
    if (dir == nullptr) {
        dir = PDFXMP_SOURCE_RESOURCES;
    }
    std::size_t n = std::mbstowcs(buffer, dir, capacity);
    if (n == static_cast<std::size_t>(-1) || n >= capacity) {
        buffer[0] = 0;
        return 0;
    }
    return 1;
}

int osal_Path_Combine(const wchar_t* directory,
                      const wchar_t* fileName,
                      std::size_t capacity,
                      wchar_t* out) {
    std::wstring path = std::wstring(directory) + L"/" + fileName;
    if (path.size() >= capacity) {
        out[0] = 0;
        return 0;
    }
    std::wcscpy(out, path.c_str());
    return 1;
}

int osal_File_Exists(const wchar_t* /*path*/) {
    return 0;
}

void osal_GetSystemTime(SYSTEMTIME* time) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    time->wYear = static_cast<std::uint16_t>(tm.tm_year + 1900);
    time->wMonth = static_cast<std::uint16_t>(tm.tm_mon + 1);
    time->wDay = static_cast<std::uint16_t>(tm.tm_mday);
    time->wHour = static_cast<std::uint16_t>(tm.tm_hour);
    time->wMinute = static_cast<std::uint16_t>(tm.tm_min);
    time->wSecond = static_cast<std::uint16_t>(tm.tm_sec);
}

std::string quill::platform::CreateUniqueStringA() {
    static int counter = 0;
    return "00000000-0000-4000-8000-" + std::to_string(++counter);
}

void pdfxmp::platform::SetSystemTimeSource(SystemTimeSource) {
}

void pdfxmp::platform::SetUniqueStringSource(UniqueStringSource) {
}
