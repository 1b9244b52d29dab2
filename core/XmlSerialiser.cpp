// Serialisation of a parsed document straight into UTF-8 bytes.
//
// wxXmlDocument::Save converts every piece of text through iconv into a stream, and the packet
// writer then read that stream back into wide text, removed the processing instructions and
// converted the whole again: five copies of the packet and most of a sync's time on large
// packets. Here the tree is walked once and each character is encoded as it is written. The
// walk keeps no stack of its own beyond the tree's parent links, so no depth of tree can
// exhaust the stack.
#include "core/XmlSerialiser.h"

#include "host/Utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pdfxmp {

namespace {

static_assert(wxUSE_UNICODE_WCHAR, "wxString is read as wide characters");

constexpr std::uint32_t kNotACharacter = 0xFFFFFFFF;

enum class Escaping { kNone, kText, kAttribute, kName };

std::wstring_view View(const wxString& text) {
    return std::wstring_view(text.wx_str(), text.length());
}

constexpr bool IsSurrogate(std::uint32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The character at `at` (advanced past it), joining a UTF-16 surrogate pair where wide
// characters are 16 bits; kNotACharacter for a lone surrogate or a value past U+10FFFF.
std::uint32_t NextCharacter(std::wstring_view text, std::size_t& at) {
    auto c = static_cast<std::uint32_t>(text[at++]);
    if (sizeof(wchar_t) == 2 && c >= 0xD800 && c <= 0xDBFF && at < text.size()) {
        const auto low = static_cast<std::uint32_t>(text[at]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++at;
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return IsSurrogate(c) || c > 0x10FFFF ? kNotACharacter : c;
}

// XML 1.0 can carry only these characters.
constexpr bool IsXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The entity Save writes for `c` in a text of the given kind, or null for the character itself.
constexpr const char* EntityFor(std::uint32_t c, Escaping escaping) {
    if (escaping != Escaping::kText && escaping != Escaping::kAttribute) {
        return nullptr;
    }
    switch (c) {
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '&':
        return "&amp;";
    case '\r':
        return "&#xD;";
    default:
        break;
    }
    if (escaping != Escaping::kAttribute) {
        return nullptr;
    }
    switch (c) {
    case '"':
        return "&quot;";
    case '\t':
        return "&#x9;";
    case '\n':
        return "&#xA;";
    default:
        return nullptr;
    }
}

std::size_t Utf8Length(std::uint32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Where the text goes: into a string, or nowhere with only its length counted, so that the
// string can be given its exact size before it is written. A string given a limit takes the
// text until the next piece would pass it; from there on the length alone is counted.
class Output {
public:
    explicit Output(std::string* text, std::size_t limit = std::string::npos)
        : m_text(text), m_limit(limit) {
    }

    void Add(std::string_view piece) {
        if (Takes(piece.size())) {
            m_text->append(piece);
        }
        m_length += piece.size();
    }

    void Add(char c) {
        Add(1, c);
    }

    void Add(std::size_t count, char c) {
        if (Takes(count)) {
            m_text->append(count, c);
        }
        m_length += count;
    }

    // Characters below U+0080, one byte each.
    void AddAscii(std::wstring_view ascii) {
        if (Takes(ascii.size())) {
            const std::size_t start = m_text->size();
            m_text->resize(start + ascii.size());
            std::copy(
                ascii.begin(), ascii.end(), m_text->begin() + static_cast<std::ptrdiff_t>(start));
        }
        m_length += ascii.size();
    }

    void AddCharacter(std::uint32_t c) {
        if (Takes(Utf8Length(c))) {
            AppendUtf8(c, *m_text);
        }
        m_length += Utf8Length(c);
    }

    std::size_t Length() const {
        return m_length;
    }

private:
    // True when the next `count` bytes go into the string.
    bool Takes(std::size_t count) {
        if (m_text != nullptr && m_length + count > m_limit) {
            m_text = nullptr;
        }
        return m_text != nullptr;
    }

    std::string* m_text;
    std::size_t m_limit;
    std::size_t m_length = 0;
};

// Which ASCII characters each kind of text writes as they are: all but NUL, the characters
// EntityFor replaces, and in a name the controls XML does not allow. A bit per Escaping value.
constexpr std::uint8_t PlainBits(std::uint32_t c) {
    std::uint8_t bits = 0;
    for (Escaping e : {Escaping::kNone, Escaping::kText, Escaping::kAttribute, Escaping::kName}) {
        const bool plain =
            c != 0 && EntityFor(c, e) == nullptr && (e != Escaping::kName || IsXmlChar(c));
        bits = static_cast<std::uint8_t>(bits | (plain ? 1u << static_cast<unsigned>(e) : 0u));
    }
    return bits;
}

constexpr std::array<std::uint8_t, 0x80> PlainAsciiTable() {
    std::array<std::uint8_t, 0x80> table{};
    for (std::uint32_t c = 0; c < table.size(); ++c) {
        table[c] = PlainBits(c);
    }
    return table;
}

constexpr std::array<std::uint8_t, 0x80> kPlainAscii = PlainAsciiTable();

// The length of the run of characters at the start of `text` that are written as they are,
// one byte each. Most of a packet is such runs: they are found by a table rather than by the
// character-by-character tests below.
std::size_t PlainAsciiRun(std::wstring_view text, Escaping escaping) {
    const auto bit = static_cast<unsigned>(1u << static_cast<unsigned>(escaping));
    const wchar_t* const begin = text.data();
    const wchar_t* const end = begin + text.size();
    const wchar_t* at = begin;
    // One test per character: zero for a character below U+0080 whose table entry has the bit.
    while (at != end) {
        const auto c = static_cast<std::uint32_t>(*at);
        if (((c >> 7) | ((kPlainAscii[c & 0x7F] & bit) ^ bit)) != 0) {
            break;
        }
        ++at;
    }
    return static_cast<std::size_t>(at - begin);
}

// Adds `text` escaped as given. False at a character that cannot be written: one no UTF-8
// carries; a NUL, at which Save's stream would silently end the text; in a name, any character
// XML does not allow.
bool AddText(std::wstring_view view, Escaping escaping, Output& out) {
    std::size_t at = 0;
    while (at < view.size()) {
        // Views made in place: substr's range check is needless here.
        const std::size_t run =
            PlainAsciiRun(std::wstring_view(view.data() + at, view.size() - at), escaping);
        out.AddAscii(std::wstring_view(view.data() + at, run));
        at += run;
        if (at == view.size()) {
            break;
        }
        const std::uint32_t c = NextCharacter(view, at);
        if (c == kNotACharacter || c == 0 || (escaping == Escaping::kName && !IsXmlChar(c))) {
            return false;
        }
        if (const char* entity = EntityFor(c, escaping)) {
            out.Add(entity);
        } else {
            out.AddCharacter(c);
        }
    }
    return true;
}

bool AddText(const wxString& text, Escaping escaping, Output& out) {
    return AddText(View(text), escaping, out);
}

class Writer {
public:
    Writer(const wxXmlDocument& doc, int indentStep, Output& out)
        : m_indentStep(indentStep), m_out(out) {
        Output eol(&m_eol);
        m_ok = AddText(doc.GetEOL(), Escaping::kNone, eol);
    }

    bool WriteDocument(const wxXmlDocument& doc) {
        // The XML declaration goes, its line end stays.
        m_out.Add(m_eol);
        const wxString doctype = doc.GetDoctype().GetFullString();
        if (!doctype.empty()) {
            m_out.Add("<!DOCTYPE ");
            m_ok = m_ok && AddText(doctype, Escaping::kNone, m_out);
            m_out.Add('>');
            m_out.Add(m_eol);
        }
        for (const wxXmlNode* node = doc.GetDocumentNode()->GetChildren(); node != nullptr && m_ok;
             node = node->GetNext()) {
            WriteTree(node);
            m_out.Add(m_eol);
        }
        return m_ok;
    }

private:
    // Writes `top` and everything below it, depth first along the parent links.
    void WriteTree(const wxXmlNode* top) {
        const wxXmlNode* node = top;
        int level = 0;
        while (node != nullptr && m_ok) {
            if (Open(node) && node->GetChildren() != nullptr) {
                node = node->GetChildren();
                Indent(node, ++level);
                continue;
            }
            node = NextAfter(top, node, level);
        }
    }

    // The node written after `node` once it is complete: its next sibling, else (after closing
    // it) its parent's; null when `top` is complete.
    const wxXmlNode* NextAfter(const wxXmlNode* top, const wxXmlNode* node, int& level) {
        while (node != top) {
            if (node->GetNext() != nullptr) {
                Indent(node->GetNext(), level);
                return node->GetNext();
            }
            Indent(node, --level);
            node = node->GetParent();
            Close(node);
        }
        return nullptr;
    }

    // A line end and the indentation of `level` before `node`, as Save writes them: never
    // before a text node, nor after one that ends an element's content.
    void Indent(const wxXmlNode* node, int level) {
        if (m_indentStep < 0 || node->GetType() == wxXML_TEXT_NODE) {
            return;
        }
        m_out.Add(m_eol);
        m_out.Add(static_cast<std::size_t>(level) * static_cast<std::size_t>(m_indentStep), ' ');
    }

    // Writes what comes before the children of `node` (all of it for a node without
    // children); true when the children follow.
    bool Open(const wxXmlNode* node) {
        switch (node->GetType()) {
        case wxXML_ELEMENT_NODE:
            return OpenElement(node);
        case wxXML_TEXT_NODE:
            m_ok = AddText(TextBeforeIndent(node), Escaping::kText, m_out);
            return false;
        case wxXML_CDATA_SECTION_NODE:
            Enclose("<![CDATA[", node->GetContent(), "]]>");
            return false;
        case wxXML_COMMENT_NODE:
            Enclose("<!--", node->GetContent(), "-->");
            return false;
        case wxXML_PI_NODE:
            // Processing instructions are not written into a packet.
            return false;
        default:
            m_ok = false;
            return false;
        }
    }

    // A text followed by another node (mixed content, which holds no value) gets a line break
    // and indentation after it; the white space it ends with goes, as the reader drops it there,
    // so that a packet read back is written the same again.
    std::wstring_view TextBeforeIndent(const wxXmlNode* node) const {
        std::wstring_view text = View(node->GetContent());
        if (m_indentStep < 0 || node->GetNext() == nullptr) {
            return text;
        }
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                                 text.back() == '\r')) {
            text.remove_suffix(1);
        }
        return text;
    }

    bool OpenElement(const wxXmlNode* node) {
        m_out.Add('<');
        m_ok = m_ok && AddText(node->GetName(), Escaping::kName, m_out);
        for (const wxXmlAttribute* a = node->GetAttributes(); a != nullptr && m_ok;
             a = a->GetNext()) {
            m_out.Add(' ');
            m_ok = AddText(a->GetName(), Escaping::kName, m_out);
            m_out.Add("=\"");
            m_ok = m_ok && AddText(a->GetValue(), Escaping::kAttribute, m_out);
            m_out.Add('"');
        }
        if (node->GetChildren() == nullptr) {
            m_out.Add("/>");
            return false;
        }
        m_out.Add('>');
        return true;
    }

    void Close(const wxXmlNode* element) {
        m_out.Add("</");
        m_ok = m_ok && AddText(element->GetName(), Escaping::kName, m_out);
        m_out.Add('>');
    }

    void Enclose(const char* start, const wxString& content, const char* end) {
        m_out.Add(start);
        m_ok = m_ok && AddText(content, Escaping::kNone, m_out);
        m_out.Add(end);
    }

    int m_indentStep;
    Output& m_out;
    std::string m_eol;
    bool m_ok = true;
};

} // namespace

bool XmlUtf8Length(const wxXmlDocument& doc, int indentStep, std::size_t& length) {
    if (doc.GetRoot() == nullptr) {
        return false;
    }
    Output counter(nullptr);
    Writer writer(doc, indentStep, counter);
    const bool ok = writer.WriteDocument(doc);
    length = counter.Length();
    return ok;
}

bool AppendXmlUtf8(const wxXmlDocument& doc, int indentStep, std::string& out) {
    if (doc.GetRoot() == nullptr) {
        return false;
    }
    Output text(&out);
    Writer writer(doc, indentStep, text);
    return writer.WriteDocument(doc);
}

bool AppendXmlUtf8Within(const wxXmlDocument& doc,
                         int indentStep,
                         std::size_t limit,
                         std::string& out,
                         std::size_t& length) {
    if (doc.GetRoot() == nullptr) {
        return false;
    }
    Output text(&out, limit);
    Writer writer(doc, indentStep, text);
    const bool ok = writer.WriteDocument(doc);
    length = text.Length();
    return ok;
}

} // namespace pdfxmp
