// The JSON writer of the --json output.
#include "Json.h"

#include "Text.h"

#include <cstdio>

namespace pdfxmp::cli {

namespace {

// The two-character escape JSON has for `c`, or null.
const char* NamedEscape(char c) {
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    default:
        return nullptr;
    }
}

// Printable ASCII without a quotation mark or a backslash is its own JSON string, in UTF-8 as
// in wide text: almost every key and value is, and skips the UTF-8 check and the escaping.
template <class Char> bool IsPlain(std::basic_string_view<Char> text) {
    for (Char c : text) {
        // Where char is signed, a byte of 0x80 or more is negative and fails the first test; where
        // it is unsigned, it fails the second. Either way non-ASCII text takes the slow path.
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            return false;
        }
    }
    return true;
}

template <class Char> void AppendPlain(std::string& out, std::basic_string_view<Char> text) {
    out += '"';
    for (Char c : text) {
        out += static_cast<char>(c);
    }
    out += '"';
}

// Appends `text` to `out` as a JSON string.
void AppendQuoted(std::string& out, std::string_view text) {
    if (IsPlain(text)) {
        AppendPlain(out, text);
    } else {
        out += JsonQuote(text);
    }
}

} // namespace

std::string JsonQuote(std::string_view text) {
    // Malformed bytes are replaced before escaping, so the loop copies valid UTF-8 byte by byte.
    // The reservation covers the text and its two quotes; escapes make the string grow further.
    std::string valid = SanitizeUtf8(text);
    std::string out;
    out.reserve(valid.size() + 2);
    out += '"';
    for (char c : valid) {
        if (const char* escape = NamedEscape(c)) {
            out += escape;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

void JsonWriter::NewLine() {
    if (m_compact) {
        return;
    }
    m_out += '\n';
    m_out.append(m_levels.size() * 2, ' ');
}

void JsonWriter::BeforeValue() {
    // The key already wrote the comma and the indentation, so its value follows on the same line.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty()) {
        return;
    }
    if (!m_levels.back().empty) {
        m_out += ',';
    }
    m_levels.back().empty = false;
    NewLine();
}

std::string JsonWriter::Embedded() {
    if (m_levels.empty()) {
        return std::string();
    }
    const bool first = m_levels.back().empty;
    m_levels.back().empty = false;
    return first ? "" : ",";
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    m_out += bracket;
    m_levels.push_back(Level{});
}

void JsonWriter::Close(char bracket) {
    // Read before the level is popped. An empty container closes right behind its opening bracket,
    // as in {}, and the pop lets NewLine indent the closing bracket like the line that opened it.
    bool empty = m_levels.empty() || m_levels.back().empty;
    if (!m_levels.empty()) {
        m_levels.pop_back();
    }
    if (!empty) {
        NewLine();
    }
    m_out += bracket;
    // Closing the outermost container ends the line in compact mode too, which gives JSON Lines
    // its one record per line. A writer started at a depth still has levels here and adds nothing.
    if (m_levels.empty()) {
        m_out += '\n';
    }
}

void JsonWriter::BeginObject() {
    Open('{');
}

void JsonWriter::EndObject() {
    Close('}');
}

void JsonWriter::BeginArray() {
    Open('[');
}

void JsonWriter::EndArray() {
    Close(']');
}

void JsonWriter::Key(std::string_view key) {
    // A key is separated like an array element; the flag set below then keeps its value from
    // getting a second comma.
    BeforeValue();
    AppendQuoted(m_out, key);
    m_out += m_compact ? ":" : ": ";
    m_afterKey = true;
}

void JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    AppendQuoted(m_out, utf8);
}

void JsonWriter::String(std::wstring_view text) {
    // Tested before BeforeValue, because the UTF-8 overload calls that itself and a second call
    // would write another comma.
    if (!IsPlain(text)) {
        String(ToUtf8(text));
        return;
    }
    BeforeValue();
    AppendPlain(m_out, text);
}

void JsonWriter::OptionalString(const std::optional<std::wstring>& text) {
    if (text) {
        String(*text);
    } else {
        Null();
    }
}

void JsonWriter::Number(long long value) {
    BeforeValue();
    m_out += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    m_out += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    m_out += "null";
}

} // namespace pdfxmp::cli
