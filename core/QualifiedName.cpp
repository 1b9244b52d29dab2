// Qualified XML names.
#include "core/QualifiedName.h"

namespace pdfxmp {

// Not built yet: comes with the description-parsing work.
bool SplitQualifiedName(const wxString& name, wxString& prefix, wxString& local) {
    prefix.clear();
    local = name;
    return false;
}

wxString GetNamePrefix(const wxString& /*name*/) {
    return wxString();
}

wxString GetLocalName(const wxString& name) {
    return name;
}

wxString MakeQualifiedName(const wxString& prefix, const wxString& local) {
    return prefix + ":" + local;
}

} // namespace pdfxmp
