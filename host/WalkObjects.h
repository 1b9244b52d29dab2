// The objects of a document in the form the object-packet walk reads them: flat lists of items
// that hold only what leads somewhere (references, dictionaries, arrays and the names of /Type and
// /Subtype), read either straight from the file's bytes or from the object model.
//
// The walk reads every object of a file once and keeps almost none, so nothing here allocates per
// object: items go to one list that grows to the size of the largest object and is cut back to a
// mark once the walk has read an object. A container's items are contiguous and stand before it.
//
// Invariants: every byte index is checked against the end of the bytes before it is read, nesting
// is bounded (kMaxWalkNesting), and trees are converted from an explicit stack, so no input can
// read past its end or exhaust the call stack.
#pragma once

#include <pdfxmp/PdfObjects.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace pdfxmp {

enum class WalkKind : std::uint8_t { kNull, kReference, kName, kDictionary, kArray };

struct WalkItem {
    std::string_view key;     // an entry of a dictionary: its key
    std::string_view name;    // kName
    std::uint32_t number = 0; // kReference: the object; a container: the index of its first item
    std::uint32_t count = 0;  // a container: how many items it holds
    WalkKind kind = WalkKind::kNull;
};

// One object read: the index of its top item, and whether it is a stream (of which only the
// dictionary is read, never the data).
struct WalkObject {
    std::uint32_t top = 0;
    bool isStream = false;
};

class WalkObjects {
public:
    struct Mark {
        std::size_t items = 0;
        std::size_t names = 0;
    };

    // Reads object `number` from `bytes`, the file from the object's offset on ("n g obj" and
    // what follows). False, with nothing kept, when the bytes there are not that object or hold
    // what this reader leaves to the host's own parser: a top-level value other than a
    // dictionary, an array or a reference, a keyword other than true, false and null, a broken
    // token, or nesting deeper than kMaxWalkNesting.
    bool Scan(std::string_view bytes, std::uint32_t number, WalkObject& object);
    // Converts an object of the object model (null reads as an object leading nowhere).
    WalkObject Convert(const CPdfItem* item);

    const WalkItem& operator[](std::uint32_t index) const {
        return m_items[index];
    }
    // The first item of dictionary `dictionary` whose key is `key`, or null.
    const WalkItem* Entry(const WalkItem& dictionary, std::string_view key) const;

    Mark GetMark() const {
        return {m_items.size(), m_names.size()};
    }
    // Drops every item and name kept since `mark`.
    void Release(const Mark& mark);

    // Everything the scanner needs between two objects, kept so that it allocates only while the
    // largest object so far grows.
    struct Frame {
        std::size_t start = 0; // of its items in m_pending
        std::size_t nulls = 0; // skipped items of an array not written yet
        std::string_view key;  // a dictionary's key waiting for its value
        bool dictionary = false;
        bool haveKey = false;
        bool keepName = false;
    };

private:
    friend class ObjectScanner;
    std::string_view Keep(std::string name);

    std::vector<WalkItem> m_items;
    // Names whose #xx escapes were decoded: a deque keeps them in place as it grows.
    std::deque<std::string> m_names;
    std::vector<WalkItem> m_pending;
    std::vector<Frame> m_frames;
};

// Containers nested deeper than this are left to the host's parser.
constexpr std::size_t kMaxWalkNesting = 64;

} // namespace pdfxmp
