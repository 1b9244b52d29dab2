// The libqpdf adapter: objects arrive in the library's model on demand and exactly, and only
// what the library changed goes back into the QPDF document.
#include "PdfBuilder.h"
#include "PdfFile.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <qpdf/Buffer.hh>

#include <gtest/gtest.h>

#include <cstdio>

using pdfxmp::cli::QpdfDatabase;

namespace {

std::string Printable(const std::string& bytes) {
    std::string out;
    // The bytes are taken as unsigned, so that 0xFE prints as <FE>; as a negative char it would be
    // widened to more digits than the buffer holds.
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            out += hex;
        }
    }
    return out;
}

// The item as text, for comparing with a table row.
std::string Describe(const CPdfItem* item) {
    // A missing item and a PDF null object are told apart, "absent" and "null", because the tests
    // expect one for a dictionary entry and the other inside an array.
    if (item == nullptr) {
        return "absent";
    }
    switch (item->GetType()) {
    case kPdfNull:
        return "null";
    case kPdfBoolean:
        return static_cast<const CPdfBooleanObject*>(item)->GetValue() ? "true" : "false";
    case kPdfNumber: {
        const auto* number = static_cast<const CPdfNumericObject*>(item);
        // The number is printed from its text and not from a converted value, so 3.50 and 3.5
        // count as different.
        return (number->IsInteger() ? "int " : "real ") + number->GetText();
    }
    case kPdfString:
        return "string " + Printable(static_cast<const CPdfStringObject*>(item)->GetBytes());
    case kPdfName:
        return "name " + static_cast<const CPdfNamedObject*>(item)->GetName();
    case kPdfReference: {
        const auto* reference = static_cast<const CPdfReference*>(item);
        // A reference is printed and not followed, so describing an item loads no further object
        // and ends even when objects refer to each other in a circle.
        return "ref " + std::to_string(reference->GetObjectNumber()) + " " +
               std::to_string(reference->GetGeneration());
    }
    case kPdfArray: {
        const auto* array = static_cast<const CPdfArray*>(item);
        std::string out = "[";
        for (std::size_t i = 0; i < array->GetCount(); ++i) {
            out += (i == 0 ? "" : ", ") + Describe(array->GetItem(i));
        }
        return out + "]";
    }
    case kPdfDictionary: {
        const auto* dictionary = static_cast<const CPdfDictionary*>(item);
        std::string out = "{";
        for (std::size_t i = 0; i < dictionary->GetCount(); ++i) {
            out += (i == 0 ? "" : ", ") + dictionary->GetKeyAt(i) + ": " +
                   Describe(dictionary->GetItemAt(i));
        }
        return out + "}";
    }
    default:
        return "stream";
    }
}

std::string StreamData(QPDFObjectHandle stream) {
    // This level undoes general-purpose filters such as Flate, so the result is the content and
    // not its stored form.
    auto data = stream.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// A document: catalog 1 with `catalogExtra`, pages 2, and `objects` from number 3 up.
std::string Document(const std::string& catalogExtra,
                     std::vector<PdfObjectText> objects = {},
                     const std::string& trailerExtra = "") {
    // The list is a copy, so the caller's is unchanged. Numbers 1 and 2 are taken here; callers'
    // objects must start at 3.
    objects.push_back({1, 0, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>"});
    objects.push_back({2, 0, "<< /Type /Pages /Kids [] /Count 0 >>"});
    return AssemblePdf(objects, "/Root 1 0 R " + trailerExtra);
}

// Open() comes first in each test, and again for each row of a table. The library's model and the
// QPDF document are two separate things: Catalog() and Object() give items of the model, and an
// edit to one shows in m_qpdf only after WriteBack().
class AQpdfDatabase : public ::testing::Test {
protected:
    void Open(const std::string& bytes) {
        m_bytes = bytes;
        m_qpdf = std::make_unique<QPDF>();
        // Only the printing of warnings is turned off; they are still recorded, so anyWarnings()
        // keeps its meaning.
        m_qpdf->setSuppressWarnings(true);
        m_qpdf->processMemoryFile("test.pdf", m_bytes.data(), m_bytes.size());
        // Objects are parsed on demand, so a malformed one passes here until something asks for
        // it; the last test relies on this.
        ASSERT_FALSE(m_qpdf->anyWarnings()) << "the test document is damaged";
        m_db = std::make_unique<QpdfDatabase>(*m_qpdf);
    }
    CPdfDictionary* Catalog() {
        return static_cast<CPdfDictionary*>(m_db->GetRootObject()->GetObject());
    }
    CPdfItem* Object(std::uint32_t number) {
        CPdfIndirectObject* object = m_db->GetIndirectObject(number);
        // Null stands for an unknown object number as well as for an indirect object without
        // content.
        return object != nullptr ? object->GetObject() : nullptr;
    }

    // Each member depends on the one above it: the database refers to the QPDF document, which
    // reads from the bytes. Members are destroyed in reverse order, so this order must stay.
    std::string m_bytes;
    std::unique_ptr<QPDF> m_qpdf;
    std::unique_ptr<QpdfDatabase> m_db;
};

} // namespace

TEST_F(AQpdfDatabase, ConvertsEveryKindOfObjectExactly) {
    struct Row {
        const char* name;
        std::string pdf;
        std::string expected;
    };
    // A null entry in a dictionary means the same as no entry and is dropped, whereas a null in an
    // array keeps its place, since removing it would shift the items after it. Object 3 exists in
    // each document, so the reference row has a real target that could have been put in its place.
    const Row rows[] = {
        {"boolean", "true", "true"},
        {"integer", "-17", "int -17"},
        {"real keeps its digits", "-3.50", "real -3.50"},
        {"real without leading zero", ".5", "real .5"},
        {"literal string with escape", "(a\\)b)", "string a)b"},
        {"hex string keeps raw bytes", "<FEFF0041>", "string <FE><FF><00>A"},
        {"name with escape decoded", "/A#20B", "name A B"},
        {"array", "[1 /N (s) null]", "[int 1, name N, string s, null]"},
        {"dictionary drops null entries", "<< /K /V /N null >>", "{K: name V}"},
        {"nested indirect object stays a reference", "3 0 R", "ref 3 0"},
        {"null entry is absent", "null", "absent"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(Document("/X " + row.pdf, {{3, 0, "(three)"}}));
        EXPECT_EQ(Describe(Catalog()->GetDictionaryItem("X")), row.expected);
    }
}

TEST_F(AQpdfDatabase, ReadsOnlyTheObjectsAskedFor) {
    Open(Document("/Info2 3 0 R", {{3, 0, "<< /Big [4 0 R 4 0 R] >>"}, {4, 0, "(leaf)"}}));
    // Asking for the catalog loads object 1 alone, hence the count of 1 below.
    ASSERT_NE(Catalog(), nullptr);
    EXPECT_EQ(m_db->GetObjects().size(), 1u);
    EXPECT_EQ(Describe(Catalog()->GetDictionaryItem("Pages")), "ref 2 0");
    EXPECT_EQ(Describe(Object(3)), "{Big: [ref 4 0, ref 4 0]}");
    // Object 3 is now loaded too. Object 4, though referred to twice, is still not among them.
    EXPECT_EQ(m_db->GetObjects().size(), 2u);
}

TEST_F(AQpdfDatabase, KeepsGenerationNumbers) {
    Open(Document("/X 3 2 R", {{3, 2, "(by reference)"}, {4, 1, "(from the xref table)"}}));
    // Loading the catalog lets the database meet "3 2 R" before object 3 is asked for. Nothing
    // refers to object 4, so its generation can come only from the cross-reference table.
    Catalog();
    ASSERT_NE(m_db->GetIndirectObject(3), nullptr);
    EXPECT_EQ(m_db->GetIndirectObject(3)->GetGeneration(), 2);
    EXPECT_EQ(Describe(Object(3)), "string by reference");
    ASSERT_NE(m_db->GetIndirectObject(4), nullptr);
    EXPECT_EQ(m_db->GetIndirectObject(4)->GetGeneration(), 1);
}

TEST_F(AQpdfDatabase, TreatsAMissingObjectAsAbsent) {
    Open(Document("/X 9 0 R"));
    // Absence is checked by number, through a reference, and with a number above 2147483647, the
    // largest that qpdf's int object numbers can hold.
    EXPECT_EQ(m_db->GetIndirectObject(9), nullptr);
    EXPECT_EQ(m_db->ResolveObject(Catalog()->GetDictionaryItem("X")), nullptr);
    EXPECT_EQ(m_db->GetIndirectObject(4000000000u), nullptr);
}

TEST_F(AQpdfDatabase, HandsOverDecodedStreamContentAndKeepsWhatQpdfShouldNotDecode) {
    struct Row {
        const char* name;
        std::string entries;
        std::string data;
        bool imported;
        std::string expected;
    };
    // One byte more than the library's decoder would give; a few kilobytes in a file can be
    // gigabytes inflated.
    const std::string bomb = Deflate(std::string((std::size_t{64} << 20) + 1, '\0'));
    // `imported` tells whether the content was handed over decoded; where it is false, the
    // expected text is the stored, still encoded bytes. With 3 columns, a row for predictor 12 is
    // one tag byte and 3 data bytes, so "\0row" is exactly one row; its length is given as 4
    // because the leading zero byte would otherwise end the string.
    const Row rows[] = {
        {"unencoded", "", "plain bytes", true, "plain bytes"},
        {"Flate", "/Filter /FlateDecode", Deflate("inflated text"), true, "inflated text"},
        {"filter array", "/Filter [/ASCIIHexDecode]", "68656c6c6f>", true, "hello"},
        {"undecodable", "/Filter /DCTDecode", "\xFF\xD8jpeg", false, "<FF><D8>jpeg"},
        // qpdf would pad the one row to 800 MB and take minutes; the library checks the row.
        {"predictor with a huge row",
         "/Filter /FlateDecode /DecodeParms << /Predictor 2 /Columns 2147483647 /Colors 3 "
         "/BitsPerComponent 1 >>",
         Deflate("row"),
         false,
         Printable(Deflate("row"))},
        {"predictor in an array of parameters",
         "/Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Columns 3 >>]",
         Deflate(std::string("\0row", 4)),
         false,
         Printable(Deflate(std::string("\0row", 4)))},
        {"content inflating past 64 MiB", "/Filter /FlateDecode", bomb, false, Printable(bomb)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open(Document("/S 3 0 R", {{3, 0, StreamBody("/Type /Test " + row.entries, row.data)}}));
        CPdfItem* item = Object(3);
        ASSERT_NE(item, nullptr);
        // The type must be settled before the static_cast, which checks nothing itself.
        ASSERT_EQ(item->GetType(), kPdfStream);
        auto* stream = static_cast<CPdfStreamObj*>(item);
        EXPECT_EQ(stream->GetImportFlag(), row.imported);
        EXPECT_EQ(stream->GetContentState(), kStreamContentAsStored);
        EXPECT_EQ(Printable(stream->GetContentBytes()), row.expected);
        EXPECT_EQ(Describe(stream->GetDictionary()->GetDictionaryItem("Type")), "name Test");
        // /Filter stays in the dictionary even when the content arrives decoded, so the import
        // flag, and not this entry, tells which form the bytes have. Only the first row has no
        // filter.
        EXPECT_EQ(stream->GetDictionary()->GetDictionaryItem("Filter") != nullptr,
                  !row.entries.empty());
    }
}

TEST_F(AQpdfDatabase, MakesADirectInfoDictionaryIndirect) {
    Open(Document("", {}, "/Info << /Title (Direct) >>"));
    CMetadataHelperBase reader(m_db.get(), false);
    std::wstring title;
    EXPECT_TRUE(reader.GetDocInfoField("Title", title, nullptr));
    EXPECT_EQ(title, L"Direct");
    // No WriteBack() has run: reading the field is enough to make the entry in QPDF's own trailer
    // a reference.
    EXPECT_TRUE(m_qpdf->getTrailer().getKey("/Info").isIndirect());
}

TEST_F(AQpdfDatabase, WritesNothingBackWhenNothingChanged) {
    Open(Document(
        "/Metadata 3 0 R /R 0.50",
        {{3, 0, StreamBody("/Filter /FlateDecode", Deflate("packet"))}, {4, 0, "<< /Title (T) >>"}},
        "/Info 4 0 R"));
    // unparseResolved gives the text of the dictionary itself, with its references unfollowed. The
    // real 0.50 would show a rewrite that formats numbers afresh.
    std::string catalogBefore = m_qpdf->getRoot().unparseResolved();
    std::size_t objectsBefore = m_qpdf->getObjectCount();
    // Both objects are loaded first, so that WriteBack() has something it could wrongly write.
    Object(3);
    Object(4);
    m_db->WriteBack();
    EXPECT_EQ(m_qpdf->getRoot().unparseResolved(), catalogBefore);
    // Had the decoded packet been put back, the stream's data would count as modified even with
    // the same content.
    EXPECT_FALSE(m_qpdf->getObject(3, 0).isDataModified());
    EXPECT_EQ(m_qpdf->getObjectCount(), objectsBefore);
}

TEST_F(AQpdfDatabase, WritesBackAChangedObjectAndLeavesTheOthers) {
    Open(Document("/R 0.50", {{3, 0, "<< /Title (Old) /Author (A) >>"}}, "/Info 3 0 R"));
    std::string catalogBefore = m_qpdf->getRoot().unparseResolved();
    auto* info = static_cast<CPdfDictionary*>(Object(3));
    // The string is edited in place and nothing here tells the database, so WriteBack() has to
    // find the change by itself.
    static_cast<CPdfStringObject*>(info->GetDictionaryItem("Title"))->SetBytes("New");
    m_db->WriteBack();
    QPDFObjectHandle written = m_qpdf->getTrailer().getKey("/Info");
    EXPECT_EQ(written.getKey("/Title").getStringValue(), "New");
    EXPECT_EQ(written.getKey("/Author").getStringValue(), "A");
    EXPECT_EQ(m_qpdf->getRoot().unparseResolved(), catalogBefore);
}

TEST_F(AQpdfDatabase, KeepsTheDigitsOfRealsInAChangedObject) {
    Open(Document("/R 0.50 /Q [1.250]"));
    // Adding one entry changes the catalog, so the reals beside it go through the conversion back
    // to QPDF.
    Catalog()->AddDictionaryItem("Added", new CPdfBooleanObject(true));
    m_db->WriteBack();
    EXPECT_EQ(m_qpdf->getRoot().getKey("/R").unparse(), "0.50");
    // unparse() puts its own spaces inside the brackets; the digits are what matters.
    EXPECT_EQ(m_qpdf->getRoot().getKey("/Q").unparse(), "[ 1.250 ]");
    EXPECT_TRUE(m_qpdf->getRoot().getKey("/Added").getBoolValue());
}

TEST_F(AQpdfDatabase, StoresARewrittenStreamUnencoded) {
    Open(Document("/Metadata 3 0 R",
                  {{3,
                    0,
                    StreamBody("/Type /Metadata /Subtype /XML /Filter /FlateDecode "
                               "/DecodeParms << /Predictor 1 >> /DL 10",
                               Deflate("old packet"))}}));
    auto* stream = static_cast<CPdfStreamObj*>(Object(3));
    // What the library does when it writes a packet.
    stream->ResetStream();
    stream->AddToStream("new packet", 10);
    stream->UpdateLength();
    // The state marks the content as new; until now it was kStreamContentAsStored.
    stream->SetContentState(kStreamContentReplaced);
    m_db->WriteBack();
    QPDFObjectHandle written = m_qpdf->getRoot().getKey("/Metadata");
    ASSERT_TRUE(written.isStream());
    // The stream keeps its object number, so references elsewhere in the document still reach it.
    EXPECT_EQ(written.getObjectID(), 3);
    // /Filter, /DecodeParms and /DL describe the old encoded data. Left in place, /Filter would
    // make a reader try to inflate plain text.
    EXPECT_FALSE(written.getDict().hasKey("/Filter"));
    EXPECT_FALSE(written.getDict().hasKey("/DecodeParms"));
    EXPECT_FALSE(written.getDict().hasKey("/DL"));
    EXPECT_EQ(written.getDict().getKey("/Subtype").getName(), "/XML");
    EXPECT_EQ(StreamData(written), "new packet");
}

TEST_F(AQpdfDatabase, TurnsCreatedObjectsIntoNewIndirectObjectsWithTheirReferences) {
    Open(Document("", {{3, 0, "(existing)"}}));
    CPdfIndirectObject* dictionary = m_db->CreateIndirectObject();
    CPdfIndirectObject* stream = m_db->CreateIndirectObject();
    // The stream refers to the dictionary, which is created before it but filled after.
    auto* streamDictionary = new CPdfDictionary();
    // Serves for both references made here. If the second one overwrote the first, /Ref would
    // point at the stream itself, which the comparison of object numbers below would catch.
    CPdfReference storage;
    streamDictionary->AddDictionaryItem("Ref", *m_db->MakeReference(storage, dictionary));
    auto* content = new CPdfStreamObj(streamDictionary, m_db.get());
    content->AddToStream("content", 7);
    content->SetContentState(kStreamContentReplaced);
    stream->SetObject(content);
    auto* filled = new CPdfDictionary();
    // Object 3 is in the file already, so its number and generation name it; the created objects
    // are referred to through MakeReference().
    filled->AddDictionaryItem("Old", CPdfReference(3, 0));
    dictionary->SetObject(filled);
    // The catalog is the way in: from it the checks below reach the stream, from there the
    // dictionary, and then object 3.
    Catalog()->AddDictionaryItem("Metadata", *m_db->MakeReference(storage, stream));
    m_db->WriteBack();

    QPDFObjectHandle written = m_qpdf->getRoot().getKey("/Metadata");
    ASSERT_TRUE(written.isStream());
    // The highest number in the file is 3, so a new object must lie above it and not take over an
    // existing one.
    EXPECT_GT(written.getObjectID(), 3);
    EXPECT_EQ(StreamData(written), "content");
    QPDFObjectHandle reference = written.getDict().getKey("/Ref");
    ASSERT_TRUE(reference.isIndirect());
    EXPECT_NE(reference.getObjectID(), written.getObjectID());
    EXPECT_EQ(reference.getKey("/Old").getStringValue(), "existing");
}

TEST_F(AQpdfDatabase, EntersANewInfoDictionaryInTheTrailer) {
    Open(Document(""));
    {
        // The inner block ends the writer's life before WriteBack(), so anything it does on
        // destruction is included in what is written.
        CMetadataHelperBase writer(m_db.get(), false);
        writer.SetDocInfoField("Title", L"T", false);
    }
    m_db->WriteBack();
    QPDFObjectHandle info = m_qpdf->getTrailer().getKey("/Info");
    ASSERT_TRUE(info.isIndirect());
    // The text is stored as UTF-16BE after the byte order mark FE FF, so "T" becomes 00 54. The
    // length 4 is given because of the zero byte.
    EXPECT_EQ(info.getKey("/Title").getStringValue(), std::string("\xFE\xFF\x00T", 4));
}

TEST_F(AQpdfDatabase, LeavesObjectsNobodyAskedForUnparsed) {
    // Object 3 is malformed: qpdf warns only when it parses it.
    Open(Document("/Broken 3 0 R", {{3, 0, "<< /A 1 /B >>"}}));
    // Neither loading the catalog, which holds the reference, nor creating the helper may parse
    // object 3; the direct request for it below does, and brings the warning.
    Catalog();
    CMetadataHelperBase reader(m_db.get(), false);
    EXPECT_FALSE(m_qpdf->anyWarnings());
    Object(3);
    EXPECT_TRUE(m_qpdf->anyWarnings());
}
