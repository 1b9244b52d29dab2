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

// 1 when SOURCE_DATE_EPOCH holds a time the library takes for a reproducible run: a plain
// non-negative decimal number of seconds, no later than the end of the year 9999 (the last an
// XMP date can write); the seconds are then stored in `*seconds` unless it is null. 0 when the
// variable is unset or holds anything else: the library then ignores it, and its callers
// should too, so that a run is reproducible in all of its parts or in none.
extern "C" PDFXMP_EXPORT int ReproducibleEpoch(long long* seconds);
