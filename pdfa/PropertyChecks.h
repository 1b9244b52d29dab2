// The checks of the properties of one rdf:Description: its attributes (namespace
// declarations, rdf:about, attribute-form properties) and its property elements (simple
// values, arrays, structures, nested descriptions), each handed to the declaration checks.
#pragma once

#include "pdfa/ValidationContext.h"

class wxXmlNode;

namespace pdfxmp {

// Descriptions nested as property values deeper than this are reported and dropped, so that no
// input can exhaust the stack.
inline constexpr int kMaxDescriptionNesting = 256;

// Checks the properties of `description`. `enclosingProperty` is the property element that
// holds a nested description (null at the top level). False asks the caller to remove the
// description.
bool CheckDescriptionProperties(CPdfaValidationContext& context,
                                wxXmlNode* description,
                                wxXmlNode* enclosingProperty,
                                bool nested);

// Records a property found in the document under its preferred prefix.
void RecordPresentProperty(CPdfaValidationContext& context,
                           const wxString& prefix,
                           const wxString& local,
                           const PresentProperty& entry);

// True when `description` has an attribute other than rdf:about and namespace declarations.
bool HasAttributeProperties(const wxXmlNode* description);
// Turns those attributes into child elements holding their values.
void AttributesToElements(wxXmlNode* description);
// A new rdf:Description with rdf:about="" and the attribute `name`=`value`. Owned by the caller.
wxXmlNode* NewDescriptionNode(const wxString& name, const wxString& value);

} // namespace pdfxmp
