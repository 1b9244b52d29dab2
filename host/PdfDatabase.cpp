// The in-memory object database. Objects are held by number; a derived class may supply them
// on first use through LoadIndirectObject.
#include <pdfxmp/PdfDatabase.h>

#include <utility>

namespace {

// Longest chain of references followed before giving up; a longer chain is taken to be a
// cycle, which a damaged file can contain.
constexpr int kMaxReferenceChain = 32;

} // namespace

IPdfObjectDataBase::~IPdfObjectDataBase() = default;

std::string IPdfObjectDataBase::GetHeaderVersion() {
    return std::string();
}

CPdfMemoryDataBase::CPdfMemoryDataBase() = default;
CPdfMemoryDataBase::~CPdfMemoryDataBase() = default;

// A number is free only when the database neither holds nor can load an object with it: a
// derived class that supplies objects on first use may not have loaded them all yet, and a new
// object must never shadow one of the document's.
CPdfIndirectObject* CPdfMemoryDataBase::CreateIndirectObject() {
    while (m_nextObjectNumber == 0 || GetIndirectObject(m_nextObjectNumber) != nullptr) {
        ++m_nextObjectNumber;
    }
    std::uint32_t number = m_nextObjectNumber++;
    auto& slot = m_objects[number];
    slot = std::make_unique<CPdfIndirectObject>(number, 0);
    m_created.push_back(number);
    return slot.get();
}

CPdfItem* CPdfMemoryDataBase::MakeReference(CPdfReference& storage,
                                            const CPdfIndirectObject* target) {
    if (target == nullptr) {
        storage.Set(0, 0);
    } else {
        storage.Set(target->GetObjectNumber(), target->GetGeneration());
    }
    return &storage;
}

CPdfIndirectObject* CPdfMemoryDataBase::GetIndirectObject(std::uint32_t objectNumber,
                                                          std::uint16_t /*generation*/) {
    if (objectNumber == 0) {
        return nullptr;
    }
    auto it = m_objects.find(objectNumber);
    if (it != m_objects.end()) {
        return it->second.get();
    }
    std::uint16_t loadedGeneration = 0;
    CPdfItem* loaded = LoadIndirectObject(objectNumber, loadedGeneration);
    if (loaded == nullptr) {
        return nullptr;
    }
    auto& slot = m_objects[objectNumber];
    slot = std::make_unique<CPdfIndirectObject>(objectNumber, loadedGeneration);
    slot->SetObject(loaded);
    return slot.get();
}

CPdfIndirectObject* CPdfMemoryDataBase::GetReferencedObject(CPdfItem* reference) {
    if (reference == nullptr || reference->GetType() != kPdfReference) {
        return nullptr;
    }
    auto* ref = static_cast<CPdfReference*>(reference);
    return GetIndirectObject(ref->GetObjectNumber(), ref->GetGeneration());
}

CPdfItem* CPdfMemoryDataBase::ResolveObject(CPdfItem* item) {
    for (int hops = 0; item != nullptr && item->GetType() == kPdfReference; ++hops) {
        if (hops == kMaxReferenceChain) {
            return nullptr;
        }
        CPdfIndirectObject* target = GetReferencedObject(item);
        item = target != nullptr ? target->GetObject() : nullptr;
    }
    return item;
}

CPdfItem* CPdfMemoryDataBase::ResolveValue(CPdfItem* item) {
    return ResolveObject(item);
}

CPdfItem* CPdfMemoryDataBase::GetInfoReference() {
    return m_hasInfo ? &m_infoReference : nullptr;
}

void CPdfMemoryDataBase::SetInfoObject(CPdfIndirectObject* object) {
    m_hasInfo = object != nullptr;
    if (object != nullptr) {
        m_infoReference.Set(object->GetObjectNumber(), object->GetGeneration());
    }
}

CPdfIndirectObject* CPdfMemoryDataBase::GetRootObject() {
    return GetIndirectObject(m_rootObjectNumber);
}

std::string CPdfMemoryDataBase::GetHeaderVersion() {
    return m_headerVersion;
}

void CPdfMemoryDataBase::SetHeaderVersion(std::string version) {
    m_headerVersion = std::move(version);
}

CPdfIndirectObject* CPdfMemoryDataBase::AddObject(std::uint32_t objectNumber,
                                                  CPdfItem* object,
                                                  std::uint16_t generation) {
    auto& slot = m_objects[objectNumber];
    slot = std::make_unique<CPdfIndirectObject>(objectNumber, generation);
    slot->SetObject(object);
    return slot.get();
}

void CPdfMemoryDataBase::SetRootObjectNumber(std::uint32_t objectNumber) {
    m_rootObjectNumber = objectNumber;
}

void CPdfMemoryDataBase::SetInfoObjectNumber(std::uint32_t objectNumber) {
    m_hasInfo = objectNumber != 0;
    m_infoReference.Set(objectNumber, 0);
}

void CPdfMemoryDataBase::SetNextObjectNumber(std::uint32_t objectNumber) {
    m_nextObjectNumber = objectNumber == 0 ? 1 : objectNumber;
}

CPdfItem* CPdfMemoryDataBase::LoadIndirectObject(std::uint32_t /*objectNumber*/,
                                                 std::uint16_t& /*generation*/) {
    return nullptr;
}

bool IPdfObjectDataBase::FindObjectPackets(std::vector<PdfObjectPacket>& packets) {
    packets.clear();
    return false;
}
