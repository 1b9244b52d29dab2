// Reproducible identifiers. The library makes new document and instance identifiers (UUIDs)
// when it writes a packet. They are random, unless SOURCE_DATE_EPOCH is set and the host has
// seeded them: each is then a name-based UUID (version 5, RFC 4122) derived from the seed, the
// epoch and its place in the order of the identifiers made since the seeding, so that the
// same run on the same input gives the same bytes.
#pragma once

#include <pdfxmp/Export.h>

#include <cstddef>

// Seeds the identifiers made from now on with `size` bytes at `bytes` (copied; null with size
// 0 is an empty seed): what identifies the run, such as the operation's name and the input's
// bytes. A new seed restarts the order. Has no effect while SOURCE_DATE_EPOCH is unset.
extern "C" PDFXMP_EXPORT void SeedReproducibleIdentifiers(const char* bytes, std::size_t size);
