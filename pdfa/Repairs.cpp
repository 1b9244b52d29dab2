// The repairs after the walk. Not built yet: each step finds nothing to do and succeeds.
#include "pdfa/Repairs.h"

namespace pdfxmp {

bool ApplyPropertiesToSet(CPdfaValidationContext& /*context*/, CSchemaRegistry& /*registry*/) {
    return true;
}

bool EmbedMissingSchemas(CPdfaValidationContext& /*context*/, CSchemaRegistry& /*registry*/) {
    return true;
}

bool EmbedMissingValueTypes(CPdfaValidationContext& /*context*/, CSchemaRegistry& /*registry*/) {
    return true;
}

bool CheckStructuredValueFields(CPdfaValidationContext& /*context*/,
                                CSchemaRegistry& /*registry*/) {
    return true;
}

bool AddRequiredProperties(CPdfaValidationContext& /*context*/, CSchemaRegistry& /*registry*/) {
    return true;
}

} // namespace pdfxmp
