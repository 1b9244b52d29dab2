// The namespace declarations a description's names rely on, wherever XML puts them: on the
// description, on a property element or field inside it, or on rdf:RDF, x:xmpmeta or any other
// ancestor. A declaration outside the description is checked once per description that uses
// it, as one on the description is, and only for the prefixes its names use: a declaration
// that nothing uses gives no finding.
#pragma once

#include "pdfa/DescriptionWalk.h"

#include <wx/string.h>

namespace pdfxmp {

// Maps the prefixes that the names of the walk's description use and that the description
// does not declare itself, from the declarations in scope where they are used.
void MapDeclarationsInScope(DescriptionWalk& walk);

// A declaration of `prefix` for `uri`, a namespace no schema knows: reported. A namespace that a
// declaration can make valid is kept, and with fixing on its properties are declared after the
// walk instead of being deleted. True when the declaration is to be deleted (fixing on and no
// declaration can make it valid).
bool AdoptUnknownNamespace(DescriptionWalk& walk, const wxString& prefix, const wxString& uri);

// True when a name inside the walk's description (its attributes included) uses `prefix`.
bool UsesPrefix(DescriptionWalk& walk, const wxString& prefix);

// A declaration on the description that no name uses, and whose namespace no schema knows or
// whose URI is not the one the schema gives: a warning, since PDF/A constrains the properties a
// packet uses and not what it declares. True when the declaration is to be deleted.
bool CheckUnusedDeclaration(DescriptionWalk& walk, const wxString& prefix);

} // namespace pdfxmp
