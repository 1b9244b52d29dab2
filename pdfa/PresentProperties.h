// Finding a property of the validated packet by its name, through what the last validation
// recorded as present (not by searching the tree). Shared by the reading and writing of
// properties by name, as single values and as lists of items.
#pragma once

#include "pdfa/SchemaRegistry.h"

#include <wx/string.h>

class wxXmlNode;

namespace pdfxmp {

// The present property a name names, after the last validation.
struct FoundProperty {
    wxString name; // completed with its prefix
    wxString prefix;
    wxString local;
    PresentPropertyMap* map = nullptr;
    PresentProperty entry;
};

// Finds `name` ("prefix:local", or a bare local name looked up under every prefix in order).
// False when it is not present; `found` then holds the name split as given.
bool FindPresentProperty(const wxString& name, FoundProperty& found);

// The name of the attribute that holds `found` on its description: the preferred name, or one
// with another prefix bound to the same namespace (a packet validated without fixing keeps
// the prefix it was written with).
wxString AttributeNameOf(const FoundProperty& found);

// An element whose content is an array (its first child an element) holds its value in the
// first item; any other holds it as its text. Reading the node tells, so that a property the
// template does not declare reads and writes as the packet has it.
bool HoldsArray(const wxXmlNode* element);

} // namespace pdfxmp
