// The checks of a value against its declared value type: its shape (simple, array kind,
// Lang Alt qualifiers, structure) and its text (the rule of the basic type).
#pragma once

#include "pdfa/ValidationContext.h"

#include <pdfxmp/IssueIds.h>

#include <wx/string.h>

class wxXmlAttribute;
class wxXmlNode;

namespace pdfxmp {

// What the walk knows about the value being checked; one for a whole array.
struct ValueContext {
    unsigned m_arrayKind = 0; // as found in the packet: 0 simple, 1 Bag, 2 Seq, 3 Alt
    wxXmlNode* m_xDefaultItem = nullptr;
    // Set when the check replaced the whole array by a simple value: the array's items are gone.
    bool m_arrayCollapsed = false;
    // Set once the array's kind has been reported: its further items are not reported again
    // when the kind stays as it is (not fixing, or the repair refused).
    bool m_arrayKindReported = false;
    // The value is part of the PDF/A identification, whose choices are rules of their own.
    bool m_identification = false;
};

unsigned ArrayKindOf(const wxString& name);
wxString ArrayKindName(unsigned kind);

// Checks `value` (held by `node`, or by `attribute` when written as one) against `decl`.
// False asks the walk to drop the value.
bool CheckValueAgainstType(CPdfaValidationContext& context,
                           const CPropertyDecl& decl,
                           ValueContext& value_context,
                           wxString& value,
                           wxXmlNode* node,
                           wxXmlAttribute* attribute);

// `constraintSeverity` weighs a value that has its type but fails the declaration's
// constraint.
bool CheckSimpleValue(CPdfaValidationContext& context,
                      wxString& value,
                      const wxString& baseType,
                      const unsigned* declaredKind,
                      const TextMap& attributes,
                      wxXmlNode* node,
                      wxXmlAttribute* attribute,
                      eSeverity constraintSeverity = kSeverityError);

// True when `value` is acceptable for the basic type `baseType`; `*changed` is set when a
// canonical form exists and `value` was rewritten to it.
bool CheckBasicValue(wxString& value, const wxString& baseType, bool* changed);

// True for «DDD,MM,SSk» and «DDD,MM.mmk» (k one of N, S, E, W), the XMP GPSCoordinate.
bool IsGpsCoordinate(const wxString& value);

// Appends to `node` an array `arrayName` holding `value` as its only item (with
// xml:lang="x-default" for a Lang Alt), after removing `oldChild` when given.
bool WrapValueInArray(CPdfaValidationContext& context,
                      wxXmlNode* node,
                      wxXmlNode* oldChild,
                      const wxString& arrayName,
                      const wxString& value,
                      bool langAlt);

} // namespace pdfxmp
