// The in-memory PDF object model that libpdfxmp is written against. A host fills it (directly,
// or through an adapter over its own PDF library) and hands the document over as an
// IPdfObjectDataBase (PdfDatabase.h).
//
// Ownership: a container (dictionary, array, stream) owns the items stored in it; an indirect
// object owns its object; the database owns its indirect objects. Items are never shared.
#pragma once

#include <pdfxmp/Export.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IPdfObjectDataBase;

// Type codes of CPdfItem::GetType(). 3, 5, 7, 8 and 9 are fixed by the library's callers; the
// others are this object model's own.
enum ePdfItemType : std::uint32_t {
    kPdfNull = 1,
    kPdfBoolean = 2,
    kPdfDictionary = 3,
    kPdfArray = 4,
    kPdfStream = 5,
    kPdfReference = 6,
    kPdfNumber = 7,
    kPdfString = 8,
    kPdfName = 9,
};

// The name of an object type, for a message ("array", "stream"); "object" for the others.
inline const wchar_t* PdfTypeName(std::uint32_t type) {
    switch (type) {
    case kPdfBoolean:
        return L"boolean";
    case kPdfDictionary:
        return L"dictionary";
    case kPdfArray:
        return L"array";
    case kPdfStream:
        return L"stream";
    case kPdfNumber:
        return L"number";
    case kPdfString:
        return L"string";
    case kPdfName:
        return L"name";
    default:
        return L"object";
    }
}

class PDFXMP_EXPORT CPdfItem {
public:
    virtual ~CPdfItem();
    std::uint32_t GetType() const {
        return m_type;
    }
    // A deep copy of this item (a stream copies its dictionary and content).
    virtual std::unique_ptr<CPdfItem> Clone() const = 0;

protected:
    explicit CPdfItem(std::uint32_t type) : m_type(type) {
    }
    CPdfItem(const CPdfItem&) = default;
    CPdfItem& operator=(const CPdfItem&) = default;

private:
    std::uint32_t m_type;
};

class PDFXMP_EXPORT CPdfNullObject : public CPdfItem {
public:
    CPdfNullObject() : CPdfItem(kPdfNull) {
    }
    std::unique_ptr<CPdfItem> Clone() const override;
};

class PDFXMP_EXPORT CPdfBooleanObject : public CPdfItem {
public:
    explicit CPdfBooleanObject(bool value) : CPdfItem(kPdfBoolean), m_value(value) {
    }
    bool GetValue() const {
        return m_value;
    }
    std::unique_ptr<CPdfItem> Clone() const override;

private:
    bool m_value;
};

// A number: an integer, or a real kept with the text it was read from so that a round trip
// through the object model does not change its digits.
class PDFXMP_EXPORT CPdfNumericObject : public CPdfItem {
public:
    explicit CPdfNumericObject(long long value);
    CPdfNumericObject(double value, std::string text);
    bool IsInteger() const {
        return m_isInteger;
    }
    long long GetInteger() const {
        return m_integer;
    }
    double GetValue() const;
    // The number as PDF writes it: the integer's digits, or the real's original text.
    const std::string& GetText() const {
        return m_text;
    }
    std::unique_ptr<CPdfItem> Clone() const override;

private:
    bool m_isInteger;
    long long m_integer = 0;
    double m_real = 0.0;
    std::string m_text;
};

// A string: its bytes exactly as the PDF holds them (PDFDocEncoding, UTF-16BE behind
// 0xFE 0xFF, or binary). Replaceable in place.
class PDFXMP_EXPORT CPdfStringObject : public CPdfItem {
public:
    explicit CPdfStringObject(std::string bytes = std::string())
        : CPdfItem(kPdfString), m_bytes(std::move(bytes)) {
    }
    const std::string& GetBytes() const {
        return m_bytes;
    }
    void SetBytes(std::string bytes) {
        m_bytes = std::move(bytes);
    }
    std::unique_ptr<CPdfItem> Clone() const override;

private:
    std::string m_bytes;
};

// A name, without its leading slash and with #xx escapes already decoded.
class PDFXMP_EXPORT CPdfNamedObject : public CPdfItem {
public:
    explicit CPdfNamedObject(std::string name) : CPdfItem(kPdfName), m_name(std::move(name)) {
    }
    const std::string& GetName() const {
        return m_name;
    }
    std::unique_ptr<CPdfItem> Clone() const override;

private:
    std::string m_name;
};

// A reference "n g R" to an indirect object of the database.
class PDFXMP_EXPORT CPdfReference : public CPdfItem {
public:
    CPdfReference() : CPdfItem(kPdfReference) {
    }
    CPdfReference(std::uint32_t objectNumber, std::uint16_t generation)
        : CPdfItem(kPdfReference), m_objectNumber(objectNumber), m_generation(generation) {
    }
    std::uint32_t GetObjectNumber() const {
        return m_objectNumber;
    }
    std::uint16_t GetGeneration() const {
        return m_generation;
    }
    void Set(std::uint32_t objectNumber, std::uint16_t generation) {
        m_objectNumber = objectNumber;
        m_generation = generation;
    }
    std::unique_ptr<CPdfItem> Clone() const override;

private:
    std::uint32_t m_objectNumber = 0;
    std::uint16_t m_generation = 0;
};

class PDFXMP_EXPORT CPdfArray : public CPdfItem {
public:
    CPdfArray() : CPdfItem(kPdfArray) {
    }
    std::size_t GetCount() const {
        return m_items.size();
    }
    // The item at `index`, or null when out of range.
    CPdfItem* GetItem(std::size_t index) const;
    // Appends `item`, taking ownership (a null item is stored as a null object).
    void Append(CPdfItem* item);
    std::unique_ptr<CPdfItem> Clone() const override;

private:
    std::vector<std::unique_ptr<CPdfItem>> m_items;
};

// A dictionary. Keys are names without the slash; they keep the order in which they were first
// added, and replacing a key's value keeps its place.
class PDFXMP_EXPORT CPdfDictionary : public CPdfItem {
public:
    CPdfDictionary() : CPdfItem(kPdfDictionary) {
    }
    CPdfDictionary(const CPdfDictionary& other);
    CPdfDictionary& operator=(const CPdfDictionary& other);

    // The stored item (possibly a reference), or null when the key is absent or null.
    CPdfItem* GetDictionaryItem(const char* key) const;
    // Stores `item` under `key`, taking ownership and replacing (destroying) any previous value.
    // A null `item` removes the key: a PDF dictionary entry whose value is null is the same as
    // an absent entry.
    void AddDictionaryItem(const char* key, CPdfItem* item);
    // Stores a deep copy of `item` under `key`, replacing any previous value.
    void AddDictionaryItem(const char* key, const CPdfItem& item);
    // Removes the key; true when it was present.
    bool RemoveDictionaryItem(const char* key);

    std::size_t GetCount() const {
        return m_entries.size();
    }
    const std::string& GetKeyAt(std::size_t index) const {
        return m_entries[index].first;
    }
    CPdfItem* GetItemAt(std::size_t index) const {
        return m_entries[index].second.get();
    }
    std::unique_ptr<CPdfItem> Clone() const override;

private:
    std::vector<std::pair<std::string, std::unique_ptr<CPdfItem>>> m_entries;
};

// Attributes a host may attach to imported stream content. The library passes them through
// unchanged and never looks inside.
struct PDFXMP_EXPORT CImage_atributes {
    std::uint32_t m_flags = 0;
};

// The library's byte string stream: a growable sequence of bytes.
class PDFXMP_EXPORT quill_basic_stringstream {
public:
    void write(const char* data, std::size_t count) {
        m_bytes.append(data, count);
    }
    const std::string& str() const {
        return m_bytes;
    }
    std::size_t size() const {
        return m_bytes.size();
    }
    void clear() {
        m_bytes.clear();
    }

private:
    std::string m_bytes;
};

// A view of the content a stream holds in memory.
class PDFXMP_EXPORT CPdfStreamContent {
public:
    explicit CPdfStreamContent(const std::string& bytes) : m_bytes(bytes) {
    }
    std::uint64_t getStreamSize() const {
        return m_bytes.size();
    }
    const char* getStream() const {
        return m_bytes.data();
    }

private:
    const std::string& m_bytes;
};

// A stream: its dictionary and its content.
//
// Content state: 0 means the bytes are the stream's data as stored in the file, still encoded
// by the dictionary's /Filter; 1 means the bytes are decoded content that the library (or the
// host) put there, to be encoded by whoever saves the document. The import flag says that a
// host placed decoded content in memory when it opened the document (its /Filter, if any,
// describes how the file stored it).
// The content state of a stream: what the bytes it holds are.
enum eStreamContentState : std::uint32_t {
    // As the file stores them, encoded by the stream's /Filter (unless the import flag says a
    // host put decoded content there when it opened the document).
    kStreamContentAsStored = 0,
    // Decoded content that the library or a host put there after opening, used as it is
    // whatever /Filter says; whoever saves the document encodes it.
    kStreamContentReplaced = 1,
};

class PDFXMP_EXPORT CPdfStreamObj : public CPdfItem {
public:
    // Takes ownership of `dictionary` (null gives an empty dictionary).
    CPdfStreamObj(CPdfDictionary* dictionary, IPdfObjectDataBase* database);
    CPdfStreamObj(const CPdfStreamObj& other);
    CPdfStreamObj& operator=(const CPdfStreamObj&) = delete;
    ~CPdfStreamObj() override;

    CPdfDictionary* GetDictionary() const {
        return m_dictionary.get();
    }
    // Puts the decoded content into `out`. Decodes /FlateDecode (with the TIFF and PNG
    // predictors of its /DecodeParms), /ASCIIHexDecode and /ASCII85Decode, given as one name
    // or an array of names; content that is already decoded is copied as it is. Returns
    // non-zero on success; 0 for a filter it cannot decode, for corrupt data and for content
    // that decodes to more than 64 MiB, and `out` is then left empty.
    int ReadContent(quill_basic_stringstream* out, CImage_atributes* attributes);
    // Empties the content.
    void ResetStream();
    // Appends bytes to the content.
    void AddToStream(const char* data, std::uint64_t length);
    // Sets /Length in the dictionary to the size of the content.
    void UpdateLength();

    std::uint32_t GetContentState() const {
        return m_contentState;
    }
    void SetContentState(std::uint32_t state) {
        m_contentState = state;
    }
    bool GetImportFlag() const {
        return m_imported;
    }
    const CImage_atributes* GetImportAttributes() const {
        return m_hasAttributes ? &m_attributes : nullptr;
    }
    void setStreamImportInfo(bool imported, const CImage_atributes* attributes);
    CPdfStreamContent getStreamContentData() const {
        return CPdfStreamContent(m_content);
    }
    // The content bytes as held, encoded or not (see the content state).
    const std::string& GetContentBytes() const {
        return m_content;
    }
    // Replaces the content bytes without changing the state or flags.
    void SetContentBytes(std::string bytes) {
        m_content = std::move(bytes);
    }
    // Moves the content bytes out, leaving the content empty, without changing the state or
    // flags.
    std::string TakeContentBytes() {
        return std::exchange(m_content, std::string());
    }
    std::unique_ptr<CPdfItem> Clone() const override;

private:
    std::unique_ptr<CPdfDictionary> m_dictionary;
    IPdfObjectDataBase* m_database;
    std::string m_content;
    std::uint32_t m_contentState = 0;
    bool m_imported = false;
    bool m_hasAttributes = false;
    CImage_atributes m_attributes;
};

// An indirect object: its number and the object it holds (owned, replaceable).
class PDFXMP_EXPORT CPdfIndirectObject {
public:
    CPdfIndirectObject(std::uint32_t objectNumber, std::uint16_t generation)
        : m_objectNumber(objectNumber), m_generation(generation) {
    }
    CPdfIndirectObject(const CPdfIndirectObject&) = delete;
    CPdfIndirectObject& operator=(const CPdfIndirectObject&) = delete;

    std::uint32_t GetObjectNumber() const {
        return m_objectNumber;
    }
    std::uint16_t GetGeneration() const {
        return m_generation;
    }
    CPdfItem* GetObject() const {
        return m_object.get();
    }
    // Takes ownership of `object`, destroying the previous one.
    void SetObject(CPdfItem* object) {
        m_object.reset(object);
    }

private:
    std::uint32_t m_objectNumber;
    std::uint16_t m_generation;
    std::unique_ptr<CPdfItem> m_object;
};
