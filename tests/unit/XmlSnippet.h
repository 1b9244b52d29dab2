// Small XML documents for tests: loading a snippet, and a compact serialisation of a subtree
// to compare against (elements with their attributes in order, text, comments).
#pragma once

#include "core/LogSilencer.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>

// The parsed snippet, or null when it is not well-formed XML.
inline std::unique_ptr<wxXmlDocument> LoadXml(const std::string& xml) {
    pdfxmp::detail::LogSilencer quiet;
    wxStringInputStream in(wxString::FromUTF8(xml.data(), xml.size()));
    auto doc = std::make_unique<wxXmlDocument>();
    if (!doc->Load(in, "UTF-8") || doc->GetRoot() == nullptr) {
        return nullptr;
    }
    return doc;
}

// «<a x="1">text<!--c--><b/></a>» style; a null node dumps as the empty text.
inline std::string Dump(const wxXmlNode* node) {
    if (node == nullptr) {
        return std::string();
    }
    if (node->GetType() == wxXML_TEXT_NODE) {
        return node->GetContent().utf8_string();
    }
    if (node->GetType() == wxXML_COMMENT_NODE) {
        return "<!--" + node->GetContent().utf8_string() + "-->";
    }
    std::string out = "<" + node->GetName().utf8_string();
    for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        out += " " + a->GetName().utf8_string() + "=\"" + a->GetValue().utf8_string() + "\"";
    }
    if (node->GetChildren() == nullptr) {
        return out + "/>";
    }
    out += ">";
    for (const wxXmlNode* c = node->GetChildren(); c != nullptr; c = c->GetNext()) {
        out += Dump(c);
    }
    return out + "</" + node->GetName().utf8_string() + ">";
}
