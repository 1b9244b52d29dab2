// Decoding of stream content: filter chains, predictors, damaged data and the output bound.
#include <pdfxmp/PdfDatabase.h>
#include <pdfxmp/PdfObjects.h>

#include "fakes/TestDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Contains bytes above 0x7F in the byte order mark, so the rows that decode to it also cover
// non-ASCII data.
const std::string kPacket = "<?xpacket begin=\"\xEF\xBB\xBF\"?><x:xmpmeta/><?xpacket end=\"w\"?>";

// Takes ints so that a table can list values above 127 without a narrowing error in the braces;
// the cast keeps the low eight bits.
std::string Bytes(const std::vector<int>& values) {
    std::string bytes;
    for (int v : values) {
        bytes += static_cast<char>(v);
    }
    return bytes;
}

// Reads the bytes as unsigned, because a negative char would index before kDigits: 0xEF gives
// "EF". The closing '>' is the ASCIIHexDecode end marker.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        text += kDigits[c >> 4];
        text += kDigits[c & 0x0F];
    }
    return text + ">";
}

// Returns a raw pointer that the caller passes on to a dictionary; the tests do not delete it
// themselves. An empty list gives an empty array, not null.
CPdfArray* Names(const std::vector<std::string>& names) {
    auto* array = new CPdfArray();
    for (const auto& name : names) {
        array->Append(new CPdfNamedObject(name));
    }
    return array;
}

// The values are long long so that the numbers are built as integers. The row with a real-number
// predictor therefore has to build its dictionary by hand.
CPdfDictionary* Params(const std::vector<std::pair<std::string, long long>>& entries) {
    auto* dict = new CPdfDictionary();
    for (const auto& [key, value] : entries) {
        dict->AddDictionaryItem(key.c_str(), new CPdfNumericObject(value));
    }
    return dict;
}

// One stream to read: setUp fills the stream dictionary, content is the data as stored, and ok
// says whether ReadContent returns non-zero. The output is compared with expected on refusal too,
// so a refused read must leave it empty.
struct DecodeRow {
    const char* name;
    std::function<void(CPdfDictionary&)> setUp;
    std::string content;
    bool ok;
    std::string expected;
};

void Flate(CPdfDictionary& d) {
    d.AddDictionaryItem("Filter", new CPdfNamedObject("FlateDecode"));
}

// Gives the parameters as a single dictionary, the form that goes with a filter given by name. The
// array form has its own row near the end of the table.
void FlateWith(CPdfDictionary& d, CPdfDictionary* params) {
    Flate(d);
    d.AddDictionaryItem("DecodeParms", params);
}

// Must stay below kPacket: globals in one source file are initialised in the order they are
// defined, and this one reads the other.
const std::string kDeflated = Deflate(kPacket);

// Rows of PNG-predicted data: 2 colours, 8 bits, 2 columns (4 bytes a row, 2 bytes a pixel),
// rows tagged None, Sub, Up, Average, Paeth, None, Paeth, Paeth; the second Paeth row meets a
// tie between the up and up-left predictions. The expected bytes come from an independent
// implementation of the PNG row filters.
// clang-format off
const std::string kPngRows = Bytes({
    0, 1, 2, 3, 4,
    1, 250, 10, 3, 200,
    2, 1, 1, 1, 1,
    3, 10, 0, 0, 9,
    4, 1, 1, 1, 1,
    0, 100, 0, 80, 0,
    4, 10, 0, 0, 0,
    4, 7, 200, 33, 90,
});
// In the Average row, 9 plus half of 5 + 211 gives 9 + 108 = 117. In the second Paeth row the
// third byte has left 110, up 80 and up-left 100, so the estimate is 90; up and up-left are both
// 10 away and up wins, giving 80. The last byte shows the wrap: 90 + 200 = 290, stored as 34.
const std::string kPngDecoded = Bytes({
    1, 2, 3, 4,
    250, 10, 253, 210,
    251, 11, 254, 211,
    135, 5, 194, 117,
    136, 6, 195, 118,
    100, 0, 80, 0,
    110, 0, 80, 0,
    117, 200, 113, 34,
});
// clang-format on

const DecodeRow kRows[] = {
    {"no filter copies the content", [](CPdfDictionary&) {}, kPacket, true, kPacket},
    {"null filter copies the content",
     [](CPdfDictionary& d) {
         // A null value counts as an absent key, so the read copies the content instead of
         // refusing a filter that is not a name.
         d.AddDictionaryItem("Filter", new CPdfNullObject());
     },
     kPacket,
     true,
     kPacket},
    {"flate by name", Flate, kDeflated, true, kPacket},
    {"flate in a one-element array",
     [](CPdfDictionary& d) {
         d.AddDictionaryItem("Filter", Names({"FlateDecode"}));
     },
     kDeflated,
     true,
     kPacket},
    {"flate applied twice",
     [](CPdfDictionary& d) {
         // The content is deflated twice to match, so stopping after one round would output
         // kDeflated instead of the packet.
         d.AddDictionaryItem("Filter", Names({"FlateDecode", "FlateDecode"}));
     },
     Deflate(kDeflated),
     true,
     kPacket},
    {"hex then flate",
     [](CPdfDictionary& d) {
         // Filters are undone in array order: the hex text first, then the zlib stream inside it.
         // The reverse order would hand hex digits to the flate decoder.
         d.AddDictionaryItem("Filter", Names({"ASCIIHexDecode", "FlateDecode"}));
     },
     Hex(kDeflated),
     true,
     kPacket},
    {"empty filter array copies the content",
     [](CPdfDictionary& d) {
         d.AddDictionaryItem("Filter", Names({}));
     },
     kPacket,
     true,
     kPacket},
    {"bytes after the zlib stream are ignored", Flate, kDeflated + "\r\n", true, kPacket},
    {"unsupported image filter",
     [](CPdfDictionary& d) {
         // The read has to fail here; passing the stored bytes through would let image data look
         // like decoded text.
         d.AddDictionaryItem("Filter", new CPdfNamedObject("DCTDecode"));
     },
     kPacket,
     false,
     ""},
    {"unsupported filter inside a chain",
     [](CPdfDictionary& d) {
         // The first filter could succeed on this content, but its intermediate result must not
         // reach the output when a later filter is unsupported.
         d.AddDictionaryItem("Filter", Names({"FlateDecode", "LZWDecode"}));
     },
     kDeflated,
     false,
     ""},
    {"filter that is not a name",
     [](CPdfDictionary& d) {
         d.AddDictionaryItem("Filter", new CPdfNumericObject(3LL));
     },
     kPacket,
     false,
     ""},
    {"filter array holding a non-name",
     [](CPdfDictionary& d) {
         auto* array = Names({"FlateDecode"});
         // Same text as the valid entry before it, but a PDF string is not a name, so the type
         // alone makes the read fail.
         array->Append(new CPdfStringObject("FlateDecode"));
         d.AddDictionaryItem("Filter", array);
     },
     kDeflated,
     false,
     ""},
    {"truncated flate data", Flate, kDeflated.substr(0, kDeflated.size() / 2), false, ""},
    {"flate data without its checksum",
     Flate,
     kDeflated.substr(0, kDeflated.size() - 4),
     false,
     ""},
    {"flate data with a wrong checksum",
     Flate,
     kDeflated.substr(0, kDeflated.size() - 1) + static_cast<char>(kDeflated.back() ^ 0x55),
     false,
     ""},
    {"garbage under flate", Flate, "this is not zlib data at all", false, ""},
    {"empty flate content", Flate, "", false, ""},
    {"bad hex digit",
     [](CPdfDictionary& d) {
         // The first pair, 41, is valid and would give "A"; the bad digit after it must still
         // leave the output empty.
         d.AddDictionaryItem("Filter", new CPdfNamedObject("ASCIIHexDecode"));
     },
     "41G2>",
     false,
     ""},
    {"png predictor rows of every type",
     [](CPdfDictionary& d) {
         // Predictor 12 announces PNG rows, but the tag byte in front of each row picks its
         // filter, so one value covers them all. BitsPerComponent is left out and counts as 8.
         FlateWith(d, Params({{"Predictor", 12}, {"Colors", 2}, {"Columns", 2}}));
     },
     Deflate(kPngRows),
     true,
     kPngDecoded},
    {"png predictor with a short last row",
     [](CPdfDictionary& d) {
         // The last row keeps its tag and two of its four bytes. It is decoded as far as it goes,
         // giving 30 bytes instead of 32.
         FlateWith(d, Params({{"Predictor", 15}, {"Colors", 2}, {"Columns", 2}}));
     },
     Deflate(kPngRows.substr(0, kPngRows.size() - 2)),
     true,
     kPngDecoded.substr(0, kPngDecoded.size() - 2)},
    {"png row of unknown type",
     [](CPdfDictionary& d) {
         // With one colour by default, a row is a tag and two bytes. The second row is tagged 5,
         // past Paeth's 4, and the good first row is not output either.
         FlateWith(d, Params({{"Predictor", 10}, {"Columns", 2}}));
     },
     Deflate(Bytes({0, 1, 2, 5, 1, 2})),
     false,
     ""},
    {"tiff predictor on 8-bit samples",
     [](CPdfDictionary& d) {
         // TIFF rows have no tag byte; a sample adds the same colour of the pixel to its left. The
         // first row ends with 11 + 255 = 266, stored as 10, and the second row starts afresh at
         // 5, 5.
         FlateWith(d, Params({{"Predictor", 2}, {"Colors", 2}, {"Columns", 3}}));
     },
     Deflate(Bytes({10, 20, 1, 2, 255, 2, 5, 5, 1, 1, 1, 1})),
     true,
     Bytes({10, 20, 11, 22, 10, 24, 5, 5, 6, 6, 7, 7})},
    {"tiff predictor on 16-bit samples",
     [](CPdfDictionary& d) {
         // Samples are added as big-endian 16-bit numbers: 0x01FF + 0x0002 = 0x0201. Adding byte
         // by byte would lose the carry and give 0x01, 0x01.
         FlateWith(d, Params({{"Predictor", 2}, {"BitsPerComponent", 16}, {"Columns", 2}}));
     },
     Deflate(Bytes({0x01, 0xFF, 0x00, 0x02})),
     true,
     Bytes({0x01, 0xFF, 0x02, 0x01})},
    {"tiff predictor on 1-bit samples",
     [](CPdfDictionary& d) {
         // One-bit addition is an exclusive or with the pixel to the left: 10000000 becomes
         // 11111111, and 11000000 becomes 10000000.
         FlateWith(d, Params({{"Predictor", 2}, {"BitsPerComponent", 1}, {"Columns", 8}}));
     },
     Deflate(Bytes({0x80, 0xC0})),
     true,
     Bytes({0xFF, 0x80})},
    {"tiff predictor leaves row padding alone",
     [](CPdfDictionary& d) {
         // Three 4-bit samples fill 12 of the row's 16 bits. 1, 2, 3 become 1, 3, 6, while the
         // final F is padding and keeps its value.
         FlateWith(d, Params({{"Predictor", 2}, {"BitsPerComponent", 4}, {"Columns", 3}}));
     },
     Deflate(Bytes({0x12, 0x3F})),
     true,
     Bytes({0x13, 0x6F})},
    {"unknown predictor",
     [](CPdfDictionary& d) {
         FlateWith(d, Params({{"Predictor", 3}}));
     },
     kDeflated,
     false,
     ""},
    {"predictor with zero colours",
     [](CPdfDictionary& d) {
         // Zero colours would make a row without any samples, so the parameters are refused before
         // the data is used.
         FlateWith(d, Params({{"Predictor", 12}, {"Colors", 0}}));
     },
     kDeflated,
     false,
     ""},
    {"predictor with three bits per component",
     [](CPdfDictionary& d) {
         FlateWith(d, Params({{"Predictor", 2}, {"BitsPerComponent", 3}}));
     },
     kDeflated,
     false,
     ""},
    {"predictor given as a real number",
     [](CPdfDictionary& d) {
         // The value is whole, yet a real number is refused where an integer is expected.
         auto* params = new CPdfDictionary();
         params->AddDictionaryItem("Predictor", new CPdfNumericObject(12.0, "12.0"));
         FlateWith(d, params);
     },
     kDeflated,
     false,
     ""},
    {"parameter array matched to the filter chain",
     [](CPdfDictionary& d) {
         d.AddDictionaryItem("Filter", Names({"ASCIIHexDecode", "FlateDecode"}));
         auto* params = new CPdfArray();
         // Parameters pair with filters by position. The null holds the place of ASCIIHexDecode,
         // which takes none; without it the PNG settings would fall to the wrong filter.
         params->Append(new CPdfNullObject());
         params->Append(Params({{"Predictor", 12}, {"Colors", 2}, {"Columns", 2}}));
         d.AddDictionaryItem("DecodeParms", params);
     },
     Hex(Deflate(kPngRows)),
     true,
     kPngDecoded},
    {"predictor 1 changes nothing",
     [](CPdfDictionary& d) {
         // Predictor 1 means no prediction, so Columns has no effect and the data need not divide
         // into rows of five.
         FlateWith(d, Params({{"Predictor", 1}, {"Columns", 5}}));
     },
     kDeflated,
     true,
     kPacket},
};

} // namespace

TEST(AStreamRead, DecodesOrRefusesEachFilterSetUp) {
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        auto* dict = new CPdfDictionary();
        row.setUp(*dict);
        CPdfStreamObj stream(dict, nullptr);
        stream.AddToStream(row.content.data(), row.content.size());
        quill_basic_stringstream out;
        // Old text in the output shows that a successful read replaces what was there, and that a
        // refused one clears it.
        out.write("stale", 5);

        int result = stream.ReadContent(&out, nullptr);

        EXPECT_EQ(result != 0, row.ok);
        EXPECT_EQ(out.str(), row.expected);
    }
}

// The dictionary names FlateDecode but the stored bytes are the plain packet. Either mark tells
// the stream that they are decoded already; running the filter on them would fail.
TEST(AStreamRead, CopiesContentAlreadyDecodedWhateverTheFilterSays) {
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "content state 1" : "import flag");
        auto* dict = new CPdfDictionary();
        Flate(*dict);
        CPdfStreamObj stream(dict, nullptr);
        stream.AddToStream(kPacket.data(), kPacket.size());
        if (variant == 0) {
            stream.SetContentState(kStreamContentReplaced);
        } else {
            stream.setStreamImportInfo(true, nullptr);
        }
        quill_basic_stringstream out;
        EXPECT_NE(stream.ReadContent(&out, nullptr), 0);
        EXPECT_EQ(out.str(), kPacket);
    }
}

TEST(AStreamRead, ResolvesIndirectFilterAndParameters) {
    CPdfMemoryDataBase db;
    db.AddObject(20, new CPdfNamedObject("FlateDecode"));
    db.AddObject(21, Params({{"Predictor", 12}, {"Colors", 2}, {"Columns", 2}}));
    auto* dict = new CPdfDictionary();
    dict->AddDictionaryItem("Filter", CPdfReference(20, 0));
    dict->AddDictionaryItem("DecodeParms", CPdfReference(21, 0));
    // The stream gets the database here, unlike in the other tests, because both dictionary
    // entries are references that must be looked up in it.
    CPdfStreamObj stream(dict, &db);
    std::string content = Deflate(kPngRows);
    stream.AddToStream(content.data(), content.size());

    quill_basic_stringstream out;
    EXPECT_NE(stream.ReadContent(&out, nullptr), 0);
    EXPECT_EQ(out.str(), kPngDecoded);
}

TEST(AStreamRead, RefusesADecompressionBomb) {
    // One byte more than 64 MiB of zeros, which deflate packs into a small input. The test shows
    // that this size is refused, not where exactly the bound lies.
    std::string bomb = Deflate(std::string((std::size_t{64} << 20) + 1, '\0'));
    auto* dict = new CPdfDictionary();
    Flate(*dict);
    CPdfStreamObj stream(dict, nullptr);
    stream.AddToStream(bomb.data(), bomb.size());

    quill_basic_stringstream out;
    EXPECT_EQ(stream.ReadContent(&out, nullptr), 0);
    // The data decoded before the bound was reached must not be left behind.
    EXPECT_EQ(out.size(), 0u);
}

TEST(AStreamRead, RefusesANullOutput) {
    CPdfStreamObj stream(nullptr, nullptr);
    EXPECT_EQ(stream.ReadContent(nullptr, nullptr), 0);
}
