// The text-armour decoders, tested directly where a row of the stream table would not show
// the case clearly.
#include "host/StreamFilters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The decoders share one signature, so a plain function pointer picks the one to run. They return
// success and write the bytes to the second argument.
struct ArmourRow {
    const char* name;
    bool (*decode)(const std::string&, std::string&);
    std::string input;
    bool ok;
    std::string expected;
};

// An odd final hex digit is padded with zero, so "414" gives 0x41, 0x40. A partial base-85 group
// of n digits gives n - 1 bytes, which is why a lone digit is refused. 'u' is the highest digit,
// 84, so "uuuuu" is 85^5 - 1 = 4437053124, which does not fit in 32 bits.
const ArmourRow kArmourRows[] = {
    {"hex with white space and mixed case",
     pdfxmp::DecodeAsciiHex,
     "48 65\n6c6C 6f>",
     true,
     "Hello"},
    {"hex with an odd final digit", pdfxmp::DecodeAsciiHex, "414>", true, "A@"},
    {"hex stops at the end marker", pdfxmp::DecodeAsciiHex, "41>zz", true, "A"},
    {"hex without an end marker", pdfxmp::DecodeAsciiHex, "4142", true, "AB"},
    {"hex with a bad digit", pdfxmp::DecodeAsciiHex, "4x>", false, ""},
    {"base-85 groups and a partial group",
     pdfxmp::DecodeAscii85,
     "87cURD_*#TDfTZ)+T~>",
     true,
     "Hello, world!"},
    {"base-85 with z and white space",
     pdfxmp::DecodeAscii85,
     "z@:E\n^~>",
     true,
     std::string(4, '\0') + "abc"},
    {"base-85 without an end marker", pdfxmp::DecodeAscii85, "9jqo^Bla", true, "Man is"},
    {"base-85 group above 2^32", pdfxmp::DecodeAscii85, "uuuuu~>", false, ""},
    {"base-85 with a character out of range", pdfxmp::DecodeAscii85, "9jqo^v~>", false, ""},
    {"base-85 with a lone final digit", pdfxmp::DecodeAscii85, "9jqo^B~>", false, ""},
    {"base-85 with a broken end marker", pdfxmp::DecodeAscii85, "9jqo^~x", false, ""},
};

} // namespace

TEST(AnArmourDecoder, DecodesValidTextAndRefusesDamage) {
    for (const auto& row : kArmourRows) {
        SCOPED_TRACE(row.name);
        std::string out;
        bool ok = row.decode(row.input, out);
        EXPECT_EQ(ok, row.ok);
        // After a refusal the output is left unchecked, so these rows promise nothing about its
        // content.
        if (row.ok) {
            EXPECT_EQ(out, row.expected);
        }
    }
}
