// Name-based UUIDs (version 5: SHA-1, RFC 4122) for reproducible identifiers.
#pragma once

#include <ctime>
#include <string>

namespace pdfxmp {

// The SHA-1 digest of `bytes` (20 bytes).
std::string Sha1(const std::string& bytes);

// The version 5 UUID of `name` in the namespace `namespaceBytes` (16 bytes), in its 8-4-4-4-12
// lower-case hex form.
std::string NameBasedUuid(const std::string& namespaceBytes, const std::string& name);

// True when the host seeded the identifiers (SeedReproducibleIdentifiers).
bool IdentifiersSeeded();
// The next seeded identifier for a run at `epoch`.
std::string NextSeededUuid(std::time_t epoch);

} // namespace pdfxmp
