// Whether a PDF carries a digital signature: a form field whose value is a signature dictionary
// with a /ByteRange. Such a file is only ever updated incrementally, so that the bytes each
// signature covers stay as they are.
#pragma once

#include <qpdf/QPDF.hh>

namespace pdfxmp::cli {

// True when a field of the catalog's /AcroForm (its /Fields and their /Kids) has a /V dictionary
// with a /ByteRange. Damaged or looping field trees are walked as far as they are sound.
bool HasSignature(QPDF& qpdf);

} // namespace pdfxmp::cli
