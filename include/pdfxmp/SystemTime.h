// The broken-down time record used for every clock reading: a plain clock reading without a
// time zone, taken as UTC by the library.
#pragma once

#include <cstdint>

struct SYSTEMTIME {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0; // 1 to 12
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0; // 1 to 31
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};
