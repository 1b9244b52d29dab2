// A small streaming JSON writer for the --json output: objects, arrays, strings, numbers,
// booleans and null, indented by two spaces. Strings are escaped as RFC 8259 requires
// (quotation mark, backslash, control characters); other characters stay UTF-8, and malformed
// UTF-8 becomes U+FFFD so that the output always parses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfxmp::cli {

// `text` as a quoted JSON string.
std::string JsonQuote(std::string_view text);

class JsonWriter {
public:
    // Compact: everything on one line, for JSON Lines; else indented by two spaces.
    explicit JsonWriter(std::string& out, bool compact = false) : m_out(out), m_compact(compact) {
    }
    // Indented, for a value that stands `depth` levels deep in a document that another writer
    // writes; that writer calls Embedded() where the value goes.
    JsonWriter(std::string& out, std::size_t depth) : m_out(out), m_levels(depth) {
    }

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next member of the current object.
    void Key(std::string_view key);
    void String(std::string_view utf8);
    void String(std::wstring_view text);
    // A string, or null when there is none.
    void OptionalString(const std::optional<std::wstring>& text);
    void Number(long long value);
    void Bool(bool value);
    void Null();
    // Takes the place of a value that another writer wrote at this depth: returns the comma
    // that separates it from the value before, or nothing.
    std::string Embedded();

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void NewLine();

    struct Level {
        bool empty = true;
    };
    std::string& m_out;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
    bool m_compact = false;
};

} // namespace pdfxmp::cli
