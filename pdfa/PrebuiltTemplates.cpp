// Building a PDF/A template's tree from the tables made at build time.
#include "pdfa/PrebuiltTemplates.h"

#include "core/XmlParsing.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace pdfxmp {

namespace {

// A text of a template: where it stands in the template's array of texts. The tables hold no
// pointers but these few, so that loading the library relocates nothing of them.
struct PrebuiltText {
    std::uint32_t offset;
    std::uint32_t size;
};

// A node in document order: its depth below the document node (0 for the root element and
// what stands beside it) says whose child it is.
struct PrebuiltNode {
    int type;
    std::uint32_t depth;
    int line;
    PrebuiltText name;
    PrebuiltText content;
    std::uint32_t firstAttribute;
    std::uint32_t attributeCount;
};

struct PrebuiltAttribute {
    PrebuiltText name;
    PrebuiltText value;
};

struct PrebuiltTemplate {
    std::size_t size;
    std::uint64_t hash;
    const PrebuiltNode* nodes;
    std::size_t nodeCount;
    const PrebuiltAttribute* attributes;
    const char* texts;
    PrebuiltText version;
    PrebuiltText encoding;
};

#ifdef PDFXMP_PREBUILT_TEMPLATE_TREES
#include "PrebuiltTemplateTrees.inc"
constexpr bool kHaveTables = true;
#else
const PrebuiltTemplate kPrebuiltTemplates[] = {
    {0, 0, nullptr, 0, nullptr, nullptr, {0, 0}, {0, 0}}};
constexpr bool kHaveTables = false;
#endif

wxString Text(const PrebuiltTemplate& tables, const PrebuiltText& text) {
    return XmlTextFromUtf8(tables.texts + text.offset, text.size);
}

// The attributes of `node`, chained in order.
wxXmlAttribute* MakeAttributes(const PrebuiltTemplate& tables, const PrebuiltNode& node) {
    wxXmlAttribute* first = nullptr;
    wxXmlAttribute* last = nullptr;
    for (std::uint32_t i = 0; i < node.attributeCount; ++i) {
        const PrebuiltAttribute& entry = tables.attributes[node.firstAttribute + i];
        auto* attribute = new wxXmlAttribute(Text(tables, entry.name), Text(tables, entry.value));
        if (last == nullptr) {
            first = attribute;
        } else {
            last->SetNext(attribute);
        }
        last = attribute;
    }
    return first;
}

// The document node with every node of `tables` below it, or null when a depth skips a level;
// `order`, when given, receives the nodes in document order.
std::unique_ptr<wxXmlNode> BuildNodes(const PrebuiltTemplate& tables,
                                      std::vector<wxXmlNode*>* order) {
    auto root = std::make_unique<wxXmlNode>(wxXML_DOCUMENT_NODE, wxString());
    // The element each depth's nodes go into, and its last child so far.
    std::vector<wxXmlNode*> parents{root.get()};
    std::vector<wxXmlNode*> lastChildren{nullptr};
    for (std::size_t i = 0; i < tables.nodeCount; ++i) {
        const PrebuiltNode& entry = tables.nodes[i];
        if (entry.depth >= parents.size()) {
            return nullptr;
        }
        parents.resize(entry.depth + 1);
        lastChildren.resize(entry.depth + 1);
        auto* node = new wxXmlNode(static_cast<wxXmlNodeType>(entry.type),
                                   Text(tables, entry.name),
                                   Text(tables, entry.content),
                                   entry.line);
        node->SetAttributes(MakeAttributes(tables, entry));
        parents.back()->InsertChildAfter(node, lastChildren.back());
        if (order != nullptr) {
            order->push_back(node);
        }
        lastChildren.back() = node;
        parents.push_back(node);
        lastChildren.push_back(nullptr);
    }
    return root;
}

std::unique_ptr<wxXmlDocument> BuildDocument(const PrebuiltTemplate& tables,
                                             std::vector<wxXmlNode*>* order) {
    std::unique_ptr<wxXmlNode> root = BuildNodes(tables, order);
    if (root == nullptr) {
        return nullptr;
    }
    auto document = std::make_unique<wxXmlDocument>();
    document->SetVersion(Text(tables, tables.version));
    document->SetFileEncoding(Text(tables, tables.encoding));
    document->SetDocumentNode(root.release());
    return document;
}

} // namespace

std::uint64_t TemplateBytesHash(const std::string& bytes) {
    constexpr std::uint64_t kPrime = 0x100000001B3ULL;
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap64(word);
#endif
        hash = (hash ^ word) * kPrime;
    }
    for (; at < bytes.size(); ++at) {
        hash = (hash ^ static_cast<unsigned char>(bytes[at])) * kPrime;
    }
    return hash;
}

std::unique_ptr<wxXmlDocument> PrebuiltTemplateTree(const std::string& bytes) {
    std::uint64_t hash = 0;
    bool hashed = false;
    for (const PrebuiltTemplate& tables : kPrebuiltTemplates) {
        if (tables.nodes == nullptr || tables.size != bytes.size()) {
            continue;
        }
        if (!hashed) {
            hash = TemplateBytesHash(bytes);
            hashed = true;
        }
        if (tables.hash == hash) {
            return BuildDocument(tables, nullptr);
        }
    }
    return nullptr;
}

std::unique_ptr<wxXmlDocument>
PrebuiltTemplateTreeOf(std::size_t size, std::uint64_t hash, std::vector<wxXmlNode*>* order) {
    for (const PrebuiltTemplate& tables : kPrebuiltTemplates) {
        if (tables.nodes != nullptr && tables.size == size && tables.hash == hash) {
            return BuildDocument(tables, order);
        }
    }
    return nullptr;
}

bool HasPrebuiltTemplateTrees() {
    return kHaveTables;
}

} // namespace pdfxmp
