// Writes what walking each PDF/A template yields as C++ tables (pdfa/PrebuiltRegistries.h), for
// the library to fill its template registry without building the template's tree or walking it.
//
// Built at build time with the library's own objects, linked without registry tables: each
// template of RESOURCES_DIR is read and walked by the library itself, for each mode that reads
// it, as the validator does when it selects the mode (no owner, no fixing, an empty registry of
// its own bound), and everything the walk made is written: the template registry, the
// required-property lists, what it recorded in the validator's registry, and the texts it left
// in the context. Node pointers are written as places in document order. Modes whose walks make
// the same tables share them.
//
// A walk that fills a part of the registry the tables do not carry, or points at a node outside
// the template's tree, stops the build: the library would otherwise take tables that say less
// than the walk.
//
// Usage: make-template-registries RESOURCES_DIR OUTPUT
#include "core/PdfaModes.h"
#include "pdfa/PrebuiltTemplates.h"
#include "pdfa/ValidationContext.h"

#include <wx/xml/xml.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace pdfxmp;

namespace {

// Left in a context text before the walk: a text the walk does not write keeps it, and the
// tables then leave the text alone.
const wchar_t kUntouched[] = L"\x1 untouched by the walk";

// Ends the tool with status 1. The whole output is built in memory before main opens the file, so
// a failure here leaves no half-written tables.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "make-template-registries: %s\n", why.c_str());
    std::exit(1);
}

// Writes `text` as adjacent wide literals, one a line, which the compiler joins into one string.
std::string WideLiteral(const std::wstring& text) {
    std::string out = "    L\"";
    std::size_t column = 0;
    char buffer[16];
    for (wchar_t c : text) {
        // Counts characters of the text, not of the source: an escape counts as one, so lines may
        // be longer than 96 columns. Breaking between characters never splits an escape.
        if (column >= 96) {
            out += "\"\n    L\"";
            column = 0;
        }
        const auto code = static_cast<std::uint32_t>(c);
        if (c == L'\\' || c == L'"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (code >= 0x20 && code < 0x7F) {
            out += static_cast<char>(c);
        } else if (code < 0x80) {
            // An octal escape ends after three digits, so a digit that follows in the text stays a
            // character of its own: a line feed before "7" gives \0127. A hexadecimal escape would
            // run on into it.
            std::snprintf(buffer, sizeof buffer, "\\%03o", code);
            out += buffer;
        } else {
            // Always eight digits, for the same reason: U+00E9 is written \U000000E9. With its
            // terminator it takes 11 of the buffer's 16 characters.
            std::snprintf(buffer, sizeof buffer, "\\U%08X", code);
            out += buffer;
        }
        ++column;
    }
    return out + "\"";
}

// The first row and the row count of a block in one of the arrays. The methods below append their
// rows as one unbroken block and return such a range, which is how rows of one array refer to rows
// of another.
std::string Range(std::size_t first, std::size_t count) {
    return "{" + std::to_string(first) + ", " + std::to_string(count) + "}";
}

const char* Bool(bool value) {
    return value ? "true" : "false";
}

// The arrays of one table, as rows of C++ text.
class TableWriter {
public:
    // Numbers the nodes below the document node, which gets no number itself: the first top-level
    // node is 0.
    explicit TableWriter(const wxXmlDocument* document) {
        Number(document->GetDocumentNode()->GetChildren());
    }

    // Gives the offset and length of `text` within one long string that holds each distinct text
    // once. With "pdf" and then "Title" as the first texts, the results are {0, 3} and {3, 5}, and
    // a second "pdf" gives {0, 3} again. Nothing separates the texts, so the length is needed to
    // read one back.
    std::string Text(const wxString& text) {
        const std::wstring wide = text.ToStdWstring();
        auto found = m_offsets.find(wide);
        if (found == m_offsets.end()) {
            found = m_offsets.emplace(wide, m_texts.size()).first;
            m_texts += wide;
        }
        return "{" + std::to_string(found->second) + ", " + std::to_string(wide.size()) + "}";
    }
    // The largest 32-bit length marks a text the walk left alone, which keeps it apart from one
    // the walk set to empty, whose length is 0.
    std::string ContextText(const wxString& text) {
        return text == kUntouched ? std::string("{0, 0xFFFFFFFFU}") : Text(text);
    }
    // A null pointer is a valid value with a constant of its own; a node that was not numbered
    // stops the tool, as there is no place to write for it.
    std::string Node(const wxXmlNode* node) {
        if (node == nullptr) {
            return "kNoRegistryNode";
        }
        auto found = m_order.find(node);
        if (found == m_order.end()) {
            Fail("the walk points at a node outside the template's tree");
        }
        return std::to_string(found->second);
    }

    std::string Pairs(const TextMap& map) {
        const std::size_t first = m_pairs.size();
        for (const auto& [key, value] : map) {
            m_pairs.push_back("{" + Text(key) + ", " + Text(value) + "}");
        }
        return Range(first, map.size());
    }
    // A set shares the array of pairs, each key with an empty text as its value, so it needs no
    // row type of its own.
    std::string Keys(const std::set<wxString>& set) {
        const std::size_t first = m_pairs.size();
        for (const wxString& key : set) {
            m_pairs.push_back("{" + Text(key) + ", {0, 0}}");
        }
        return Range(first, set.size());
    }
    std::string Nodes(const NodeMap& map) {
        const std::size_t first = m_nodes.size();
        for (const auto& [key, node] : map) {
            m_nodes.push_back("{" + Text(key) + ", " + Node(node) + "}");
        }
        return Range(first, map.size());
    }
    std::string Decls(const PropertyMap& map) {
        std::vector<const CPropertyDecl*> decls;
        for (const auto& [name, decl] : map) {
            // A row holds the declaration's own name and not the map's key, so the key can be
            // restored only when the two are equal.
            if (name != decl.m_name) {
                Fail("a property declaration filed under another name");
            }
            decls.push_back(&decl);
        }
        return DeclRows(decls);
    }
    std::string ValueTypes(const ValueTypeMap& map) {
        std::vector<std::string> rows;
        for (const auto& [name, type] : map) {
            // The same rule as for properties: the row has no column for the map's key.
            if (name != type.m_type) {
                Fail("a value type declaration filed under another name");
            }
            std::vector<const CPropertyDecl*> fields;
            for (const CPropertyDecl& field : type.m_fields) {
                fields.push_back(&field);
            }
            // The fields become one block of the declarations array, in the order the type lists
            // them, and the type's row keeps only the range.
            const std::string fieldRange = DeclRows(fields);
            rows.push_back("{" + Text(type.m_type) + ", " + Text(type.m_prefix) + ", " +
                           Text(type.m_namespaceURI) + ", " + Bool(type.m_predefined) + ", " +
                           Bool(type.m_outOfUse) + ", " + Pairs(type.m_attributes) + ", " +
                           Node(type.m_node) + ", " + fieldRange + ", " +
                           Node(type.m_descriptionNode) + "}");
        }
        const std::size_t first = m_valueTypes.size();
        m_valueTypes.insert(m_valueTypes.end(), rows.begin(), rows.end());
        return Range(first, rows.size());
    }
    // The method's name hides the type NodeList inside this class, so the type has to be written
    // with its namespace.
    std::string NodeList(const pdfxmp::NodeList& list) {
        const std::size_t first = m_nodeLists.size();
        for (const wxXmlNode* node : list) {
            m_nodeLists.push_back(Node(node));
        }
        return Range(first, list.size());
    }
    std::string Present(const PresentPropertyMap& map) {
        const std::size_t first = m_present.size();
        for (const auto& [key, entry] : map) {
            // The row keeps the name that PresentPropertyName takes from the key, not the key
            // itself.
            m_present.push_back("{" + Text(PresentPropertyName(key)) + ", " + Node(entry.m_node) +
                                ", " + Bool(entry.m_attributeForm) + "}");
        }
        return Range(first, map.size());
    }
    // A map of owned maps or lists; `entries` writes one owned value and gives its range.
    template <class Owned, class Entries>
    std::string Groups(const std::map<wxString, DeepPtr<Owned>>& map, Entries&& entries) {
        std::vector<std::string> rows;
        for (const auto& [key, owned] : map) {
            // An entry that owns nothing is written with false and an empty range, so it stays
            // distinct from one that owns an empty map, which gets true and a count of 0.
            const std::string range = owned ? entries(*owned) : Range(0, 0);
            rows.push_back("{" + Text(key) + ", " + Bool(static_cast<bool>(owned)) + ", " + range +
                           "}");
        }
        const std::size_t first = m_groups.size();
        m_groups.insert(m_groups.end(), rows.begin(), rows.end());
        return Range(first, rows.size());
    }

    std::string Part(const CSchemaRegistry& r) {
        // Checked before any row is written: these four members have no column in the tables, so
        // whatever they held would be lost without notice.
        if (!r.m_walkRecords.empty() || !r.m_valueTypeUsage.empty() ||
            !r.m_structuredValues.empty() || !r.m_customProperties.empty()) {
            Fail("the walk fills a part of the registry the tables do not carry");
        }
        auto decls = [this](const PropertyMap& m) {
            return Decls(m);
        };
        auto types = [this](const ValueTypeMap& m) {
            return ValueTypes(m);
        };
        auto lists = [this](const pdfxmp::NodeList& l) {
            return NodeList(l);
        };
        auto present = [this](const PresentPropertyMap& m) {
            return Present(m);
        };
        // The order is that of the fields in the table's struct, since the values are initialised
        // by position: a member added or moved there must be added or moved here. A braced list is
        // evaluated from left to right, so the blocks also land in the arrays in this order.
        const std::vector<std::string> members = {Pairs(r.m_namespaceByPrefix),
                                                  Pairs(r.m_prefixByNamespace),
                                                  Nodes(r.m_schemaNodeByPrefix),
                                                  Nodes(r.m_valueTypeNodeByPrefix),
                                                  Groups(r.m_propertiesByPrefix, decls),
                                                  Groups(r.m_valueTypesByPrefix, types),
                                                  Pairs(r.m_declaredNamespaces),
                                                  Nodes(r.m_valueTypeNodes),
                                                  Groups(r.m_valueTypeUses, lists),
                                                  Groups(r.m_usedPropertiesByPrefix, present),
                                                  Pairs(r.m_propertiesToSet),
                                                  Nodes(r.m_unembeddedProperties),
                                                  Nodes(r.m_unembeddedValueTypes),
                                                  Pairs(r.m_prefixByValueType),
                                                  Node(r.m_rdfRoot),
                                                  Keys(r.m_undefinedValueTypes),
                                                  Pairs(r.m_customNamespaces)};
        std::string out = "{";
        for (std::size_t i = 0; i < members.size(); ++i) {
            out += (i == 0 ? "" : ", ") + members[i];
        }
        return out + "}";
    }
    // The lists go into the same group and declaration arrays as the registries, so they too must
    // be written before Arrays is called.
    std::string Required(const std::map<wxString, DeepPtr<PropertyMap>>& lists) {
        return Groups(lists, [this](const PropertyMap& m) {
            return Decls(m);
        });
    }

    // The arrays, named with `suffix`; each has a row at least.
    std::string Arrays(const std::string& suffix) const {
        // Takes the texts and rows as they are now, so it comes after the last call that adds any;
        // a range handed out later would point past the end of what was written.
        std::string out = "const wchar_t kTexts" + suffix + "[] =\n" + WideLiteral(m_texts) + ";\n";
        out += Array("RegistryPair", "kPairs" + suffix, m_pairs, "{{0, 0}, {0, 0}}");
        out += Array("RegistryNode", "kNodes" + suffix, m_nodes, "{{0, 0}, 0}");
        out += Array("RegistryDecl",
                     "kDecls" + suffix,
                     m_decls,
                     "{{0, 0}, {0, 0}, {0, 0}, false, false, {0, 0}, 0, 0}");
        out += Array("RegistryValueType",
                     "kValueTypes" + suffix,
                     m_valueTypes,
                     "{{0, 0}, {0, 0}, {0, 0}, false, false, {0, 0}, 0, {0, 0}, 0}");
        out += Array("RegistryGroup", "kGroups" + suffix, m_groups, "{{0, 0}, false, {0, 0}}");
        out += Array("std::uint32_t", "kNodeLists" + suffix, m_nodeLists, "0");
        out += Array("RegistryPresent", "kPresent" + suffix, m_present, "{{0, 0}, 0, false}");
        return out;
    }

private:
    // Numbers a node before its children and the children before the next sibling. For a root with
    // children A and B, where A has a child C, the numbers are root 0, A 1, C 2, B 3. Siblings are
    // looped over, so the recursion goes only as deep as the tree.
    void Number(const wxXmlNode* node) {
        for (; node != nullptr; node = node->GetNext()) {
            m_order.emplace(node, m_order.size());
            Number(node->GetChildren());
        }
    }
    // Takes pointers so that the values of a map and the fields of a value type can share it
    // without being copied.
    std::string DeclRows(const std::vector<const CPropertyDecl*>& decls) {
        std::vector<std::string> rows;
        for (const CPropertyDecl* d : decls) {
            rows.push_back("{" + Text(d->m_name) + ", " + Text(d->m_category) + ", " +
                           Text(d->m_valueType) + ", " + Bool(d->m_predefined) + ", " +
                           Bool(d->m_outOfUse) + ", " + Pairs(d->m_attributes) + ", " +
                           Node(d->m_node) + ", " + Node(d->m_descriptionNode) + "}");
        }
        const std::size_t first = m_decls.size();
        m_decls.insert(m_decls.end(), rows.begin(), rows.end());
        return Range(first, rows.size());
    }
    static std::string Array(const std::string& type,
                             const std::string& name,
                             const std::vector<std::string>& rows,
                             const std::string& filler) {
        std::string out = "const " + type + " " + name + "[] = {\n";
        for (const std::string& row : rows) {
            out += "    " + row + ",\n";
        }
        // C++ has no arrays of size zero, so an empty one gets a filler row. The ranges into it
        // have a count of 0 and never reach that row.
        if (rows.empty()) {
            out += "    " + filler + ",\n";
        }
        return out + "};\n";
    }

    // Keyed by address, so the writer is usable only while the template document it was made from
    // is alive and unchanged.
    std::map<const wxXmlNode*, std::size_t> m_order;
    std::wstring m_texts;
    std::map<std::wstring, std::size_t> m_offsets;
    std::vector<std::string> m_pairs, m_nodes, m_decls, m_valueTypes, m_groups, m_nodeLists,
        m_present;
};

// Binary mode keeps line ends as stored, so the size and hash taken from the result are those of
// the file on every platform. A file that cannot be opened yields an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Walks the template at `path` as the validator does when it selects `mode`; false when it has
// no root element (the library then reads it as it is).
bool WalkAsValidator(const std::filesystem::path& path,
                     eFileValidationMode mode,
                     CSchemaRegistry& own,
                     bool& walked) {
    // All the modes are walked in one process through the same global context, so each walk starts
    // from a reset one.
    ResetValidationContext();
    CPdfaValidationContext& context = g_validationContext;
    // The context only points at the caller's registry, so `own` has to outlive the walk and the
    // reading of its results.
    context.m_documentRegistry = &own;
    context.m_lastMode = mode;
    context.m_packetAbout = kUntouched;
    context.m_currentProperty = kUntouched;
    context.m_currentField = kUntouched;
    return ReadPdfaTemplate(path.wstring().c_str(), &walked);
}

// One row of the final table. It holds text and numbers only, so it stays usable after the context
// has moved on to the next template.
struct ModeTable {
    // The size and hash of the template's bytes, stored with the mode so that a table can be
    // matched to the exact file it was made from.
    std::size_t size;
    std::uint64_t hash;
    eFileValidationMode mode;
    bool walked;
    // An index into the list of distinct array texts, which is also the number that ends the
    // arrays' names; modes with equal tables have the same one.
    std::size_t arrays; // which of the written tables
    std::string parts;  // the registries, the lists and the texts, in PrebuiltRegistry's order
};

// The tables of `mode`'s template, or false when there is none to make.
bool MakeTable(const std::filesystem::path& path,
               eFileValidationMode mode,
               std::vector<std::string>& arrays,
               std::vector<ModeTable>& tables) {
    CSchemaRegistry own;
    bool walked = false;
    // A missing template is no error here: its mode gets no row and the others go on. The file is
    // tested first, so the context is not touched for it.
    if (!std::filesystem::exists(path) || !WalkAsValidator(path, mode, own, walked)) {
        return false;
    }
    CPdfaValidationContext& context = g_validationContext;
    // Places are counted in the tree as the walk left it, so a removed node would shift the number
    // of every node after it against the template file.
    if (!context.m_removedNodes.empty() || !context.m_detachedNodes.empty()) {
        Fail("the walk of a template removed nodes");
    }
    TableWriter writer(context.m_pdfaTemplateDoc.get());
    std::string parts = writer.Part(context.m_templateRegistry) + ",\n     " + writer.Part(own) +
                        ",\n     " + writer.Required(context.m_requiredPropertiesByPrefix) + ", " +
                        writer.ContextText(context.m_packetAbout) + ", " +
                        writer.ContextText(context.m_currentProperty) + ", " +
                        writer.ContextText(context.m_currentField);
    // "@" stands in for the table number, which is not known yet. With the same suffix everywhere,
    // equal tables give equal text. The ranges in `parts` are compared too, because they make
    // sense only with the arrays they were written for.
    const std::string body = writer.Arrays("@") + "\n" + parts;
    std::size_t index = 0;
    // Stops at the first equal body, or at the end of the list when this one is new; in both cases
    // `index` is then the table's number.
    while (index < arrays.size() && arrays[index] != body) {
        ++index;
    }
    if (index == arrays.size()) {
        arrays.push_back(body);
    }
    const std::string bytes = ReadBytes(path);
    // The hash comes from TemplateBytesHash, declared with the library's own headers, instead of a
    // second implementation here that could drift from it.
    tables.push_back({bytes.size(), TemplateBytesHash(bytes), mode, walked, index, parts});
    return true;
}

// Goes on after the inserted text, so a `to` that contains `from` is not replaced again. `from`
// must not be empty: it would match at every step and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

std::string Generate(const std::filesystem::path& resources) {
    std::vector<std::string> arrays;
    std::vector<ModeTable> tables;
    for (const PdfaModeRow& row : kPdfaModes) {
        // The result is not needed: a mode without a table has simply added nothing to either
        // list.
        MakeTable(resources / row.templateFile, row.mode, arrays, tables);
    }
    // The last walk left the context pointing at a registry that ended with MakeTable. The
    // gathered tables are plain text by now and need nothing from the context.
    ResetValidationContext();
    std::ostringstream out;
    out << "// Generated by scripts/make-template-registries.cpp from the PDF/A templates; do not "
           "edit.\nnamespace {\n\n";
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        const std::string body = arrays[i];
        // The first blank line is the one MakeTable put between the arrays and the parts, as the
        // arrays have none: a line feed inside a text is written as an escape. The + 1 keeps the
        // line end of the last array.
        out << Replace(body.substr(0, body.find("\n\n") + 1), "@", std::to_string(i)) << "\n";
    }
    out << "const PrebuiltRegistry kRegistries[] = {\n";
    for (const ModeTable& t : tables) {
        const std::string n = std::to_string(t.arrays);
        // The switch to hexadecimal stays in force on a stream, so it is set back right after the
        // hash; otherwise the mode's number would come out in hexadecimal as well.
        out << "    {" << t.size << "U, 0x" << std::hex << t.hash << std::dec << "ULL, "
            << "static_cast<eFileValidationMode>(" << static_cast<int>(t.mode) << "), "
            << Bool(t.walked) << ",\n     kTexts" << n << ", kPairs" << n << ", kNodes" << n
            << ", kDecls" << n << ", kValueTypes" << n << ", kGroups" << n << ", kNodeLists" << n
            << ", kPresent" << n << ",\n     " << t.parts << "},\n";
    }
    // Without rows the table would be an array of size zero, which does not compile; stopping here
    // names the cause, for instance a wrong RESOURCES_DIR.
    if (tables.empty()) {
        Fail("no template to make tables of");
    }
    out << "};\n\n} // namespace\n";
    return out.str();
}

} // namespace

// Returns 2 for wrong usage, while a failure during generation ends with 1 through Fail.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-template-registries RESOURCES_DIR OUTPUT\n");
        return 2;
    }
    // Generated in full before the output is opened, so a failed run leaves an earlier output file
    // as it was.
    const std::string text = Generate(argv[1]);
    const std::filesystem::path output = argv[2];
    std::filesystem::create_directories(output.parent_path());
    // Binary mode writes the line ends as generated, so the file has the same bytes on each
    // platform.
    std::ofstream(output, std::ios::binary) << text;
    return 0;
}
