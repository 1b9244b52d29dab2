// The object database of one open PDF document, as libpdfxmp sees it, and an in-memory
// implementation that hosts and tests fill.
#pragma once

#include <pdfxmp/Export.h>
#include <pdfxmp/PdfObjects.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What kind of object a step of an object packet's place is.
enum class ePdfHolderKind {
    kImage,      // an image XObject, by its name in the resources
    kForm,       // a form XObject, by its name in the resources
    kXObject,    // another XObject, by its name in the resources
    kFont,       // a font (or a part of it: descriptor, font file), by its name in the resources
    kAnnotation, // an annotation (or its appearance), by its number in /Annots, from 1
};

struct PdfHolderStep {
    ePdfHolderKind m_kind = ePdfHolderKind::kXObject;
    std::string m_name; // the resource name, or the annotation's number
};

// A metadata stream of the document other than the catalog's: a stream whose /Type is
// /Metadata, or one with /Subtype /XML that a /Metadata entry names.
struct PdfObjectPacket {
    std::uint32_t m_streamNumber = 0;
    std::uint16_t m_streamGeneration = 0;
    // The indirect object whose /Metadata entry names the stream (the stream itself when it was
    // reached otherwise).
    std::uint32_t m_holderNumber = 0;
    std::uint16_t m_holderGeneration = 0;
    // The page, from 1, whose resources or annotations lead to the holder, or the page itself
    // when `m_path` is empty; 0 when the holder was reached from no page.
    std::uint32_t m_page = 0;
    // The way from the page to the holder: "image Im1", or "form Fm1" then "image Im2".
    std::vector<PdfHolderStep> m_path;
};

// What the library requires of the host's PDF object library. The virtual operations are
// declared in the order the library's binary interface fixes; new ones go at the end.
class PDFXMP_EXPORT IPdfObjectDataBase {
public:
    // A new indirect object with the next free object number and no object yet. The database
    // owns it.
    virtual CPdfIndirectObject* CreateIndirectObject() = 0;
    // Fills `storage` with a reference to `target` and returns it.
    virtual CPdfItem* MakeReference(CPdfReference& storage, const CPdfIndirectObject* target) = 0;
    // The indirect object with this number, or null when the document has none.
    virtual CPdfIndirectObject* GetIndirectObject(std::uint32_t objectNumber,
                                                  std::uint16_t generation = 0) = 0;
    // The indirect object `reference` denotes, or null (also when it is not a reference).
    virtual CPdfIndirectObject* GetReferencedObject(CPdfItem* reference) = 0;
    // The direct object of `item`: `item` itself, or the object a reference (or a chain of
    // them) leads to. Null for null and for a reference to nothing.
    virtual CPdfItem* ResolveObject(CPdfItem* item) = 0;
    virtual CPdfItem* ResolveValue(CPdfItem* item) = 0;
    // The trailer's /Info entry (normally a reference), or null.
    virtual CPdfItem* GetInfoReference() = 0;
    // Makes `object` the document information dictionary.
    virtual void SetInfoObject(CPdfIndirectObject* object) = 0;
    // The catalog's indirect object; never null for an open document.
    virtual CPdfIndirectObject* GetRootObject() = 0;

    virtual ~IPdfObjectDataBase();

    // The version in the file's header ("1.7", "2.0"), or empty when the host does not know it.
    // The base form returns empty.
    virtual std::string GetHeaderVersion();

    // Lists in `packets` every metadata stream reachable from the catalog other than the
    // catalog's own: in page order, those reached from no page last. True when the database can
    // walk its objects; the base form cannot and returns false with `packets` empty, so only the
    // catalog's packet is read.
    virtual bool FindObjectPackets(std::vector<PdfObjectPacket>& packets);
};

// An object database held entirely in memory. Objects can be added up front, or supplied on
// first use by a derived class that overrides LoadIndirectObject (an adapter over another PDF
// library does so).
class PDFXMP_EXPORT CPdfMemoryDataBase : public IPdfObjectDataBase {
public:
    CPdfMemoryDataBase();
    ~CPdfMemoryDataBase() override;
    CPdfMemoryDataBase(const CPdfMemoryDataBase&) = delete;
    CPdfMemoryDataBase& operator=(const CPdfMemoryDataBase&) = delete;

    CPdfIndirectObject* CreateIndirectObject() override;
    CPdfItem* MakeReference(CPdfReference& storage, const CPdfIndirectObject* target) override;
    CPdfIndirectObject* GetIndirectObject(std::uint32_t objectNumber,
                                          std::uint16_t generation = 0) override;
    CPdfIndirectObject* GetReferencedObject(CPdfItem* reference) override;
    CPdfItem* ResolveObject(CPdfItem* item) override;
    CPdfItem* ResolveValue(CPdfItem* item) override;
    CPdfItem* GetInfoReference() override;
    void SetInfoObject(CPdfIndirectObject* object) override;
    CPdfIndirectObject* GetRootObject() override;
    std::string GetHeaderVersion() override;
    // Walks the objects held or loadable (each once, without recursion, whatever cycles or
    // depth the document has), reading them through ObjectForWalk; always true.
    bool FindObjectPackets(std::vector<PdfObjectPacket>& packets) override;

    // Host side: the version GetHeaderVersion gives.
    void SetHeaderVersion(std::string version);
    // Host side: adds (or replaces) indirect object `objectNumber` holding `object` (owned).
    CPdfIndirectObject*
    AddObject(std::uint32_t objectNumber, CPdfItem* object, std::uint16_t generation = 0);
    // Host side: makes indirect object `objectNumber` the catalog.
    void SetRootObjectNumber(std::uint32_t objectNumber);
    // Host side: sets the trailer's /Info to a reference to `objectNumber`, 0 for none.
    void SetInfoObjectNumber(std::uint32_t objectNumber);
    // The next number CreateIndirectObject gives; never below 1 nor below a number in use.
    void SetNextObjectNumber(std::uint32_t objectNumber);

    // Every indirect object held so far, by number (loaded, added or created).
    const std::map<std::uint32_t, std::unique_ptr<CPdfIndirectObject>>& GetObjects() const {
        return m_objects;
    }
    // Numbers of the objects made by CreateIndirectObject, in creation order.
    const std::vector<std::uint32_t>& GetCreatedObjectNumbers() const {
        return m_created;
    }

protected:
    // Called when an object number is asked for that is not held yet. Returns the object's
    // content (ownership passes to the database) or null when the document has no such
    // object. The base form has no document behind it and returns null.
    virtual CPdfItem* LoadIndirectObject(std::uint32_t objectNumber, std::uint16_t& generation);
    // Object `objectNumber` as FindObjectPackets reads it: of a stream only its dictionary is
    // looked at, never its data. Null when there is no such object. The base form gives the
    // object held, loading it (GetIndirectObject). A derived class that converts objects on first
    // use may give a lighter form (a stream without its data), kept in `storage`, which the walk
    // releases when it has read the object; `generation` is then set too.
    virtual const CPdfItem* ObjectForWalk(std::uint32_t objectNumber,
                                          std::uint16_t& generation,
                                          std::unique_ptr<CPdfItem>& storage);
    // The bytes FindObjectPackets reads object `objectNumber` from first: the file's bytes from
    // the object's "n g obj" on, with `generation` set, which the walk reads in place without
    // building the object. Empty when the database has no such bytes for the object (the base
    // form never has) or holds it already; the walk then reads it through ObjectForWalk, as it
    // does when the bytes there are not that object or hold what its reader leaves alone.
    virtual std::string_view ObjectBytesForWalk(std::uint32_t objectNumber,
                                                std::uint16_t& generation);
    // For the look FindObjectPackets takes before it walks: the file's bytes in `bytes`, and in
    // `offsets` the number and offset of every object the file stores outside object streams
    // (where no stream can be). True only when that list is complete; the base form has no file
    // and returns false, and the walk then always runs.
    virtual bool
    UncompressedObjectsForWalk(std::string_view& bytes,
                               std::vector<std::pair<std::uint32_t, std::uint64_t>>& offsets);

private:
    // False when the document certainly has no metadata stream but the catalog's.
    bool MayHoldObjectPackets();

    std::map<std::uint32_t, std::unique_ptr<CPdfIndirectObject>> m_objects;
    std::vector<std::uint32_t> m_created;
    std::uint32_t m_nextObjectNumber = 1;
    std::uint32_t m_rootObjectNumber = 0;
    CPdfReference m_infoReference;
    bool m_hasInfo = false;
    std::string m_headerVersion;
};
