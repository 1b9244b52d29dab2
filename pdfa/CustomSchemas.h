// Properties of namespaces that no template or embedded schema knows. With fixing on, the walk
// keeps them (AdoptUnknownNamespace) and records the shape of each value; after the walk they
// are declared in an extension schema of their own (DeclareCustomSchemas, in Repairs.h), so
// that the file's values survive the repair and the next validation reads their declarations.
#pragma once

#include "pdfa/ValidationContext.h"
#include "pdfa/ValueChecks.h"

#include <wx/string.h>

class wxXmlNode;

namespace pdfxmp {

// True when `prefix` names a namespace the walk keeps to be declared.
bool IsCustomNamespace(const CPdfaValidationContext& context, const wxString& prefix);

// With fixing on: true when `prefix` names a namespace the packet's own extension schemas
// declare, and no template, so that a property they fail to declare (its declaration was
// invalid, or missing) can be declared there rather than deleted; it is then kept as custom.
bool AdoptEmbeddedNamespace(CPdfaValidationContext& context, const wxString& prefix);

// A simple value or an array item of the custom property `prefix`:`local` held by `node` (the
// property element, the item, or the description for the attribute form). Reports the missing
// declaration once per property; true: the value is kept.
bool KeepCustomProperty(CPdfaValidationContext& context,
                        const wxString& prefix,
                        const wxString& local,
                        const ValueContext& valueContext,
                        const wxXmlNode* node);

// A field `field` (of array kind `fieldArrayKind`) of a structured value of the custom property
// `property`, the structure standing under `container`; true: the field is kept.
bool KeepCustomField(CPdfaValidationContext& context,
                     const wxString& property,
                     const wxString& field,
                     unsigned fieldArrayKind,
                     const wxXmlNode* container);

} // namespace pdfxmp
