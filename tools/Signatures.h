// Whether a document carries digital signatures. A signature covers the bytes of the file as
// signed (its /ByteRange), so any rewrite of the file in full breaks it; only an update appended
// to the file keeps it valid.
#pragma once

#include <qpdf/QPDF.hh>

namespace pdfxmp::cli {

// True when a field of the interactive form is a signature field whose value, the signature
// dictionary, has a /ByteRange: the file has been signed.
bool HasSignatures(QPDF& qpdf);

} // namespace pdfxmp::cli
