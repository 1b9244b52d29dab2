// The registry's clearing; its copies are deep through DeepPtr.
#include "pdfa/SchemaRegistry.h"

#include "host/Utf8.h"

#include <cstdint>

namespace pdfxmp {

// Resets a registry by assigning a fresh one, and converts local names to and from
// present-property map keys.
void CSchemaRegistry::Clear() {
    *this = CSchemaRegistry();
}

std::string PresentPropertyKey(const wxString& local) {
    std::string key;
    key.reserve(local.length());
    for (const wxUniChar c : local) {
        auto cp = static_cast<std::uint32_t>(c.GetValue());
        if (cp < 0x80) {
            key += static_cast<char>(cp);
            continue;
        }
        // Surrogates such as 0xD800 have no UTF-8 form; names differing only in such values share
        // one key.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            cp = 0xFFFD;
        }
        AppendUtf8(cp, key);
    }
    return key;
}

wxString PresentPropertyName(const std::string& key) {
    return wxString::FromUTF8(key.data(), key.size());
}

} // namespace pdfxmp
