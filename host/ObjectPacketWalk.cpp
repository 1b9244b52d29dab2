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

#include "host/PacketCandidates.h"
#include "host/PdfItemAccess.h"
#include "host/WalkObjects.h"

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
using pdfxmp::WalkItem;
using pdfxmp::WalkKind;
using pdfxmp::WalkObject;
using pdfxmp::WalkObjects;

// The object's bytes in the file (CPdfMemoryDataBase::ObjectBytesForWalk), and the object as the
// object model gives it (CPdfMemoryDataBase::ObjectForWalk), for one the bytes do not give.
using BytesReader = std::function<std::string_view(std::uint32_t, std::uint16_t&)>;
using TreeReader =
    std::function<const CPdfItem*(std::uint32_t, std::uint16_t&, std::unique_ptr<CPdfItem>&)>;

struct Readers {
    const BytesReader& bytes;
    const TreeReader& tree;
};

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

// A container inside the indirect object being read.
struct Nested {
    std::uint32_t item = 0;
    Role role = Role::kOther;
    std::size_t place = 0;
    bool isStream = false; // the object's own dictionary, when the object is a stream
};

// An object read for the walk; its items stay until it is released (`release` is false for one
// kept from the page tree's walk, whose items lie below those read since).
struct Read {
    bool found = false;
    bool release = true;
    WalkObject object;
    std::uint16_t generation = 0;
    WalkObjects::Mark mark;
};

bool NameIs(const WalkItem* item, std::string_view name) {
    return item != nullptr && item->kind == WalkKind::kName && item->name == name;
}

bool KeyIn(std::string_view key, std::initializer_list<std::string_view> keys) {
    for (std::string_view candidate : keys) {
        if (key == candidate) {
            return true;
        }
    }
    return false;
}

std::uint32_t ReferenceNumber(const WalkItem* item) {
    return item != nullptr && item->kind == WalkKind::kReference ? item->number : 0;
}

class PacketWalk {
public:
    PacketWalk(CPdfMemoryDataBase& db, std::vector<PdfObjectPacket>& packets, Readers read)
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

    // Object `number`: from the file's bytes where the database has them and they read, else
    // from the object model.
    Read ReadObject(std::uint32_t number) {
        Read read;
        read.mark = m_objects.GetMark();
        const std::string_view bytes = m_read.bytes(number, read.generation);
        if (!bytes.empty() && m_objects.Scan(bytes, number, read.object)) {
            read.found = true;
            return read;
        }
        std::unique_ptr<CPdfItem> storage;
        const CPdfItem* item = m_read.tree(number, read.generation, storage);
        if (item != nullptr) {
            read.object = m_objects.Convert(item);
            read.found = true;
        }
        return read;
    }

    void Release(const Read& read) {
        if (read.found && read.release) {
            m_objects.Release(read.mark);
        }
    }

    const WalkItem& Top(const Read& read) const {
        return m_objects[read.object.top];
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
            if (nodes.insert(number).second) {
                SeedNode(number, stack);
            }
        }
    }

    void SeedNode(std::uint32_t number, std::vector<std::uint32_t>& stack) {
        Read node = ReadObject(number);
        if (!node.found || node.object.isStream || Top(node).kind != WalkKind::kDictionary) {
            Release(node);
            return;
        }
        Read kidsObject;
        const WalkItem* kids = ArrayOf(m_objects.Entry(Top(node), "Kids"), kidsObject);
        if (kids == nullptr || NameIs(m_objects.Entry(Top(node), "Type"), "Page")) {
            Release(kidsObject);
            SeedPage(number);
            // Kept for its visit, which would read it again otherwise.
            node.release = false;
            m_kept.emplace(number, node);
            return;
        }
        for (std::uint32_t i = kids->count; i-- > 0;) {
            if (std::uint32_t kid = ReferenceNumber(&m_objects[kids->number + i])) {
                stack.push_back(kid);
            }
        }
        Release(kidsObject);
        Release(node);
    }

    void SeedPage(std::uint32_t number) {
        Place place;
        place.page = ++m_pageCount;
        m_places.push_back(std::move(place));
        Enqueue(number, Role::kPage, m_places.size() - 1);
    }

    // An array given directly or by reference (a /Kids array may be an object of its own, read
    // into `object`).
    const WalkItem* ArrayOf(const WalkItem* item, Read& object) {
        if (item != nullptr && item->kind == WalkKind::kArray) {
            return item;
        }
        const std::uint32_t number = ReferenceNumber(item);
        if (number == 0) {
            return nullptr;
        }
        object = ReadObject(number);
        if (!object.found || object.object.isStream || Top(object).kind != WalkKind::kArray) {
            return nullptr;
        }
        return &Top(object);
    }

    Read ReadForVisit(std::uint32_t number) {
        auto kept = m_kept.find(number);
        if (kept == m_kept.end()) {
            return ReadObject(number);
        }
        Read read = kept->second;
        m_kept.erase(kept);
        return read;
    }

    void Visit(const Work& work) {
        const Read read = ReadForVisit(work.number);
        if (!read.found) {
            Release(read);
            return;
        }
        if (!RecordPacket(work, read)) {
            Work self = work;
            self.holderGeneration = read.generation;
            NameXObject(work, Top(read));
            ReadNested(self, read);
        }
        Release(read);
    }

    // A metadata stream ends the way: its dictionary leads nowhere that matters.
    bool RecordPacket(const Work& work, const Read& read) {
        if (!read.object.isStream) {
            return false;
        }
        const WalkItem& dictionary = Top(read);
        const bool byType = NameIs(m_objects.Entry(dictionary, "Type"), "Metadata");
        const bool byEntry =
            work.role == Role::kMetadata && NameIs(m_objects.Entry(dictionary, "Subtype"), "XML");
        if (!byType && !byEntry) {
            return false;
        }
        PdfObjectPacket packet;
        packet.m_streamNumber = work.number;
        packet.m_streamGeneration = read.generation;
        packet.m_holderNumber = work.role == Role::kMetadata ? work.holder : work.number;
        packet.m_holderGeneration =
            work.role == Role::kMetadata ? work.holderGeneration : read.generation;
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
    void NameXObject(const Work& work, const WalkItem& object) {
        if (work.role != Role::kXObject || !m_places[work.place].hasStep) {
            return;
        }
        const WalkItem* subtype = m_objects.Entry(object, "Subtype");
        PdfHolderStep& step = m_places[work.place].step;
        if (NameIs(subtype, "Image")) {
            step.m_kind = ePdfHolderKind::kImage;
        } else if (NameIs(subtype, "Form")) {
            step.m_kind = ePdfHolderKind::kForm;
        }
    }

    // A container's entries are followed in order, and the containers nested in it after them,
    // the last one first.
    void ReadNested(const Work& work, const Read& read) {
        std::vector<Nested>& stack = m_nested;
        stack.assign(1, {read.object.top, work.role, work.place, read.object.isStream});
        while (!stack.empty()) {
            const Nested nested = stack.back();
            stack.pop_back();
            const WalkItem& item = m_objects[nested.item];
            if (item.kind == WalkKind::kDictionary) {
                ReadDictionary(work, nested, item, stack);
            } else if (item.kind == WalkKind::kArray) {
                ReadArray(nested, item, stack);
            }
        }
    }

    void ReadDictionary(const Work& work,
                        const Nested& nested,
                        const WalkItem& dictionary,
                        std::vector<Nested>& stack) {
        for (std::uint32_t i = dictionary.number; i < dictionary.number + dictionary.count; ++i) {
            const WalkItem& value = m_objects[i];
            if (value.key == "Metadata") {
                Enqueue(ReferenceNumber(&value), Role::kMetadata, nested.place, &work);
                continue;
            }
            std::size_t place = nested.place;
            const Role role = EntryRole(nested.role, nested.isStream, value.key, place);
            Follow(i, role, place, stack);
        }
    }

    void ReadArray(const Nested& nested, const WalkItem& array, std::vector<Nested>& stack) {
        for (std::uint32_t i = 0; i < array.count; ++i) {
            std::size_t place = nested.place;
            const Role role = ItemRole(nested.role, i, place);
            Follow(array.number + i, role, place, stack);
        }
    }

    void Follow(std::uint32_t index, Role role, std::size_t place, std::vector<Nested>& stack) {
        const WalkItem& value = m_objects[index];
        if (value.kind == WalkKind::kReference) {
            Enqueue(value.number, role, place);
        } else if (value.kind == WalkKind::kDictionary || value.kind == WalkKind::kArray) {
            stack.push_back({index, role, place, false});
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
    Readers m_read;
    WalkObjects m_objects;
    std::vector<Place> m_places;
    std::deque<Work> m_queue;
    static constexpr std::uint32_t kMaxBitNumber = 1u << 24;
    std::vector<bool> m_seen;
    std::unordered_set<std::uint32_t> m_seenHigh;
    // The stack of ReadNested, kept from object to object.
    std::vector<Nested> m_nested;
    // The pages read by the page tree's walk, until their visit.
    std::unordered_map<std::uint32_t, Read> m_kept;
    std::uint32_t m_pageCount = 0;
};

} // namespace

namespace {

bool NamedAs(const CPdfDictionary* dictionary, const char* key, std::string_view name) {
    const auto* named = pdfxmp::As<CPdfNamedObject>(dictionary->GetDictionaryItem(key));
    return named != nullptr && std::string_view(named->GetName()) == name;
}

// The number of the catalog's own packet, which the walk passes by; 0 for none.
std::uint32_t DocumentPacketNumber(CPdfIndirectObject* root) {
    const CPdfDictionary* catalog = root != nullptr ? AsDictionary(root->GetObject()) : nullptr;
    const CPdfItem* entry = catalog != nullptr ? catalog->GetDictionaryItem("Metadata") : nullptr;
    return entry != nullptr && entry->GetType() == kPdfReference
               ? static_cast<const CPdfReference*>(entry)->GetObjectNumber()
               : 0;
}

} // namespace

// Most files hold no metadata stream but the catalog's: the look at the file's uncompressed
// objects (see host/PacketCandidates.cpp) tells so without reading the object graph. Objects the
// database holds count in the version it holds.
bool CPdfMemoryDataBase::MayHoldObjectPackets() {
    std::string_view bytes;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> offsets;
    if (!UncompressedObjectsForWalk(bytes, offsets)) {
        return true;
    }
    const std::uint32_t documentPacket = DocumentPacketNumber(GetRootObject());
    for (const auto& [number, object] : m_objects) {
        const auto* stream = pdfxmp::As<CPdfStreamObj>(object->GetObject());
        const CPdfDictionary* dictionary = stream != nullptr ? stream->GetDictionary() : nullptr;
        if (number != documentPacket && dictionary != nullptr &&
            (NamedAs(dictionary, "Type", "Metadata") || NamedAs(dictionary, "Subtype", "XML"))) {
            return true;
        }
    }
    WalkObjects scratch;
    for (const auto& [number, offset] : offsets) {
        if (number != documentPacket && m_objects.count(number) == 0 &&
            pdfxmp::MayBeMetadataStream(bytes, number, offset, scratch)) {
            return true;
        }
    }
    return false;
}

bool CPdfMemoryDataBase::FindObjectPackets(std::vector<PdfObjectPacket>& packets) {
    packets.clear();
    if (!MayHoldObjectPackets()) {
        return true;
    }
    const BytesReader bytes = [this](std::uint32_t number, std::uint16_t& generation) {
        return ObjectBytesForWalk(number, generation);
    };
    const TreeReader tree = [this](std::uint32_t number,
                                   std::uint16_t& generation,
                                   std::unique_ptr<CPdfItem>& storage) {
        return ObjectForWalk(number, generation, storage);
    };
    PacketWalk(*this, packets, Readers{bytes, tree}).Run();
    // Page order, those of no page last; within a page, the order of the walk.
    std::stable_sort(packets.begin(), packets.end(), [](const auto& a, const auto& b) {
        return (a.m_page - 1u) < (b.m_page - 1u);
    });
    return true;
}

bool CPdfMemoryDataBase::UncompressedObjectsForWalk(
    std::string_view& /*bytes*/,
    std::vector<std::pair<std::uint32_t, std::uint64_t>>& /*offsets*/) {
    return false;
}

std::string_view CPdfMemoryDataBase::ObjectBytesForWalk(std::uint32_t /*objectNumber*/,
                                                        std::uint16_t& /*generation*/) {
    return {};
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
