// A fixed clock and a counting unique-string source for reproducible results. While a
// FakePlatform lives, osal_GetSystemTime gives `now` and CreateUniqueStringA gives
// "fake-uuid-1", "fake-uuid-2", ...
#pragma once

#include <pdfxmp/SystemTime.h>

class FakePlatform {
public:
    // 2026-12-23T10:20:30Z unless told otherwise.
    FakePlatform();
    explicit FakePlatform(const SYSTEMTIME& now);
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    static SYSTEMTIME DefaultNow();
};
