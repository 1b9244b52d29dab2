// The raw object reader: PDF's object syntax, enough of it to follow references.
//
// Invariant: every index is checked against the end of the file before it is read, and nesting
// is bounded (kMaxNesting), so damaged or hostile bytes end in a refusal, never in a read past
// the end or a deep recursion.
#include "RawObjects.h"

#include "host/HexDigits.h"

#include <cstring>
#include <string>

namespace pdfxmp::qpdfhost {

namespace {

constexpr int kMaxNesting = 64;

// The class of every byte: white space, delimiter or regular.
enum ByteClass : unsigned char { kRegular, kWhite, kDelimiter };

struct ByteClasses {
    ByteClass of[256] = {};
    constexpr ByteClasses() {
        for (unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'}) {
            of[c] = kWhite;
        }
        for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) {
            of[c] = kDelimiter;
        }
    }
};

constexpr ByteClasses kClasses;

bool IsWhite(char c) {
    return kClasses.of[static_cast<unsigned char>(c)] == kWhite;
}

bool IsRegular(char c) {
    return kClasses.of[static_cast<unsigned char>(c)] == kRegular;
}

// The only names whose values the walk reads; any other name value is skipped like a number.
bool KeepsNameValue(std::string_view key) {
    return key == "Type" || key == "Subtype";
}

class Reader {
public:
    Reader(std::string_view bytes, std::size_t at) : m_bytes(bytes), m_at(at) {
    }

    // "n g obj", with n the number asked for.
    bool ObjectHeader(std::uint32_t number) {
        std::uint64_t n = 0;
        std::uint64_t g = 0;
        SkipWhite();
        if (!Integer(n) || n != number || !White() || !Integer(g) || !White()) {
            return false;
        }
        return Keyword("obj");
    }

    // The value at the reading position. Null and `skipped` set for a value the walk does not
    // need (a number, string, boolean, null, or a name unless `keepName`); null alone when the
    // bytes do not read.
    std::unique_ptr<CPdfItem> Value(int depth, bool keepName, bool& skipped) {
        SkipWhite();
        skipped = false;
        if (m_at >= m_bytes.size() || depth > kMaxNesting) {
            return nullptr;
        }
        const char c = m_bytes[m_at];
        if (c == '/') {
            return keepName ? Name() : Skip(SkipName(), skipped);
        }
        if (c == '<') {
            return Peek(1) == '<' ? Dictionary(depth, skipped) : Skip(SkipHexString(), skipped);
        }
        if (c == '[') {
            return Array(depth, skipped);
        }
        if (c == '(') {
            return Skip(SkipLiteralString(), skipped);
        }
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
            return NumberOrReference(skipped);
        }
        // true, false, null.
        return Skip(SkipRegular() > 0, skipped);
    }

    // After a top-level dictionary: "stream" makes it a stream's.
    bool AtStream() {
        SkipWhite();
        return Keyword("stream");
    }

private:
    char Peek(std::size_t ahead) const {
        return m_at + ahead < m_bytes.size() ? m_bytes[m_at + ahead] : '\0';
    }

    void SkipWhite() {
        while (m_at < m_bytes.size()) {
            const char c = m_bytes[m_at];
            if (c == '%') {
                while (m_at < m_bytes.size() && m_bytes[m_at] != '\n' && m_bytes[m_at] != '\r') {
                    ++m_at;
                }
            } else if (IsWhite(c)) {
                ++m_at;
            } else {
                return;
            }
        }
    }

    bool White() {
        const std::size_t start = m_at;
        SkipWhite();
        return m_at > start;
    }

    std::size_t SkipRegular() {
        const std::size_t start = m_at;
        while (m_at < m_bytes.size() && IsRegular(m_bytes[m_at])) {
            ++m_at;
        }
        return m_at - start;
    }

    template <std::size_t N> bool Keyword(const char (&word)[N]) {
        const std::size_t length = N - 1;
        if (m_bytes.size() - m_at < length ||
            std::memcmp(m_bytes.data() + m_at, word, length) != 0) {
            return false;
        }
        m_at += length;
        return m_at >= m_bytes.size() || !IsRegular(m_bytes[m_at]);
    }

    bool Integer(std::uint64_t& value) {
        const std::size_t start = m_at;
        value = 0;
        while (m_at < m_bytes.size() && m_bytes[m_at] >= '0' && m_bytes[m_at] <= '9' &&
               m_at - start < 10) {
            value = value * 10 + static_cast<std::uint64_t>(m_bytes[m_at] - '0');
            ++m_at;
        }
        return m_at > start && (m_at >= m_bytes.size() || !IsRegular(m_bytes[m_at]));
    }

    // A value the walk does not need: `skipped` when it read, else a refusal.
    static std::unique_ptr<CPdfItem> Skip(bool read, bool& skipped) {
        skipped = read;
        return nullptr;
    }

    bool SkipName() {
        ++m_at;
        SkipRegular();
        return true;
    }

    bool SkipHexString() {
        const std::size_t end = m_bytes.find('>', m_at + 1);
        if (end == std::string_view::npos) {
            return false;
        }
        m_at = end + 1;
        return true;
    }

    bool SkipLiteralString() {
        int open = 0;
        for (; m_at < m_bytes.size(); ++m_at) {
            const char c = m_bytes[m_at];
            if (c == '\\') {
                ++m_at;
            } else if (c == '(') {
                ++open;
            } else if (c == ')' && --open == 0) {
                ++m_at;
                return true;
            }
        }
        return false;
    }

    // The name at the reading position, its #xx escapes decoded.
    void ReadName(std::string& name) {
        const std::size_t start = ++m_at;
        bool escaped = false;
        while (m_at < m_bytes.size() && IsRegular(m_bytes[m_at])) {
            escaped = escaped || m_bytes[m_at] == '#';
            ++m_at;
        }
        name.assign(m_bytes.data() + start, m_at - start);
        if (!escaped) {
            return;
        }
        std::string decoded;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const int high = name[i] == '#' && i + 2 < name.size() + 1 ? HexValue(name[i + 1]) : -1;
            const int low = high >= 0 && i + 2 < name.size() ? HexValue(name[i + 2]) : -1;
            if (low >= 0) {
                decoded += static_cast<char>(high * 16 + low);
                i += 2;
            } else {
                decoded += name[i];
            }
        }
        name = std::move(decoded);
    }

    std::unique_ptr<CPdfItem> Name() {
        std::string name;
        ReadName(name);
        return std::make_unique<CPdfNamedObject>(std::move(name));
    }

    // "12 0 R", or a number (skipped).
    std::unique_ptr<CPdfItem> NumberOrReference(bool& skipped) {
        const std::size_t start = m_at;
        std::uint64_t number = 0;
        std::uint64_t generation = 0;
        if (Integer(number) && White() && Integer(generation) && White() && Keyword("R") &&
            number <= UINT32_MAX && generation <= UINT16_MAX) {
            return std::make_unique<CPdfReference>(static_cast<std::uint32_t>(number),
                                                   static_cast<std::uint16_t>(generation));
        }
        m_at = start;
        if (m_bytes[m_at] == '+' || m_bytes[m_at] == '-') {
            ++m_at;
        }
        return Skip(SkipRegular() > 0, skipped);
    }

    // A container that keeps nothing leads nowhere: below the top it is skipped, and it is
    // made only once it keeps something.
    template <class Container>
    static std::unique_ptr<CPdfItem>
    Finished(std::unique_ptr<Container> container, int depth, bool& skipped) {
        if (container == nullptr && depth > 0) {
            skipped = true;
            return nullptr;
        }
        return container != nullptr ? std::move(container) : std::make_unique<Container>();
    }

    // Skipped items become nulls, so that an item keeps its position (an annotation is named by
    // it), but only before an item that is kept: an array of numbers costs nothing.
    std::unique_ptr<CPdfItem> Array(int depth, bool& skipped) {
        ++m_at;
        std::unique_ptr<CPdfArray> array;
        std::size_t pendingNulls = 0;
        for (;;) {
            SkipWhite();
            if (m_at >= m_bytes.size()) {
                return nullptr;
            }
            if (m_bytes[m_at] == ']') {
                ++m_at;
                return Finished(std::move(array), depth, skipped);
            }
            bool itemSkipped = false;
            std::unique_ptr<CPdfItem> item = Value(depth + 1, false, itemSkipped);
            if (itemSkipped) {
                ++pendingNulls;
                continue;
            }
            if (item == nullptr) {
                return nullptr;
            }
            if (array == nullptr) {
                array = std::make_unique<CPdfArray>();
            }
            for (; pendingNulls > 0; --pendingNulls) {
                array->Append(new CPdfNullObject());
            }
            array->Append(item.release());
        }
    }

    std::unique_ptr<CPdfItem> Dictionary(int depth, bool& skipped) {
        m_at += 2;
        std::unique_ptr<CPdfDictionary> dictionary;
        std::string key;
        for (;;) {
            SkipWhite();
            if (m_at + 1 < m_bytes.size() && m_bytes[m_at] == '>' && m_bytes[m_at + 1] == '>') {
                m_at += 2;
                return Finished(std::move(dictionary), depth, skipped);
            }
            if (m_at >= m_bytes.size() || m_bytes[m_at] != '/') {
                return nullptr;
            }
            ReadName(key);
            bool valueSkipped = false;
            std::unique_ptr<CPdfItem> value = Value(depth + 1, KeepsNameValue(key), valueSkipped);
            if (value != nullptr) {
                if (dictionary == nullptr) {
                    dictionary = std::make_unique<CPdfDictionary>();
                }
                dictionary->AddDictionaryItem(key.c_str(), value.release());
            } else if (!valueSkipped) {
                return nullptr;
            }
        }
    }

    std::string_view m_bytes;
    std::size_t m_at;
};

} // namespace

std::unique_ptr<CPdfItem>
ReadRawObject(std::string_view file, std::uint64_t offset, std::uint32_t number) {
    if (offset >= file.size()) {
        return nullptr;
    }
    Reader reader(file, static_cast<std::size_t>(offset));
    if (!reader.ObjectHeader(number)) {
        return nullptr;
    }
    bool skipped = false;
    std::unique_ptr<CPdfItem> object = reader.Value(0, false, skipped);
    if (object == nullptr || object->GetType() != kPdfDictionary || !reader.AtStream()) {
        return object;
    }
    return std::make_unique<CPdfStreamObj>(static_cast<CPdfDictionary*>(object.release()), nullptr);
}

} // namespace pdfxmp::qpdfhost
