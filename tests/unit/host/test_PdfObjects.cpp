// The in-memory object model and database: dictionary order and ownership, deep copies,
// reference resolution and object numbering.
#include <pdfxmp/PdfDatabase.h>
#include <pdfxmp/PdfObjects.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Walks the dictionary by index, so the result shows the stored order as well as the set of keys.
std::vector<std::string> Keys(const CPdfDictionary& dict) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < dict.GetCount(); ++i) {
        keys.push_back(dict.GetKeyAt(i));
    }
    return keys;
}

std::string StringAt(const CPdfDictionary& dict, const char* key) {
    CPdfItem* item = dict.GetDictionaryItem(key);
    return item != nullptr && item->GetType() == kPdfString
               ? static_cast<CPdfStringObject*>(item)->GetBytes()
               : std::string("<none>");
}

} // namespace

TEST(ADictionary, KeepsKeysInInsertionOrderAndReplacesInPlace) {
    CPdfDictionary dict;
    dict.AddDictionaryItem("Title", new CPdfStringObject("a"));
    dict.AddDictionaryItem("Author", new CPdfStringObject("b"));
    dict.AddDictionaryItem("Subject", new CPdfStringObject("c"));
    // This call passes a temporary, not a pointer. The temporary is gone at the end of the
    // statement, so the dictionary must have made its own copy for the check below to read "new".
    dict.AddDictionaryItem("Title", CPdfStringObject("new"));

    EXPECT_EQ(Keys(dict), (std::vector<std::string>{"Title", "Author", "Subject"}));
    EXPECT_EQ(StringAt(dict, "Title"), "new");
}

// Storing null deletes the entry instead of keeping a key without a value, so a later removal of
// the same key finds nothing and returns false.
TEST(ADictionary, RemovesTheKeyWhenGivenANullItem) {
    CPdfDictionary dict;
    dict.AddDictionaryItem("Title", new CPdfStringObject("a"));
    dict.AddDictionaryItem("Author", new CPdfStringObject("b"));
    dict.AddDictionaryItem("Title", nullptr);

    EXPECT_EQ(Keys(dict), (std::vector<std::string>{"Author"}));
    EXPECT_EQ(dict.GetDictionaryItem("Title"), nullptr);
    EXPECT_FALSE(dict.RemoveDictionaryItem("Title"));
}

TEST(ADictionary, SurvivesStoringTheItemItAlreadyHolds) {
    CPdfDictionary dict;
    dict.AddDictionaryItem("Title", new CPdfStringObject("kept"));
    // The item handed in is the one the key already holds. Freeing the old value before storing
    // the new one would leave a dangling pointer here.
    dict.AddDictionaryItem("Title", dict.GetDictionaryItem("Title"));
    EXPECT_EQ(StringAt(dict, "Title"), "kept");
}

// Covers the copy constructor and the assignment with the same expectations. The assigned
// dictionary holds an entry beforehand, which must disappear and not be merged with the new ones.
TEST(ADictionary, CopiesDeeplyOnConstructionAndAssignment) {
    CPdfDictionary inner;
    inner.AddDictionaryItem("Name", new CPdfStringObject("inner"));
    CPdfDictionary outer;
    outer.AddDictionaryItem("Inner", inner);
    outer.AddDictionaryItem("List", new CPdfArray());

    CPdfDictionary copy(outer);
    CPdfDictionary assigned;
    assigned.AddDictionaryItem("Old", new CPdfStringObject("gone"));
    assigned = outer;
    // The change is made in the nested dictionary that outer holds, after both copies exist. If a
    // copy shared it, the name read below would be "changed".
    static_cast<CPdfDictionary*>(outer.GetDictionaryItem("Inner"))
        ->AddDictionaryItem("Name", new CPdfStringObject("changed"));

    for (const CPdfDictionary* dict : {&copy, &assigned}) {
        auto* copiedInner = static_cast<CPdfDictionary*>(dict->GetDictionaryItem("Inner"));
        EXPECT_EQ(StringAt(*copiedInner, "Name"), "inner");
        EXPECT_NE(dict->GetDictionaryItem("List"), outer.GetDictionaryItem("List"));
        EXPECT_EQ(Keys(*dict), (std::vector<std::string>{"Inner", "List"}));
    }
}

// The stream gets a dictionary, three bytes of content and import attributes, and is altered after
// cloning. Whatever the clone still shared with it would then show the altered state.
TEST(AStream, ClonesItsDictionaryAndContent) {
    auto* dict = new CPdfDictionary();
    dict->AddDictionaryItem("Type", new CPdfNamedObject("Metadata"));
    CPdfStreamObj stream(dict, nullptr);
    stream.AddToStream("abc", 3);
    // Brings the Length entry in step with the content, so it has to come after the bytes are
    // added; the clone is expected to carry the 3.
    stream.UpdateLength();
    CImage_atributes attributes;
    attributes.m_flags = 5;
    stream.setStreamImportInfo(true, &attributes);

    auto clone = stream.Clone();
    auto* copy = static_cast<CPdfStreamObj*>(clone.get());
    stream.ResetStream();
    stream.GetDictionary()->AddDictionaryItem("Type", new CPdfNamedObject("Other"));

    EXPECT_EQ(copy->GetContentBytes(), "abc");
    EXPECT_NE(copy->GetDictionary(), stream.GetDictionary());
    auto* length =
        static_cast<CPdfNumericObject*>(copy->GetDictionary()->GetDictionaryItem("Length"));
    EXPECT_EQ(length->GetInteger(), 3);
    ASSERT_NE(copy->GetImportAttributes(), nullptr);
    EXPECT_EQ(copy->GetImportAttributes()->m_flags, 5u);
    EXPECT_EQ(
        static_cast<CPdfNamedObject*>(copy->GetDictionary()->GetDictionaryItem("Type"))->GetName(),
        "Metadata");
}

// The chain runs from ref to object 4, which is itself a reference to object 5, which holds the
// string. ResolveObject follows it to the end, whereas GetReferencedObject takes one step and
// stops at 4.
TEST(AMemoryDataBase, ResolvesReferenceChainsToTheirObject) {
    CPdfMemoryDataBase db;
    db.AddObject(5, new CPdfStringObject("target"));
    db.AddObject(4, new CPdfReference(5, 0));
    CPdfReference ref(4, 0);

    CPdfItem* resolved = db.ResolveObject(&ref);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(static_cast<CPdfStringObject*>(resolved)->GetBytes(), "target");
    EXPECT_EQ(db.ResolveValue(&ref), resolved);
    EXPECT_EQ(db.GetReferencedObject(&ref)->GetObjectNumber(), 4u);
}

// Objects 1 and 2 refer to each other, so following them has to be cut off at some point. Number 0
// is never a usable object in PDF. An item that is not a reference resolves to itself, but has no
// referenced object.
TEST(AMemoryDataBase, ResolvesACycleOrAMissingObjectToNull) {
    CPdfMemoryDataBase db;
    db.AddObject(1, new CPdfReference(2, 0));
    db.AddObject(2, new CPdfReference(1, 0));
    CPdfReference cycle(1, 0);
    CPdfReference missing(99, 0);
    CPdfReference objectZero(0, 0);
    CPdfStringObject direct("direct");

    EXPECT_EQ(db.ResolveObject(&cycle), nullptr);
    EXPECT_EQ(db.ResolveObject(&missing), nullptr);
    EXPECT_EQ(db.ResolveObject(&objectZero), nullptr);
    EXPECT_EQ(db.ResolveObject(nullptr), nullptr);
    EXPECT_EQ(db.ResolveObject(&direct), &direct);
    EXPECT_EQ(db.GetReferencedObject(&direct), nullptr);
}

// With 1, 2 and 4 taken, the first new object gets 3 and the next one skips 4 and gets 5.
TEST(AMemoryDataBase, NumbersCreatedObjectsAfterThoseInUse) {
    CPdfMemoryDataBase db;
    db.AddObject(1, new CPdfDictionary());
    db.AddObject(2, new CPdfDictionary());
    db.AddObject(4, new CPdfDictionary());

    EXPECT_EQ(db.CreateIndirectObject()->GetObjectNumber(), 3u);
    CPdfIndirectObject* next = db.CreateIndirectObject();
    EXPECT_EQ(next->GetObjectNumber(), 5u);
    // A new indirect object is an empty slot with a number; its content is set separately through
    // SetObject.
    EXPECT_EQ(next->GetObject(), nullptr);
    // Setting the counter back to 0 must not lead to number 0 or to one in use: the next object
    // still gets 6. The list below holds just the objects the database created, without 1, 2 and
    // 4.
    db.SetNextObjectNumber(0);
    EXPECT_EQ(db.CreateIndirectObject()->GetObjectNumber(), 6u);
    EXPECT_EQ(db.GetCreatedObjectNumbers(), (std::vector<std::uint32_t>{3, 5, 6}));

    CPdfReference ref;
    // The caller's own reference is filled in and its address returned; no new reference object is
    // made.
    EXPECT_EQ(db.MakeReference(ref, next), &ref);
    EXPECT_EQ(ref.GetObjectNumber(), 5u);
}

TEST(AMemoryDataBase, SetsAndClearsTheInfoReference) {
    CPdfMemoryDataBase db;
    EXPECT_EQ(db.GetInfoReference(), nullptr);
    CPdfIndirectObject* info = db.CreateIndirectObject();
    info->SetObject(new CPdfDictionary());
    db.SetInfoObject(info);
    ASSERT_NE(db.GetInfoReference(), nullptr);
    // The stored reference leads to the very dictionary put into the object, not to a copy of it.
    EXPECT_EQ(db.ResolveObject(db.GetInfoReference()), info->GetObject());
    db.SetInfoObject(nullptr);
    EXPECT_EQ(db.GetInfoReference(), nullptr);
}

namespace {

// A database that supplies objects 1 to 3 of a document on first use, as an adapter over
// another PDF library does.
class LazyDataBase : public CPdfMemoryDataBase {
public:
    // Counts every request to the loader, including those that find nothing.
    int loads = 0;

protected:
    // Returns a newly made object that the caller has to take over, or null above 3. The
    // generation is 2 so that a test can tell a loaded value from the usual 0.
    CPdfItem* LoadIndirectObject(std::uint32_t objectNumber, std::uint16_t& generation) override {
        ++loads;
        if (objectNumber > 3) {
            return nullptr;
        }
        generation = 2;
        return new CPdfStringObject("loaded " + std::to_string(objectNumber));
    }
};

} // namespace

TEST(AMemoryDataBase, LoadsObjectsOnFirstUseOnly) {
    LazyDataBase db;
    CPdfIndirectObject* first = db.GetIndirectObject(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGeneration(), 2);
    EXPECT_EQ(static_cast<CPdfStringObject*>(first->GetObject())->GetBytes(), "loaded 2");
    // The second request returns the same object and the count stays at 1, so pointers from
    // earlier calls remain good. The count is checked before object 9 is asked for, as that
    // request reaches the loader again.
    EXPECT_EQ(db.GetIndirectObject(2), first);
    EXPECT_EQ(db.loads, 1);
    EXPECT_EQ(db.GetIndirectObject(9), nullptr);
}

TEST(AMemoryDataBase, NeverGivesANewObjectTheNumberOfOneNotLoadedYet) {
    LazyDataBase db;
    // Nothing has been loaded yet, and the loader is the one source that knows of 1 to 3. The
    // database has to ask it before giving out a number; otherwise the new object would take
    // number 1 and hide the document's own.
    CPdfIndirectObject* created = db.CreateIndirectObject();
    EXPECT_EQ(created->GetObjectNumber(), 4u);
    // The reference says generation 0 while the loaded object has generation 2, and it still
    // resolves: the object number decides.
    CPdfReference ref(1, 0);
    EXPECT_EQ(static_cast<CPdfStringObject*>(db.ResolveObject(&ref))->GetBytes(), "loaded 1");
}

// Before a root number is set there is no catalog and the result is null. Afterwards the number is
// looked up like any other object.
TEST(AMemoryDataBase, FindsTheCatalogByItsNumber) {
    CPdfMemoryDataBase db;
    EXPECT_EQ(db.GetRootObject(), nullptr);
    auto* catalog = new CPdfDictionary();
    db.AddObject(7, catalog);
    db.SetRootObjectNumber(7);
    ASSERT_NE(db.GetRootObject(), nullptr);
    EXPECT_EQ(db.GetRootObject()->GetObject(), catalog);
}
