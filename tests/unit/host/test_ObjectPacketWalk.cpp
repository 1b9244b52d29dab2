// The walk that finds the metadata streams of pages, images, fonts, form XObjects and
// annotations: which streams it finds, the place it names for each, and that cycles, sharing and
// long chains end.
#include <pdfxmp/PdfDatabase.h>
#include <pdfxmp/PdfObjects.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::initializer_list<std::pair<const char*, CPdfItem*>>;

// Puts the items in under their keys in the order listed. The result is typed as a dictionary, not
// as a plain item, because Stream wants a dictionary and Page adds two more entries to it. Nothing
// in these helpers deletes the raw pointers they hand over.
CPdfDictionary* Dict(Entries entries) {
    auto* dict = new CPdfDictionary();
    for (const auto& [key, value] : entries) {
        dict->AddDictionaryItem(key, value);
    }
    return dict;
}

CPdfItem* Name(const char* name) {
    return new CPdfNamedObject(name);
}

// Generation 0 goes with every number here. The reference holds a number and no pointer, so a test
// can refer to an object it adds later, or build a cycle.
CPdfItem* Ref(std::uint32_t number) {
    return new CPdfReference(number, 0);
}

CPdfItem* Array(std::initializer_list<CPdfItem*> items) {
    auto* array = new CPdfArray();
    for (CPdfItem* item : items) {
        array->Append(item);
    }
    return array;
}

// There is no stream data, just a null second argument, so whatever the walk finds in these tests
// it must find from the dictionary's entries.
CPdfItem* Stream(CPdfDictionary* dict) {
    return new CPdfStreamObj(dict, nullptr);
}

CPdfItem* MetadataStream() {
    return Stream(Dict({{"Type", Name("Metadata")}, {"Subtype", Name("XML")}}));
}

// A document whose catalog (1) has its own packet (2) and a page tree (3) with `pages`.
class Document {
public:
    // Objects 1, 2 and 3 are taken by the catalog, its packet and the page tree, so the tests
    // number their own from 10 up. The order of `pages` sets the page numbers: with {10, 20},
    // object 10 is page 1 and object 20 is page 2. A test still has to add each page object itself
    // through Page.
    explicit Document(std::initializer_list<std::uint32_t> pages) {
        auto* kids = new CPdfArray();
        for (std::uint32_t page : pages) {
            kids->Append(Ref(page));
        }
        db.AddObject(1, Dict({{"Type", Name("Catalog")}, {"Pages", Ref(3)}, {"Metadata", Ref(2)}}));
        db.AddObject(2, MetadataStream());
        db.AddObject(3, Dict({{"Type", Name("Pages")}, {"Kids", kids}}));
        db.SetRootObjectNumber(1);
    }
    // Takes just the entries a test cares about and adds /Type and a /Parent that points back to
    // the tree in object 3, so each page also closes a small cycle through its parent.
    void Page(std::uint32_t number, Entries entries) {
        CPdfDictionary* page = Dict(entries);
        page->AddDictionaryItem("Type", new CPdfNamedObject("Page"));
        page->AddDictionaryItem("Parent", new CPdfReference(3, 0));
        db.AddObject(number, page);
    }
    // Each packet found as "<stream> <holder>: <place>".
    std::vector<std::string> Found() {
        std::vector<PdfObjectPacket> packets;
        // The walk must report success even when it finds nothing; otherwise an empty list could
        // not be told from a database that cannot walk.
        EXPECT_TRUE(db.FindObjectPackets(packets));
        std::vector<std::string> found;
        for (const PdfObjectPacket& packet : packets) {
            // For stream 30 held by object 13 this gives "30 13: " and then the place, so one
            // string compares numbers, page and path together.
            found.push_back(std::to_string(packet.m_streamNumber) + " " +
                            std::to_string(packet.m_holderNumber) + ": " + Place(packet));
        }
        return found;
    }

    CPdfMemoryDataBase db;

private:
    // Page 0 means that no page leads to the holder and is written "-". The steps follow from the
    // outermost inwards: page 1 with a form step Fm1 and an image step Im2 becomes "page 1, form
    // Fm1, image Im2".
    static std::string Place(const PdfObjectPacket& packet) {
        // Indexed by the numeric value of the step's kind, so the order must stay that of the
        // enum; a kind inserted there without one here would shift the names or read past the end.
        static const char* const kKinds[] = {"image", "form", "xobject", "font", "annotation"};
        std::string place = packet.m_page != 0 ? "page " + std::to_string(packet.m_page) : "-";
        for (const PdfHolderStep& step : packet.m_path) {
            place += std::string(", ") + kKinds[static_cast<int>(step.m_kind)] + " " + step.m_name;
        }
        return place;
    }
};

// The holder is the object whose /Metadata entry leads to the stream, while the path names what a
// reader of the page would recognise: descriptor 15 holds stream 31, yet the place says font F1,
// and form 18 holds stream 32 under annotation 2.
TEST(AnObjectPacketWalk, NamesThePlaceOfEachPacket) {
    Document doc({10, 20});
    doc.Page(10,
             {{"Metadata", Ref(11)},
              {"Resources",
               Dict({{"XObject", Dict({{"Fm1", Ref(12)}})}, {"Font", Dict({{"F1", Ref(14)}})}})},
              {"Annots", Array({Ref(16), Ref(17)})}});
    doc.db.AddObject(11, MetadataStream());
    // A form holding an image with its own packet.
    doc.db.AddObject(12,
                     Stream(Dict({{"Subtype", Name("Form")},
                                  {"Resources", Dict({{"XObject", Dict({{"Im2", Ref(13)}})}})}})));
    doc.db.AddObject(13, Stream(Dict({{"Subtype", Name("Image")}, {"Metadata", Ref(30)}})));
    // A font whose descriptor carries the packet.
    doc.db.AddObject(14, Dict({{"Type", Name("Font")}, {"FontDescriptor", Ref(15)}}));
    doc.db.AddObject(15, Dict({{"Metadata", Ref(31)}}));
    // This annotation has no packet but still counts, which makes the next one "annotation 2": the
    // step's name is its position in /Annots, counted from 1.
    doc.db.AddObject(16, Dict({{"Subtype", Name("Link")}}));
    // The second annotation's normal appearance is a form with a packet.
    doc.db.AddObject(17, Dict({{"AP", Dict({{"N", Ref(18)}})}}));
    doc.db.AddObject(18, Stream(Dict({{"Subtype", Name("Form")}, {"Metadata", Ref(32)}})));
    doc.Page(20, {{"Resources", Dict({{"XObject", Dict({{"Im1", Ref(21)}})}})}});
    doc.db.AddObject(21, Stream(Dict({{"Subtype", Name("Image")}, {"Metadata", Ref(33)}})));
    for (std::uint32_t n : {30, 31, 32, 33}) {
        doc.db.AddObject(n, MetadataStream());
    }

    // The order is part of the expectation. What page 1 leads to comes before page 2, and the
    // image nested in a form comes after the packets of the page, its annotation and its font.
    EXPECT_EQ(doc.Found(),
              (std::vector<std::string>{"11 10: page 1",
                                        "32 18: page 1, annotation 2",
                                        "31 15: page 1, font F1",
                                        "30 13: page 1, form Fm1, image Im2",
                                        "33 21: page 2, image Im1"}));
}

// A stream typed as metadata counts wherever it is referenced. One that has just the XML subtype
// counts when a /Metadata entry leads to it, and an image or a bare dictionary does not count even
// then.
TEST(AnObjectPacketWalk, FindsOnlyMetadataStreams) {
    struct Row {
        const char* name;
        CPdfItem* stream;
        bool viaMetadataEntry;
        bool found;
    };
    const Row rows[] = {
        {"typed, by /Metadata", MetadataStream(), true, true},
        {"typed, elsewhere", MetadataStream(), false, true},
        {"XML only, by /Metadata", Stream(Dict({{"Subtype", Name("XML")}})), true, true},
        {"XML only, elsewhere", Stream(Dict({{"Subtype", Name("XML")}})), false, false},
        {"an image by /Metadata", Stream(Dict({{"Subtype", Name("Image")}})), true, false},
        {"a dictionary by /Metadata", Dict({{"Type", Name("Metadata")}}), true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Document doc({10});
        // /PieceInfo serves as some key other than /Metadata; the object it leads to is number 11
        // in both cases.
        doc.Page(10, {{row.viaMetadataEntry ? "Metadata" : "PieceInfo", Ref(11)}});
        doc.db.AddObject(11, row.stream);
        EXPECT_EQ(doc.Found().size(), row.found ? 1u : 0u);
    }
}

TEST(AnObjectPacketWalk, SkipsTheCatalogsPacketAndNamesUnplacedHoldersByNumber) {
    Document doc({10});
    doc.Page(10, {{"Metadata", Ref(2)}}); // the document's packet again: not an object packet
    // Takes the place of the catalog the constructor added, so /Pages and /Metadata have to be
    // given again beside the new /StructTreeRoot.
    doc.db.AddObject(1,
                     Dict({{"Type", Name("Catalog")},
                           {"Pages", Ref(3)},
                           {"Metadata", Ref(2)},
                           {"StructTreeRoot", Ref(40)}}));
    doc.db.AddObject(40, Dict({{"K", Array({Ref(41)})}}));
    doc.db.AddObject(41, Dict({{"Metadata", Ref(42)}}));
    doc.db.AddObject(42, MetadataStream());

    // Stream 2 is missing although page 10 points to it, because it is the catalog's own packet.
    // Holder 41 is reached through the structure tree and from no page, hence the "-".
    EXPECT_EQ(doc.Found(), (std::vector<std::string>{"42 41: -"}));
}

TEST(AnObjectPacketWalk, EndsOnCyclesAndListsASharedStreamOnce) {
    Document doc({10, 20, 10});
    // The form draws itself, and both pages (one listed twice in the tree) share it.
    CPdfItem* resources = Dict({{"XObject", Dict({{"Fm1", Ref(12)}})}});
    doc.Page(10, {{"Resources", resources}});
    doc.Page(20, {{"Resources", Dict({{"XObject", Dict({{"Fm9", Ref(12)}})}})}});
    doc.db.AddObject(12,
                     Stream(Dict({{"Subtype", Name("Form")},
                                  {"Metadata", Ref(13)},
                                  {"Resources", Dict({{"XObject", Dict({{"Me", Ref(12)}})}})}})));
    doc.db.AddObject(13, MetadataStream());
    // A page tree that loops back on itself.
    doc.db.AddObject(3,
                     Dict({{"Type", Name("Pages")}, {"Kids", Array({Ref(10), Ref(20), Ref(3)})}}));

    // One line for the one stream, with the place from the first way to it: not page 2 with Fm9,
    // and not the longer way through the form's own "Me".
    EXPECT_EQ(doc.Found(), (std::vector<std::string>{"13 12: page 1, form Fm1"}));
}

TEST(AnObjectPacketWalk, FollowsLongChainsAndDeepNestingWithoutRecursion) {
    Document doc({10});
    constexpr std::uint32_t kChain = 20000;
    // Forms nested in forms, each in the next one's resources, the last with a packet.
    doc.Page(10, {{"Resources", Dict({{"XObject", Dict({{"X", Ref(100)}})}})}});
    // Makes forms 100 to 20099, each naming the next as X. The last reference is to 20100, which
    // is added after the loop and holds the packet.
    for (std::uint32_t n = 100; n < 100 + kChain; ++n) {
        doc.db.AddObject(
            n,
            Stream(Dict({{"Subtype", Name("Form")},
                         {"Resources", Dict({{"XObject", Dict({{"X", Ref(n + 1)}})}})}})));
    }
    doc.db.AddObject(100 + kChain, Stream(Dict({{"Metadata", Ref(50)}})));
    doc.db.AddObject(50, MetadataStream());
    // Arrays nested a thousand deep inside one object, the packet at the bottom.
    CPdfItem* nested = Ref(51);
    // Each pass wraps the previous value in a one-element array, so the reference to 51 ends up
    // under 1000 arrays within a single object.
    for (int depth = 0; depth < 1000; ++depth) {
        nested = Array({nested});
    }
    doc.db.AddObject(1,
                     Dict({{"Type", Name("Catalog")},
                           {"Pages", Ref(3)},
                           {"Metadata", Ref(2)},
                           {"Deep", nested}}));
    // An array and not a /Metadata entry leads to this stream, so the expected line names it as
    // its own holder, "51 51", whereas stream 50 is held by form 20100.
    doc.db.AddObject(51, MetadataStream());

    // Too deep to name by its way from the page: named by its number.
    EXPECT_EQ(doc.Found(), (std::vector<std::string>{"51 51: -", "50 20100: -"}));
}

// Minimal leaves FindObjectPackets alone, so the call runs what the interface itself supplies. A
// host written without the walk must get a plain refusal from it.
TEST(AnObjectDatabase, ThatCannotWalkSaysSo) {
    // A host database of its own, which knows nothing of the walk.
    struct Minimal : IPdfObjectDataBase {
        CPdfIndirectObject* CreateIndirectObject() override {
            return nullptr;
        }
        CPdfItem* MakeReference(CPdfReference& storage, const CPdfIndirectObject*) override {
            return &storage;
        }
        CPdfIndirectObject* GetIndirectObject(std::uint32_t, std::uint16_t) override {
            return nullptr;
        }
        CPdfIndirectObject* GetReferencedObject(CPdfItem*) override {
            return nullptr;
        }
        CPdfItem* ResolveObject(CPdfItem* item) override {
            return item;
        }
        CPdfItem* ResolveValue(CPdfItem* item) override {
            return item;
        }
        CPdfItem* GetInfoReference() override {
            return nullptr;
        }
        void SetInfoObject(CPdfIndirectObject*) override {
        }
        CPdfIndirectObject* GetRootObject() override {
            return nullptr;
        }
    } minimal;
    // Starts with one element so that the empty list expected below proves the refusal clears the
    // caller's vector.
    std::vector<PdfObjectPacket> packets(1);
    EXPECT_FALSE(minimal.FindObjectPackets(packets));
    EXPECT_TRUE(packets.empty());
}

} // namespace
