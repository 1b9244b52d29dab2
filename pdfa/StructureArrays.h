// The array kind of a property whose items are structures (a Bag of ResourceEvent, a Seq of
// Font): the items' fields are checked one by one, and this check compares the container with
// the declaration.
#pragma once

#include "pdfa/ValidationContext.h"

class wxXmlNode;

namespace pdfxmp {

// `array` (rdf:Bag, rdf:Seq or rdf:Alt) holds the structured items of the property
// `prefix`:`local`. A kind other than the declared one is reported and, when fixing with
// consent, the container is renamed to the declared kind. A property the template and the
// document do not declare, or declare as a single value, is left to the other checks.
void CheckStructureArrayKind(CPdfaValidationContext& context,
                             const wxString& prefix,
                             const wxString& local,
                             wxXmlNode* array);

} // namespace pdfxmp
