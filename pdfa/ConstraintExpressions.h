// The validation attributes of a declaration (status and subst, count, object, constraint,
// default, clause and standard) and the constraint language:
//   ^a|b$        one of the listed texts ("\." stands for ".")
//   [lo,hi]      a number in the range; "(" and ")" exclude the bound, an empty upper bound
//                leaves the range open above
//   op@ref       a comparison with another value (recorded, not evaluated)
//   base64       base64 data
// Anything else, the empty text included, is never satisfied.
#pragma once

#include "pdfa/ValidationContext.h"

#include <pdfxmp/IssueIds.h>

#include <wx/base64.h>
#include <wx/buffer.h>
#include <wx/string.h>

class wxXmlAttribute;
class wxXmlNode;

namespace pdfxmp {

// Applies `attributes` to a value that passed its type check. `value` may be rewritten;
// `declaredKind` is the declared array kind. `node` holds the value (`attribute` when it is
// written as one). False asks the walk to drop the value. A value failing its constraint is
// reported with `constraintSeverity`.
bool ApplyPropertyAttributes(CPdfaValidationContext& context,
                             wxString& value,
                             const unsigned* declaredKind,
                             const TextMap& attributes,
                             wxXmlNode* node,
                             wxXmlAttribute* attribute,
                             eSeverity constraintSeverity = kSeverityError);

// True when `value` satisfies `constraint`. A base64 value that decodes only when invalid
// characters are skipped is rewritten in its clean form and `*changed` set.
bool EvaluateConstraint(CPdfaValidationContext& context,
                        wxString& value,
                        const wxString& constraint,
                        wxXmlNode* node,
                        bool* changed);

void GetClauseAndStandard(const TextMap& attributes, wxString& clause, wxString& standard);

// The number a value stands for: «n/d» as a fraction (0 when unreadable or d is 0), else the
// numeric beginning of the text (0 when none). Always in the C locale.
double ConstraintNumber(const wxString& text);

wxMemoryBuffer Base64DecodeText(const wxString& text, wxBase64DecodeMode mode, size_t* errorPos);
wxString Base64EncodeBuffer(const wxMemoryBuffer& buffer);

// Writes `value` where the value of `node` (or `attribute`) is stored; false when there is no
// text to write to.
bool WriteValue(wxXmlNode* node, wxXmlAttribute* attribute, const wxString& value);

} // namespace pdfxmp
