// The PDF/A part and conformance level a document is validated against.
#pragma once

#include <cstdint>

// Values 0 to 10 name a part and level. Any other value is accepted: it validates against the
// PDF/A-2 template with an empty part and conformance.
enum eFileValidationMode : std::int32_t {
    PdfA1b = 0,
    PdfA1a = 1,
    PdfA2b = 2,
    PdfA2a = 3,
    PdfA2u = 4,
    PdfA3b = 5,
    PdfA3a = 6,
    PdfA3u = 7,
    PdfA4 = 8, // the base level of PDF/A-4: no conformance letter
    PdfA4e = 9,
    PdfA4f = 10,
};
