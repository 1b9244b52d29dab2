// Signature detection. Only the form's field tree is read, never the pages, so the cost does not
// grow with the document. Each field is visited once (field trees can loop in damaged files), and
// the walk stops at a depth no real form reaches.
#include <pdfxmp-qpdf/QpdfDocument.h>

#include <set>

namespace pdfxmp::qpdfhost {

namespace {

constexpr int kMaxFieldDepth = 64;

bool IsSigned(QPDFObjectHandle field) {
    QPDFObjectHandle value = field.getKey("/V");
    return value.isDictionary() && value.getKey("/ByteRange").isArray();
}

bool AnySigned(QPDFObjectHandle fields, std::set<QPDFObjGen>& seen, int depth) {
    if (!fields.isArray() || depth > kMaxFieldDepth) {
        return false;
    }
    for (QPDFObjectHandle& field : fields.getArrayAsVector()) {
        if (!field.isDictionary() ||
            (field.isIndirect() && !seen.insert(field.getObjGen()).second)) {
            continue;
        }
        if (IsSigned(field) || AnySigned(field.getKey("/Kids"), seen, depth + 1)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool HasSignatures(QPDF& qpdf) {
    try {
        QPDFObjectHandle form = qpdf.getRoot().getKey("/AcroForm");
        std::set<QPDFObjGen> seen;
        return form.isDictionary() && AnySigned(form.getKey("/Fields"), seen, 0);
    } catch (std::exception&) {
        // A form qpdf cannot read may still hold a signature: an update appended is the safe
        // way to write such a file.
        return true;
    }
}

} // namespace pdfxmp::qpdfhost
