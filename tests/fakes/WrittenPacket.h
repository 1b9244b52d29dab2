// Reads back what a document's metadata stream holds after a write, as a fresh host would.
#pragma once

#include "fakes/TestDocument.h"

#include <string>

struct WrittenPacket {
    std::string bytes;
    bool pdfa = false;
    std::wstring title;
};

// Loads and parses the stream with a new helper and fails the current test when that reports
// anything or does not parse. The load runs after construction: findings made inside a
// constructor never reach a derived class.
WrittenPacket ReadWrittenPacket(TestDocument& doc);
