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

} // namespace

bool SplitQualifiedName(const wxString& name, wxString& prefix, wxString& local) {
    const size_t colon = PrefixColon(name);
    if (colon == wxString::npos) {
        prefix.clear();
        local = name;
        return false;
    }
    // Copy through a temporary: `name` may be the same object as `prefix` or `local`.
    const wxString whole = name;
    prefix = whole.substr(0, colon);
    local = whole.substr(colon + 1);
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
