// The version of libpdfxmp these headers belong to. The build reads the version from this
// file, so it is written in one place only.
#pragma once

#define PDFXMP_VERSION_MAJOR 0
#define PDFXMP_VERSION_MINOR 1
#define PDFXMP_VERSION_PATCH 0
#define PDFXMP_VERSION_STRING "0.1.0"

// True when the headers are at least version major.minor.patch.
#define PDFXMP_VERSION_AT_LEAST(major, minor, patch)                                               \
    (PDFXMP_VERSION_MAJOR > (major) ||                                                             \
     (PDFXMP_VERSION_MAJOR == (major) &&                                                           \
      (PDFXMP_VERSION_MINOR > (minor) ||                                                           \
       (PDFXMP_VERSION_MINOR == (minor) && PDFXMP_VERSION_PATCH >= (patch)))))
