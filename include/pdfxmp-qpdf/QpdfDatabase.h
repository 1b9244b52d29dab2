// The object database of a PDF opened with libqpdf, as libpdfxmp sees it.
//
// Objects are converted from qpdf's model on first use only: asking for the catalog converts the
// catalog, and an indirect object inside it stays a CPdfReference until someone asks for that
// object too. A document of thousands of objects therefore costs the few objects the metadata
// code touches (catalog, /Info, the metadata stream, /PieceInfo).
//
// After the library has run, WriteBack() puts every change into the QPDF document: created
// objects become new indirect objects, changed objects replace their originals, a rewritten
// stream gets its new (unencoded) data, and a new /Info is entered in the trailer. Objects the
// library did not change are left exactly as qpdf holds them.
//
// The database refers to the QPDF object, which must outlive it. Conversion never throws into
// the library: an object qpdf cannot read counts as absent and is listed in GetProblems().
#pragma once

#include <pdfxmp-qpdf/Export.h>
#include <pdfxmp/PdfDatabase.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pdfxmp::qpdfhost {

class PDFXMP_QPDF_EXPORT QpdfDatabase : public CPdfMemoryDataBase {
public:
    // Binds to `qpdf`, whose trailer must have a /Root dictionary. A direct /Root or /Info in
    // the trailer is first made an indirect object (the library addresses both by number).
    // Throws std::runtime_error when the trailer has no /Root dictionary.
    explicit QpdfDatabase(QPDF& qpdf);

    // Writes every object the library changed or created back into the QPDF document. Throws
    // what libqpdf throws.
    void WriteBack();

    // The objects WriteBack() replaced or created, and those the constructor made indirect: what
    // an incremental update must hold. Objects qpdf numbered anew are not in the file's xref
    // table.
    const std::set<QPDFObjGen>& GetChangedObjects() const {
        return m_changedObjects;
    }

    // Objects that could not be converted, one description each.
    const std::vector<std::string>& GetProblems() const {
        return m_problems;
    }

    // The bytes qpdf reads the document from, which must outlive the database: the walk for the
    // packets of the document's objects then reads uncompressed objects from them directly,
    // which is several times faster than through qpdf. Without them it reads through qpdf.
    void SetFileBytes(std::string_view bytes) {
        m_fileBytes = bytes;
    }

    // Called after the data of each stream is read: a host that holds the file in memory can
    // release what that reading brought in.
    void SetAfterStreamRead(std::function<void()> hook) {
        m_afterStreamRead = std::move(hook);
    }

protected:
    CPdfItem* LoadIndirectObject(std::uint32_t objectNumber, std::uint16_t& generation) override;
    // An object the xref table places outside object streams, and not converted yet: the file's
    // bytes from its offset on, when the database has them (SetFileBytes).
    std::string_view ObjectBytesForWalk(std::uint32_t objectNumber,
                                        std::uint16_t& generation) override;
    // The objects the xref table places outside object streams, when the table gives an offset
    // in the file for each of them.
    bool UncompressedObjectsForWalk(
        std::string_view& bytes,
        std::vector<std::pair<std::uint32_t, std::uint64_t>>& offsets) override;
    // An object not converted yet is converted for the walk alone, a stream without its data,
    // and not kept: the walk reads thousands of objects of which it keeps none.
    const CPdfItem* ObjectForWalk(std::uint32_t objectNumber,
                                  std::uint16_t& generation,
                                  std::unique_ptr<CPdfItem>& storage) override;

private:
    void Register(std::uint32_t objectNumber, int generation);
    int GenerationOf(std::uint32_t objectNumber) const;
    CPdfItem* Convert(QPDFObjectHandle object, int depth);
    CPdfItem* ConvertArray(QPDFObjectHandle array, int depth);
    CPdfItem* ConvertDictionary(QPDFObjectHandle dictionary, int depth);
    CPdfItem* ConvertStream(QPDFObjectHandle stream);

    QPDFObjectHandle ToQpdf(const CPdfItem* item, int depth);
    QPDFObjectHandle ReferenceToQpdf(const CPdfReference& reference);
    QPDFObjectHandle ArrayToQpdf(const CPdfArray& array, int depth);
    QPDFObjectHandle DictionaryToQpdf(const CPdfDictionary& dictionary, int depth);
    void CreateObjects();
    void WriteLoadedObject(std::uint32_t number, const CPdfIndirectObject& object);
    void WriteStream(QPDFObjectHandle target, const CPdfStreamObj& stream, bool isNew);
    void WriteInfoReference();
    void MarkChanged(QPDFObjectHandle object);

    QPDF& m_qpdf;
    std::function<void()> m_afterStreamRead;
    // The generation of each object number, from the xref table.
    std::map<std::uint32_t, int> m_generations;
    // The file offset and generation of each object the xref table places outside object
    // streams.
    std::unordered_map<std::uint32_t, std::pair<std::uint64_t, int>> m_offsets;
    std::string_view m_fileBytes;
    // False when an entry of the xref table is neither an offset in the file nor a place in an
    // object stream.
    bool m_offsetsComplete = true;
    // The highest object number of the file; above it there is nothing to read.
    std::uint32_t m_highestObject = 0;
    std::uint32_t m_originalInfo = 0;
    // The qpdf object made for each object the library created, by the library's number.
    std::map<std::uint32_t, QPDFObjectHandle> m_createdObjects;
    std::set<QPDFObjGen> m_changedObjects;
    std::vector<std::string> m_problems;
};

} // namespace pdfxmp::qpdfhost
