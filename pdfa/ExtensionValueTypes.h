// The value type entries of an extension schema and their fields.
#pragma once

#include "pdfa/ValidationContext.h"

class wxXmlNode;

namespace pdfxmp {

// Reads the value type entries held by `valueTypeElement` (a pdfaSchema:valueType) into
// `types`, each starting from the schema entry's validator attributes `schemaAttributes`.
void ReadValueTypeEntries(CPdfaValidationContext& context,
                          wxXmlNode* valueTypeElement,
                          const TextMap& schemaAttributes,
                          ValueTypeMap& types,
                          CSchemaRegistry* registry);

} // namespace pdfxmp
