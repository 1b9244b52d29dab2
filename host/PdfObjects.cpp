// The in-memory PDF object model: items, containers and streams. Containers own their items.
#include <pdfxmp/PdfObjects.h>

#include <cstdlib>

CPdfItem::~CPdfItem() = default;

std::unique_ptr<CPdfItem> CPdfNullObject::Clone() const {
    return std::make_unique<CPdfNullObject>();
}

std::unique_ptr<CPdfItem> CPdfBooleanObject::Clone() const {
    return std::make_unique<CPdfBooleanObject>(m_value);
}

// The decimal spelling is built here, so 42 is stored with the text "42"; GetValue reads m_integer
// for such a number and not m_real.
CPdfNumericObject::CPdfNumericObject(long long value)
    : CPdfItem(kPdfNumber), m_isInteger(true), m_integer(value), m_text(std::to_string(value)) {
}

// The caller supplies both the value and its spelling, and nothing here checks that the two agree.
CPdfNumericObject::CPdfNumericObject(double value, std::string text)
    : CPdfItem(kPdfNumber), m_isInteger(false), m_real(value), m_text(std::move(text)) {
}

double CPdfNumericObject::GetValue() const {
    // A double holds integers exactly only up to 2^53, so a larger m_integer may come back
    // rounded.
    return m_isInteger ? static_cast<double>(m_integer) : m_real;
}

std::unique_ptr<CPdfItem> CPdfNumericObject::Clone() const {
    return std::make_unique<CPdfNumericObject>(*this);
}

std::unique_ptr<CPdfItem> CPdfStringObject::Clone() const {
    return std::make_unique<CPdfStringObject>(m_bytes);
}

std::unique_ptr<CPdfItem> CPdfNamedObject::Clone() const {
    return std::make_unique<CPdfNamedObject>(m_name);
}

std::unique_ptr<CPdfItem> CPdfReference::Clone() const {
    return std::make_unique<CPdfReference>(m_objectNumber, m_generation);
}

CPdfItem* CPdfArray::GetItem(std::size_t index) const {
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

// Takes ownership of the item. A null pointer is stored as a null object, so later elements keep
// their positions: appending A, null, B puts B at index 2.
void CPdfArray::Append(CPdfItem* item) {
    if (item == nullptr) {
        m_items.push_back(std::make_unique<CPdfNullObject>());
        return;
    }
    m_items.emplace_back(item);
}

std::unique_ptr<CPdfItem> CPdfArray::Clone() const {
    auto copy = std::make_unique<CPdfArray>();
    for (const auto& item : m_items) {
        // Elements are cloned one by one, so the copy shares none with the original; a reference
        // is copied as its object number and generation, not as its target.
        copy->m_items.push_back(item->Clone());
    }
    return copy;
}

CPdfDictionary::CPdfDictionary(const CPdfDictionary& other) : CPdfItem(other) {
    for (const auto& [key, item] : other.m_entries) {
        m_entries.emplace_back(key, item->Clone());
    }
}

CPdfDictionary& CPdfDictionary::operator=(const CPdfDictionary& other) {
    if (this != &other) {
        // The copy is completed before the swap, so a failure while cloning leaves this dictionary
        // as it was. The old items die with `copy`, and pointers obtained from them earlier then
        // dangle.
        CPdfDictionary copy(other);
        m_entries.swap(copy.m_entries);
    }
    return *this;
}

// The returned item stays owned by the dictionary and is valid only until its entry is replaced or
// removed.
CPdfItem* CPdfDictionary::GetDictionaryItem(const char* key) const {
    if (key == nullptr) {
        return nullptr;
    }
    for (const auto& [name, item] : m_entries) {
        if (name == key) {
            return item.get();
        }
    }
    return nullptr;
}

void CPdfDictionary::AddDictionaryItem(const char* key, CPdfItem* item) {
    // Owned from the first line, so the item is freed even when a null key makes the call return
    // early.
    std::unique_ptr<CPdfItem> owned(item);
    if (key == nullptr) {
        return;
    }
    if (!owned) {
        // In PDF an entry whose value is null equals a missing one, so storing null removes the
        // key.
        RemoveDictionaryItem(key);
        return;
    }
    for (auto& [name, value] : m_entries) {
        if (name == key) {
            // Storing the item the key already holds must not destroy it.
            if (value.get() == item) {
                static_cast<void>(owned.release());
                return;
            }
            // Replacing in place keeps the entry's position and destroys the old value.
            value = std::move(owned);
            return;
        }
    }
    m_entries.emplace_back(key, std::move(owned));
}

void CPdfDictionary::AddDictionaryItem(const char* key, const CPdfItem& item) {
    // The clone is made before the old value is destroyed, so `item` may be the very one stored
    // under this key.
    AddDictionaryItem(key, item.Clone().release());
}

bool CPdfDictionary::RemoveDictionaryItem(const char* key) {
    if (key == nullptr) {
        return false;
    }
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            // Erasing invalidates the iterator, so the loop must end here.
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

std::unique_ptr<CPdfItem> CPdfDictionary::Clone() const {
    return std::make_unique<CPdfDictionary>(*this);
}

// Takes ownership of the dictionary; a null one becomes an empty dictionary, which UpdateLength
// and the copy constructor rely on when they dereference it.
CPdfStreamObj::CPdfStreamObj(CPdfDictionary* dictionary, IPdfObjectDataBase* database)
    : CPdfItem(kPdfStream), m_dictionary(dictionary != nullptr ? dictionary : new CPdfDictionary()),
      m_database(database) {
}

CPdfStreamObj::CPdfStreamObj(const CPdfStreamObj& other)
    : CPdfItem(other), m_dictionary(std::make_unique<CPdfDictionary>(*other.m_dictionary)),
      m_database(other.m_database), m_content(other.m_content),
      m_contentState(other.m_contentState), m_imported(other.m_imported),
      m_hasAttributes(other.m_hasAttributes), m_attributes(other.m_attributes) {
}

CPdfStreamObj::~CPdfStreamObj() = default;

void CPdfStreamObj::ResetStream() {
    // Released, not only emptied: new content of about the old size would otherwise grow the
    // kept buffer to twice the size.
    std::string().swap(m_content);
}

// Appends without touching the dictionary, so UpdateLength has to follow the last call: after
// ResetStream, adding 3 and then 4 bytes makes it store 7.
void CPdfStreamObj::AddToStream(const char* data, std::uint64_t length) {
    if (data != nullptr && length > 0) {
        m_content.append(data, static_cast<std::size_t>(length));
    }
}

void CPdfStreamObj::UpdateLength() {
    m_dictionary->AddDictionaryItem(
        "Length", new CPdfNumericObject(static_cast<long long>(m_content.size())));
}

void CPdfStreamObj::setStreamImportInfo(bool imported, const CImage_atributes* attributes) {
    m_imported = imported;
    // With null attributes only the flag is cleared and m_attributes keeps its earlier values, so
    // they mean something only while the flag is set.
    m_hasAttributes = attributes != nullptr;
    if (attributes != nullptr) {
        m_attributes = *attributes;
    }
}

std::unique_ptr<CPdfItem> CPdfStreamObj::Clone() const {
    return std::make_unique<CPdfStreamObj>(*this);
}
