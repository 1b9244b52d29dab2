// A whole parsed document as text, for comparing two trees node for node: every node with its
// type, name, content, line and attributes, indented by depth, and the document's version,
// encoding and DOCTYPE.
#pragma once

#include <wx/xml/xml.h>

#include <string>

namespace tree_dump {

inline void Dump(const wxXmlNode* node, int depth, std::string& out) {
    for (; node != nullptr; node = node->GetNext()) {
        out += std::string(static_cast<std::size_t>(depth), ' ') + std::to_string(node->GetType()) +
               " " + node->GetName().utf8_string() + " {" + node->GetContent().utf8_string() +
               "} L" + std::to_string(node->GetLineNumber());
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
            out += " @" + a->GetName().utf8_string() + "=" + a->GetValue().utf8_string();
        }
        out += "\n";
        Dump(node->GetChildren(), depth + 1, out);
    }
}

} // namespace tree_dump

inline std::string DumpTree(const wxXmlDocument* doc) {
    if (doc == nullptr || doc->GetRoot() == nullptr) {
        return "(no document)";
    }
    std::string out = "version " + doc->GetVersion().utf8_string() + ", encoding " +
                      doc->GetFileEncoding().utf8_string() + ", doctype " +
                      doc->GetDoctype().GetFullString().utf8_string() + "\n";
    tree_dump::Dump(doc->GetDocumentNode(), 0, out);
    return out;
}
