// The export macro of libpdfxmp-qpdf: the library is built with hidden visibility, and only
// what carries this macro is part of its interface.
#pragma once

#define PDFXMP_QPDF_EXPORT __attribute__((visibility("default")))
