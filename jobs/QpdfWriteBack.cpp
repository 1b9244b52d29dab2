// Write-back of the library's changes into the QPDF document.
//
// Created objects first get their qpdf object (a new stream, or a reserved object filled in
// afterwards) so that references between new objects, and from changed objects to new ones,
// resolve whatever the order. A loaded object is replaced only when its converted form differs
// from qpdf's object (compared by their text, which reads no other object), so untouched objects
// stay exactly as qpdf read them. A stream the library rewrote (content state 1) gets its data
// unencoded, without /Filter and /DecodeParms: PDF/A wants the metadata stream readable as plain
// text.
#include <pdfxmp-qpdf/QpdfDatabase.h>

#include "ObjectText.h"

namespace pdfxmp::qpdfhost {

using cli::ObjectText;

namespace {

constexpr int kMaxDepth = 500;

bool IsRewritten(const CPdfStreamObj& stream) {
    return stream.GetContentState() == kStreamContentReplaced;
}

} // namespace

void QpdfDatabase::WriteBack() {
    CreateObjects();
    for (std::uint32_t number : GetCreatedObjectNumbers()) {
        const CPdfItem* item = GetObjects().at(number)->GetObject();
        QPDFObjectHandle target = m_createdObjects.at(number);
        if (item != nullptr && item->GetType() == kPdfStream) {
            WriteStream(target, static_cast<const CPdfStreamObj&>(*item), true);
        } else {
            m_qpdf.replaceReserved(target, ToQpdf(item, 0));
        }
    }
    for (const auto& [number, object] : GetObjects()) {
        if (m_createdObjects.count(number) == 0) {
            WriteLoadedObject(number, *object);
        }
    }
    WriteInfoReference();
}

void QpdfDatabase::CreateObjects() {
    for (std::uint32_t number : GetCreatedObjectNumbers()) {
        const CPdfItem* item = GetObjects().at(number)->GetObject();
        bool isStream = item != nullptr && item->GetType() == kPdfStream;
        m_createdObjects[number] =
            isStream ? m_qpdf.newStream() : QPDFObjectHandle::newReserved(&m_qpdf);
        MarkChanged(m_createdObjects[number]);
    }
}

QPDFObjectHandle QpdfDatabase::ToQpdf(const CPdfItem* item, int depth) {
    if (item == nullptr || depth > kMaxDepth) {
        return QPDFObjectHandle::newNull();
    }
    switch (item->GetType()) {
    case kPdfBoolean:
        return QPDFObjectHandle::newBool(static_cast<const CPdfBooleanObject*>(item)->GetValue());
    case kPdfNumber: {
        const auto* number = static_cast<const CPdfNumericObject*>(item);
        if (number->IsInteger()) {
            return QPDFObjectHandle::newInteger(number->GetInteger());
        }
        // The real's text is kept so that its digits survive the round trip.
        return number->GetText().empty() ? QPDFObjectHandle::newReal(number->GetValue(), 6, true)
                                         : QPDFObjectHandle::newReal(number->GetText());
    }
    case kPdfString:
        return QPDFObjectHandle::newString(static_cast<const CPdfStringObject*>(item)->GetBytes());
    case kPdfName:
        return QPDFObjectHandle::newName("/" +
                                         static_cast<const CPdfNamedObject*>(item)->GetName());
    case kPdfReference:
        return ReferenceToQpdf(*static_cast<const CPdfReference*>(item));
    case kPdfArray:
        return ArrayToQpdf(*static_cast<const CPdfArray*>(item), depth);
    case kPdfDictionary:
        return DictionaryToQpdf(*static_cast<const CPdfDictionary*>(item), depth);
    case kPdfStream: {
        // A stream held inside a container: PDF streams are always indirect, so it becomes a
        // new indirect object, referenced from where it stood.
        QPDFObjectHandle stream = m_qpdf.newStream();
        WriteStream(stream, *static_cast<const CPdfStreamObj*>(item), true);
        MarkChanged(stream);
        return stream;
    }
    default:
        return QPDFObjectHandle::newNull();
    }
}

QPDFObjectHandle QpdfDatabase::ReferenceToQpdf(const CPdfReference& reference) {
    auto created = m_createdObjects.find(reference.GetObjectNumber());
    if (created != m_createdObjects.end()) {
        return created->second;
    }
    return m_qpdf.getObject(static_cast<int>(reference.GetObjectNumber()),
                            reference.GetGeneration());
}

QPDFObjectHandle QpdfDatabase::ArrayToQpdf(const CPdfArray& array, int depth) {
    std::vector<QPDFObjectHandle> items;
    items.reserve(array.GetCount());
    for (std::size_t i = 0; i < array.GetCount(); ++i) {
        items.push_back(ToQpdf(array.GetItem(i), depth + 1));
    }
    return QPDFObjectHandle::newArray(items);
}

QPDFObjectHandle QpdfDatabase::DictionaryToQpdf(const CPdfDictionary& dictionary, int depth) {
    std::map<std::string, QPDFObjectHandle> items;
    for (std::size_t i = 0; i < dictionary.GetCount(); ++i) {
        const CPdfItem* value = dictionary.GetItemAt(i);
        if (value != nullptr && value->GetType() != kPdfNull) {
            items["/" + dictionary.GetKeyAt(i)] = ToQpdf(value, depth + 1);
        }
    }
    return QPDFObjectHandle::newDictionary(items);
}

void QpdfDatabase::WriteLoadedObject(std::uint32_t number, const CPdfIndirectObject& object) {
    const CPdfItem* item = object.GetObject();
    if (item == nullptr) {
        return;
    }
    QPDFObjectHandle original = m_qpdf.getObject(static_cast<int>(number), object.GetGeneration());
    if (item->GetType() == kPdfStream) {
        const auto& stream = static_cast<const CPdfStreamObj&>(*item);
        if (original.isStream()) {
            WriteStream(original, stream, false);
            return;
        }
        // An object that became a stream: a new stream takes the object's number.
        QPDFObjectHandle replacement = m_qpdf.newStream();
        WriteStream(replacement, stream, true);
        m_qpdf.swapObjects(original.getObjGen(), replacement.getObjGen());
        MarkChanged(original);
        return;
    }
    QPDFObjectHandle converted = ToQpdf(item, 0);
    if (!original.isStream() && ObjectText(converted, {}) == ObjectText(original, {})) {
        return;
    }
    m_qpdf.replaceObject(original.getObjGen(), converted);
    MarkChanged(original);
}

void QpdfDatabase::WriteStream(QPDFObjectHandle target, const CPdfStreamObj& stream, bool isNew) {
    QPDFObjectHandle dictionary = ToQpdf(stream.GetDictionary(), 1);
    // qpdf writes /Length from the data it writes.
    dictionary.removeKey("/Length");
    if (IsRewritten(stream) || (isNew && stream.GetImportFlag())) {
        // New content, or decoded content of a new stream: written unencoded. /DL gives the
        // decoded length of the old data, so it goes too.
        dictionary.removeKey("/Filter");
        dictionary.removeKey("/DecodeParms");
        dictionary.removeKey("/DL");
        target.replaceDict(dictionary);
        target.replaceStreamData(
            stream.GetContentBytes(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        MarkChanged(target);
        return;
    }
    if (isNew) {
        // Content as stored, encoded by the dictionary's own filters.
        target.replaceDict(dictionary);
        target.replaceStreamData(stream.GetContentBytes(),
                                 dictionary.getKey("/Filter"),
                                 dictionary.getKey("/DecodeParms"));
        return;
    }
    // The content is the one qpdf holds; only the dictionary may have changed.
    QPDFObjectHandle originalDictionary = target.getDict().shallowCopy();
    originalDictionary.removeKey("/Length");
    if (ObjectText(dictionary, {}) != ObjectText(originalDictionary, {})) {
        QPDFObjectHandle length = target.getDict().getKey("/Length");
        dictionary.replaceKey("/Length", length);
        target.replaceDict(dictionary);
        MarkChanged(target);
    }
}

void QpdfDatabase::WriteInfoReference() {
    CPdfItem* reference = GetInfoReference();
    // The library took the document's /Info away (PDF/A-4 allows none without /PieceInfo): the
    // trailer drops it, and a rewrite the object with it.
    if (reference == nullptr && m_originalInfo != 0) {
        m_qpdf.getTrailer().removeKey("/Info");
        return;
    }
    if (reference == nullptr || reference->GetType() != kPdfReference) {
        return;
    }
    const auto* info = static_cast<const CPdfReference*>(reference);
    if (info->GetObjectNumber() == m_originalInfo) {
        return;
    }
    m_qpdf.getTrailer().replaceKey("/Info", ToQpdf(info, 1));
}

void QpdfDatabase::MarkChanged(QPDFObjectHandle object) {
    m_changedObjects.insert(object.getObjGen());
}

} // namespace pdfxmp::qpdfhost
