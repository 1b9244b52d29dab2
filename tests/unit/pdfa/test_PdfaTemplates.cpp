// The shipped PDF/A templates: each reads without a finding, and its registry holds exactly
// the schemas, properties and value types of the predefined-schema reference tables.
#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "pdfa/PrebuiltRegistries.h"
#include "pdfa/StructureWalk.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

using namespace pdfxmp;

namespace {

// The tests build a validator for a mode, which loads that mode's template into the global
// g_validationContext, and then read the result back from m_templateRegistry there. The lookups
// Schema, Property and ValueType are the common way in, so what they return belongs to the
// template loaded last. Three of the four tests reset the context before building the validator,
// so that nothing of the previous loop pass is counted. Expected values come partly from a
// Markdown reference table, parsed by ReferenceProperties, and partly from numbers written in the
// tests, several of which depend on the part.
struct TemplateCase {
    int part;
    eFileValidationMode mode;
};
// One mode stands for each part. The part number picks the expected column or value in the tests
// below; how the level changes the rules is left to PinsTheIdentificationToTheMode.
const TemplateCase kTemplates[] = {{1, PdfA1b}, {2, PdfA2u}, {3, PdfA3a}};

// An unknown prefix and a prefix whose entry holds no map both give the same empty map, so a size
// check sees 0 instead of dereferencing nothing. Otherwise the reference points into the global
// registry: use it before the context is reset or another mode is loaded.
const PropertyMap& Schema(const char* prefix) {
    static const PropertyMap none;
    auto found = g_validationContext.m_templateRegistry.m_propertiesByPrefix.find(prefix);
    return found != g_validationContext.m_templateRegistry.m_propertiesByPrefix.end() &&
                   found->second
               ? *found->second
               : none;
}

// A missing property gives a default declaration, so comparing its value type fails as an ordinary
// mismatch. Reading a rule of it with at() throws instead, which GoogleTest reports as a failure
// of the test.
const CPropertyDecl& Property(const char* prefix, const char* name) {
    static const CPropertyDecl none;
    const PropertyMap& schema = Schema(prefix);
    auto found = schema.find(name);
    return found != schema.end() ? found->second : none;
}

// Null stands for three cases: an unknown prefix, a prefix without a type map, and a type the map
// does not hold. A found type is returned by its address in the registry, not as a copy.
const CValueTypeDecl* ValueType(const char* prefix, const char* type) {
    const auto& all = g_validationContext.m_templateRegistry.m_valueTypesByPrefix;
    auto schema = all.find(prefix);
    if (schema == all.end() || !schema->second) {
        return nullptr;
    }
    auto found = schema->second->find(type);
    return found != schema->second->end() ? &found->second : nullptr;
}

class APdfaTemplate : public ValidatorTest {};

TEST_F(APdfaTemplate, ReadsWithoutAFinding) {
    TestDocument doc;
    for (const TemplateCase& tc : kTemplates) {
        SCOPED_TRACE(tc.part);
        pdfxmp::ResetValidationContext();
        // There is no separate load call: building the validator with a mode is what puts the
        // template into the context, as the next assertion checks.
        RecordingValidator validator(&doc.db(), nullptr, tc.mode);
        ASSERT_NE(g_validationContext.m_pdfaTemplateDoc, nullptr);
        BindTemplateNodes(g_validationContext); // a template taken from tables gets its tree
        // The first read happens while the registry is still empty, so the namespace
        // declarations of the block cannot resolve yet; walking the loaded template again,
        // now with a recording owner bound, shows it consistent in itself.
        EXPECT_TRUE(WalkPacket(g_validationContext,
                               g_validationContext.m_pdfaTemplateDoc.get(),
                               &g_validationContext.m_templateRegistry));
        EXPECT_EQ(validator.findings, std::vector<Finding>{});
        EXPECT_EQ(g_validationContext.m_removedNodes.size(), 0u);
    }
}

// Rows "| prefix:name | type | category | A-1 | A-2/3 | ..." of the reference tables.
std::map<std::string, std::map<std::string, std::pair<bool, bool>>> ReferenceProperties() {
    // A file that cannot be opened makes the first getline fail, so the map comes back empty and
    // the calling test skips itself.
    std::ifstream in(std::string(PDFXMP_SHARED_DIR) + "/reference/pdfa-predefined-schemas.md");
    std::map<std::string, std::map<std::string, std::pair<bool, bool>>> rows;
    // For "| dc:title | Lang Alt | external | yes | yes |" the groups are dc, title, yes and yes;
    // type and category are matched but not captured. Heading and separator lines have no
    // prefix:name in the first cell and so do not match.
    const std::regex row(R"(^\| (\w+):(\w+) \| [^|]+ \| [^|]+ \| ([^|]+) \| ([^|]+) \|)");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, row)) {
            // rfind with position 0 tests only the start of the cell, so "yes, with a note" counts
            // as yes and "no" does not. A second row for the same property would replace the
            // first.
            rows[m[1]][m[2]] = {m[3].str().rfind("yes", 0) == 0, m[4].str().rfind("yes", 0) == 0};
        }
    }
    return rows;
}

TEST_F(APdfaTemplate, DeclaresExactlyThePropertiesOfTheReferenceTables) {
    const auto reference = ReferenceProperties();
    if (reference.empty()) {
        GTEST_SKIP() << "the shared reference tables are not available";
    }
    TestDocument doc;
    for (const TemplateCase& tc : kTemplates) {
        SCOPED_TRACE(tc.part);
        pdfxmp::ResetValidationContext();
        CMetadataHelperBaseEx validator(&doc.db(), nullptr, tc.mode);
        std::set<std::string> prefixes;
        for (const auto& [prefix, properties] : reference) {
            SCOPED_TRACE(prefix);
            prefixes.insert(prefix);
            const PropertyMap& declared = Schema(prefix.c_str());
            // Equal sizes together with finding each reference name below prove that both sets are
            // the same; the lookups alone would let an extra property of the template pass.
            EXPECT_EQ(declared.size(), properties.size());
            for (const auto& [name, columns] : properties) {
                // The reference has one column for part 1 and a shared one for parts 2 and 3.
                const bool expected = tc.part == 1 ? columns.first : columns.second;
                auto found = declared.find(name);
                // This has to be an ASSERT, because the iterator is dereferenced next. It ends the
                // whole test, including the templates not yet looked at.
                ASSERT_NE(found, declared.end()) << name;
                // Deprecated properties are out of use; PDF/A-1 takes xmpMM:InstanceID as not
                // predefined, so that a document embeds its declaration.
                const bool instanceId = prefix == "xmpMM" && name == "InstanceID";
                // The exemption covers the predefined flag only; that these properties are
                // declared has been checked already.
                if (!found->second.m_outOfUse && !(instanceId && tc.part == 1)) {
                    EXPECT_EQ(found->second.m_predefined, expected) << name;
                }
            }
        }
        // The loop above starts from the reference, so it cannot notice a schema that only the
        // template has. Collecting the template's own prefixes and comparing the sets closes that
        // gap.
        std::set<std::string> registered;
        for (const auto& [prefix, properties] :
             g_validationContext.m_templateRegistry.m_propertiesByPrefix) {
            if (properties) { // a structure's own schema entry declares no property
                registered.insert(prefix.utf8_string());
            }
        }
        EXPECT_EQ(registered, prefixes);
    }
}

TEST_F(APdfaTemplate, HoldsTheValueTypesAndRulesOfEachPart) {
    TestDocument doc;
    for (const TemplateCase& tc : kTemplates) {
        SCOPED_TRACE(tc.part);
        pdfxmp::ResetValidationContext();
        CMetadataHelperBaseEx validator(&doc.db(), nullptr, tc.mode);
        const CSchemaRegistry& tpl = g_validationContext.m_templateRegistry;
        // Structures whose fields have a namespace of their own are declared under it.
        const std::pair<const char*, std::size_t> typeCounts[] = {{"stDim", 1},
                                                                  {"xmpGImg", 1},
                                                                  {"stEvt", 1},
                                                                  {"stRef", 1},
                                                                  {"stVer", 1},
                                                                  {"stJob", 1},
                                                                  {"stFnt", 1},
                                                                  {"xmpG", 1},
                                                                  {"exif", 4},
                                                                  {"xmpDM", 8},
                                                                  {"pdfaExtension", 4}};
        for (const auto& [prefix, count] : typeCounts) {
            auto types = tpl.m_valueTypesByPrefix.find(prefix);
            ASSERT_NE(types, tpl.m_valueTypesByPrefix.end()) << prefix;
            EXPECT_EQ(types->second->size(), count) << prefix;
        }
        // The sizes are the same for the three parts: a property that a part does not predefine is
        // still declared, with m_predefined false, as pdfaid:corr is in part 1.
        EXPECT_EQ(Schema("pdfaid").size(), 5u);
        EXPECT_EQ(Schema("dc").size(), 15u);
        EXPECT_EQ(Schema("exif").size(), 79u);

        const CValueTypeDecl* thumbnail = ValueType("xmpGImg", "Thumbnail");
        ASSERT_NE(thumbnail, nullptr);
        ASSERT_EQ(thumbnail->m_fields.size(), 4u);
        // The fields are reached by index, so this also fixes the order of the declarations: the
        // fourth field must be the one with the constraint.
        EXPECT_EQ(thumbnail->m_fields[3].m_attributes.at("constraint"), "base64");
        EXPECT_NE(tpl.m_valueTypeNodes.at("Thumbnail"), nullptr);
        EXPECT_EQ(tpl.m_valueTypeNodes.at("URI"), nullptr) << "known by use, not declared";
        EXPECT_EQ(ValueType("stFnt", "Font")->m_predefined, tc.part != 1);
        EXPECT_EQ(ValueType("xmpDM", "Marker")->m_predefined, tc.part != 1);
        EXPECT_EQ(Property("xmpMM", "InstanceID").m_predefined, tc.part != 1);
        EXPECT_EQ(Property("photoshop", "SupplementalCategories").m_valueType,
                  tc.part == 1 ? "Text" : "bag Text");
        EXPECT_EQ(Property("pdfaid", "corr").m_predefined, tc.part != 1);
        // This one runs the other way from the checks above: predefined in part 1 and no longer in
        // parts 2 and 3.
        EXPECT_EQ(Property("exif", "MakerNote").m_predefined, tc.part == 1);
        // Deprecated by the XMP text, predefined by PDF/A all the same.
        for (const char* name : {"LastURL", "RenditionOf", "SaveID"}) {
            EXPECT_FALSE(Property("xmpMM", name).m_outOfUse) << name;
            EXPECT_TRUE(Property("xmpMM", name).m_predefined) << name;
        }
        EXPECT_EQ(Property("tiff", "Compression").m_attributes.at("constraint"), "^1|6$");
        EXPECT_EQ(Property("dc", "title").m_valueType, "Lang Alt");
        EXPECT_EQ(Property("dc", "title").m_attributes.at("standard"),
                  "ISO 19005-" + std::to_string(tc.part));

        const auto& required = g_validationContext.m_requiredPropertiesByPrefix;
        ASSERT_EQ(required.count("pdfaid"), 1u);
        EXPECT_EQ(required.at("pdfaid")->size(), 2u);
        EXPECT_EQ(tpl.m_declaredNamespaces.size(), 5u);
        EXPECT_EQ(tpl.m_declaredNamespaces.at("pdfaSchema"), "http://www.aiim.org/pdfa/ns/schema#");
    }
}

// The context is not reset between rows, so building a validator for another mode must replace the
// rules of the one before. For PdfA3u the part must get default "3" and constraint "^3$", the
// conformance "U" and "^U$".
TEST_F(APdfaTemplate, PinsTheIdentificationToTheMode) {
    TestDocument doc;
    const std::tuple<eFileValidationMode, const char*, const char*> rows[] = {
        {PdfA1a, "1", "A"}, {PdfA2b, "2", "B"}, {PdfA3u, "3", "U"}};
    for (const auto& [mode, part, conformance] : rows) {
        SCOPED_TRACE(mode);
        CMetadataHelperBaseEx validator(&doc.db(), nullptr, mode);
        const TextMap& partRules = Property("pdfaid", "part").m_attributes;
        const TextMap& levelRules = Property("pdfaid", "conformance").m_attributes;
        EXPECT_EQ(partRules.at("default"), part);
        // The std::string around "^" is needed: part is a plain character pointer, and two
        // pointers cannot be added.
        EXPECT_EQ(partRules.at("constraint"), std::string("^") + part + "$");
        EXPECT_EQ(levelRules.at("default"), conformance);
        EXPECT_EQ(levelRules.at("constraint"), std::string("^") + conformance + "$");
    }
}

} // namespace
