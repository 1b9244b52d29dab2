// The reader of extension-schema blocks (pdfaExtension:schemas) and the checks that run once
// the blocks of a packet are read.
#pragma once

#include "pdfa/ValidationContext.h"

class wxXmlNode;

namespace pdfxmp {

// Reads the extension-schema block held by `description` into `registry`, reporting and, when
// fixing, repairing its form. Invalid declarations are not registered.
void ReadExtensionSchemas(CPdfaValidationContext& context,
                          wxXmlNode* description,
                          CSchemaRegistry* registry);

// Value types the document references but neither it nor the template declares.
void CheckUndefinedValueTypes(CPdfaValidationContext& context);

// Custom schemas of the document that redeclare properties the template predefines.
void CheckDuplicatedSchemas(CPdfaValidationContext& context);

} // namespace pdfxmp
