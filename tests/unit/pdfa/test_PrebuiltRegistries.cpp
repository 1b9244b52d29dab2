// The PDF/A templates' registries made at build time: for every mode, what the tables fill is
// what walking the parsed template file makes, entry by entry; the tables are taken only where
// that walk would make the same; and a template taken from them gets its tree for the repairs.
#include "core/PdfaModes.h"
#include "core/XmlParsing.h"
#include "fakes/TestDocument.h"
#include "fakes/ValidatorFixture.h"
#include "pdfa/PrebuiltRegistries.h"
#include "pdfa/StructureWalk.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

using namespace pdfxmp;

namespace {

// Two ways of filling the template registry are compared: walking the parsed XML file, and copying
// tables that FindPrebuiltRegistry picks by the file's bytes and the mode. The Dump functions
// flatten a registry into text, so that one string comparison covers its contents, and a NodeName
// function decides how node pointers appear in it. After a fill from tables the nodes are unbound
// until BindTemplateNodes builds the tree, so the order is prepare, fill, compare the shape, bind,
// compare the nodes. The later tests go through a validator instead and use TemplateNodesUnbound
// to tell which way was taken. They share the global g_validationContext.
std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk, which matters because the tables are looked
    // up by them. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path Shipped(const wchar_t* file) {
    return std::filesystem::path(PDFXMP_SOURCE_RESOURCES) / file;
}

// ---- a registry as text, node pointers named by `name` -----------------------------------------
using NodeName = std::function<std::string(const wxXmlNode*)>;

// A node by its place in document order in `document`; "?" for one outside it.
NodeName PlacesIn(const wxXmlDocument* document) {
    // The returned function outlives this call and may be copied, so the map is held by a shared
    // pointer that the copies share.
    auto places = std::make_shared<std::map<const wxXmlNode*, std::size_t>>();
    // Siblings are followed by the loop and children by recursion, so the call depth grows with
    // the nesting and not with the length of a list.
    std::function<void(const wxXmlNode*)> number = [&](const wxXmlNode* node) {
        for (; node != nullptr; node = node->GetNext()) {
            // The size is read before the insertion, so numbering starts at 0 and runs parent
            // first: a first node is #0, its first child #1, that child's first child #2. Two
            // parses of the same bytes give equal numbers although the addresses differ, which is
            // what makes their dumps comparable.
            places->emplace(node, places->size());
            number(node->GetChildren());
        }
    };
    number(document->GetDocumentNode()->GetChildren());
    return [places](const wxXmlNode* node) {
        if (node == nullptr) {
            return std::string("null");
        }
        auto found = places->find(node);
        return found != places->end() ? "#" + std::to_string(found->second) : std::string("?");
    };
}

// Only whether there is a node: what the tables give before the tree is built.
std::string NullOrNot(const wxXmlNode* node) {
    return node == nullptr ? "null" : "node";
}

// The quotes make an empty text and leading or trailing spaces visible in a dump.
std::string T(const wxString& text) {
    return "\"" + text.utf8_string() + "\"";
}

void DumpTexts(const char* title, const TextMap& map, std::string& out) {
    for (const auto& [key, value] : map) {
        out += std::string(title) + " " + T(key) + " = " + T(value) + "\n";
    }
}

void DumpNodes(const char* title, const NodeMap& map, const NodeName& name, std::string& out) {
    for (const auto& [key, node] : map) {
        out += std::string(title) + " " + T(key) + " = " + name(node) + "\n";
    }
}

// A flag is written only when it is set, so a missing word in the output means false.
void DumpDecl(const CPropertyDecl& d, const NodeName& name, std::string& out) {
    out += "  " + T(d.m_name) + " " + T(d.m_category) + " " + T(d.m_valueType) +
           (d.m_predefined ? " predefined" : "") + (d.m_outOfUse ? " out-of-use" : "") + " " +
           name(d.m_node) + " " + name(d.m_descriptionNode) + "\n";
    DumpTexts("   @", d.m_attributes, out);
}

void DumpProperties(const char* title,
                    const std::map<wxString, DeepPtr<PropertyMap>>& map,
                    const NodeName& name,
                    std::string& out) {
    for (const auto& [prefix, properties] : map) {
        // "(none)" keeps a prefix with no map apart from a prefix with an empty map, which would
        // otherwise look alike.
        out += std::string(title) + " " + T(prefix) + (properties ? "" : " (none)") + "\n";
        // The conditional yields a temporary map, empty when there is none, and the range-for
        // keeps it alive until the loop ends.
        for (const auto& [key, decl] : properties ? *properties : PropertyMap()) {
            // The key is written beside the declaration's own m_name, so an entry filed under the
            // wrong key shows up.
            out += "  key " + T(key) + "\n";
            DumpDecl(decl, name, out);
        }
    }
}

void DumpValueTypes(const CSchemaRegistry& r, const NodeName& name, std::string& out) {
    for (const auto& [prefix, types] : r.m_valueTypesByPrefix) {
        out += "types " + T(prefix) + (types ? "" : " (none)") + "\n";
        for (const auto& [key, t] : types ? *types : ValueTypeMap()) {
            out += " " + T(key) + " " + T(t.m_type) + " " + T(t.m_prefix) + " " +
                   T(t.m_namespaceURI) + (t.m_predefined ? " predefined" : "") +
                   (t.m_outOfUse ? " out-of-use" : "") + " " + name(t.m_node) + " " +
                   name(t.m_descriptionNode) + "\n";
            DumpTexts("  @", t.m_attributes, out);
            // Fields are written in their stored order, so the same fields in another order count
            // as a difference.
            for (const CPropertyDecl& field : t.m_fields) {
                DumpDecl(field, name, out);
            }
        }
    }
}

void DumpLists(const CSchemaRegistry& r, const NodeName& name, std::string& out) {
    for (const auto& [key, list] : r.m_valueTypeUses) {
        out += "uses " + T(key) + (list ? "" : " (none)");
        // The nodes go on one line in list order, so a use that is repeated, lost or moved changes
        // the text.
        for (const wxXmlNode* node : list ? *list : NodeList()) {
            out += " " + name(node);
        }
        out += "\n";
    }
    for (const auto& [prefix, used] : r.m_usedPropertiesByPrefix) {
        out += "used " + T(prefix) + (used ? "" : " (none)") + "\n";
        for (const auto& [key, entry] : used ? *used : PresentPropertyMap()) {
            out += "  " + T(key) + " " + name(entry.m_node) +
                   (entry.m_attributeForm ? " attribute" : "") + "\n";
        }
    }
}

// Members the walk of a template leaves empty: their sizes only, so that a walk that starts
// filling them shows here as a difference.
void DumpUncarried(const CSchemaRegistry& r, std::string& out) {
    out += "records " + std::to_string(r.m_walkRecords.size()) + ", usage " +
           std::to_string(r.m_valueTypeUsage.size()) + ", structured " +
           std::to_string(r.m_structuredValues.size()) + ", custom " +
           std::to_string(r.m_customProperties.size()) + "\n";
}

// A member added to CSchemaRegistry has to be added here as well; otherwise the walk and the
// tables could differ in it and the comparison would still pass. The entries stand on lines of
// their own, so a failed comparison points to the entry concerned.
std::string DumpRegistry(const CSchemaRegistry& r, const NodeName& name) {
    std::string out;
    DumpTexts("ns", r.m_namespaceByPrefix, out);
    DumpTexts("prefix", r.m_prefixByNamespace, out);
    DumpNodes("schema", r.m_schemaNodeByPrefix, name, out);
    DumpNodes("typeNode", r.m_valueTypeNodeByPrefix, name, out);
    DumpProperties("properties", r.m_propertiesByPrefix, name, out);
    DumpValueTypes(r, name, out);
    DumpTexts("declared", r.m_declaredNamespaces, out);
    DumpNodes("valueTypeNode", r.m_valueTypeNodes, name, out);
    DumpLists(r, name, out);
    DumpTexts("toSet", r.m_propertiesToSet, out);
    DumpNodes("unembedded", r.m_unembeddedProperties, name, out);
    DumpNodes("unembeddedType", r.m_unembeddedValueTypes, name, out);
    DumpTexts("prefixOfType", r.m_prefixByValueType, out);
    out += "rdfRoot " + name(r.m_rdfRoot) + "\n";
    for (const wxString& type : r.m_undefinedValueTypes) {
        out += "undefined " + T(type) + "\n";
    }
    DumpTexts("custom", r.m_customNamespaces, out);
    DumpUncarried(r, out);
    return out;
}

// The template registry, the required lists, what went into the validator's own registry and
// the context's texts.
std::string DumpTemplate(const CSchemaRegistry& own, const NodeName& name) {
    const CPdfaValidationContext& c = g_validationContext;
    std::string out = "== template\n" + DumpRegistry(c.m_templateRegistry, name);
    out += "== own\n" + DumpRegistry(own, name) + "== required\n";
    DumpProperties("required", c.m_requiredPropertiesByPrefix, name, out);
    return out + "== texts " + T(c.m_packetAbout) + " " + T(c.m_currentProperty) + " " +
           T(c.m_currentField) + " removed " + std::to_string(c.m_removedNodes.size()) + "\n";
}

// The context as the validator leaves it before walking a template for `mode`.
void PrepareContext(eFileValidationMode mode, CSchemaRegistry& own) {
    // The reset comes first, since it would undo the settings that follow.
    ResetValidationContext();
    // The context keeps only a pointer, so the caller's registry must stay alive while the context
    // is in use.
    g_validationContext.m_documentRegistry = &own;
    g_validationContext.m_lastMode = mode;
    // A marker that is not empty shows what the walk does to these two texts: whether it clears,
    // replaces or keeps them, the fill must end with the same, because DumpTemplate writes them
    // out.
    g_validationContext.m_currentProperty = "before";
    g_validationContext.m_currentField = "before";
    FillPdfaIdentificationTable();
}

class APrebuiltRegistry : public ValidatorTest {
protected:
    // Skipping in SetUp keeps the test body from running at all, so the tests need no check of
    // their own for a build without tables.
    void SetUp() override {
        ValidatorTest::SetUp();
        if (kPrebuiltRegistryCount == 0) {
            GTEST_SKIP() << "built without the registry tables";
        }
    }
};

TEST_F(APrebuiltRegistry, HoldsWhatTheWalkOfTheParsedTemplateMakesForEveryMode) {
    for (const PdfaModeRow& row : kPdfaModes) {
        SCOPED_TRACE(row.name);
        const std::string bytes = ReadFile(Shipped(row.templateFile));
        // A null result means that no tables fit these bytes and this mode. For a shipped template
        // that is a failure here, since the rest would have nothing to compare.
        const PrebuiltRegistry* tables = FindPrebuiltRegistry(bytes, row.mode);
        ASSERT_NE(tables, nullptr);

        CSchemaRegistry walkedOwn;
        PrepareContext(row.mode, walkedOwn);
        g_validationContext.m_pdfaTemplateDoc = ParseXmlBytes(bytes);
        ASSERT_NE(g_validationContext.m_pdfaTemplateDoc, nullptr);
        const bool walked = WalkPacket(g_validationContext,
                                       g_validationContext.m_pdfaTemplateDoc.get(),
                                       &g_validationContext.m_templateRegistry);
        // Both texts must be made now: PlacesIn knows nodes by address, and the second
        // PrepareContext resets the context that owns this tree.
        const std::string expected =
            DumpTemplate(walkedOwn, PlacesIn(g_validationContext.m_pdfaTemplateDoc.get()));
        // The same walk is written a second time with nodes reduced to null or node, for the
        // comparison before the filled registry has a tree.
        const std::string expectedShape = DumpTemplate(walkedOwn, NullOrNot);

        CSchemaRegistry filledOwn;
        // The fill starts from the same prepared state and an empty registry of its own, so any
        // difference comes from the tables and not from what the walk left behind.
        PrepareContext(row.mode, filledOwn);
        FillTemplateFromTables(g_validationContext, *tables);
        // The tables carry the walk's return value too; it need not be true, only equal.
        EXPECT_EQ(tables->walked, walked);
        EXPECT_TRUE(TemplateNodesUnbound(g_validationContext));
        // Before binding, a filled pointer can only be compared by whether it is null. This still
        // catches a node set where the walk leaves none, or the reverse.
        EXPECT_EQ(DumpTemplate(filledOwn, NullOrNot), expectedShape);
        BindTemplateNodes(g_validationContext);
        EXPECT_FALSE(TemplateNodesUnbound(g_validationContext));
        // The tree is now a different one from the walked tree, so its nodes are compared by their
        // places in the document. A pointer bound to the wrong node shows as another number, one
        // left unbound as "?".
        EXPECT_EQ(DumpTemplate(filledOwn, PlacesIn(g_validationContext.m_pdfaTemplateDoc.get())),
                  expected);
    }
}

// Binding replaces only what still names the placeholder: what the mode's adjustment or a query
// changed after the fill stays.
TEST_F(APrebuiltRegistry, KeepsWhatChangedAfterTheFillWhenItsTreeIsBuilt) {
    TestDocument doc;
    RecordingValidator validator(&doc.db(), nullptr, PdfA2u);
    // Without this the test would prove nothing: had the template been walked, there would be
    // nothing left to bind.
    ASSERT_TRUE(TemplateNodesUnbound(g_validationContext));
    // Asking for an unknown prefix returns an empty string and also leaves an entry for it in
    // m_namespaceByPrefix. That entry is the change by a query which must survive the binding, as
    // the last line checks.
    EXPECT_EQ(GetTemplateNamespace("nowhere"), wxString());
    BindTemplateNodes(g_validationContext);
    const CPropertyDecl* conformance =
        FindPropertyDecl(&g_validationContext.m_templateRegistry, "pdfaid", "conformance");
    ASSERT_NE(conformance, nullptr);
    // The constraint comes from the mode PdfA2u, set after the fill; binding must add the node
    // without putting back the rule from the tables.
    EXPECT_EQ(conformance->m_attributes.at("constraint"), wxString("^U$"));
    ASSERT_NE(conformance->m_node, nullptr);
    EXPECT_EQ(conformance->m_node->GetName(), wxString("rdf:li"));
    EXPECT_EQ(g_validationContext.m_templateRegistry.m_namespaceByPrefix.count("nowhere"), 1u);
}

// A directory of templates for the support-resources directory: the shipped ones, with
// `replaced` written over the file it names.
class Templates {
public:
    // The process number in the path keeps test processes that run at the same time apart. Within
    // one process the path is the same for each object, so only one may exist at a time.
    explicit Templates(const std::map<std::string, std::string>& replaced)
        : m_path(std::filesystem::temp_directory_path() /
                 ("pdfxmp-registries-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_path);
        for (const auto& entry : std::filesystem::directory_iterator(PDFXMP_SOURCE_RESOURCES)) {
            // Overwriting copes with files left by an earlier run. copy_file fails on a directory,
            // so the resources are expected to be plain files without subfolders.
            std::filesystem::copy_file(entry.path(),
                                       m_path / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        // The replacements are written after the copy, or the shipped files would cover them
        // again.
        for (const auto& [name, content] : replaced) {
            std::ofstream(m_path / name, std::ios::binary | std::ios::trunc) << content;
        }
        // The directory is put into use only once its files are complete.
        m_resources = std::make_unique<ResourcesDirectory>(m_path.string());
    }
    ~Templates() {
        // The resources directory is given up before its files are deleted. The error code
        // overload of remove_all keeps the destructor from throwing.
        m_resources.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::filesystem::path m_path;
    std::unique_ptr<ResourcesDirectory> m_resources;
};

// Where the tables stand in for the walk, and where the file is walked: the walk would make
// something else of another file, or of a template read for another part, or when the
// validator's registry already holds a validation.
TEST_F(APrebuiltRegistry, IsTakenOnlyWhereTheWalkWouldMakeTheSame) {
    const std::string two = ReadFile(Shipped(L"PDFA_XMP_2.xml"));
    std::string edited = two;
    // The closing "<" makes the match cover the whole name, not a longer one that begins the same
    // way.
    const std::string name = "<pdfaProperty:name>CreatorTool<";
    ASSERT_NE(edited.find(name), std::string::npos);
    // The new name has the same 11 letters' length, so the file keeps its size and only a look at
    // its content can tell it from the shipped one.
    edited.replace(edited.find(name), name.size(), "<pdfaProperty:name>CreatorToox<");
    // replaced maps a file name to its new content, validatedFirst puts an entry into the
    // validator's registry beforehand, and taken says whether the tables are expected.
    // declaresCreatorTool checks the content apart from that: the part-1 template is walked and
    // declares the property, the edited one is walked and does not.
    struct Row {
        const char* name;
        std::map<std::string, std::string> replaced;
        bool validatedFirst;
        bool taken;
        bool declaresCreatorTool;
    };
    const Row rows[] = {
        {"the shipped template", {}, false, true, true},
        {"a template edited after the build", {{"PDFA_XMP_2.xml", edited}}, false, false, false},
        {"the part-1 template as the part-2 one",
         {{"PDFA_XMP_2.xml", ReadFile(Shipped(L"PDFA_XMP_1.xml"))}},
         false,
         false,
         true},
        {"a validator whose registry holds a validation", {}, true, false, true},
    };
    TestDocument doc;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetValidationContext();
        Templates templates(row.replaced);
        // The validator is built without a mode, so that its registry can be given an entry before
        // the mode under test is selected.
        RecordingValidator validator(&doc.db(), nullptr);
        if (row.validatedFirst) {
            // Another part is selected first, so that the later SelectMode has to change the
            // template. The single entry "x" is enough to stand for a registry already in use.
            validator.SelectMode(PdfA3b);
            validator.m_registry->m_namespaceByPrefix["x"] = "ns:x/";
        }
        validator.SelectMode(PdfA2b);
        // Unbound nodes are the sign that the tables were used, since a walk reads a parsed tree
        // and so has real nodes from the start.
        EXPECT_EQ(TemplateNodesUnbound(g_validationContext), row.taken);
        // An edited declaration reaches the validator.
        EXPECT_EQ(FindPropertyDecl(&g_validationContext.m_templateRegistry, "xmp", "CreatorTool") !=
                      nullptr,
                  row.declaresCreatorTool);
    }
}

} // namespace
