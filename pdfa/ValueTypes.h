// The value type texts of declared properties and fields («bag ProperName», "Lang Alt»,
// «closed Choice of Text», a custom type's name), namespace URIs of declarations, and "uuid:"
// identifiers.
//
// Grammar of a value type: words separated by runs of space, tab, CR or LF; an optional array
// prefix "bag", "seq" or "alt" as the first of at least two words; "Lang Alt" (an alternative
// of texts with language qualifiers); a choice «open Choice», «closed Choice» or "Choice",
// optionally followed by "of"; every other word names the base type, the last one winning.
#pragma once

#include "pdfa/ValidationContext.h"

#include <wx/string.h>

namespace pdfxmp {

enum ArrayKind : unsigned { kNoArray = 0, kBag = 1, kSeq = 2, kAlt = 3 };
enum ChoiceKind : unsigned { kNoChoice = 0, kOpenChoice = 1, kClosedChoice = 2 };

// Rewrites `valueType` in its normal form (array prefixes in lower case, "Alt" after "Lang",
// "Choice" after "open" or "closed", a lone "Choice" as «open Choice») and sets `*corrected`
// when it did (never clears it). `baseType` receives the base type ("Text" when there is
// none). False, with nothing changed, for a text of more than six words.
bool NormalizeValueType(wxString& valueType, wxString& baseType, bool* corrected);

// Analyses a normalised value type, word for word and case-sensitively. Only ever sets the
// outputs (kinds to non-zero, flags to true); callers initialise them. `isStructured` is set
// for a single word naming a value type with fields declared in the document or template
// registry. False
// when "Lang" is not followed by "Alt" or "open"/"closed" not by "Choice".
bool AnalyseValueType(CPdfaValidationContext& context,
                      const wxString& valueType,
                      wxString* baseType,
                      unsigned* arrayKind,
                      unsigned* choiceKind,
                      bool* isLangAlt,
                      bool* isStructured);

// True when `name` is a value type the document or template registry declares without any
// field: its values are text.
bool IsFieldlessValueType(const CPdfaValidationContext& context, const wxString& name);

// True when `text` begins with a URI scheme (a letter, then letters, digits, "+", "-" or ".",
// then ":").
bool HasUriScheme(const wxString& text);

// False when `uri` has no scheme. When it ends in neither "/" nor "#", sets `*noSeparator`,
// and when its last segment holds a "." cuts `uri` just before that "." and sets
// `*extensionCut` («.../schema.xsd» becomes «.../schema»).
bool CheckNamespaceURI(wxString& uri, bool* noSeparator, bool* extensionCut);

// True when the extension schema reader takes `uri` as a schema's namespace as it is: a scheme,
// and a "/" or "#" at its end with no file extension before it. A declaration written for the
// document with another would itself be an error at the next validation.
bool IsAcceptedSchemaNamespace(const wxString& uri);

// The prefix registered for `uri` in the document registry or, overriding it, the template.
bool FindPrefixForNamespace(CPdfaValidationContext& context, wxString* prefix, wxString uri);

// Checks `uri` and finds its registered prefix; a URI without a final "/" or "#" is completed
// with the one that makes it a registered namespace. False when the URI is malformed or no
// prefix is registered for it (then `uri` may have lost an extension already).
bool ResolveNamespace(CPdfaValidationContext& context, wxString* prefix, wxString& uri);

// True when `value` is made of hexadecimal groups separated by "-", after an optional scheme.
// A scheme other than "uuid" (or none) is replaced by "uuid" and `*changed` set. False, with
// `value` unchanged, when a group is not a hexadecimal number of at most 64 bits.
bool CheckUuidIdentifier(wxString& value, bool* changed);

} // namespace pdfxmp
