/*
 * Builds a document in memory from fixed object numbers: the constructor makes the catalog, and
 * the setters add the other objects and link them in. The readers go back through those links
 * rather than through remembered pointers, so they see what the database holds now, including
 * changes made by the library after setup.
 */
#include "fakes/TestDocument.h"

#include <fstream>
#include <sstream>

TestDocument::TestDocument() : m_db(std::make_unique<CPdfMemoryDataBase>()) {
    auto* catalog = new CPdfDictionary();
    catalog->AddDictionaryItem("Type", new CPdfNamedObject("Catalog"));
    m_db->AddObject(1, catalog);
    m_db->SetRootObjectNumber(1);
    // Keeps numbers below 10 free for the fixed objects, so 2 and 3 can still be assigned after
    // the library has asked for new numbers from 10 on.
    m_db->SetNextObjectNumber(10);
}

CPdfDictionary* TestDocument::catalog() {
    return static_cast<CPdfDictionary*>(m_db->GetRootObject()->GetObject());
}

CPdfDictionary*
TestDocument::SetInfo(const std::vector<std::pair<std::string, std::string>>& entries) {
    auto* info = new CPdfDictionary();
    for (const auto& [key, bytes] : entries) {
        info->AddDictionaryItem(key.c_str(), new CPdfStringObject(bytes));
    }
    m_db->AddObject(2, info);
    m_db->SetInfoObjectNumber(2);
    return info;
}

CPdfDictionary* TestDocument::info() {
    CPdfItem* ref = m_db->GetInfoReference();
    CPdfItem* item = m_db->ResolveObject(ref);
    // The type is checked before the downcast, so an info entry that resolves to something other
    // than a dictionary gives null.
    return item != nullptr && item->GetType() == kPdfDictionary ? static_cast<CPdfDictionary*>(item)
                                                                : nullptr;
}

CPdfStreamObj* TestDocument::SetMetadata(const std::string& packet, bool flate) {
    auto* dict = new CPdfDictionary();
    dict->AddDictionaryItem("Type", new CPdfNamedObject("Metadata"));
    dict->AddDictionaryItem("Subtype", new CPdfNamedObject("XML"));
    auto* stream = new CPdfStreamObj(dict, m_db.get());
    if (flate) {
        dict->AddDictionaryItem("Filter", new CPdfNamedObject("FlateDecode"));
        // The filter entry and the compressed bytes go together: a reader uses /Filter to decide
        // how to decode the content.
        std::string deflated = Deflate(packet);
        stream->AddToStream(deflated.data(), deflated.size());
    } else {
        stream->AddToStream(packet.data(), packet.size());
    }
    // Comes after the content is added, since the length depends on the bytes stored, compressed
    // or not.
    stream->UpdateLength();
    m_db->AddObject(3, stream);
    catalog()->AddDictionaryItem("Metadata", CPdfReference(3, 0));
    return stream;
}

CPdfStreamObj* TestDocument::metadataStream() {
    CPdfItem* item = m_db->ResolveObject(catalog()->GetDictionaryItem("Metadata"));
    return item != nullptr && item->GetType() == kPdfStream ? static_cast<CPdfStreamObj*>(item)
                                                            : nullptr;
}

std::string TestDocument::metadataBytes() {
    CPdfStreamObj* stream = metadataStream();
    if (stream == nullptr) {
        return std::string();
    }
    quill_basic_stringstream out;
    // A result of 0 from ReadContent gives an empty string, the same as having no stream, so
    // callers cannot tell the two apart.
    return stream->ReadContent(&out, nullptr) != 0 ? out.str() : std::string();
}

std::string ReadTestData(const std::string& relativePath) {
    std::ifstream in(std::string(PDFXMP_TEST_DATA) + "/" + relativePath, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
