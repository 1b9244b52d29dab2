// Typed access to PDF objects: one family instead of a type check and a cast at every use.
//
// Each As... function takes any item and returns it as the asked type, or null when the item is
// null or of another type. None of them follows a reference: resolve the item first (the
// database's ResolveObject or ResolveValue). Ownership does not change.
#pragma once

#include <pdfxmp/PdfObjects.h>

namespace pdfxmp {

template <class Object> struct PdfTypeOf;
template <> struct PdfTypeOf<CPdfDictionary> {
    static constexpr ePdfItemType kType = kPdfDictionary;
};
template <> struct PdfTypeOf<CPdfArray> {
    static constexpr ePdfItemType kType = kPdfArray;
};
template <> struct PdfTypeOf<CPdfStreamObj> {
    static constexpr ePdfItemType kType = kPdfStream;
};
template <> struct PdfTypeOf<CPdfNumericObject> {
    static constexpr ePdfItemType kType = kPdfNumber;
};
template <> struct PdfTypeOf<CPdfStringObject> {
    static constexpr ePdfItemType kType = kPdfString;
};
template <> struct PdfTypeOf<CPdfNamedObject> {
    static constexpr ePdfItemType kType = kPdfName;
};

// `item` as an `Object`, or null. Keeps the item's constness.
template <class Object> Object* As(CPdfItem* item) {
    return item != nullptr && item->GetType() == PdfTypeOf<Object>::kType
               ? static_cast<Object*>(item)
               : nullptr;
}
template <class Object> const Object* As(const CPdfItem* item) {
    return item != nullptr && item->GetType() == PdfTypeOf<Object>::kType
               ? static_cast<const Object*>(item)
               : nullptr;
}

inline CPdfDictionary* AsDictionary(CPdfItem* item) {
    return As<CPdfDictionary>(item);
}
inline CPdfArray* AsArray(CPdfItem* item) {
    return As<CPdfArray>(item);
}
inline CPdfStreamObj* AsStream(CPdfItem* item) {
    return As<CPdfStreamObj>(item);
}
inline CPdfNumericObject* AsNumber(CPdfItem* item) {
    return As<CPdfNumericObject>(item);
}
inline CPdfStringObject* AsString(CPdfItem* item) {
    return As<CPdfStringObject>(item);
}
inline CPdfNamedObject* AsName(CPdfItem* item) {
    return As<CPdfNamedObject>(item);
}

// The dictionary an indirect object holds, or null (no object, or one of another type).
inline CPdfDictionary* DictionaryOf(CPdfIndirectObject* object) {
    return object != nullptr ? AsDictionary(object->GetObject()) : nullptr;
}

} // namespace pdfxmp
