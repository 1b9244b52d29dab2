// The extension-schema reader.
#include "pdfa/ExtensionSchemas.h"

namespace pdfxmp {

// Not built yet: no declaration is read.
void ReadExtensionSchemas(CPdfaValidationContext& /*context*/,
                          wxXmlNode* /*description*/,
                          CSchemaRegistry* /*registry*/) {
}

// Not built yet.
void CheckUndefinedValueTypes(CPdfaValidationContext& /*context*/) {
}

// Not built yet.
void CheckDuplicatedSchemas(CPdfaValidationContext& /*context*/) {
}

} // namespace pdfxmp
