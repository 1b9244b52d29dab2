// Namespace URIs of declarations and "uuid:" identifiers.
#include "pdfa/ValueTypes.h"

#include <cstdint>
#include <cwctype>
#include <vector>

namespace pdfxmp {
namespace {

// Plain ASCII ranges rather than a locale-aware test, so an accented letter does not count and the
// result is the same under every locale.
bool IsAsciiLetter(wxUniChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The characters allowed after the first letter of a URI scheme; HasUriScheme holds the first one
// to IsAsciiLetter alone.
bool IsSchemeChar(wxUniChar c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit: "7" gives 7, "a" and "A" both
// give 10.
int HexDigitValue(wxUniChar c) {
    if (c >= '0' && c <= '9') {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a') + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A') + 10;
    }
    return -1;
}

// A group converts as strtoull(…, 16) would convert it completely: optional leading white
// space and sign, an optional "0x", at least one hexadecimal digit, nothing left over, and a
// value that fits in 64 bits.
bool IsHexNumber64(const wxString& text) {
    std::size_t i = 0;
    while (i < text.length() && std::iswspace(static_cast<wint_t>(text[i].GetValue())) != 0) {
        ++i;
    }
    if (i < text.length() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const bool hexPrefix = text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0;
    // The prefix is skipped only when something follows it. A bare "0x" stays, its "0" is read as
    // a digit and the "x" then fails the group.
    if (hexPrefix && i + 2 < text.length()) {
        i += 2;
    }
    if (i >= text.length()) {
        return false;
    }
    std::uint64_t value = 0;
    for (; i < text.length(); ++i) {
        const int digit = HexDigitValue(text[i]);
        // Tested before the shift: a value above UINT64_MAX >> 4 would lose its top bits. Sixteen
        // "f" digits pass and a seventeenth fails, while leading zeros may run to any length.
        if (digit < 0 || value > (UINT64_MAX >> 4)) {
            return false;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return true;
}

// Splits at every "-": empty groups between two hyphens are kept, a trailing empty one is not.
std::vector<wxString> SplitGroups(const wxString& text) {
    std::vector<wxString> groups;
    std::size_t start = 0;
    // With "a--b-" the groups are "a", "" and "b": after the last hyphen `start` equals the length
    // and the loop ends. An empty text gives no groups.
    while (start < text.length()) {
        const std::size_t hyphen = text.find('-', start);
        if (hyphen == wxString::npos) {
            groups.push_back(text.substr(start));
            break;
        }
        groups.push_back(text.substr(start, hyphen - start));
        start = hyphen + 1;
    }
    return groups;
}

// Leaves `prefix` as it was when the registry is null or does not know the URI, so look-ups in
// several registries can share one output.
bool FindIn(const CSchemaRegistry* registry, const wxString& uri, wxString* prefix) {
    if (registry == nullptr) {
        return false;
    }
    auto found = registry->m_prefixByNamespace.find(uri);
    if (found == registry->m_prefixByNamespace.end()) {
        return false;
    }
    *prefix = found->second;
    return true;
}

} // namespace

bool HasUriScheme(const wxString& text) {
    if (text.empty() || !IsAsciiLetter(text[0])) {
        return false;
    }
    // The first colon decides and nothing after it is looked at: "urn:x" passes, while "1a:x",
    // ":x" and a text without a colon do not.
    for (std::size_t i = 1; i < text.length(); ++i) {
        if (text[i] == ':') {
            return true;
        }
        if (!IsSchemeChar(text[i])) {
            return false;
        }
    }
    return false;
}

// May shorten `uri` in place. The two flags are only ever set to true, so the caller has to start
// them as false.
bool CheckNamespaceURI(wxString& uri, bool* noSeparator, bool* extensionCut) {
    if (!HasUriScheme(uri)) {
        return false;
    }
    const wxUniChar last = uri.Last();
    if (last == '/' || last == '#') {
        return true;
    }
    *noSeparator = true;
    // Only the last path segment is searched, from its first dot on: "urn:x/a.b/c.d.e" becomes
    // "urn:x/a.b/c". Without a slash the whole text is the segment.
    const std::size_t slash = uri.rfind('/');
    const std::size_t segment = slash == wxString::npos ? 0 : slash + 1;
    const std::size_t dot = uri.find('.', segment);
    if (dot != wxString::npos) {
        *extensionCut = true;
        uri.Truncate(dot);
    }
    return true;
}

bool IsAcceptedSchemaNamespace(const wxString& uri) {
    // Works on a copy because the check can cut the text, and the caller's URI must stay as
    // written.
    wxString checked = uri;
    bool noSeparator = false;
    bool extensionCut = false;
    return CheckNamespaceURI(checked, &noSeparator, &extensionCut) && !noSeparator && !extensionCut;
}

bool FindPrefixForNamespace(CPdfaValidationContext& context, wxString* prefix, wxString uri) {
    // Both registries are asked, with no short cut: when both know the URI, the template's prefix
    // overwrites the document's.
    const bool inDocument = FindIn(context.m_documentRegistry, uri, prefix);
    const bool inTemplate = FindIn(&context.m_templateRegistry, uri, prefix);
    return inDocument || inTemplate;
}

bool ResolveNamespace(CPdfaValidationContext& context, wxString* prefix, wxString& uri) {
    // A URI a schema declares exactly as written is known, whatever it ends with.
    if (HasUriScheme(uri) && FindPrefixForNamespace(context, prefix, uri)) {
        return true;
    }
    bool noSeparator = false;
    bool extensionCut = false;
    if (!CheckNamespaceURI(uri, &noSeparator, &extensionCut)) {
        return false;
    }
    if (!noSeparator) {
        return FindPrefixForNamespace(context, prefix, uri);
    }
    // Here `uri` may already have lost its extension: "urn:x/a.b" is tried as "urn:x/a/" and then
    // as "urn:x/a#". The form that is found is handed back in `uri`.
    for (const wchar_t* separator : {L"/", L"#"}) {
        if (FindPrefixForNamespace(context, prefix, uri + separator)) {
            uri += separator;
            return true;
        }
    }
    return false;
}

bool CheckUuidIdentifier(wxString& value, bool* changed) {
    // The search starts at index 1, so a leading colon is no scheme; it stays in the first group,
    // which then fails as a number.
    const std::size_t colon = value.length() > 1 ? value.find(':', 1) : wxString::npos;
    const wxString scheme = colon == wxString::npos ? wxString() : value.substr(0, colon);
    const wxString rest = colon == wxString::npos ? value : value.substr(colon + 1);
    for (const wxString& group : SplitGroups(rest)) {
        if (!IsHexNumber64(group)) {
            return false;
        }
    }
    // Reached only when each group has passed, so a refused value is left unchanged. The
    // comparison is case-sensitive: "UUID:1a-2b" and plain "1a-2b" both become "uuid:1a-2b".
    if (scheme != L"uuid") {
        value = "uuid:" + rest;
        *changed = true;
    }
    return true;
}

} // namespace pdfxmp
