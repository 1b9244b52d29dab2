// The look before the object-packet walk.
//
// Why it is sound: the walk records only streams whose dictionary has /Type /Metadata or /Subtype
// /XML, and a stream is never stored inside an object stream, so every stream the walk can meet
// is an object the cross-reference table places at an offset (or one the database holds, which
// the caller checks itself). The look reads each such object from the offset the table gives now,
// never an older version of it that an update left in the file. Up to the object's end, its bytes
// are read as bytes: when they hold no string, comment or hex string and their nesting is sound,
// the first "stream" or "endobj" keyword outside a name at the top level is where qpdf too ends
// the object's value, so a dictionary before it that spells neither name (nor any #xx escape) is
// none of those streams. Anything else is read with the walk's own reader, and whatever that
// reader leaves to qpdf counts as a possible metadata stream.
#include "host/PacketCandidates.h"

#include "host/PdfByteClasses.h"
#include "host/WalkObjects.h"

#include <cstring>

namespace pdfxmp {

namespace {

// What a byte is to the fast look.
enum Class : unsigned char {
    kPlain,
    kDoubtful, // a string, a comment, a stray delimiter: left to the reader
    kS,        // "stream"
    kE,        // "endobj"
    kName,     // a name: /Metadata, /XML, or one written with #xx escapes
    kOpen,     // "<<", or '<' of a hex string
    kClose,    // ">>"
    kArrayOpen,
    kArrayClose,
};

struct Classes {
    Class of[256] = {};
    constexpr Classes() {
        for (unsigned char c : {'(', ')', '{', '}', '%'}) {
            of[c] = kDoubtful;
        }
        of[static_cast<unsigned char>('s')] = kS;
        of[static_cast<unsigned char>('e')] = kE;
        of[static_cast<unsigned char>('/')] = kName;
        of[static_cast<unsigned char>('<')] = kOpen;
        of[static_cast<unsigned char>('>')] = kClose;
        of[static_cast<unsigned char>('[')] = kArrayOpen;
        of[static_cast<unsigned char>(']')] = kArrayClose;
    }
};

constexpr Classes kClasses;

using pdf_bytes::IsRegular;
using pdf_bytes::IsWhite;

bool IsPacketDictionary(const WalkObjects& objects, const WalkObject& object) {
    const WalkItem& top = objects[object.top];
    const WalkItem* type = objects.Entry(top, "Type");
    const WalkItem* subtype = objects.Entry(top, "Subtype");
    return object.isStream &&
           ((type != nullptr && type->kind == WalkKind::kName && type->name == "Metadata") ||
            (subtype != nullptr && subtype->kind == WalkKind::kName && subtype->name == "XML"));
}

class FastLook {
public:
    FastLook(std::string_view bytes, std::uint64_t offset)
        : m_begin(bytes.data() + offset), m_at(m_begin), m_end(bytes.data() + bytes.size()) {
    }

    // kNone: certainly no metadata stream; kAsk: for the walk's reader to tell.
    enum class Verdict { kNone, kAsk };

    Verdict Run(std::uint32_t number) {
        if (!Header(number)) {
            return Verdict::kAsk;
        }
        for (; m_at < m_end; ++m_at) {
            m_at = SkipPlain(m_at);
            if (m_at == m_end) {
                break;
            }
            const Verdict verdict = Special(kClasses.of[static_cast<unsigned char>(*m_at)]);
            if (verdict != Verdict::kNone || m_done) {
                return verdict;
            }
        }
        return Verdict::kAsk;
    }

private:
    // The first byte from `at` on that is not plain, or the end; four at a time, as nearly every
    // byte of a dictionary is plain.
    const char* SkipPlain(const char* at) const {
        const auto plain = [](const char* p) {
            return kClasses.of[static_cast<unsigned char>(*p)] == kPlain;
        };
        while (m_end - at >= 4 && plain(at) && plain(at + 1) && plain(at + 2) && plain(at + 3)) {
            at += 4;
        }
        while (at < m_end && plain(at)) {
            ++at;
        }
        return at;
    }

    bool Integer(std::uint64_t& value) {
        const char* start = m_at;
        value = 0;
        while (m_at < m_end && *m_at >= '0' && *m_at <= '9' && m_at - start < 10) {
            value = value * 10 + static_cast<std::uint64_t>(*m_at - '0');
            ++m_at;
        }
        return m_at > start && (m_at >= m_end || !IsRegular(*m_at));
    }

    bool White() {
        const char* start = m_at;
        while (m_at < m_end && IsWhite(*m_at)) {
            ++m_at;
        }
        return m_at > start;
    }

    // "n g obj" with plain white space; a header written otherwise is left to the reader, which
    // also checks the number.
    bool Header(std::uint32_t number) {
        std::uint64_t n = 0;
        std::uint64_t g = 0;
        if (!Integer(n) || n != number || !White() || !Integer(g) || !White() || !Word("obj")) {
            return false;
        }
        m_at += 3;
        return true;
    }

    // `word` at the reading position, standing alone: not part of a name or another word.
    bool Word(const char* word) const {
        const std::size_t length = std::strlen(word);
        if (static_cast<std::size_t>(m_end - m_at) < length ||
            std::memcmp(m_at, word, length) != 0) {
            return false;
        }
        const bool before = m_at == m_begin || (!IsRegular(m_at[-1]) && m_at[-1] != '/');
        return before && (m_at + length == m_end || !IsRegular(m_at[length]));
    }

    bool Has(const char* text) const {
        const std::size_t length = std::strlen(text);
        return static_cast<std::size_t>(m_end - m_at) >= length &&
               std::memcmp(m_at, text, length) == 0;
    }

    // Only white space since the ">>" that closed the top-level dictionary.
    bool RightAfterTopDictionary() const {
        if (m_topClosed == nullptr) {
            return false;
        }
        for (const char* p = m_topClosed; p < m_at; ++p) {
            if (!IsWhite(*p)) {
                return false;
            }
        }
        return true;
    }

    Verdict Special(Class c) {
        switch (c) {
        case kDoubtful:
            return Verdict::kAsk;
        case kS:
            return Word("stream") ? Stream() : Verdict::kNone;
        case kE:
            if (Word("endobj")) {
                m_done = true;
                return m_depth == 0 ? Verdict::kNone : Verdict::kAsk;
            }
            return Verdict::kNone;
        case kName:
            Name();
            return Verdict::kNone;
        case kOpen:
            return Nest(Has("<<"), +1);
        case kClose:
            return Nest(Has(">>"), -1);
        case kArrayOpen:
            ++m_depth;
            m_topClosed = nullptr;
            return Verdict::kNone;
        case kArrayClose:
            m_topClosed = nullptr;
            return --m_depth < 0 ? Verdict::kAsk : Verdict::kNone;
        default:
            return Verdict::kNone;
        }
    }

    // Leaves the reading position on the name's last byte. Inside a name no keyword stands.
    void Name() {
        const char* start = m_at + 1;
        const char* end = start;
        for (;;) {
            while (end < m_end && pdf_bytes::ClassOf(*end) == pdf_bytes::kRegular) {
                ++end;
            }
            if (end == m_end || *end != '#') {
                break;
            }
            m_hint = true;
            ++end;
        }
        const std::string_view name(start, static_cast<std::size_t>(end - start));
        m_hint = m_hint || name == "Metadata" || name == "XML";
        m_at = end - 1;
    }

    Verdict Nest(bool pair, int step) {
        if (!pair) {
            return Verdict::kAsk;
        }
        ++m_at;
        m_depth += step;
        m_topClosed = step < 0 && m_depth == 0 ? m_at + 1 : nullptr;
        return m_depth < 0 ? Verdict::kAsk : Verdict::kNone;
    }

    Verdict Stream() {
        m_done = true;
        if (m_depth != 0 || !RightAfterTopDictionary()) {
            return Verdict::kAsk;
        }
        return m_hint ? Verdict::kAsk : Verdict::kNone;
    }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
    const char* m_topClosed = nullptr;
    int m_depth = 0;
    bool m_hint = false;
    bool m_done = false;
};

} // namespace

bool MayBeMetadataStream(std::string_view bytes,
                         std::uint32_t number,
                         std::uint64_t offset,
                         WalkObjects& scratch) {
    if (offset >= bytes.size()) {
        return true;
    }
    if (FastLook(bytes, offset).Run(number) == FastLook::Verdict::kNone) {
        return false;
    }
    const WalkObjects::Mark mark = scratch.GetMark();
    WalkObject object;
    if (!scratch.Scan(bytes.substr(static_cast<std::size_t>(offset)), number, object)) {
        return true;
    }
    const bool packet = IsPacketDictionary(scratch, object);
    scratch.Release(mark);
    return packet;
}

} // namespace pdfxmp
