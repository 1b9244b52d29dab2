// Qualified values: a value written as rdf:value beside its qualifiers (xmpidq:Scheme, say),
// either in a nested rdf:Description or in an element (a property or an array item) that
// carries rdf:parseType="Resource". Every reader and writer of values finds the rdf:value
// element through here, so that the value is read where it stands and written there, and its
// qualifiers are kept.
#pragma once

class wxXmlNode;

namespace pdfxmp {

// The rdf:value element of the qualified value `holder` (a property element or an array item)
// holds, or null when it holds anything else: text, an array, a structure without rdf:value.
const wxXmlNode* QualifiedValueOf(const wxXmlNode* holder);
wxXmlNode* QualifiedValueOf(wxXmlNode* holder);

} // namespace pdfxmp
