// Qualified XML names: a name splits at its first colon when that colon stands at position 1 or
// later; the prefix is the part before it, the local name the part after. A name without such
// a colon has an empty prefix and is its own local name. Joining always writes the colon.
#pragma once

#include <wx/string.h>

namespace pdfxmp {

// True when a prefix was found; `prefix` and `local` receive the parts.
bool SplitQualifiedName(const wxString& name, wxString& prefix, wxString& local);
wxString GetNamePrefix(const wxString& name);
wxString GetLocalName(const wxString& name);
wxString MakeQualifiedName(const wxString& prefix, const wxString& local);
// True when `name` is an XML name without a colon (an NCName), so that it can stand as a prefix
// or a local name.
bool IsNcName(const wxString& name);

} // namespace pdfxmp
