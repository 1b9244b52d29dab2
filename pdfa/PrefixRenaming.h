// Renaming a namespace prefix together with its declaration, so that no name is left with a
// prefix its element does not declare.
#pragma once

#include <wx/string.h>

class wxXmlNode;

namespace pdfxmp {

// Renames the declaration xmlns:`from` on `element` to xmlns:`to` (unless xmlns:`to` is
// declared there already), and gives every element and attribute name of the subtree written
// with `from` the prefix `to`. A descendant that declares `from` itself keeps its own names.
// The walk is iterative, whatever the depth. True when the old declaration was left in place
// because the new one exists: the caller may delete it (no attribute is deleted here, so that
// a caller walking the attributes is not disturbed).
bool RenamePrefix(wxXmlNode* element, const wxString& from, const wxString& to);

} // namespace pdfxmp
