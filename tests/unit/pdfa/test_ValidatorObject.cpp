// The validator object: the template cache by mode, the metadata template's identification,
// the binding of the shared context, copies, and the registry's ownership.
#include <pdfxmp/MetadataHelperBaseEx.h>

#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "pdfa/ValidationContext.h"

#include <pdfxmp/IssueIds.h>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace pdfxmp;

namespace {

// A template whose x:xmpmeta carries `marker`, so a test can tell which file was read.
std::string MarkedTemplate(const std::string& marker) {
    // The marker goes into the attribute unescaped, so it must not contain quotes, ampersands or
    // angle brackets.
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" marker=\"" + marker +
           "\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\"/></rdf:RDF></x:xmpmeta>";
}

class TemplateDirectory {
public:
    explicit TemplateDirectory(const std::string& name = "templates")
        : m_path(std::filesystem::temp_directory_path() /
                 ("pdfxmp-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_path);
    }
    ~TemplateDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    void Write(const std::string& name, const std::string& content) const {
        std::ofstream(m_path / name, std::ios::binary) << content;
    }
    std::string path() const {
        return m_path.string();
    }

private:
    std::filesystem::path m_path;
};

// Tells three states of the cache apart: no document at all, a document without a root because
// parsing failed, and a parsed one, for which the marker is returned.
std::string CachedMarker() {
    const wxXmlDocument* doc = g_validationContext.m_pdfaTemplateDoc.get();
    if (doc == nullptr) {
        return "(none)";
    }
    if (doc->GetRoot() == nullptr) {
        return "(unparsed)";
    }
    return doc->GetRoot()->GetAttribute("marker").utf8_string();
}

class AValidatorObject : public ValidatorTest {};

// Each mode's template is read once; a change of mode puts it aside, and coming back takes it
// again unless its file changed (or the folder is another). A template taken back is the same
// document: a mark set on it in memory is still there.
TEST_F(AValidatorObject, ReadsEachModesTemplateOnceAndAgainWhenItsFileChanges) {
    TemplateDirectory dir;
    dir.Write("PDFA_XMP_1.xml", MarkedTemplate("one"));
    dir.Write("PDFA_XMP_2.xml", MarkedTemplate("two"));
    auto resources = std::make_unique<ResourcesDirectory>(dir.path());
    TestDocument doc;
    struct Step {
        const char* name;
        eFileValidationMode mode;
        std::string rewriteOne; // new content of PDFA_XMP_1.xml before the step, when not empty
        const char* marker;
        bool kept; // the same document as this mode last had
    };
    const Step steps[] = {
        {"first read", PdfA1b, "", "one", false},
        {"same mode, file rewritten", PdfA1b, MarkedTemplate("one, rewritten"), "one", true},
        {"another mode", PdfA2b, "", "two", false},
        {"back, file changed meanwhile", PdfA1b, "", "one, rewritten", false},
        {"back, file unchanged", PdfA2b, "", "two", true},
        {"another mode of the same file", PdfA1a, "", "one, rewritten", false},
        {"back again", PdfA1b, "", "one, rewritten", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (!step.rewriteOne.empty()) {
            dir.Write("PDFA_XMP_1.xml", step.rewriteOne);
        }
        CMetadataHelperBaseEx validator(&doc.db(), nullptr, step.mode);
        EXPECT_EQ(g_validationContext.m_lastMode, step.mode);
        ASSERT_EQ(CachedMarker(), step.marker);
        wxXmlNode* root = g_validationContext.m_pdfaTemplateDoc->GetRoot();
        const wxString mark = std::to_string(static_cast<int>(step.mode));
        EXPECT_EQ(root->GetAttribute("kept") == mark, step.kept);
        root->DeleteAttribute("kept");
        root->AddAttribute("kept", mark);
    }
    TemplateDirectory elsewhere("elsewhere");
    elsewhere.Write("PDFA_XMP_2.xml", MarkedTemplate("two, elsewhere"));
    resources.reset();
    ResourcesDirectory moved(elsewhere.path());
    CMetadataHelperBaseEx validator(&doc.db(), nullptr, PdfA2b);
    EXPECT_EQ(CachedMarker(), "two, elsewhere");
}

// A template taken back keeps what was learnt from it, pinned to its own mode.
TEST_F(AValidatorObject, TakesBackATemplatePinnedToItsMode) {
    TestDocument doc;
    const std::pair<eFileValidationMode, const char*> rows[] = {
        {PdfA1b, "1B"}, {PdfA2u, "2U"}, {PdfA1b, "1B"}, {PdfA3a, "3A"}, {PdfA2u, "2U"}};
    for (const auto& [mode, identification] : rows) {
        SCOPED_TRACE(identification);
        CMetadataHelperBaseEx validator(&doc.db(), nullptr, mode);
        const PropertyMap* pdfaid =
            PropertiesOfPrefix(&g_validationContext.m_templateRegistry, "pdfaid");
        ASSERT_NE(pdfaid, nullptr);
        EXPECT_EQ(pdfaid->at("part").m_attributes.at("default") +
                      pdfaid->at("conformance").m_attributes.at("default"),
                  identification);
        EXPECT_FALSE(g_validationContext.m_requiredPropertiesByPrefix.empty());
    }
}

TEST_F(AValidatorObject, ChoosesTheTemplateFileByMode) {
    TemplateDirectory dir;
    dir.Write("PDFA_XMP_1.xml", MarkedTemplate("one"));
    dir.Write("PDFA_XMP_2.xml", MarkedTemplate("two"));
    dir.Write("PDFA_XMP_3.xml", MarkedTemplate("three"));
    dir.Write("PDFA_XMP_4.xml", MarkedTemplate("four"));
    ResourcesDirectory resources(dir.path());
    TestDocument doc;
    const std::pair<int, const char*> rows[] = {{0, "one"},
                                                {1, "one"},
                                                {2, "two"},
                                                {3, "two"},
                                                {4, "two"},
                                                {5, "three"},
                                                {6, "three"},
                                                {7, "three"},
                                                {8, "four"},
                                                {9, "four"},
                                                {10, "four"},
                                                {42, "two"},
                                                {-1, "two"}};
    for (const auto& [mode, marker] : rows) {
        SCOPED_TRACE(mode);
        CMetadataHelperBaseEx validator(&doc.db(), nullptr, static_cast<eFileValidationMode>(mode));
        EXPECT_EQ(CachedMarker(), marker);
    }
}

TEST_F(AValidatorObject, KeepsAnUnparsableTemplateCachedAndSurvivesAMissingOne) {
    TemplateDirectory dir;
    // Cut off inside the start tag, so the file is found but cannot be parsed.
    dir.Write("PDFA_XMP_2.xml", "<x:xmpmeta");
    ResourcesDirectory resources(dir.path());
    TestDocument doc;
    CMetadataHelperBaseEx broken(&doc.db(), nullptr, PdfA2b);
    EXPECT_EQ(CachedMarker(), "(unparsed)");
    // The file is now valid, yet the next validator must not notice: a failed parse is cached for
    // its mode just like a good one.
    dir.Write("PDFA_XMP_2.xml", MarkedTemplate("two"));
    CMetadataHelperBaseEx again(&doc.db(), nullptr, PdfA2b);
    EXPECT_EQ(CachedMarker(), "(unparsed)");

    // No third file was written, so this mode has nothing to load. The earlier document must be
    // dropped, not kept in its place, and the template registry must declare no properties.
    CMetadataHelperBaseEx missing(&doc.db(), nullptr, PdfA3b);
    EXPECT_EQ(CachedMarker(), "(none)");
    EXPECT_TRUE(g_validationContext.m_templateRegistry.m_propertiesByPrefix.empty());
}

// Returns the content of the first direct child with that name. The "(absent)" result keeps a
// missing element distinct from an empty one, which matters for mode 9, where both elements must
// exist and be empty.
std::wstring TemplatePdfaid(RecordingValidator& validator, const wchar_t* name) {
    for (wxXmlNode* child = validator.m_templateFields.m_pdfaidDescription->GetChildren();
         child != nullptr;
         child = child->GetNext()) {
        if (child->GetName() == name) {
            return child->GetNodeContent().ToStdWstring();
        }
    }
    return L"(absent)";
}

TEST_F(AValidatorObject, WritesTheModesIdentificationIntoTheMetadataTemplate) {
    TestDocument doc;
    const std::tuple<int, const wchar_t*, const wchar_t*, const wchar_t*> rows[] = {
        {0, L"1", L"B", L"(absent)"},
        {4, L"2", L"U", L"(absent)"},
        {6, L"3", L"A", L"(absent)"},
        {PdfA4, L"4", L"(absent)", L"2020"},
        {PdfA4f, L"4", L"F", L"2020"},
        {42, L"", L"", L"(absent)"}};
    for (const auto& [mode, part, conformance, rev] : rows) {
        SCOPED_TRACE(mode);
        RecordingValidator validator(&doc.db(), nullptr, static_cast<eFileValidationMode>(mode));
        // A validator that defers the template writes the same once it reads it; a mode chosen
        // before that read replaces the one chosen earlier.
        RecordingValidator deferred(&doc.db(), nullptr, CMetadataHelperBase::DeferTemplate{});
        deferred.SelectMode(PdfA4);
        deferred.SelectMode(static_cast<eFileValidationMode>(mode));
        EXPECT_EQ(deferred.m_templateFields.m_pdfaidDescription, nullptr) << "read too early";
        deferred.GetTemplateMetadataFields();
        for (RecordingValidator* v : {&validator, &deferred}) {
            ASSERT_NE(v->m_templateFields.m_pdfaidDescription, nullptr);
            EXPECT_EQ(TemplatePdfaid(*v, L"pdfaid:part"), part);
            EXPECT_EQ(TemplatePdfaid(*v, L"pdfaid:conformance"), conformance);
            EXPECT_EQ(TemplatePdfaid(*v, L"pdfaid:rev"), rev);
        }
    }
    // One validator whose mode changes from the base level of part 4 to a lettered one: the
    // template's conformance comes back, its revision goes.
    RecordingValidator validator(&doc.db(), nullptr, PdfA4);
    validator.SelectMode(PdfA2u);
    EXPECT_EQ(TemplatePdfaid(validator, L"pdfaid:conformance"), L"U");
    EXPECT_EQ(TemplatePdfaid(validator, L"pdfaid:rev"), L"(absent)");
}

// The findings of loading the packet and validating it, by a validator built for `mode`, or
// (`selectAfterLoad`) by one built without a mode that loads the packet first.
std::vector<Finding>
FindingsOf(TestDocument& doc, CPdfItem* item, eFileValidationMode mode, bool selectAfterLoad) {
    std::unique_ptr<RecordingValidator> validator =
        selectAfterLoad ? std::make_unique<RecordingValidator>(&doc.db(), nullptr)
                        : std::make_unique<RecordingValidator>(&doc.db(), nullptr, mode);
    EXPECT_TRUE(validator->LoadMetaData(item));
    validator->ParseMetadata(validator->m_metadataDoc, validator->GetMetadataFields(), nullptr);
    if (selectAfterLoad) {
        // Fixing asked for before the mode: the template is still read as it is.
        validator->DoFixing(true);
        validator->SelectMode(mode);
        validator->DoFixing(false);
        EXPECT_EQ(g_validationContext.m_owner, validator.get());
        EXPECT_EQ(TemplatePdfaid(*validator, L"pdfaid:part"),
                  g_pdfaIdentificationByMode[mode].first.ToStdWstring());
    }
    validator->ValidateMetadata(true);
    return validator->findings;
}

// Choosing the mode after the packet is loaded (so that it can come from the packet) gives what
// a validator built for the mode gives; what the walk of the template itself finds reaches
// neither. Each mode's template is read at the first row, cold, and then taken back.
TEST_F(AValidatorObject, ChoosesItsModeAfterLoadingThePacketAsItsConstructorWould) {
    TestDocument doc;
    CPdfItem* item = doc.SetMetadata(WrapPacket(
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" pdfaid:part=\"2\" "
        "pdfaid:conformance=\"B\"><dc:title>plain</dc:title></rdf:Description>"
        "</rdf:RDF></x:xmpmeta>"));
    for (const eFileValidationMode mode : {PdfA1b, PdfA2u, PdfA3a}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ResetValidationContext();
        const std::vector<Finding> built = FindingsOf(doc, item, mode, false);
        ResetValidationContext();
        const std::vector<Finding> selected = FindingsOf(doc, item, mode, true);
        EXPECT_EQ(selected, built);
        EXPECT_FALSE(built.empty()) << "dc:title is no language alternative";
        // And with the template cached: taken back, not read.
        EXPECT_EQ(FindingsOf(doc, item, mode, true), built);
    }
}

TEST_F(AValidatorObject, BindsTheContextAndAnyDestroyedCopyUnbindsIt) {
    TestDocument doc;
    RecordingValidator validator(&doc.db(), nullptr, PdfA2b);
    EXPECT_EQ(g_validationContext.m_owner, &validator);
    EXPECT_EQ(g_validationContext.m_documentRegistry, validator.m_registry.get());
    {
        // The block limits the copy's life. While it exists, the context still points at the
        // original, and the copy has a registry of its own.
        RecordingValidator copy(validator);
        EXPECT_EQ(g_validationContext.m_owner, &validator) << "a copy does not bind";
        EXPECT_NE(copy.m_registry.get(), validator.m_registry.get());
    }
    // The copy's destructor clears the binding although the context was bound to the original.
    // Code that uses the context after a copy has died must therefore bind it again.
    EXPECT_EQ(g_validationContext.m_owner, nullptr);
    EXPECT_EQ(g_validationContext.m_documentRegistry, nullptr);

    // ValidateMetadata binds the context anew before it looks for a packet, so the original still
    // works after the copy is gone. The failure for want of a packet is recorded as a finding as
    // well.
    EXPECT_FALSE(validator.ValidateMetadata(false)) << "no packet was loaded";
    EXPECT_EQ(g_validationContext.m_owner, &validator);
    const std::vector<Finding> expected = {
        Finding{2, check::kXMPStructure, msg::kWrongStructure, {}}};
    EXPECT_EQ(validator.findings, expected);
}

TEST_F(AValidatorObject, TakesTheFixingSwitchAtTheStartOfEachValidation) {
    TestDocument doc;
    doc.SetMetadata(WrapPacket("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                               "<rdf:Description rdf:about=\"\"/></rdf:RDF>"));
    // This constructor loads the packet itself, hence the check that m_metadataDoc is set without
    // a call to LoadMetaData.
    RecordingValidator validator(&doc.db(), true);
    ASSERT_NE(validator.m_metadataDoc, nullptr);
    EXPECT_TRUE(validator.ValidateMetadata(false));
    // Throwing the switch changes nothing by itself: the root is still rdf:RDF on the next line,
    // and only the second validation adds the wrapper.
    validator.DoFixing(true);
    EXPECT_EQ(validator.m_metadataDoc->GetRoot()->GetName(), "rdf:RDF");
    EXPECT_TRUE(validator.ValidateMetadata(true));
    EXPECT_EQ(validator.m_metadataDoc->GetRoot()->GetName(), "x:xmpmeta");
}

TEST_F(AValidatorObject, CopiesItsRegistryDeeply) {
    TestDocument doc;
    RecordingValidator validator(&doc.db(), nullptr, PdfA2b);
    CPropertyDecl title;
    title.m_name = "title";
    validator.m_registry->m_propertiesByPrefix["dc"] = MakeDeep<PropertyMap>();
    (*validator.m_registry->m_propertiesByPrefix["dc"])["title"] = title;
    // A null entry beside the filled one, since copying must cope with both and keep the null as
    // null.
    validator.m_registry->m_propertiesByPrefix["empty"] = DeepPtr<PropertyMap>();

    RecordingValidator copy(validator);
    RecordingValidator assigned(&doc.db(), nullptr, PdfA2b);
    assigned = validator;
    // Assigning an object to itself must not free the registry before it is copied; the loop below
    // would then find no "dc" map.
    assigned = assigned;
    for (RecordingValidator* other : {&copy, &assigned}) {
        PropertyMap* theirs = other->m_registry->m_propertiesByPrefix["dc"].get();
        ASSERT_NE(theirs, nullptr);
        EXPECT_NE(theirs, validator.m_registry->m_propertiesByPrefix["dc"].get());
        EXPECT_EQ(theirs->count("title"), 1u);
        // Emptying the copy's map is the real test of depth. If the maps were shared, the title
        // would also vanish from the original, which the last line checks.
        theirs->clear();
        EXPECT_FALSE(other->m_registry->m_propertiesByPrefix["empty"]);
    }
    EXPECT_EQ(validator.m_registry->m_propertiesByPrefix["dc"]->count("title"), 1u);
}

class AValidationContext : public ValidatorTest {};

TEST_F(AValidationContext, StartsWithTheEightBuiltInValueTypes) {
    // Whole sets are compared, so an additional type fails the test just as a missing one does,
    // and the order does not matter.
    const std::set<wxString> expected = {
        "Text", "Boolean", "Date", "Integer", "Real", "ProperName", "AgentName", "RenditionClass"};
    EXPECT_EQ(g_validationContext.m_basicValueTypes, expected);
}

TEST_F(AValidationContext, AnswersTemplateQueries) {
    CSchemaRegistry& tpl = g_validationContext.m_templateRegistry;
    tpl.m_namespaceByPrefix["pdfaid"] = "http://www.aiim.org/pdfa/ns/id/";
    EXPECT_EQ(GetTemplateNamespace("pdfaid"), "http://www.aiim.org/pdfa/ns/id/");
    EXPECT_EQ(GetTemplateNamespace("unknown"), "");
    // Asking for an unknown prefix returns an empty text but leaves an entry behind in the map, so
    // the number of entries is no measure of what the template declared.
    EXPECT_EQ(tpl.m_namespaceByPrefix.count("unknown"), 1u);

    // A new entry holds a null pointer, so a map has to be put there before the loop below can
    // write declarations through it.
    tpl.m_propertiesByPrefix["s"] = MakeDeep<PropertyMap>();
    // The value type decides the container: "seq", "bag" or "alt" before the item type name one,
    // and a single type such as "Integer" is simple. "Lang Alt" is an rdf:Alt that also sets the
    // language flag, while "Lang Text" is no valid type and makes the query fail.
    const std::pair<const wchar_t*, const wchar_t*> types[] = {{L"part", L"Integer"},
                                                               {L"names", L"seq ProperName"},
                                                               {L"title", L"Lang Alt"},
                                                               {L"tags", L"bag Text"},
                                                               {L"thumbs", L"alt Thumbnail"},
                                                               {L"broken", L"Lang Text"}};
    for (const auto& [name, type] : types) {
        (*tpl.m_propertiesByPrefix["s"])[name].m_valueType = type;
    }
    struct Row {
        const wchar_t* name;
        bool ok;
        const wchar_t* container;
        bool langAlt;
    };
    const Row rows[] = {{L"part", true, L"simple", false},
                        {L"names", true, L"rdf:Seq", false},
                        {L"title", true, L"rdf:Alt", true},
                        {L"tags", true, L"rdf:Bag", false},
                        {L"thumbs", true, L"rdf:Alt", false},
                        {L"broken", false, L"", false},
                        {L"undeclared", false, L"", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(wxString(row.name).utf8_string());
        wxString container;
        bool langAlt = false;
        EXPECT_EQ(GetTemplatePropertyContainer("s", row.name, &container, &langAlt), row.ok);
        // The two outputs are compared only after success; for a failed query the test makes no
        // demand on them.
        if (row.ok) {
            EXPECT_EQ(container, row.container);
            EXPECT_EQ(langAlt, row.langAlt);
        }
    }
    wxString container;
    bool langAlt = false;
    EXPECT_FALSE(GetTemplatePropertyContainer("nope", "part", &container, &langAlt));
    // Unlike the namespace query above, this one must not create an entry for a prefix it does not
    // know.
    EXPECT_EQ(tpl.m_propertiesByPrefix.count("nope"), 0u);
}

TEST_F(AValidationContext, PinsThePdfaidDeclarationsToTheMode) {
    FillPdfaIdentificationTable();
    CSchemaRegistry& tpl = g_validationContext.m_templateRegistry;
    tpl.m_propertiesByPrefix["pdfaid"] = MakeDeep<PropertyMap>();
    (*tpl.m_propertiesByPrefix["pdfaid"])["part"].m_attributes["default"] = "1";
    (*tpl.m_propertiesByPrefix["pdfaid"])["conformance"];
    // The mode is read from the context and not passed in, so it must be set before the call.
    // PdfA3u stands for part 3 and conformance U.
    g_validationContext.m_lastMode = PdfA3u;
    ApplyPdfaIdentificationToTemplate();
    const PropertyMap& pdfaid = *tpl.m_propertiesByPrefix["pdfaid"];
    // The old default "1" is overwritten with "3", and the constraint "^3$" is added so that no
    // other part matches. The conformance declaration started without attributes and receives
    // both.
    EXPECT_EQ(pdfaid.at("part").m_attributes, (TextMap{{"constraint", "^3$"}, {"default", "3"}}));
    EXPECT_EQ(pdfaid.at("conformance").m_attributes,
              (TextMap{{"constraint", "^U$"}, {"default", "U"}}));
    EXPECT_EQ(pdfaid.size(), 2u) << "nothing is added that the template does not declare";
}

} // namespace
