// The helper object: construction over a document, /Info reading and writing, copies.
#include <pdfxmp/IssueIds.h>
#include <pdfxmp/MetadataHelperBase.h>

#include "fakes/RecordingHelper.h"
#include "fakes/TestDocument.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

namespace {

// The explicit length is needed because the text holds zero bytes, at which the constructor for
// plain C strings would stop. The ten bytes are the mark FE FF and four big-endian units: 00 4A,
// 00 F6, 00 72 and 00 67.
const std::string kUtf16Author = std::string("\xFE\xFF\x00J\x00\xF6\x00r\x00g", 10);

struct InfoReadRow {
    const char* name;
    std::string stored; // bytes of the /Title string
    bool expectedResult;
    std::wstring expectedValue;
    // Whether the stored bytes were UTF-16, not whether the value goes beyond ASCII: the single
    // byte FE reads as U+00FE and still expects false.
    bool expectedUnicode;
};

} // namespace

// Spaces are dropped only when there is nothing else. Three spaces read as an empty value, with
// the call still returning true, while " A " keeps both of its spaces.
TEST(AHelperReadingInfo, ReadsStringsAsStoredTrimmingOnlyBlankValues) {
    const InfoReadRow rows[] = {
        {"plain text", "Report", true, L"Report", false},
        {"only spaces reads as empty", "   ", true, L"", false},
        {"inner and outer spaces kept", " A ", true, L" A ", false},
        {"UTF-16 with byte order mark", kUtf16Author, true, L"J\u00F6rg", true},
        {"lone 0xFE is not UTF-16", "\xFE", true, L"\u00FE", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestDocument doc;
        doc.SetInfo({{"Title", row.stored}});
        CMetadataHelperBase helper(&doc.db(), false);
        // Both outputs start with a wrong value, the flag as the opposite of what the row expects,
        // so a call that leaves one of them unwritten fails.
        std::wstring value = L"stale";
        bool isUnicode = !row.expectedUnicode;
        EXPECT_EQ(helper.GetDocInfoField("Title", value, &isUnicode), row.expectedResult);
        EXPECT_EQ(value, row.expectedValue);
        EXPECT_EQ(isUnicode, row.expectedUnicode);
    }
}

// A key that exists but holds a name object counts as found with an empty value. This differs from
// a missing key, for which the call returns false.
TEST(AHelperReadingInfo, GivesEmptyTrueForANonStringAndLeavesTheFlagAlone) {
    TestDocument doc;
    doc.SetInfo({})->AddDictionaryItem("Title", new CPdfNamedObject("Report"));
    CMetadataHelperBase helper(&doc.db(), false);
    std::wstring value = L"stale";
    // Starts as true so that a call writing false would be noticed.
    bool isUnicode = true;
    EXPECT_TRUE(helper.GetDocInfoField("Title", value, &isUnicode));
    EXPECT_EQ(value, L"");
    EXPECT_TRUE(isUnicode);
}

// The dictionary holds only a reference to object 5, and the value must come from the string
// stored under that number. The null flag pointer shows that a caller may leave that output out.
TEST(AHelperReadingInfo, FollowsAReferenceToTheString) {
    TestDocument doc;
    doc.db().AddObject(5, new CPdfStringObject("Indirect title"));
    doc.SetInfo({})->AddDictionaryItem("Title", new CPdfReference(5, 0));
    CMetadataHelperBase helper(&doc.db(), false);
    std::wstring value;
    EXPECT_TRUE(helper.GetDocInfoField("Title", value, nullptr));
    EXPECT_EQ(value, L"Indirect title");
}

TEST(AHelperReadingInfo, IsFalseForAMissingKeyOrMissingInfo) {
    TestDocument withInfo;
    withInfo.SetInfo({{"Title", "Report"}});
    CMetadataHelperBase helper(&withInfo.db(), false);
    std::wstring value;
    EXPECT_FALSE(helper.GetDocInfoField("Author", value, nullptr));
    // A null key is answered like a missing one, with false.
    EXPECT_FALSE(helper.GetDocInfoField(nullptr, value, nullptr));

    TestDocument withoutInfo;
    CMetadataHelperBase bare(&withoutInfo.db(), false);
    EXPECT_FALSE(bare.GetDocInfoField("Title", value, nullptr));
    // Checked after the read, so it also shows that reading does not create the dictionary, as
    // writing does.
    EXPECT_EQ(bare.GetDocInfoDict(), nullptr);
}

// The info number leads to an existing object of the wrong type. Both the field lookup and
// GetDocInfoDict must then answer as if the document had no /Info.
TEST(AHelperReadingInfo, TreatsAnInfoEntryThatIsNoDictionaryAsNoInfo) {
    TestDocument doc;
    doc.db().AddObject(2, new CPdfStringObject("not a dictionary"));
    doc.db().SetInfoObjectNumber(2);
    CMetadataHelperBase helper(&doc.db(), false);
    std::wstring value;
    EXPECT_FALSE(helper.GetDocInfoField("Title", value, nullptr));
    EXPECT_EQ(helper.GetDocInfoDict(), nullptr);
}

// The first write to a document without /Info has to create the dictionary, and the new value must
// then be readable through the same helper.
TEST(AHelperWritingInfo, CreatesInfoWhenTheDocumentHasNone) {
    TestDocument doc;
    CMetadataHelperBase helper(&doc.db(), false);
    helper.SetDocInfoField("Author", L"X", false);

    CPdfDictionary* info = helper.GetDocInfoDict();
    ASSERT_NE(info, nullptr);
    auto* author = dynamic_cast<CPdfStringObject*>(info->GetDictionaryItem("Author"));
    ASSERT_NE(author, nullptr);
    // With false as the last argument the text is stored as UTF-16 behind a byte order mark, even
    // for plain ASCII: X becomes FE FF 00 58. The length of 4 keeps the zero byte in the expected
    // string.
    EXPECT_EQ(author->GetBytes(), std::string("\xFE\xFF\x00X", 4));
    std::wstring value;
    EXPECT_TRUE(helper.GetDocInfoField("Author", value, nullptr));
    EXPECT_EQ(value, L"X");
}

TEST(AHelperWritingInfo, ReplacesAStringInPlaceInTheChosenForm) {
    TestDocument doc;
    CPdfDictionary* info = doc.SetInfo({{"CreationDate", "old"}, {"Title", "old"}});
    // Kept to compare after the write: the same address means the string object was changed and
    // not exchanged for a new one.
    CPdfItem* before = info->GetDictionaryItem("CreationDate");
    CMetadataHelperBase helper(&doc.db(), false);

    // With true the characters are stored one byte each without a mark, as the check of the date's
    // bytes shows; the title on the next line takes the UTF-16 form.
    helper.SetDocInfoField("CreationDate", L"D:20110506070809Z", true);
    helper.SetDocInfoField("Title", L"New", false);

    EXPECT_EQ(info->GetDictionaryItem("CreationDate"), before);
    EXPECT_EQ(static_cast<CPdfStringObject*>(before)->GetBytes(), "D:20110506070809Z");
    // The literal is split before the e because a hex escape takes in every hex digit that
    // follows: \x00e would be the single byte 0E. The eight bytes are the mark and two for each of
    // N, e and w.
    EXPECT_EQ(static_cast<CPdfStringObject*>(info->GetDictionaryItem("Title"))->GetBytes(),
              std::string("\xFE\xFF\x00N\x00"
                          "e\x00w",
                          8));
}

// Writing an empty value removes the key and does not store an empty string. A key that holds
// something other than a string is left alone, so Trapped is still the number 1 afterwards.
TEST(AHelperWritingInfo, RemovesTheKeyForAnEmptyValueAndLeavesNonStringsAlone) {
    TestDocument doc;
    CPdfDictionary* info = doc.SetInfo({{"Title", "Report"}});
    info->AddDictionaryItem("Trapped", new CPdfNumericObject(1LL));
    CMetadataHelperBase helper(&doc.db(), false);

    helper.SetDocInfoField("Title", L"", false);
    helper.SetDocInfoField("Trapped", L"True", true);

    EXPECT_EQ(info->GetDictionaryItem("Title"), nullptr);
    auto* trapped = dynamic_cast<CPdfNumericObject*>(info->GetDictionaryItem("Trapped"));
    ASSERT_NE(trapped, nullptr);
    EXPECT_EQ(trapped->GetInteger(), 1);
}

// A Metadata entry of the wrong type must not keep the helper from being built; it simply has no
// loaded document.
TEST(AHelperConstructedForTheDocumentPacket, IsBuiltWhenTheMetadataEntryIsNotAStream) {
    TestDocument doc;
    doc.catalog()->AddDictionaryItem("Metadata", new CPdfNamedObject("Metadata"));
    RecordingHelper helper(&doc.db(), false);
    EXPECT_EQ(helper.GetLoadedMetadataXmlDocument(), nullptr);
    // Findings made while the base class is being constructed reach the base callbacks (a
    // derived class's overrides are not active yet); loading again reports them to the host.
    EXPECT_TRUE(helper.findings.empty());
    EXPECT_FALSE(helper.LoadMetaData(helper.m_metadataObject));
    // Fatal, since the next line reads the first element.
    ASSERT_EQ(helper.findings.size(), 1u);
    EXPECT_EQ(helper.findings[0].messageId, pdfxmp::msg::kWrongReference);
}

TEST(AHelperConstructedForTheDocumentPacket, LoadsAndParsesIt) {
    TestDocument doc;
    doc.SetMetadata(WrapPacket(
        XmpBody("<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/' "
                "pdfaid:part='2' pdfaid:conformance='U'/>")));
    RecordingHelper helper(&doc.db(), false);
    EXPECT_TRUE(helper.findings.empty());
    ASSERT_NE(helper.GetLoadedMetadataXmlDocument(), nullptr);
    // True for part 2 with conformance U, so despite its name the method does not stand for part
    // 1, level B alone.
    EXPECT_TRUE(helper.IsPDFA1b());
    EXPECT_EQ(helper.GetMetadataFields()->m_pdfaPart, L'2');
    EXPECT_EQ(helper.GetMetadataFields()->m_pdfaConformance, L'U');
}

// The type of the second argument picks the constructor: with an item in place of the flag, the
// document's own packet is not loaded even though the catalog has one.
TEST(AHelperConstructedWithAMetadataItem, LoadsOnlyTheTemplate) {
    TestDocument doc;
    doc.SetMetadata(WrapPacket(XmpBody("")));
    CPdfItem* item = doc.catalog()->GetDictionaryItem("Metadata");
    CMetadataHelperBase helper(&doc.db(), item);
    EXPECT_EQ(helper.GetLoadedMetadataXmlDocument(), nullptr);
    ASSERT_NE(helper.GetTemplateSchemasDoc(), nullptr);
    // A description found in the template's fields shows that the template was parsed as well as
    // loaded.
    EXPECT_NE(helper.GetTemplateMetadataFields()->m_dcDescription, nullptr);
}

TEST(AHelperCopy, SharesTheParsedDocumentsWhichOutliveTheSource) {
    TestDocument doc;
    doc.SetMetadata(
        WrapPacket(XmpBody("<rdf:Description rdf:about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>"
                           "<pdf:Producer>P</pdf:Producer></rdf:Description>")));
    // Held by pointer so that it can be destroyed in the middle of the test, while its copies live
    // on.
    auto source = std::make_unique<CMetadataHelperBase>(&doc.db(), false);
    ASSERT_NE(source->GetLoadedMetadataXmlDocument(), nullptr);

    CMetadataHelperBase copy(*source);
    EXPECT_EQ(copy.GetLoadedMetadataXmlDocument(), source->GetLoadedMetadataXmlDocument());
    // Built over the same document, so it has loaded a tree of its own before the assignment
    // replaces its state.
    CMetadataHelperBase assigned(&doc.db(), false);
    assigned = copy;
    // From here on only the two copies keep the tree alive. Their fields point into it, so the
    // reads below depend on the copies sharing ownership of the document and not just its address.
    source.reset();

    std::wstring producer;
    EXPECT_TRUE(copy.GetProducer(producer));
    EXPECT_EQ(producer, L"P");
    EXPECT_TRUE(assigned.GetProducer(producer));
    EXPECT_EQ(producer, L"P");
}
