// SHA-1 and name-based UUIDs against the published test vectors and Python's uuid.uuid5.
#include "host/NameBasedUuid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += kHex[c >> 4];
        text += kHex[c & 0x0F];
    }
    return text;
}

TEST(ASha1, GivesThePublishedDigests) {
    const std::pair<std::string, const char*> rows[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // Two blocks: the padding does not fit after 56 bytes.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& [input, digest] : rows) {
        SCOPED_TRACE(input.substr(0, 16));
        EXPECT_EQ(Hex(pdfxmp::Sha1(input)), digest);
    }
}

TEST(ANameBasedUuid, AgreesWithPythonsUuid5) {
    // The URL namespace of RFC 4122; it holds a zero byte, so the length is given.
    const std::string url("\x6b\xa7\xb8\x11\x9d\xad\x11\xd1\x80\xb4\x00\xc0\x4f\xd4\x30\xc8", 16);
    EXPECT_EQ(pdfxmp::NameBasedUuid(url, "pdfxmp:test"), "a7e8303a-cbe2-5c6a-9547-99dcb4b8809c");
}

} // namespace
