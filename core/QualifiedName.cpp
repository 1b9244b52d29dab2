// Qualified XML names. The split point is the first colon of the name, and only when it is not
// the name's first character: ":a" and "a" have no prefix, "a:" has the prefix "a" and an empty
// local name, "a:b:c" has the prefix "a" and the local name "b:c".
#include "core/QualifiedName.h"

namespace pdfxmp {

namespace {

// Offset of the colon that separates prefix and local name, or npos.
size_t PrefixColon(const wxString& name) {
    const size_t colon = name.find(wxT(':'));
    if (colon == wxString::npos || colon == 0) {
        return wxString::npos;
    }
    return colon;
}

bool InRange(wxUniChar::value_type c, wxUniChar::value_type low, wxUniChar::value_type high) {
    return c >= low && c <= high;
}

// The characters that may begin an XML name, the colon left out.
bool IsNameStartChar(wxUniChar::value_type c) {
    return InRange(c, 'A', 'Z') || InRange(c, 'a', 'z') || c == '_' || InRange(c, 0xC0, 0xD6) ||
           InRange(c, 0xD8, 0xF6) || InRange(c, 0xF8, 0x2FF) || InRange(c, 0x370, 0x37D) ||
           InRange(c, 0x37F, 0x1FFF) || InRange(c, 0x200C, 0x200D) || InRange(c, 0x2070, 0x218F) ||
           InRange(c, 0x2C00, 0x2FEF) || InRange(c, 0x3001, 0xD7FF) || InRange(c, 0xF900, 0xFDCF) ||
           InRange(c, 0xFDF0, 0xFFFD) || InRange(c, 0x10000, 0xEFFFF);
}

bool IsNameChar(wxUniChar::value_type c) {
    return IsNameStartChar(c) || InRange(c, '0', '9') || c == '-' || c == '.' || c == 0xB7 ||
           InRange(c, 0x300, 0x36F) || InRange(c, 0x203F, 0x2040);
}

} // namespace

bool IsNcName(const wxString& name) {
    if (name.empty() || !IsNameStartChar(name[0].GetValue())) {
        return false;
    }
    for (wxString::const_iterator it = name.begin() + 1; it != name.end(); ++it) {
        if (!IsNameChar((*it).GetValue())) {
            return false;
        }
    }
    return true;
}

bool SplitQualifiedName(const wxString& name, wxString& prefix, wxString& local) {
    const size_t colon = PrefixColon(name);
    if (colon == wxString::npos) {
        prefix.clear();
        local = name;
        return false;
    }
    if (&name == &prefix || &name == &local) {
        // Copy through a temporary: `name` is one of the outputs.
        const wxString whole = name;
        prefix = whole.substr(0, colon);
        local = whole.substr(colon + 1);
        return true;
    }
    // In place otherwise: the outputs keep their storage from call to call.
    prefix.assign(name, 0, colon);
    local.assign(name, colon + 1, wxString::npos);
    return true;
}

wxString GetNamePrefix(const wxString& name) {
    const size_t colon = PrefixColon(name);
    if (colon == wxString::npos) {
        return wxString();
    }
    return name.substr(0, colon);
}

wxString GetLocalName(const wxString& name) {
    const size_t colon = PrefixColon(name);
    if (colon == wxString::npos) {
        return name;
    }
    return name.substr(colon + 1);
}

wxString MakeQualifiedName(const wxString& prefix, const wxString& local) {
    return prefix + wxT(":") + local;
}

} // namespace pdfxmp
