// The walk of the object graph that finds the metadata streams of pages, images, fonts, form
// XObjects and annotations.
//
// Invariants: every indirect object is read at most once (a set of the numbers met bounds the
// walk by the document's object count, and a cycle ends where it closes); nested direct objects
// are taken from an explicit stack, never by recursion, so neither depth nor size of a document
// can exhaust the call stack. Of a stream only the dictionary is read.
//
// Pages are walked first, in page order, so that a resource several pages share is named after
// the first of them, and before the catalog's other entries (the structure tree, the outlines)
// can reach it under no name.
#include <pdfxmp/PdfDatabase.h>

#include "host/PdfItemAccess.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

using pdfxmp::AsDictionary;

// Reads an object for the walk (CPdfMemoryDataBase::ObjectForWalk).
using Reader =
    std::function<const CPdfItem*(std::uint32_t, std::uint16_t&, std::unique_ptr<CPdfItem>&)>;

// What an object is to the walk: which of its entries lead to named places.
enum class Role {
    kOther,
    kPage,
    kResources,
    kXObjects,   // a resource dictionary's /XObject
    kFonts,      // a resource dictionary's /Font
    kAnnots,     // a page's /Annots
    kXObject,    // an entry of /XObject
    kFont,       // an entry of /Font, or a part of the font
    kAnnotation, // an item of /Annots
    kAppearance, // an annotation's /AP, its states and appearance streams
    kMetadata,   // the value of a /Metadata entry
};

// A place the walk names: a page, or a step from the place `parent`. Places form a tree, so a
// long chain of forms costs one step each. Index 0 of the walk's list is "no place".
struct Place {
    std::size_t parent = 0;
    std::uint32_t page = 0;
    bool hasStep = false;
    PdfHolderStep step;
};

// A place more steps from its page than this is named by its holder's object number instead:
// a name of hundreds of steps would help no one.
constexpr std::size_t kMaxNamedSteps = 16;

struct Work {
    std::uint32_t number = 0;
    Role role = Role::kOther;
    std::size_t place = 0;
    std::uint32_t holder = 0; // kMetadata: the object whose /Metadata entry this is
    std::uint16_t holderGeneration = 0;
};

// A direct object inside the indirect object being read.
struct Nested {
    const CPdfItem* item = nullptr;
    Role role = Role::kOther;
    std::size_t place = 0;
};

// Names compare as views: their lengths first, which settles most comparisons of the walk.
bool NameIs(const CPdfItem* item, std::string_view name) {
    const CPdfNamedObject* named = pdfxmp::As<CPdfNamedObject>(item);
    return named != nullptr && std::string_view(named->GetName()) == name;
}

bool KeyIn(std::string_view key, std::initializer_list<std::string_view> keys) {
    for (std::string_view candidate : keys) {
        if (key == candidate) {
            return true;
        }
    }
    return false;
}

// The dictionary of a dictionary or a stream.
const CPdfDictionary* DictionaryPart(const CPdfItem* item) {
    if (const CPdfStreamObj* stream = pdfxmp::As<CPdfStreamObj>(item)) {
        return stream->GetDictionary();
    }
    return pdfxmp::As<CPdfDictionary>(item);
}

class PacketWalk {
public:
    PacketWalk(CPdfMemoryDataBase& db, std::vector<PdfObjectPacket>& packets, const Reader& read)
        : m_db(db), m_packets(packets), m_read(read) {
        m_places.emplace_back();
    }

    void Run() {
        CPdfIndirectObject* root = m_db.GetRootObject();
        if (root == nullptr) {
            return;
        }
        // The document's own packet is not an object packet.
        if (const CPdfDictionary* catalog = AsDictionary(root->GetObject())) {
            MarkReference(catalog->GetDictionaryItem("Metadata"));
            SeedPages(catalog->GetDictionaryItem("Pages"));
        }
        Enqueue(root->GetObjectNumber(), Role::kOther, 0);
        while (!m_queue.empty()) {
            Work work = m_queue.front();
            m_queue.pop_front();
            Visit(work);
        }
    }

private:
    static std::uint32_t NumberOf(const CPdfItem* item) {
        const auto* reference = item != nullptr && item->GetType() == kPdfReference
                                    ? static_cast<const CPdfReference*>(item)
                                    : nullptr;
        return reference != nullptr ? reference->GetObjectNumber() : 0;
    }

    void MarkReference(const CPdfItem* item) {
        if (std::uint32_t number = NumberOf(item)) {
            FirstTime(number);
        }
    }

    // True the first time `number` is met. The usual numbers (up to a few million) are bits of a
    // vector; a damaged file's huge ones go to a set, so they cost no more than their count.
    bool FirstTime(std::uint32_t number) {
        if (number >= kMaxBitNumber) {
            return m_seenHigh.insert(number).second;
        }
        if (number >= m_seen.size()) {
            m_seen.resize(std::max<std::size_t>(number + 1, m_seen.size() * 2));
        }
        if (m_seen[number]) {
            return false;
        }
        m_seen[number] = true;
        return true;
    }

    bool Enqueue(std::uint32_t number, Role role, std::size_t place, const Work* holder = nullptr) {
        if (number == 0 || !FirstTime(number)) {
            return false;
        }
        Work work{number, role, place, 0, 0};
        if (holder != nullptr) {
            work.holder = holder->number;
            work.holderGeneration = holder->holderGeneration;
        }
        m_queue.push_back(work);
        return true;
    }

    // The page tree in page order: each node read once, kids taken from a stack.
    void SeedPages(const CPdfItem* pagesEntry) {
        std::vector<std::uint32_t> stack;
        std::unordered_set<std::uint32_t> nodes;
        if (std::uint32_t first = NumberOf(pagesEntry)) {
            stack.push_back(first);
        }
        while (!stack.empty()) {
            const std::uint32_t number = stack.back();
            stack.pop_back();
            if (!nodes.insert(number).second) {
                continue;
            }
            std::unique_ptr<CPdfItem> storage;
            std::unique_ptr<CPdfItem> kidsStorage;
            std::uint16_t generation = 0;
            const CPdfDictionary* node = AsDictionaryConst(m_read(number, generation, storage));
            if (node == nullptr) {
                continue;
            }
            const CPdfArray* kids = ArrayOf(node->GetDictionaryItem("Kids"), kidsStorage);
            if (kids == nullptr || NameIs(node->GetDictionaryItem("Type"), "Page")) {
                SeedPage(number);
                // Kept for its visit, which would read it again otherwise.
                if (storage != nullptr) {
                    m_kept.emplace(number, Kept{std::move(storage), generation});
                }
                continue;
            }
            for (std::size_t i = kids->GetCount(); i-- > 0;) {
                if (std::uint32_t kid = NumberOf(kids->GetItem(i))) {
                    stack.push_back(kid);
                }
            }
        }
    }

    void SeedPage(std::uint32_t number) {
        Place place;
        place.page = ++m_pageCount;
        m_places.push_back(std::move(place));
        Enqueue(number, Role::kPage, m_places.size() - 1);
    }

    static const CPdfDictionary* AsDictionaryConst(const CPdfItem* item) {
        return pdfxmp::As<CPdfDictionary>(item);
    }

    // An array given directly or by reference (a /Kids array may be an object of its own).
    const CPdfArray* ArrayOf(const CPdfItem* item, std::unique_ptr<CPdfItem>& storage) {
        if (const CPdfArray* array = pdfxmp::As<CPdfArray>(item)) {
            return array;
        }
        std::uint16_t generation = 0;
        const std::uint32_t number = NumberOf(item);
        return number != 0 ? pdfxmp::As<CPdfArray>(m_read(number, generation, storage)) : nullptr;
    }

    const CPdfItem*
    Read(std::uint32_t number, std::uint16_t& generation, std::unique_ptr<CPdfItem>& storage) {
        auto kept = m_kept.find(number);
        if (kept == m_kept.end()) {
            return m_read(number, generation, storage);
        }
        storage = std::move(kept->second.object);
        generation = kept->second.generation;
        m_kept.erase(kept);
        return storage.get();
    }

    void Visit(const Work& work) {
        std::unique_ptr<CPdfItem> storage;
        std::uint16_t generation = 0;
        const CPdfItem* object = Read(work.number, generation, storage);
        if (object == nullptr) {
            return;
        }
        if (RecordPacket(work, generation, object)) {
            return;
        }
        Work self = work;
        self.holderGeneration = generation;
        NameXObject(work, object);
        ReadNested(self, object);
    }

    // A metadata stream ends the way: its dictionary leads nowhere that matters.
    bool RecordPacket(const Work& work, std::uint16_t generation, const CPdfItem* object) {
        const CPdfStreamObj* stream = pdfxmp::As<CPdfStreamObj>(object);
        if (stream == nullptr || stream->GetDictionary() == nullptr) {
            return false;
        }
        const CPdfDictionary* dictionary = stream->GetDictionary();
        const bool byType = NameIs(dictionary->GetDictionaryItem("Type"), "Metadata");
        const bool byEntry =
            work.role == Role::kMetadata && NameIs(dictionary->GetDictionaryItem("Subtype"), "XML");
        if (!byType && !byEntry) {
            return false;
        }
        PdfObjectPacket packet;
        packet.m_streamNumber = work.number;
        packet.m_streamGeneration = generation;
        packet.m_holderNumber = work.role == Role::kMetadata ? work.holder : work.number;
        packet.m_holderGeneration =
            work.role == Role::kMetadata ? work.holderGeneration : generation;
        NamePlace(work.place, packet);
        m_packets.push_back(std::move(packet));
        return true;
    }

    void NamePlace(std::size_t index, PdfObjectPacket& packet) const {
        std::vector<PdfHolderStep> path;
        for (; m_places[index].hasStep; index = m_places[index].parent) {
            if (path.size() == kMaxNamedSteps) {
                return;
            }
            path.push_back(m_places[index].step);
        }
        packet.m_page = m_places[index].page;
        packet.m_path.assign(path.rbegin(), path.rend());
    }

    // An entry of /XObject is named for what it is, which only its own dictionary says.
    void NameXObject(const Work& work, const CPdfItem* object) {
        if (work.role != Role::kXObject || !m_places[work.place].hasStep) {
            return;
        }
        const CPdfDictionary* dictionary = DictionaryPart(object);
        const CPdfItem* subtype =
            dictionary != nullptr ? dictionary->GetDictionaryItem("Subtype") : nullptr;
        PdfHolderStep& step = m_places[work.place].step;
        if (NameIs(subtype, "Image")) {
            step.m_kind = ePdfHolderKind::kImage;
        } else if (NameIs(subtype, "Form")) {
            step.m_kind = ePdfHolderKind::kForm;
        }
    }

    void ReadNested(const Work& work, const CPdfItem* object) {
        std::vector<Nested>& stack = m_nested;
        stack.assign(1, {object, work.role, work.place});
        while (!stack.empty()) {
            const Nested nested = stack.back();
            stack.pop_back();
            if (const CPdfDictionary* dictionary = DictionaryPart(nested.item)) {
                ReadDictionary(work, nested, *dictionary, stack);
            } else if (const CPdfArray* array = pdfxmp::As<CPdfArray>(nested.item)) {
                ReadArray(nested, *array, stack);
            }
        }
    }

    void ReadDictionary(const Work& work,
                        const Nested& nested,
                        const CPdfDictionary& dictionary,
                        std::vector<Nested>& stack) {
        const bool isStream = nested.item->GetType() == kPdfStream;
        for (std::size_t i = 0; i < dictionary.GetCount(); ++i) {
            const std::string_view key = dictionary.GetKeyAt(i);
            const CPdfItem* value = dictionary.GetItemAt(i);
            if (key == "Metadata") {
                Enqueue(NumberOf(value), Role::kMetadata, nested.place, &work);
                continue;
            }
            std::size_t place = nested.place;
            const Role role = EntryRole(nested.role, isStream, key, place);
            Follow(value, role, place, stack);
        }
    }

    void ReadArray(const Nested& nested, const CPdfArray& array, std::vector<Nested>& stack) {
        for (std::size_t i = 0; i < array.GetCount(); ++i) {
            std::size_t place = nested.place;
            const Role role = ItemRole(nested.role, i, place);
            Follow(array.GetItem(i), role, place, stack);
        }
    }

    void Follow(const CPdfItem* value, Role role, std::size_t place, std::vector<Nested>& stack) {
        if (value == nullptr) {
            return;
        }
        if (value->GetType() == kPdfReference) {
            Enqueue(NumberOf(value), role, place);
        } else if (value->GetType() == kPdfDictionary || value->GetType() == kPdfArray) {
            stack.push_back({value, role, place});
        }
    }

    std::size_t NewPlace(std::size_t from, ePdfHolderKind kind, std::string name) {
        Place place;
        place.parent = from;
        place.hasStep = true;
        place.step = {kind, std::move(name)};
        m_places.push_back(std::move(place));
        return m_places.size() - 1;
    }

    // The role of the value of `key` in a dictionary of role `role`; a named resource gets a
    // place of its own in `place`.
    Role EntryRole(Role role, bool isStream, std::string_view key, std::size_t& place) {
        switch (role) {
        case Role::kPage:
            return key == "Resources" ? Role::kResources
                   : key == "Annots"  ? Role::kAnnots
                                      : Unnamed(place);
        case Role::kResources:
            return key == "XObject" ? Role::kXObjects
                   : key == "Font"  ? Role::kFonts
                                    : Unnamed(place);
        case Role::kXObjects:
            place = NewPlace(place, ePdfHolderKind::kXObject, std::string(key));
            return Role::kXObject;
        case Role::kFonts:
            place = NewPlace(place, ePdfHolderKind::kFont, std::string(key));
            return Role::kFont;
        case Role::kXObject:
            return key == "Resources" ? Role::kResources : Unnamed(place);
        case Role::kFont:
            return FontEntryRole(key, place);
        case Role::kAnnotation:
            return key == "AP" ? Role::kAppearance : Unnamed(place);
        case Role::kAppearance:
            // An appearance stream is a form XObject, with resources of its own.
            if (isStream) {
                return key == "Resources" ? Role::kResources : Unnamed(place);
            }
            return Role::kAppearance;
        default:
            return Unnamed(place);
        }
    }

    static Role FontEntryRole(std::string_view key, std::size_t& place) {
        if (key == "Resources") {
            return Role::kResources;
        }
        if (KeyIn(key,
                  {"FontDescriptor", "DescendantFonts", "FontFile", "FontFile2", "FontFile3"})) {
            return Role::kFont;
        }
        return Unnamed(place);
    }

    Role ItemRole(Role role, std::size_t index, std::size_t& place) {
        if (role == Role::kAnnots) {
            place = NewPlace(place, ePdfHolderKind::kAnnotation, std::to_string(index + 1));
            return Role::kAnnotation;
        }
        if (role == Role::kFont) {
            return Role::kFont; // the items of /DescendantFonts
        }
        return Unnamed(place);
    }

    static Role Unnamed(std::size_t& place) {
        place = 0;
        return Role::kOther;
    }

    CPdfMemoryDataBase& m_db;
    std::vector<PdfObjectPacket>& m_packets;
    const Reader& m_read;
    std::vector<Place> m_places;
    std::deque<Work> m_queue;
    static constexpr std::uint32_t kMaxBitNumber = 1u << 24;
    std::vector<bool> m_seen;
    std::unordered_set<std::uint32_t> m_seenHigh;
    // The stack of ReadNested, kept from object to object.
    std::vector<Nested> m_nested;
    // The lighter forms of pages read by the page tree's walk, until their visit.
    struct Kept {
        std::unique_ptr<CPdfItem> object;
        std::uint16_t generation = 0;
    };
    std::unordered_map<std::uint32_t, Kept> m_kept;
    std::uint32_t m_pageCount = 0;
};

} // namespace

bool CPdfMemoryDataBase::FindObjectPackets(std::vector<PdfObjectPacket>& packets) {
    packets.clear();
    const Reader read = [this](std::uint32_t number,
                               std::uint16_t& generation,
                               std::unique_ptr<CPdfItem>& storage) {
        return ObjectForWalk(number, generation, storage);
    };
    PacketWalk(*this, packets, read).Run();
    // Page order, those of no page last; within a page, the order of the walk.
    std::stable_sort(packets.begin(), packets.end(), [](const auto& a, const auto& b) {
        return (a.m_page - 1u) < (b.m_page - 1u);
    });
    return true;
}

const CPdfItem* CPdfMemoryDataBase::ObjectForWalk(std::uint32_t objectNumber,
                                                  std::uint16_t& generation,
                                                  std::unique_ptr<CPdfItem>& /*storage*/) {
    CPdfIndirectObject* object = GetIndirectObject(objectNumber);
    if (object == nullptr) {
        return nullptr;
    }
    generation = object->GetGeneration();
    return object->GetObject();
}
