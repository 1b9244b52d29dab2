// The checks of the properties of one rdf:Description.
#pragma once

#include "pdfa/ValidationContext.h"

class wxXmlNode;

namespace pdfxmp {

// Checks the properties of `description`. `enclosingProperty` is the property element that
// holds a nested description (null at the top level). False asks the caller to remove the
// description.
bool CheckDescriptionProperties(CPdfaValidationContext& context,
                                wxXmlNode* description,
                                wxXmlNode* enclosingProperty,
                                bool nested);

} // namespace pdfxmp
