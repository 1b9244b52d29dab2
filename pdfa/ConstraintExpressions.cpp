// The validation attributes of declarations and the constraint language.
#include "pdfa/ConstraintExpressions.h"

#include "pdfa/ValidatorAccess.h"
#include "pdfa/ValidatorReport.h"

#include <pdfxmp/IssueIds.h>

#include <wx/base64.h>
#include <wx/xml/xml.h>

#include <cwchar>
#include <vector>

namespace pdfxmp {
namespace {

// Limits only the text shown in a finding; constraints are evaluated on the whole value.
constexpr std::size_t kShownValueLength = 76;

// A declaration has a handful of attributes, looked up for every value checked: they are
// compared in place, in their order, rather than through a key made for each lookup.
const wxString* Find(const TextMap& attributes, const wchar_t* key) {
    for (const auto& [name, value] : attributes) {
        const int order = name.compare(key);
        if (order == 0) {
            return &value;
        }
        // The early stop depends on the map running in ascending key order: once a name sorts
        // after the key, no later one can match. Looking up "count" ends at "default", for
        // example.
        if (order > 0) {
            break;
        }
    }
    return nullptr;
}

// Alternatives of a list body: empty ones are kept except at the end.
std::vector<wxString> Alternatives(const wxString& body) {
    std::vector<wxString> parts;
    std::size_t start = 0;
    // A bar at the very end leaves start equal to the length, which adds one last empty part; the
    // loop below removes it. "a||b|" gives "a", "" and "b", and an empty body gives no parts at
    // all.
    while (start <= body.length() && !body.empty()) {
        const std::size_t bar = body.find('|', start);
        parts.push_back(body.substr(start, bar == wxString::npos ? wxString::npos : bar - start));
        if (bar == wxString::npos) {
            break;
        }
        start = bar + 1;
    }
    while (!parts.empty() && parts.back().empty()) {
        parts.pop_back();
    }
    return parts;
}

// Compares the value with each alternative as literal text, case included; this is not a regular
// expression match. An empty value matches only where an empty alternative stands before a
// non-empty one, as in "^|a$".
bool MatchesList(const wxString& value, const wxString& body) {
    for (wxString alternative : Alternatives(body)) {
        // The dot is the one escape undone, so the alternative "1\.4" matches the value "1.4". The
        // loop variable is a copy because it is edited here.
        alternative.Replace("\\.", ".");
        if (alternative == value) {
            return true;
        }
    }
    return false;
}

// Requires the whole text to read as a number, unlike ConstraintNumber, which accepts a numeric
// beginning. The bounds of a range go through here, the checked value through ConstraintNumber.
bool ReadsAsNumber(const wxString& text, double* number) {
    return !text.empty() && text.ToCDouble(number);
}

// Each bracket decides whether its own bound is included: "(0,10]" refuses 0 and accepts 10. The
// caller has already checked that the constraint has both brackets.
bool InRange(const wxString& value, const wxString& constraint) {
    const wxString body = constraint.Mid(1, constraint.length() - 2);
    // The search starts at index 1 because the lower bound must have at least one character; a
    // range without one, such as "(,5)", fails every value.
    const std::size_t comma = body.length() > 1 ? body.find(',', 1) : wxString::npos;
    if (comma == wxString::npos) {
        return false;
    }
    const double x = ConstraintNumber(value);
    double lower = 0;
    double upper = 0;
    if (!ReadsAsNumber(body.substr(0, comma), &lower)) {
        return false;
    }
    const bool aboveLower = constraint[0] == '[' ? x >= lower : x > lower;
    // An upper bound that does not read as a number leaves the range open above, so "[1,)" accepts
    // anything from 1 up.
    if (!ReadsAsNumber(body.substr(comma + 1), &upper)) {
        return aboveLower;
    }
    return aboveLower && (constraint.Last() == ']' ? upper >= x : upper > x);
}

// Gives the operator's place in the table plus one, so ">" is 1 and "!=" is 6, with 0 for an
// unknown operator. The codes are stored in PendingComparison, so reordering the table changes
// their meaning. Only trailing white space is ignored.
unsigned OperatorCode(wxString op) {
    op.Trim(true);
    static const wchar_t* const kOperators[] = {L">", L"<", L"==", L">=", L"<=", L"!="};
    for (unsigned i = 0; i < 6; ++i) {
        if (op == kOperators[i]) {
            return i + 1;
        }
    }
    return 0;
}

// Makes no comparison itself: it splits the constraint at the '@' into operator and reference and
// queues both with the value in the registry. ">=@Name" gives operator 4 and reference "Name". The
// value passes for now if the operator is known; an unknown one is still recorded, but fails.
bool RecordComparison(CPdfaValidationContext& context,
                      const wxString& value,
                      const wxString& constraint,
                      std::size_t at,
                      wxXmlNode* node) {
    PendingComparison record;
    record.m_operator = OperatorCode(constraint.substr(0, at));
    record.m_value = value;
    record.m_reference = constraint.substr(at + 1);
    record.m_node = node;
    if (context.m_documentRegistry != nullptr) {
        context.m_documentRegistry->m_walkRecords.push_back(record);
    }
    return record.m_operator != 0;
}

// Tries a decode that tolerates only white space, then one that skips foreign characters. If only
// the second yields data, `value` becomes a clean encoding of it and the result is still false, so
// that the caller reports the finding before writing the new text. "QU*JD" becomes "QUJD". An
// empty value fails without a replacement, since it decodes to nothing.
bool IsBase64(wxString& value, bool* changed) {
    if (!Base64DecodeText(value, wxBase64DecodeMode_SkipWS, nullptr).IsEmpty()) {
        return true;
    }
    const wxMemoryBuffer relaxed = Base64DecodeText(value, wxBase64DecodeMode_Relaxed, nullptr);
    if (!relaxed.IsEmpty()) {
        value = Base64EncodeBuffer(relaxed);
        *changed = true;
    }
    return false;
}

// The bounds test comes first, so callers may pass an index at or past the end.
bool IsDigit(const wxString& text, std::size_t i) {
    return i < text.length() && text[i] >= '0' && text[i] <= '9';
}

std::size_t SkipDigits(const wxString& text, std::size_t i) {
    while (IsDigit(text, i)) {
        ++i;
    }
    return i;
}

// The longest beginning of `text` that reads as a decimal number (white space, sign, digits,
// fraction, exponent), as strtod reads it in the C locale.
wxString NumericPrefix(const wxString& text) {
    std::size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    const std::size_t start = i;
    if (i < text.length() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t integer = i;
    i = SkipDigits(text, i);
    bool digits = i > integer;
    if (i < text.length() && text[i] == '.') {
        const std::size_t fraction = SkipDigits(text, i + 1);
        // Digits on either side of the point are enough: "5." and ".5" both count, a lone "." does
        // not.
        digits = digits || fraction > i + 1;
        i = fraction;
    }
    if (!digits) {
        return wxString();
    }
    if (i < text.length() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.length() && (text[e] == '+' || text[e] == '-')) {
            ++e;
        }
        // The exponent is taken only when a digit follows it; otherwise the prefix ends before the
        // "e". "3em" gives "3" and "2e-4x" gives "2e-4".
        if (IsDigit(text, e)) {
            i = SkipDigits(text, e);
        }
    }
    return text.substr(start, i - start);
}

// `brackets` must hold at least two characters; the first two are compared.
bool IsBracket(wxUniChar c, const char* brackets) {
    return c == brackets[0] || c == brackets[1];
}

// Status "prohibited"/"deprecated" with a substitute; false when the item is to be dropped.
bool ApplyReplacement(CPdfaValidationContext& context,
                      const wxString& value,
                      const unsigned* declaredKind,
                      const TextMap& attributes,
                      wxXmlNode* node,
                      bool& keep) {
    const wxString* status = Find(attributes, L"status");
    if (status == nullptr || (*status != L"prohibited" && *status != L"deprecated")) {
        return true;
    }
    if (const wxString* subst = Find(attributes, L"subst")) {
        if (context.m_documentRegistry != nullptr) {
            context.m_documentRegistry->m_propertiesToSet[*subst] = value;
        }
        // An accepted finding clears `keep`, which makes ApplyPropertyAttributes return false at
        // its end even when the item is not dropped at once.
        keep = !Report(context,
                       kSeverityError,
                       check::kXMPValueCheck,
                       message::kProhibitedPropertyMustBeReplaceWith,
                       context.m_currentProperty,
                       *subst);
    }
    // The item is dropped at once only with fixing on, a non-zero declared kind and a node to act
    // on. This holds without a substitute too. Otherwise the remaining attributes are still
    // checked.
    return !(declaredKind != nullptr && *declaredKind != 0 && context.m_doFixing &&
             node != nullptr);
}

// Works on the container of `node`: it counts the rdf:li siblings and treats those beyond the
// limit as surplus, so the first ones in document order stay. With a count of 1 and three items,
// the second raises the finding, and the second and third are removed if the repair goes ahead.
void ApplyCount(CPdfaValidationContext& context,
                const TextMap& attributes,
                const unsigned* declaredKind,
                wxXmlNode* node) {
    const wxString* count = Find(attributes, L"count");
    if (count == nullptr || declaredKind == nullptr || *declaredKind == 0 || node == nullptr ||
        node->GetParent() == nullptr) {
        return;
    }
    // The numeric beginning of the text; 0 when there is none.
    const long limit = std::wcstol(count->wc_str(), nullptr, 10);
    long number = 0;
    bool asked = false;
    bool decision = false;
    for (wxXmlNode* item = node->GetParent()->GetChildren(); item != nullptr;) {
        // The next sibling is fetched before the item can be removed, since a removed node can no
        // longer lead to it.
        wxXmlNode* next = item->GetNext();
        // The name is tested first, so that white space and other nodes between the items do not
        // raise the number.
        if (item->GetName() == L"rdf:li" && ++number > limit) {
            if (!asked) {
                decision = Report(context,
                                  kSeverityError,
                                  check::kXMPValueCheck,
                                  message::kPropertyEntriesRestricted,
                                  context.m_currentProperty,
                                  *count);
                // One finding covers all the surplus items, and its answer is reused for each of
                // them.
                asked = true;
            }
            if (ShouldRepair(context, decision)) {
                RemoveNode(context, item);
            }
        }
        item = next;
    }
}

// Checks the name of the object being validated, not the property's value, against the "object"
// constraint. Nothing is checked when the owner gives no object name.
void ApplyObject(CPdfaValidationContext& context,
                 const TextMap& attributes,
                 wxXmlNode* node,
                 bool& keep) {
    const wxString* object = Find(attributes, L"object");
    const std::string name = ValidatorAccess::ObjectName(context.m_owner);
    if (object == nullptr || name.empty()) {
        return;
    }
    // EvaluateConstraint may rewrite the text it is given, so it gets a scratch copy and the
    // result is discarded.
    wxString scratch = wxString::FromAscii(name.c_str());
    bool changed = false;
    if (!EvaluateConstraint(context, scratch, *object, node, &changed)) {
        ReportWithRule(context,
                       kSeverityWarning,
                       check::kXMPValueCheck,
                       {L"Acrobat", L"pdfa"},
                       message::kPropertyUsedForWrongObject,
                       wxString::FromAscii(name.c_str()),
                       context.m_currentProperty);
        // Cleared whatever the answer to the finding was. `keep` is never set back to true, so an
        // earlier refusal stands.
        keep = false;
    }
}

wxString ShownValue(const wxString& value) {
    return value.length() > kShownValueLength ? value.Left(kShownValueLength) + "..." : value;
}

bool ReportFailedConstraint(CPdfaValidationContext& context,
                            const wxString& value,
                            const TextMap& attributes,
                            eSeverity severity) {
    // These strings must outlive the report calls below, which receive pointers into them.
    wxString clause;
    wxString standard;
    GetClauseAndStandard(attributes, clause, standard);
    if (context.m_currentField.empty()) {
        return ReportWithRule(context,
                              severity,
                              check::kXMPValueCheck,
                              {clause.wc_str(), standard.wc_str()},
                              message::kIncorrectValue,
                              ShownValue(value),
                              context.m_currentProperty);
    }
    return ReportWithRule(context,
                          severity,
                          check::kXMPValueCheck,
                          {clause.wc_str(), standard.wc_str()},
                          message::kIncorrectFieldValue,
                          ShownValue(value),
                          context.m_currentField,
                          context.m_currentProperty);
}

// The constraint; false when the value fails it and nothing could be written instead.
bool ApplyConstraint(CPdfaValidationContext& context,
                     wxString& value,
                     const TextMap& attributes,
                     wxXmlNode* node,
                     wxXmlAttribute* attribute,
                     eSeverity severity) {
    const wxString* constraint = Find(attributes, L"constraint");
    if (constraint == nullptr) {
        return true;
    }
    bool changed = false;
    if (EvaluateConstraint(context, value, *constraint, node, &changed)) {
        return true;
    }
    // A refused finding leaves the value, and the property, as found. Writes are made only with
    // fixing on: a validation without repairs leaves every value as it is.
    if (!ReportFailedConstraint(context, value, attributes, severity)) {
        return true;
    }
    // With fixing off, an accepted finding makes the value fail and nothing is written.
    if (!context.m_doFixing || node == nullptr) {
        return false;
    }
    // `changed` means that the evaluation has already put a corrected text into `value`, which
    // takes precedence over the declared default. The default is written without being evaluated
    // against the constraint.
    if (!changed) {
        const wxString* fallback = Find(attributes, L"default");
        if (fallback == nullptr) {
            return false;
        }
        value = *fallback;
    }
    // A value that could be written counts as good, so the property is kept with its new text.
    return WriteValue(node, attribute, value);
}

} // namespace

// Writes to the first place that exists: the attribute, the text node itself, or the text node
// that is the element's first child. No text node is created, so an element without children gives
// false and stays as it was.
bool WriteValue(wxXmlNode* node, wxXmlAttribute* attribute, const wxString& value) {
    if (attribute != nullptr) {
        attribute->SetValue(value);
        return true;
    }
    if (node == nullptr) {
        return false;
    }
    if (node->GetType() == wxXML_TEXT_NODE) {
        node->SetContent(value);
        return true;
    }
    wxXmlNode* child = node->GetChildren();
    if (child != nullptr && child->GetType() == wxXML_TEXT_NODE) {
        child->SetContent(value);
        return true;
    }
    return false;
}

bool ApplyPropertyAttributes(CPdfaValidationContext& context,
                             wxString& value,
                             const unsigned* declaredKind,
                             const TextMap& attributes,
                             wxXmlNode* node,
                             wxXmlAttribute* attribute,
                             eSeverity constraintSeverity) {
    if (attributes.empty()) {
        return true;
    }
    // `keep` carries a refusal past the later checks, so that a count or constraint problem in the
    // same item is reported as well. Surplus entries found by ApplyCount do not affect the result.
    bool keep = true;
    if (!ApplyReplacement(context, value, declaredKind, attributes, node, keep)) {
        return false;
    }
    ApplyCount(context, attributes, declaredKind, node);
    ApplyObject(context, attributes, node, keep);
    if (!ApplyConstraint(context, value, attributes, node, attribute, constraintSeverity)) {
        return false;
    }
    return keep;
}

// The form is chosen by the outer characters first: a list "^...$", then a range in brackets, then
// a comparison with '@', then the word "base64". An '@' inside a list or range is therefore plain
// text. A constraint of no known form, an empty one included, fails every value.
bool EvaluateConstraint(CPdfaValidationContext& context,
                        wxString& value,
                        const wxString& constraint,
                        wxXmlNode* node,
                        bool* changed) {
    *changed = false;
    const std::size_t length = constraint.length();
    if (length >= 2 && constraint[0] == '^' && constraint.Last() == '$') {
        return MatchesList(value, constraint.Mid(1, length - 2));
    }
    if (length >= 2 && IsBracket(constraint[0], "([") && IsBracket(constraint.Last(), ")]")) {
        return InRange(value, constraint);
    }
    // Starting at index 1 leaves room for an operator, so a constraint with only a leading '@' is
    // not a comparison.
    const std::size_t at = length > 1 ? constraint.find('@', 1) : wxString::npos;
    if (at != wxString::npos) {
        return RecordComparison(context, value, constraint, at, node);
    }
    if (constraint == L"base64") {
        return IsBase64(value, changed);
    }
    return false;
}

void GetClauseAndStandard(const TextMap& attributes, wxString& clause, wxString& standard) {
    const wxString* c = Find(attributes, L"clause");
    const wxString* s = Find(attributes, L"standard");
    // Both results are overwritten in any case, with empty text for a missing attribute.
    clause = c != nullptr ? *c : wxString();
    standard = s != nullptr ? *s : wxString();
}

// Reads a fraction of two whole numbers or the numeric beginning of the text: "1/4" gives 0.25 and
// "72 dpi" gives 72. Text without a number gives 0, as does a fraction with a zero denominator or
// a part that is not a whole number.
double ConstraintNumber(const wxString& text) {
    const std::size_t slash = text.length() > 1 ? text.find('/', 1) : wxString::npos;
    if (slash != wxString::npos) {
        long numerator = 0;
        long denominator = 0;
        if (text.substr(0, slash).ToCLong(&numerator) &&
            text.substr(slash + 1).ToCLong(&denominator) && denominator != 0) {
            return static_cast<double>(numerator) / static_cast<double>(denominator);
        }
        return 0;
    }
    double number = 0;
    if (!NumericPrefix(text).ToCDouble(&number)) {
        return 0;
    }
    return number;
}

wxMemoryBuffer Base64DecodeText(const wxString& text, wxBase64DecodeMode mode, size_t* errorPos) {
    // Characters outside ASCII become '_', which is not in the Base64 alphabet: the strict modes
    // reject it and the relaxed mode skips it. One character stays one byte, so an error position
    // still fits the text.
    const wxScopedCharBuffer ascii = text.ToAscii('_');
    return wxBase64Decode(ascii.data(), ascii.length(), mode, errorPos);
}

wxString Base64EncodeBuffer(const wxMemoryBuffer& buffer) {
    return wxBase64Encode(buffer.GetData(), buffer.GetDataLen());
}

} // namespace pdfxmp
