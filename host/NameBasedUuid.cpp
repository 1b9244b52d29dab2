// SHA-1 (FIPS 180-4) and the name-based UUIDs built on it, and the seed of the reproducible
// identifiers. The seed is process state, set by the host before a run.
#include "host/NameBasedUuid.h"

#include <pdfxmp/Identifiers.h>

#include <cstdint>

namespace pdfxmp {

namespace {

// Seeding hashes the host's bytes into a digest and restarts a counter; each later identifier is
// the hash of a name built from that digest, the run's epoch and the counter. The same seed,
// epochs and number of calls therefore give the same identifiers in the same order. The state sits
// in plain globals, so seeding must come before the first identifier is drawn.
std::uint32_t Rotate(std::uint32_t value, int bits) {
    // `bits` must lie between 1 and 31, as a shift by 32 is undefined; the callers pass 1, 5 and
    // 30.
    return (value << bits) | (value >> (32 - bits));
}

// One 64-byte block into the state.
void Sha1Block(const unsigned char* block, std::uint32_t (&h)[5]) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        // Words are big-endian whatever the host's byte order; the casts keep a high byte from
        // being shifted into the sign of an int.
        w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
               static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
    }
    for (int i = 16; i < 80; ++i) {
        w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f = 0;
        std::uint32_t k = 0;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        // Computed before the shift below, which overwrites the values it reads.
        const std::uint32_t next = Rotate(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotate(b, 30);
        b = a;
        a = next;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

std::string g_seedDigest;
bool g_seeded = false;
unsigned long long g_counter = 0;

// The URL namespace of RFC 4122, under which the names below ("pdfxmp:...") are made.
const unsigned char kUrlNamespace[16] = {
    0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    // Unsigned, so that a byte from 0x80 up cannot give a negative index.
    for (unsigned char c : bytes) {
        text += kHex[c >> 4];
        text += kHex[c & 0x0F];
    }
    return text;
}

} // namespace

std::string Sha1(const std::string& bytes) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string padded = bytes;
    padded += static_cast<char>(0x80);
    // Leaves 8 bytes of the last block for the length: 55 bytes of input fill one block, 56 need a
    // second.
    while (padded.size() % 64 != 56) {
        padded += '\0';
    }
    // The length counts the input alone, without the padding.
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int i = 7; i >= 0; --i) {
        padded += static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    for (std::size_t at = 0; at < padded.size(); at += 64) {
        Sha1Block(reinterpret_cast<const unsigned char*>(padded.data() + at), h);
    }
    std::string digest;
    for (std::uint32_t word : h) {
        for (int i = 3; i >= 0; --i) {
            digest += static_cast<char>((word >> (8 * i)) & 0xFF);
        }
    }
    return digest;
}

std::string NameBasedUuid(const std::string& namespaceBytes, const std::string& name) {
    std::string bytes = Sha1(namespaceBytes + name).substr(0, 16);
    // The high four bits become the version, 5: 0xA7 turns into 0x57.
    bytes[6] = static_cast<char>((static_cast<unsigned char>(bytes[6]) & 0x0F) | 0x50);
    // The top two bits become 10, the RFC 4122 variant: 0xFF turns into 0xBF.
    bytes[8] = static_cast<char>((static_cast<unsigned char>(bytes[8]) & 0x3F) | 0x80);
    const std::string hex = Hex(bytes);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

bool IdentifiersSeeded() {
    return g_seeded;
}

std::string NextSeededUuid(std::time_t epoch) {
    // The colons keep epoch 1 with counter 23 apart from epoch 12 with counter 3.
    const std::string name = "pdfxmp:" + Hex(g_seedDigest) + ":" +
                             std::to_string(static_cast<long long>(epoch)) + ":" +
                             std::to_string(g_counter++);
    // The length is given because the namespace contains a zero byte.
    return NameBasedUuid(std::string(reinterpret_cast<const char*>(kUrlNamespace), 16), name);
}

} // namespace pdfxmp

void SeedReproducibleIdentifiers(const char* bytes, std::size_t size) {
    pdfxmp::g_seedDigest =
        pdfxmp::Sha1(bytes != nullptr ? std::string(bytes, size) : std::string());
    pdfxmp::g_seeded = true;
    // Seeding again with the same bytes replays the sequence from its start.
    pdfxmp::g_counter = 0;
}
