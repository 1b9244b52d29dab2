// Building a well-known property in a packet, for the code that adds a missing one (the
// validator's GenerateMissedPropertyNode).
#pragma once

#include "core/WellKnownProperties.h"

#include <wx/string.h>

class wxXmlNode;

namespace pdfxmp {

// Appends `property` holding `value` to `description` as an element with the preferred prefix,
// in the shape of its value: text, an rdf:Seq or rdf:Bag of one item, or an rdf:Alt of one
// "x-default" item. The prefix is declared on the description when it is not bound to the
// property's namespace there; when the description itself binds it to another namespace, the
// declaration goes on the new element instead. Returns the new element (owned by the tree), or
// null for a null description.
wxXmlNode* AddPropertyElement(wxXmlNode* description,
                              const WellKnownProperty& property,
                              const wxString& value);

} // namespace pdfxmp
