// The walk's objects: PDF's object syntax read in place, enough of it to follow references, and
// the object model's trees brought into the same form.
//
// The scanner keeps what the walk reads and nothing else: a number, string or boolean in an array
// becomes a null only before an item that is kept (an annotation is named by its position), a
// container that keeps nothing below the top is dropped like a number, and of a dictionary
// written with a key twice the last value kept stands at the first key's place.
#include "host/WalkObjects.h"

#include "host/HexDigits.h"
#include "host/PdfByteClasses.h"
#include "host/PdfItemAccess.h"

#include <cstring>
#include <utility>

namespace pdfxmp {

namespace {

using pdf_bytes::IsRegular;
using pdf_bytes::IsWhite;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The only names whose values the walk reads; any other name value is skipped like a number.
bool KeepsNameValue(std::string_view key) {
    return key == "Type" || key == "Subtype";
}

// `name` with its #xx escapes decoded; a '#' without two hexadecimal digits stays as it is.
std::string DecodeName(std::string_view name) {
    std::string decoded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const int high = name[i] == '#' && i + 1 < name.size() ? HexValue(name[i + 1]) : -1;
        const int low = high >= 0 && i + 2 < name.size() ? HexValue(name[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += name[i];
        }
    }
    return decoded;
}

// An item of the object model as the walk reads it; a container's items are filled later.
WalkItem ConvertedItem(const CPdfItem* item, bool keepName) {
    WalkItem converted;
    switch (item != nullptr ? item->GetType() : kPdfNull) {
    case kPdfReference:
        converted.kind = WalkKind::kReference;
        converted.number = static_cast<const CPdfReference*>(item)->GetObjectNumber();
        break;
    case kPdfName:
        if (keepName) {
            converted.kind = WalkKind::kName;
            converted.name = static_cast<const CPdfNamedObject*>(item)->GetName();
        }
        break;
    case kPdfDictionary:
        converted.kind = WalkKind::kDictionary;
        break;
    case kPdfArray:
        converted.kind = WalkKind::kArray;
        break;
    default:
        break;
    }
    return converted;
}

} // namespace

class ObjectScanner {
public:
    ObjectScanner(std::string_view bytes, WalkObjects& out)
        : m_at(bytes.data()), m_end(bytes.data() + bytes.size()), m_out(out) {
    }

    bool Object(std::uint32_t number, WalkObject& object) {
        if (!Header(number)) {
            return false;
        }
        SkipWhite();
        if (m_at < m_end && (*m_at == '[' || (*m_at == '<' && Peek(1) == '<'))) {
            m_out.m_pending.clear();
            m_out.m_frames.clear();
            Open(*m_at == '<');
            if (!Containers(object)) {
                return false;
            }
            object.isStream = m_out.m_items[object.top].kind == WalkKind::kDictionary && AtStream();
            return true;
        }
        // An object that is a reference leads nowhere the walk follows.
        std::uint32_t ignored = 0;
        if (m_at < m_end && IsDigit(*m_at) && Reference(ignored)) {
            object.top = static_cast<std::uint32_t>(m_out.m_items.size());
            m_out.m_items.emplace_back();
            object.isStream = false;
            return true;
        }
        return false;
    }

private:
    char Peek(std::size_t ahead) const {
        return static_cast<std::size_t>(m_end - m_at) > ahead ? m_at[ahead] : '\0';
    }

    void SkipWhite() {
        const char* at = m_at;
        while (at < m_end) {
            if (IsWhite(*at)) {
                ++at;
            } else if (*at == '%') {
                while (at < m_end && *at != '\n' && *at != '\r') {
                    ++at;
                }
            } else {
                break;
            }
        }
        m_at = at;
    }

    bool White() {
        const char* start = m_at;
        SkipWhite();
        return m_at > start;
    }

    const char* RegularEnd(const char* from) const {
        while (from < m_end && IsRegular(*from)) {
            ++from;
        }
        return from;
    }

    bool Delimited() const {
        return m_at >= m_end || !IsRegular(*m_at);
    }

    // At most ten digits, ended by white space or a delimiter.
    bool Integer(std::uint64_t& value) {
        const char* start = m_at;
        value = 0;
        while (m_at < m_end && IsDigit(*m_at) && m_at - start < 10) {
            value = value * 10 + static_cast<std::uint64_t>(*m_at - '0');
            ++m_at;
        }
        return m_at > start && Delimited();
    }

    template <std::size_t N> bool Keyword(const char (&word)[N]) {
        const std::size_t length = N - 1;
        if (static_cast<std::size_t>(m_end - m_at) < length ||
            std::memcmp(m_at, word, length) != 0) {
            return false;
        }
        m_at += length;
        return Delimited();
    }

    // "n g obj", with n the number asked for.
    bool Header(std::uint32_t number) {
        std::uint64_t n = 0;
        std::uint64_t g = 0;
        SkipWhite();
        return Integer(n) && n == number && White() && Integer(g) && White() && Keyword("obj");
    }

    bool AtStream() {
        SkipWhite();
        return Keyword("stream");
    }

    // "12 0 R" at the reading position; on false the position is where it was.
    bool Reference(std::uint32_t& number) {
        const char* start = m_at;
        std::uint64_t n = 0;
        std::uint64_t g = 0;
        if (Integer(n) && White() && Integer(g) && White() && Keyword("R") && n <= UINT32_MAX &&
            g <= UINT16_MAX) {
            number = static_cast<std::uint32_t>(n);
            return true;
        }
        m_at = start;
        return false;
    }

    // The name at the reading position, its #xx escapes decoded; `keepName` tells whether the
    // walk reads the value of an entry of this key. A key is cut at its first NUL (#00), as the
    // object model cuts the keys of the dictionaries it is given.
    std::string_view Name(bool asKey, bool& keepName) {
        const char* start = ++m_at;
        const char* end = start;
        bool escaped = false;
        for (;;) {
            while (end < m_end && pdf_bytes::ClassOf(*end) == pdf_bytes::kRegular) {
                ++end;
            }
            if (end == m_end || *end != '#') {
                break;
            }
            escaped = true;
            ++end;
        }
        m_at = end;
        std::string_view name(start, static_cast<std::size_t>(end - start));
        if (!escaped) {
            keepName = KeepsNameValue(name);
            return name;
        }
        std::string decoded = DecodeName(name);
        keepName = KeepsNameValue(decoded);
        if (asKey) {
            decoded.resize(std::strlen(decoded.c_str()));
        }
        return m_out.Keep(std::move(decoded));
    }

    bool SkipHexString() {
        for (++m_at; m_at < m_end; ++m_at) {
            if (*m_at == '>') {
                ++m_at;
                return true;
            }
            if (HexValue(*m_at) < 0 && !IsWhite(*m_at)) {
                return false;
            }
        }
        return false;
    }

    bool SkipLiteralString() {
        int open = 0;
        for (; m_at < m_end; ++m_at) {
            const char c = *m_at;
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

    WalkObjects::Frame& Top() {
        return m_out.m_frames.back();
    }

    void Open(bool dictionary) {
        m_at += dictionary ? 2 : 1;
        WalkObjects::Frame frame;
        frame.start = m_out.m_pending.size();
        frame.dictionary = dictionary;
        m_out.m_frames.push_back(frame);
    }

    // A value the walk does not need.
    void Skipped() {
        WalkObjects::Frame& frame = Top();
        if (frame.dictionary) {
            frame.haveKey = false;
        } else {
            ++frame.nulls;
        }
    }

    void Add(WalkItem item) {
        WalkObjects::Frame& frame = Top();
        std::vector<WalkItem>& pending = m_out.m_pending;
        if (!frame.dictionary) {
            pending.insert(pending.end(), frame.nulls, WalkItem());
            frame.nulls = 0;
            pending.push_back(item);
            return;
        }
        frame.haveKey = false;
        item.key = frame.key;
        for (std::size_t i = frame.start; i < pending.size(); ++i) {
            if (pending[i].key == item.key) {
                pending[i] = item;
                return;
            }
        }
        pending.push_back(item);
    }

    // Ends the innermost container; true when it was the object's top one.
    bool Close(WalkObject& object) {
        const WalkObjects::Frame frame = Top();
        m_out.m_frames.pop_back();
        std::vector<WalkItem>& pending = m_out.m_pending;
        const std::size_t count = pending.size() - frame.start;
        const bool top = m_out.m_frames.empty();
        if (count == 0 && !top) {
            Skipped();
            return false;
        }
        WalkItem container;
        container.kind = frame.dictionary ? WalkKind::kDictionary : WalkKind::kArray;
        container.number = static_cast<std::uint32_t>(m_out.m_items.size());
        container.count = static_cast<std::uint32_t>(count);
        m_out.m_items.insert(m_out.m_items.end(), pending.begin() + frame.start, pending.end());
        pending.resize(frame.start);
        if (!top) {
            Add(container);
            return false;
        }
        object.top = static_cast<std::uint32_t>(m_out.m_items.size());
        m_out.m_items.push_back(container);
        return true;
    }

    // A key, or the end of a dictionary.
    bool Key(WalkObject& object, bool& done) {
        if (*m_at == '>') {
            if (Peek(1) != '>') {
                return false;
            }
            m_at += 2;
            done = Close(object);
            return true;
        }
        if (*m_at != '/') {
            return false;
        }
        WalkObjects::Frame& frame = Top();
        frame.key = Name(true, frame.keepName);
        frame.haveKey = true;
        return true;
    }

    // The containers from the top one's first item to its end.
    bool Containers(WalkObject& object) {
        for (;;) {
            SkipWhite();
            if (m_at >= m_end) {
                return false;
            }
            bool done = false;
            const WalkObjects::Frame& frame = Top();
            if (frame.dictionary && !frame.haveKey) {
                if (!Key(object, done)) {
                    return false;
                }
            } else if (!frame.dictionary && *m_at == ']') {
                ++m_at;
                done = Close(object);
            } else if (m_out.m_frames.size() > kMaxWalkNesting || !Value()) {
                return false;
            }
            if (done) {
                return true;
            }
        }
    }

    // The value at the reading position, in the innermost container.
    bool Value() {
        const char c = *m_at;
        if (c == '/') {
            bool keep = false;
            const WalkObjects::Frame& frame = Top();
            const bool wanted = frame.dictionary && frame.keepName;
            WalkItem item;
            item.name = Name(false, keep);
            item.kind = WalkKind::kName;
            wanted ? Add(item) : Skipped();
            return true;
        }
        if (c == '<') {
            if (Peek(1) == '<') {
                Open(true);
                return true;
            }
            return SkipHexString() && (Skipped(), true);
        }
        if (c == '[') {
            Open(false);
            return true;
        }
        if (c == '(') {
            return SkipLiteralString() && (Skipped(), true);
        }
        if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
            return (!Top().dictionary && NumberRun()) || NumberOrReference();
        }
        return SkipKeyword();
    }

    // In an array, numbers up to the next byte that is neither white space nor part of a
    // number: no reference is among them, as it would end in its R, so they are skipped at once
    // (a /Widths array holds hundreds). False, having read nothing, when the run ends otherwise
    // or holds a lone sign.
    bool NumberRun() {
        std::size_t numbers = 0;
        const char* at = m_at;
        const char* token = nullptr;
        for (; at < m_end; ++at) {
            const char c = *at;
            if (IsDigit(c) || c == '.' || c == '+' || c == '-') {
                if (token == nullptr) {
                    token = at;
                    ++numbers;
                }
            } else if (IsWhite(c)) {
                if (token != nullptr && at - token == 1 && (*token == '+' || *token == '-')) {
                    return false;
                }
                token = nullptr;
            } else {
                break;
            }
        }
        if (at >= m_end || IsRegular(*at) ||
            (token != nullptr && at - token == 1 && (*token == '+' || *token == '-'))) {
            return false;
        }
        Top().nulls += numbers;
        m_at = at;
        return true;
    }

    bool NumberOrReference() {
        WalkItem item;
        if (IsDigit(*m_at) && Reference(item.number)) {
            item.kind = WalkKind::kReference;
            Add(item);
            return true;
        }
        const char* start = *m_at == '+' || *m_at == '-' ? m_at + 1 : m_at;
        m_at = RegularEnd(start);
        if (m_at == start) {
            return false;
        }
        Skipped();
        return true;
    }

    // true, false and null; any other word inside an object (a lost "endobj", a stray "R") is
    // left to the host's parser, which knows how to mend what it finds.
    bool SkipKeyword() {
        const char* end = RegularEnd(m_at);
        const std::string_view word(m_at, static_cast<std::size_t>(end - m_at));
        if (word != "true" && word != "false" && word != "null") {
            return false;
        }
        m_at = end;
        Skipped();
        return true;
    }

    const char* m_at;
    const char* m_end;
    WalkObjects& m_out;
};

bool WalkObjects::Scan(std::string_view bytes, std::uint32_t number, WalkObject& object) {
    const Mark mark = GetMark();
    if (ObjectScanner(bytes, *this).Object(number, object)) {
        return true;
    }
    Release(mark);
    return false;
}

std::string_view WalkObjects::Keep(std::string name) {
    m_names.push_back(std::move(name));
    return m_names.back();
}

void WalkObjects::Release(const Mark& mark) {
    m_items.resize(mark.items);
    while (m_names.size() > mark.names) {
        m_names.pop_back();
    }
}

const WalkItem* WalkObjects::Entry(const WalkItem& dictionary, std::string_view key) const {
    if (dictionary.kind != WalkKind::kDictionary) {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < dictionary.count; ++i) {
        const WalkItem& entry = m_items[dictionary.number + i];
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

WalkObject WalkObjects::Convert(const CPdfItem* item) {
    WalkObject object;
    if (const auto* stream = As<CPdfStreamObj>(item)) {
        object.isStream = stream->GetDictionary() != nullptr;
        item = stream->GetDictionary();
    }
    object.top = static_cast<std::uint32_t>(m_items.size());
    m_items.push_back(ConvertedItem(item, false));
    // Each container waiting for its items: its index, and the object model's container.
    std::vector<std::pair<std::uint32_t, const CPdfItem*>> stack;
    if (m_items.back().kind != WalkKind::kNull) {
        stack.emplace_back(object.top, item);
    }
    while (!stack.empty()) {
        const auto [index, container] = stack.back();
        stack.pop_back();
        const auto* dictionary = As<CPdfDictionary>(container);
        const auto* array = As<CPdfArray>(container);
        const std::size_t count =
            dictionary != nullptr ? dictionary->GetCount() : array->GetCount();
        const auto first = static_cast<std::uint32_t>(m_items.size());
        m_items[index].number = first;
        m_items[index].count = static_cast<std::uint32_t>(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view key =
                dictionary != nullptr ? Keep(std::string(dictionary->GetKeyAt(i))) : "";
            const CPdfItem* value =
                dictionary != nullptr ? dictionary->GetItemAt(i) : array->GetItem(i);
            m_items.push_back(ConvertedItem(value, dictionary != nullptr && KeepsNameValue(key)));
            m_items.back().key = key;
            if (m_items.back().kind == WalkKind::kName) {
                m_items.back().name = Keep(std::string(m_items.back().name));
            }
            if (m_items.back().kind == WalkKind::kDictionary ||
                m_items.back().kind == WalkKind::kArray) {
                stack.emplace_back(static_cast<std::uint32_t>(m_items.size() - 1), value);
            }
        }
    }
    return object;
}

} // namespace pdfxmp
