// Conversion from qpdf's object model into the library's, on demand.
//
// Invariant: an object of the database is converted at most once, when it is first asked for;
// indirect objects nested in it become references and are not read. Stream content is decoded
// by qpdf where it can (the library then reads it as in-memory content and still sees /Filter);
// content qpdf cannot decode is kept as stored, for the library's own decoder to try.
#include <pdfxmp-qpdf/QpdfDatabase.h>

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>

#include <algorithm>
#include <stdexcept>

namespace pdfxmp::qpdfhost {

namespace {

// Direct objects nested deeper than this become null. qpdf's parser refuses far less deep
// nesting than the stack could take; this only bounds the recursion for a hand-built document.
constexpr int kMaxDepth = 500;

std::string NameWithoutSlash(const std::string& name) {
    return !name.empty() && name[0] == '/' ? name.substr(1) : name;
}

std::string BufferBytes(const std::shared_ptr<Buffer>& buffer) {
    if (!buffer || buffer->getSize() == 0) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// The most decoded content taken from qpdf: the library's own decoder stops at the same size. A
// metadata packet is a few kilobytes; a stream of Flate over Flate can inflate a few kilobytes
// of file into gigabytes.
constexpr std::size_t kMaxDecodedBytes = std::size_t{64} << 20;

// Collects what qpdf decodes, up to kMaxDecodedBytes; past that it throws, which stops qpdf's
// decoding with a warning and a failure result.
class CappedBuffer : public Pipeline {
public:
    CappedBuffer() : Pipeline("capped stream data", nullptr) {
    }
    void write(unsigned char const* data, size_t length) override {
        if (length > kMaxDecodedBytes - m_bytes.size()) {
            throw std::length_error("decoded stream data exceeds 64 MiB");
        }
        m_bytes.append(reinterpret_cast<const char*>(data), length);
    }
    void finish() override {
    }
    // Room for the stored length, which is the decoded length of an unfiltered stream (as a
    // metadata stream is): a buffer grown by doubling would keep up to twice the content.
    void Reserve(QPDFObjectHandle length) {
        if (length.isInteger() && length.getIntValue() > 0 &&
            static_cast<unsigned long long>(length.getIntValue()) <= kMaxDecodedBytes) {
            m_bytes.reserve(static_cast<std::size_t>(length.getIntValue()));
        }
    }
    std::string m_bytes;
};

// True when a /DecodeParms entry asks for a predictor. qpdf pads the last row of predicted data
// to the full row length that /Columns, /Colors and /BitsPerComponent give, whatever the data
// holds, so a few bytes with a huge /Columns decode to gigabytes and take minutes. Such content
// goes to the library's decoder, which checks the row parameters and caps the decoded size.
bool PredictorIn(QPDFObjectHandle parms) {
    if (!parms.isDictionary()) {
        return false;
    }
    QPDFObjectHandle predictor = parms.getKey("/Predictor");
    return predictor.isInteger() ? predictor.getIntValue() != 1 : !predictor.isNull();
}

// `parms` is one dictionary, or an array with one per filter.
bool AsksForPredictor(QPDFObjectHandle parms) {
    if (!parms.isArray()) {
        return PredictorIn(parms);
    }
    for (int i = 0; i < parms.getArrayNItems(); ++i) {
        if (PredictorIn(parms.getArrayItem(i))) {
            return true;
        }
    }
    return false;
}

// The trailer entry `key`; a direct dictionary there is made an indirect object first (and
// added to `made`).
QPDFObjectHandle IndirectTrailerEntry(QPDF& qpdf, const char* key, std::set<QPDFObjGen>& made) {
    QPDFObjectHandle trailer = qpdf.getTrailer();
    QPDFObjectHandle value = trailer.getKey(key);
    if (!value.isIndirect() && value.isDictionary()) {
        value = qpdf.makeIndirectObject(value);
        trailer.replaceKey(key, value);
        made.insert(value.getObjGen());
    }
    return value;
}

// `item` as a dictionary (ownership passes to the caller), or null when it is another object,
// which is destroyed.
CPdfDictionary* AsDictionaryOrNull(CPdfItem* item) {
    if (item != nullptr && item->GetType() == kPdfDictionary) {
        return static_cast<CPdfDictionary*>(item);
    }
    delete item;
    return nullptr;
}

std::uint32_t NumberOf(QPDFObjectHandle& object) {
    return static_cast<std::uint32_t>(object.getObjectID());
}

} // namespace

QpdfDatabase::QpdfDatabase(QPDF& qpdf) : m_qpdf(qpdf) {
    // Generations and the highest number come from the xref table, which qpdf holds already
    // (QPDF::getObjectCount would parse every object of the file to find the highest).
    for (const auto& entry : qpdf.getXRefTable()) {
        Register(static_cast<std::uint32_t>(entry.first.getObj()), entry.first.getGen());
        if (entry.second.getType() == 1 && entry.second.getOffset() >= 0) {
            m_offsets.emplace(static_cast<std::uint32_t>(entry.first.getObj()),
                              std::make_pair(static_cast<std::uint64_t>(entry.second.getOffset()),
                                             entry.first.getGen()));
        } else if (entry.second.getType() != 2) {
            m_offsetsComplete = false;
        }
    }
    QPDFObjectHandle root = IndirectTrailerEntry(qpdf, "/Root", m_changedObjects);
    if (!root.isIndirect() || !root.isDictionary()) {
        throw std::runtime_error("the trailer has no /Root dictionary");
    }
    Register(NumberOf(root), root.getGeneration());
    SetRootObjectNumber(NumberOf(root));
    SetHeaderVersion(qpdf.getPDFVersion());

    QPDFObjectHandle info = IndirectTrailerEntry(qpdf, "/Info", m_changedObjects);
    if (info.isIndirect()) {
        m_originalInfo = NumberOf(info);
        Register(m_originalInfo, info.getGeneration());
        SetInfoObjectNumber(m_originalInfo);
    }
    // New objects are numbered above every number the file uses.
    SetNextObjectNumber(m_highestObject + 1);
}

void QpdfDatabase::Register(std::uint32_t objectNumber, int generation) {
    m_generations.emplace(objectNumber, generation);
    m_highestObject = std::max(m_highestObject, objectNumber);
}

int QpdfDatabase::GenerationOf(std::uint32_t objectNumber) const {
    auto it = m_generations.find(objectNumber);
    return it == m_generations.end() ? 0 : it->second;
}

CPdfItem* QpdfDatabase::LoadIndirectObject(std::uint32_t objectNumber, std::uint16_t& generation) {
    // The database probes the number after the highest before it creates an object.
    if (objectNumber > m_highestObject) {
        return nullptr;
    }
    int gen = 0;
    try {
        gen = GenerationOf(objectNumber);
        QPDFObjectHandle object = m_qpdf.getObject(static_cast<int>(objectNumber), gen);
        // A missing object reads as null, and an indirect null is no object at all.
        if (object.isNull()) {
            return nullptr;
        }
        generation = static_cast<std::uint16_t>(gen);
        return object.isStream() ? ConvertStream(object) : Convert(object, 0);
    } catch (std::exception& e) {
        m_problems.push_back("object " + std::to_string(objectNumber) + " " + std::to_string(gen) +
                             " cannot be read: " + e.what());
        return nullptr;
    }
}

std::string_view QpdfDatabase::ObjectBytesForWalk(std::uint32_t objectNumber,
                                                  std::uint16_t& generation) {
    if (m_fileBytes.empty() || GetObjects().count(objectNumber) != 0) {
        return {};
    }
    auto offset = m_offsets.find(objectNumber);
    if (offset == m_offsets.end() || offset->second.first >= m_fileBytes.size()) {
        return {};
    }
    generation = static_cast<std::uint16_t>(offset->second.second);
    return m_fileBytes.substr(static_cast<std::size_t>(offset->second.first));
}

bool QpdfDatabase::UncompressedObjectsForWalk(
    std::string_view& bytes, std::vector<std::pair<std::uint32_t, std::uint64_t>>& offsets) {
    if (m_fileBytes.empty() || !m_offsetsComplete) {
        return false;
    }
    bytes = m_fileBytes;
    offsets.clear();
    offsets.reserve(m_offsets.size());
    for (const auto& [number, place] : m_offsets) {
        offsets.emplace_back(number, place.first);
    }
    return true;
}

const CPdfItem* QpdfDatabase::ObjectForWalk(std::uint32_t objectNumber,
                                            std::uint16_t& generation,
                                            std::unique_ptr<CPdfItem>& storage) {
    auto held = GetObjects().find(objectNumber);
    if (held != GetObjects().end()) {
        generation = held->second->GetGeneration();
        return held->second->GetObject();
    }
    if (objectNumber > m_highestObject) {
        return nullptr;
    }
    try {
        const int gen = GenerationOf(objectNumber);
        QPDFObjectHandle object = m_qpdf.getObject(static_cast<int>(objectNumber), gen);
        if (object.isNull()) {
            return nullptr;
        }
        generation = static_cast<std::uint16_t>(gen);
        if (object.isStream()) {
            CPdfItem* converted = Convert(object.getDict(), 1);
            storage = std::make_unique<CPdfStreamObj>(AsDictionaryOrNull(converted), this);
        } else {
            storage.reset(Convert(object, 0));
        }
    } catch (std::exception&) {
        // An object qpdf cannot read leads nowhere; the library meets it again, and reports it,
        // only if it reads the object itself.
        return nullptr;
    }
    return storage.get();
}

CPdfItem* QpdfDatabase::Convert(QPDFObjectHandle object, int depth) {
    if (depth > 0 && object.isIndirect()) {
        return new CPdfReference(NumberOf(object),
                                 static_cast<std::uint16_t>(object.getGeneration()));
    }
    if (depth > kMaxDepth) {
        return new CPdfNullObject();
    }
    if (object.isBool()) {
        return new CPdfBooleanObject(object.getBoolValue());
    }
    if (object.isInteger()) {
        return new CPdfNumericObject(object.getIntValue());
    }
    if (object.isReal()) {
        return new CPdfNumericObject(object.getNumericValue(), object.getRealValue());
    }
    if (object.isString()) {
        return new CPdfStringObject(object.getStringValue());
    }
    if (object.isName()) {
        return new CPdfNamedObject(NameWithoutSlash(object.getName()));
    }
    if (object.isArray()) {
        return ConvertArray(object, depth);
    }
    if (object.isDictionary()) {
        return ConvertDictionary(object, depth);
    }
    // Null, and what has no counterpart (operators and inline images of content streams).
    return new CPdfNullObject();
}

CPdfItem* QpdfDatabase::ConvertArray(QPDFObjectHandle array, int depth) {
    auto* result = new CPdfArray();
    for (QPDFObjectHandle& item : array.getArrayAsVector()) {
        result->Append(Convert(item, depth + 1));
    }
    return result;
}

CPdfItem* QpdfDatabase::ConvertDictionary(QPDFObjectHandle dictionary, int depth) {
    auto* result = new CPdfDictionary();
    for (auto& [key, value] : dictionary.getDictAsMap()) {
        // A direct null is an absent entry. isIndirect() is asked first: isNull() would read
        // the referenced object, and nested objects are read only when asked for.
        if (!value.isIndirect() && value.isNull()) {
            continue;
        }
        result->AddDictionaryItem(NameWithoutSlash(key).c_str(), Convert(value, depth + 1));
    }
    return result;
}

CPdfItem* QpdfDatabase::ConvertStream(QPDFObjectHandle stream) {
    auto* result = new CPdfStreamObj(AsDictionaryOrNull(Convert(stream.getDict(), 1)), this);
    QPDFObjectHandle dict = stream.getDict();
    const bool predicted =
        AsksForPredictor(dict.getKey("/DecodeParms")) || AsksForPredictor(dict.getKey("/DP"));
    bool decoded = false;
    if (!predicted) {
        try {
            // Filtering is not attempted for filters qpdf does not know; it fails for damaged
            // data and for content past the cap.
            CappedBuffer content;
            content.Reserve(dict.getKey("/Length"));
            bool filtered = false;
            if (stream.pipeStreamData(&content, &filtered, 0, qpdf_dl_generalized) && filtered) {
                result->SetContentBytes(std::move(content.m_bytes));
                decoded = true;
            }
        } catch (std::exception&) {
        }
    }
    if (!decoded) {
        try {
            result->SetContentBytes(BufferBytes(stream.getRawStreamData()));
        } catch (std::exception& e) {
            m_problems.push_back("the data of stream " + std::to_string(stream.getObjectID()) +
                                 " cannot be read: " + e.what());
        }
    }
    result->SetContentState(kStreamContentAsStored);
    if (m_afterStreamRead) {
        m_afterStreamRead();
    }
    if (decoded) {
        result->setStreamImportInfo(true, nullptr);
    }
    return result;
}

} // namespace pdfxmp::qpdfhost
