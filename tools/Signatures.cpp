// The signature search: the form's field tree from /AcroForm /Fields, through /Kids, with the
// field type inherited from a parent as form fields inherit it. The walk is bounded in depth and
// visits every object once, so a cyclic or absurd tree ends it.
#include <pdfxmp-qpdf/QpdfDocument.h>

#include <set>

namespace pdfxmp::qpdfhost {

namespace {

constexpr int kMaxDepth = 64;

struct FieldWalk {
    std::set<QPDFObjGen> visited;

    bool AnySigned(QPDFObjectHandle fields, bool inheritedSig, int depth) {
        if (!fields.isArray() || depth > kMaxDepth) {
            return false;
        }
        for (int i = 0; i < fields.getArrayNItems(); ++i) {
            if (IsSigned(fields.getArrayItem(i), inheritedSig, depth)) {
                return true;
            }
        }
        return false;
    }

    bool IsSigned(QPDFObjectHandle field, bool inheritedSig, int depth) {
        if (!field.isDictionary()) {
            return false;
        }
        if (field.isIndirect() && !visited.insert(field.getObjGen()).second) {
            return false;
        }
        QPDFObjectHandle type = field.getKey("/FT");
        bool isSig = type.isName() ? type.getName() == "/Sig" : inheritedSig;
        QPDFObjectHandle value = field.getKey("/V");
        if (isSig && value.isDictionary() && value.getKey("/ByteRange").isArray()) {
            return true;
        }
        return AnySigned(field.getKey("/Kids"), isSig, depth + 1);
    }
};

} // namespace

bool HasSignatures(QPDF& qpdf) {
    try {
        QPDFObjectHandle form = qpdf.getRoot().getKey("/AcroForm");
        if (!form.isDictionary()) {
            return false;
        }
        FieldWalk walk;
        return walk.AnySigned(form.getKey("/Fields"), false, 0);
    } catch (std::exception&) {
        // An unreadable form: nothing can be said to be signed.
        return false;
    }
}

} // namespace pdfxmp::qpdfhost
