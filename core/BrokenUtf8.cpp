// Reading UTF-8 packets with broken sequences; see BrokenUtf8.h. The bytes are untrusted: every
// sequence is measured within bounds before it is read.
#include "core/BrokenUtf8.h"

#include "host/Utf8.h"

#include <wx/xml/xml.h>

#include <cstdint>

namespace pdfxmp {

namespace {

// Broken byte B becomes U+10FE00 + B: a private use code point, allowed in XML, that no encoder
// produces from text, and not a noncharacter.
constexpr std::uint32_t kMarkBase = 0x10FE00;
constexpr std::uint32_t kFirstMark = kMarkBase + 0x80;
constexpr std::uint32_t kLastMark = kMarkBase + 0xFF;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of a UTF-8 sequence led by `byte`, or 0 for a byte that leads none.
std::size_t ShapeLength(unsigned char byte) {
    if (byte >= 0xC0 && byte <= 0xDF) {
        return 2;
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        return 3;
    }
    return byte >= 0xF0 && byte <= 0xF7 ? 4 : 0;
}

// The length of the sequence of UTF-8's shape at `pos`, or 0. With `cut`, a lead byte followed
// by fewer continuation bytes than it announces, but at least one, counts too: a value cut inside
// a character.
std::size_t ShapedAt(const std::string& bytes, std::size_t pos, bool cut = false) {
    const std::size_t length = ShapeLength(static_cast<unsigned char>(bytes[pos]));
    std::size_t i = 1;
    while (i < length && pos + i < bytes.size() &&
           IsContinuation(static_cast<unsigned char>(bytes[pos + i]))) {
        ++i;
    }
    if (length != 0 && (i == length || (cut && i > 1))) {
        return i;
    }
    return 0;
}

// The length of the well-formed sequence at `pos`, or 0.
std::size_t WellFormedAt(const std::string& bytes, std::size_t pos) {
    const std::size_t length = ShapedAt(bytes, pos);
    return length != 0 && IsValidUtf8(bytes.substr(pos, length)) ? length : 0;
}

bool IsMark(wxUniChar ch) {
    const auto value = static_cast<std::uint32_t>(ch.GetValue());
    return value >= kFirstMark && value <= kLastMark;
}

// `text` with its marks replaced by U+FFFD; `bytes` receives the broken bytes they held.
bool ReplaceMarks(wxString& text, wxString& bytes) {
    bool replaced = false;
    wxString out;
    for (wxUniChar ch : text) {
        if (!IsMark(ch)) {
            out += ch;
            continue;
        }
        bytes += wxString::Format("\\x%02X", static_cast<unsigned>(ch.GetValue() - kMarkBase));
        out += wxUniChar(kReplacementChar);
        replaced = true;
    }
    if (replaced) {
        text = out;
    }
    return replaced;
}

void ReplaceInAttributes(wxXmlNode* element, std::vector<RepairedValue>& repaired) {
    for (wxXmlAttribute* a = element->GetAttributes(); a != nullptr; a = a->GetNext()) {
        wxString value = a->GetValue();
        wxString bytes;
        if (ReplaceMarks(value, bytes)) {
            a->SetValue(value);
            const bool own = element->GetName() == wxS("rdf:Description");
            repaired.push_back({own ? a->GetName() : PropertyOfValue(element), bytes});
        }
    }
}

void ReplaceInElement(wxXmlNode* element, std::vector<RepairedValue>& repaired) {
    ReplaceInAttributes(element, repaired);
    for (wxXmlNode* child = element->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE) {
            ReplaceInElement(child, repaired);
            continue;
        }
        wxString content = child->GetContent();
        wxString bytes;
        if (!ReplaceMarks(content, bytes)) {
            continue;
        }
        child->SetContent(content);
        // A comment or instruction holds no value: mended, but not named.
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE) {
            repaired.push_back({PropertyOfValue(element), bytes});
        }
    }
}

} // namespace

wxString PropertyOfValue(const wxXmlNode* element) {
    for (const wxXmlNode* node = element; node != nullptr; node = node->GetParent()) {
        const wxXmlNode* parent = node->GetParent();
        if (parent != nullptr && parent->GetName() == wxS("rdf:Description")) {
            return node->GetName();
        }
    }
    return element->GetName();
}

bool ReadsAsDamagedUtf8(const std::string& bytes) {
    std::size_t shaped = 0;
    std::size_t stray = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
        } else if (const std::size_t length = ShapedAt(bytes, pos, true)) {
            shaped += length;
            pos += length;
        } else {
            ++stray;
            ++pos;
        }
    }
    return shaped > stray && !IsValidUtf8(bytes);
}

std::string MarkBrokenUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[pos]);
        const std::size_t length = byte < 0x80 ? 1 : WellFormedAt(bytes, pos);
        if (length != 0) {
            out.append(bytes, pos, length);
            pos += length;
        } else {
            AppendUtf8(kMarkBase + byte, out);
            ++pos;
        }
    }
    return out;
}

std::vector<RepairedValue> ReplaceBrokenByteMarks(wxXmlDocument& document) {
    std::vector<RepairedValue> repaired;
    if (wxXmlNode* root = document.GetRoot()) {
        ReplaceInElement(root, repaired);
    }
    return repaired;
}

} // namespace pdfxmp
