// The property checks of a description.
#include "pdfa/PropertyChecks.h"

namespace pdfxmp {

// Not built yet: every description is kept as it is.
bool CheckDescriptionProperties(CPdfaValidationContext& /*context*/,
                                wxXmlNode* /*description*/,
                                wxXmlNode* /*enclosingProperty*/,
                                bool /*nested*/) {
    return true;
}

} // namespace pdfxmp
