// The repairs made after the walk of a document, from what the walk gathered in its registry.
// Each returns false when its repair failed.
#pragma once

#include "pdfa/ValidationContext.h"

namespace pdfxmp {

// Writes the substitute properties collected in m_propertiesToSet that the packet lacks.
bool ApplyPropertiesToSet(CPdfaValidationContext& context, CSchemaRegistry& registry);
// Embeds the schema declarations of properties that need one (m_unembeddedProperties).
bool EmbedPropertyDeclarations(CPdfaValidationContext& context, CSchemaRegistry& registry);
// Embeds the value type declarations that are needed (m_unembeddedValueTypes).
bool EmbedValueTypeDeclarations(CPdfaValidationContext& context, CSchemaRegistry& registry);
// Declares, in an embedded schema of their own, the properties of namespaces no schema knows
// (m_customProperties), so that the values the packet holds are kept.
bool DeclareCustomSchemas(CPdfaValidationContext& context, CSchemaRegistry& registry);
// The rdf:Bag of the packet's extension-schema block, made (with the template block's
// namespace declarations) when the packet has none; null without a template.
wxXmlNode* PacketSchemaList(const CPdfaValidationContext& context, const CSchemaRegistry& registry);
// Reports the required fields missing from the structured values met (m_structuredValues)
// and, when fixing, adds them with their defaults.
bool CheckRequiredFields(CPdfaValidationContext& context, CSchemaRegistry& registry);
// Reports the missing required and recommended properties of the schemas in use and, when
// fixing, adds them with their defaults. False when one stays missing.
bool CheckRequiredProperties(CPdfaValidationContext& context, CSchemaRegistry& registry);

// Builds the missing property `qualifiedName` (see CMetadataHelperBaseEx::
// GenerateMissedPropertyNode, whose validator form this is).
wxXmlNode* BuildMissedProperty(const wxString& qualifiedName,
                               const wxString& value,
                               wxXmlNode*& description,
                               wxXmlNode* rdfRoot,
                               bool& attributeForm);

// The description that holds the first of `used` still in the packet (a repair may have
// removed the description of others), or null: where a new property of that schema goes.
wxXmlNode* HoldingDescription(const CPdfaValidationContext& context,
                              const PresentPropertyMap& used);

// After the attributes of `description` became elements, points the present-property entries
// that named the description (attribute form) at their new elements.
void RepointAttributeEntries(CSchemaRegistry& registry, const wxXmlNode* description);

} // namespace pdfxmp
