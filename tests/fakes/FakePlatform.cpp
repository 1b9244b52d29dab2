/*
 * Installs plain functions as the library's time and unique-string sources. They read file-level
 * variables, so instances share one clock and one counter, and destroying any instance passes null
 * for both sources even while another lives.
 */
#include "fakes/FakePlatform.h"

#include "host/Platform.h"

#include <string>

namespace {

SYSTEMTIME g_now;
int g_counter = 0;

void FakeTime(SYSTEMTIME* time) {
    *time = g_now;
}

std::string FakeUnique() {
    return "fake-uuid-" + std::to_string(++g_counter);
}

} // namespace

SYSTEMTIME FakePlatform::DefaultNow() {
    SYSTEMTIME t;
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 23;
    t.wHour = 10;
    t.wMinute = 20;
    t.wSecond = 30;
    return t;
}

FakePlatform::FakePlatform() : FakePlatform(DefaultNow()) {
}

FakePlatform::FakePlatform(const SYSTEMTIME& now) {
    g_now = now;
    // Restarts the numbering, so the next string is "fake-uuid-1" again.
    g_counter = 0;
    pdfxmp::platform::SetSystemTimeSource(&FakeTime);
    pdfxmp::platform::SetUniqueStringSource(&FakeUnique);
}

FakePlatform::~FakePlatform() {
    pdfxmp::platform::SetSystemTimeSource(nullptr);
    pdfxmp::platform::SetUniqueStringSource(nullptr);
}
