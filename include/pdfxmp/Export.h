// The one export macro of libpdfxmp. The library is built with hidden visibility; only what
// carries PDFXMP_EXPORT is part of its binary interface.
#pragma once

#if defined(PDFXMP_BUILDING_LIBRARY)
#define PDFXMP_EXPORT __attribute__((visibility("default")))
#else
#define PDFXMP_EXPORT
#endif

// Marks a member of an exported class that stays internal to the library.
#define PDFXMP_LOCAL __attribute__((visibility("hidden")))
