// The repairs made after the walk of a document, from what the walk gathered in its registry.
// Each returns false when its repair failed.
#pragma once

#include "pdfa/ValidationContext.h"

namespace pdfxmp {

// Writes the values collected in m_propertiesToSet.
bool ApplyPropertiesToSet(CPdfaValidationContext& context, CSchemaRegistry& registry);
// Embeds the schema declarations of properties that need one (m_unembeddedProperties).
bool EmbedMissingSchemas(CPdfaValidationContext& context, CSchemaRegistry& registry);
// Embeds the value type declarations that are needed (m_unembeddedValueTypes).
bool EmbedMissingValueTypes(CPdfaValidationContext& context, CSchemaRegistry& registry);
// Checks the required fields of the structured values met (m_structuredValues).
bool CheckStructuredValueFields(CPdfaValidationContext& context, CSchemaRegistry& registry);
// Reports the missing required and recommended properties of the schemas in use and, when
// fixing, adds them with their defaults.
bool AddRequiredProperties(CPdfaValidationContext& context, CSchemaRegistry& registry);

} // namespace pdfxmp
