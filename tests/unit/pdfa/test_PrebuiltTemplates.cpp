// The PDF/A templates' trees made at build time: each is the tree the parser makes of its file,
// and a template whose bytes differ from those the build saw is parsed instead.
#include "core/XmlParsing.h"
#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "pdfa/PrebuiltTemplates.h"
#include "unit/TreeDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace pdfxmp;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every PDF/A template shipped in the resources.
std::vector<std::filesystem::path> ShippedTemplates() {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(PDFXMP_SOURCE_RESOURCES)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("PDFA_XMP_", 0) == 0 && entry.path().extension() == ".xml") {
            found.push_back(entry.path());
        }
    }
    return found;
}

class APrebuiltTemplate : public ValidatorTest {
protected:
    void SetUp() override {
        ValidatorTest::SetUp();
        if (!HasPrebuiltTemplateTrees()) {
            GTEST_SKIP() << "built without the template tables (no Python)";
        }
    }
};

TEST_F(APrebuiltTemplate, IsTheTreeTheParserMakesOfItsFile) {
    ASSERT_FALSE(ShippedTemplates().empty());
    for (const std::filesystem::path& path : ShippedTemplates()) {
        SCOPED_TRACE(path.string());
        const std::string bytes = ReadFile(path);
        const auto prebuilt = PrebuiltTemplateTree(bytes);
        ASSERT_NE(prebuilt, nullptr);
        EXPECT_EQ(DumpTree(prebuilt.get()), DumpTree(ParseXmlBytes(bytes).get()));
    }
}

TEST_F(APrebuiltTemplate, IsNotTakenForOtherBytes) {
    const std::string bytes = ReadFile(ShippedTemplates().front());
    std::string sameSize = bytes;
    sameSize[sameSize.find("<rdf:Bag>") + 1] = 'R'; // <Rdf:Bag>…</rdf:Bag>: one byte changed
    const std::vector<std::string> others = {sameSize, bytes + "\n", bytes.substr(1), ""};
    for (const std::string& other : others) {
        EXPECT_EQ(PrebuiltTemplateTree(other), nullptr);
    }
}

// A template edited after the build reaches the validator as it is on disk.
TEST_F(APrebuiltTemplate, GivesWayToATemplateEditedAfterTheBuild) {
    const std::filesystem::path shipped =
        std::filesystem::path(PDFXMP_SOURCE_RESOURCES) / "PDFA_XMP_2.xml";
    std::string bytes = ReadFile(shipped);
    const std::string title = "<pdfaSchema:schema>PDF/A Identification Schema</pdfaSchema:schema>";
    const std::size_t at = bytes.find(title);
    ASSERT_NE(at, std::string::npos);
    // Of the same size, so that only the content tells the file from the shipped one.
    bytes.replace(
        at, title.size(), "<pdfaSchema:schema>PDF/A Identification Schemx</pdfaSchema:schema>");
    const std::string edited = testing::TempDir() + "PDFA_XMP_2_edited.xml";
    std::ofstream(edited, std::ios::binary) << bytes;
    ASSERT_TRUE(LoadPdfaTemplate(std::wstring(edited.begin(), edited.end()).c_str()));
    EXPECT_EQ(DumpTree(g_validationContext.m_pdfaTemplateDoc.get()),
              DumpTree(ParseXmlBytes(bytes).get()));
    EXPECT_NE(DumpTree(g_validationContext.m_pdfaTemplateDoc.get()).find("Schemx"),
              std::string::npos);
    std::filesystem::remove(edited);
}

} // namespace
