// The checks of a value against its declared value type.
#include "pdfa/ValueChecks.h"

#include "docinfo/DateConversion.h"
#include "pdfa/ConstraintExpressions.h"
#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/intl.h>
#include <wx/xml/xml.h>

namespace pdfxmp {
namespace {

// An optional sign followed by decimal digits; the empty text and a lone sign count.
bool IsNumber(const wxString& text) {
    // With "-12" the scan starts at 1 and meets only digits; with "1.5" it stops at the point and
    // fails.
    std::size_t i = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    for (; i < text.length(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// Both parts of «a<separator>b» are numbers (the separator at position 1 or later), or the
// whole text is one.
bool IsNumberPair(const wxString& text, wxUniChar separator) {
    // Searching from position 1 leaves a leading separator unsplit, so "/4" is tested whole and
    // fails. "3/4" splits at 1 into "3" and "4"; "1/2/3" fails because its second part is "2/3".
    // Either part may carry its own sign.
    const std::size_t at = text.length() > 1 ? text.find(separator, 1) : wxString::npos;
    if (at == wxString::npos) {
        return IsNumber(text);
    }
    return IsNumber(text.substr(0, at)) && IsNumber(text.substr(at + 1));
}

// Accepts the two exact spellings as they are, rewrites other letter cases, and maps numbers last:
// "true" becomes "True", "-0" becomes "False" and "007" becomes "True". A rewritten value returns
// true with changed set, which CheckSimpleValue reports at severity 1.
bool CheckBoolean(wxString& value, bool* changed) {
    if (value == L"True" || value == L"False") {
        return true;
    }
    if (value.IsSameAs(L"True", false) || value.IsSameAs(L"False", false)) {
        value = value.IsSameAs(L"True", false) ? "True" : "False";
        *changed = true;
        return true;
    }
    if (!IsNumber(value)) {
        return false;
    }
    // Any digit other than 0 makes the number non-zero, however long it is.
    value = value.find_first_of("123456789") == wxString::npos ? "False" : "True";
    *changed = true;
    return true;
}

// How much a readable value in a form other than its type's canonical one weighs. XMP spells a
// Boolean exactly "True" or "False": "true", "FALSE" or a number is a wrong value, though one
// a repair can read. A URI made of bare hexadecimal groups only lacks its "uuid:" scheme.
eSeverity RewriteSeverity(const wxString& baseType) {
    return baseType == L"Boolean" ? kSeverityError : kSeverityWarning;
}

bool IsAnyText(const wxString& type) {
    static const wchar_t* const kAnyText[] = {L"Text",
                                              L"ProperName",
                                              L"AgentName",
                                              L"RenditionClass",
                                              L"URL",
                                              L"XPath",
                                              L"Locale",
                                              L"MIMEType"};
    for (const wchar_t* name : kAnyText) {
        if (type == name) {
            return true;
        }
    }
    return false;
}

// Reads «digits» of at most `maxDigits` at `i`; false when there are none or too many.
bool ReadDigits(const wxString& text, std::size_t& i, std::size_t maxDigits, long* number) {
    const std::size_t start = i;
    *number = 0;
    while (i < text.length() && text[i] >= '0' && text[i] <= '9' && i - start < maxDigits) {
        *number = *number * 10 + static_cast<long>(text[i] - '0');
        ++i;
    }
    // A digit still waiting after the loop means the run was longer than maxDigits: "1234" with a
    // limit of 3 stops before the 4 and fails. The callers' limits go up to 9 digits, which fits a
    // 32-bit long.
    return i > start && !(i < text.length() && text[i] >= '0' && text[i] <= '9');
}

bool ReportValue(CPdfaValidationContext& context,
                 eSeverity severity,
                 const wxString& original,
                 const TextMap& attributes) {
    wxString clause;
    wxString standard;
    GetClauseAndStandard(attributes, clause, standard);
    if (!context.m_currentField.empty()) {
        return ReportWithRule(context,
                              severity,
                              check::kXMPValueCheck,
                              {clause.wc_str(), standard.wc_str()},
                              message::kIncorrectFieldValue,
                              original,
                              context.m_currentField,
                              context.m_currentProperty);
    }
    return ReportWithRule(context,
                          severity,
                          check::kXMPStructure,
                          {clause.wc_str(), standard.wc_str()},
                          message::kIncorrectValue,
                          original,
                          context.m_currentProperty);
}

// A simple value found where an array is declared: wrapped when repaired. False when the
// value was an attribute (the walk drops it; its element form replaces it).
bool WrapSimpleValue(CPdfaValidationContext& context,
                     wxXmlNode* node,
                     wxXmlAttribute* attribute,
                     const wxString& value,
                     unsigned declaredKind,
                     bool langAlt) {
    // A property written as an attribute of rdf:Description has no element to hold an array, so a
    // new element with the attribute's name is added. With rdf:Bag declared, dc:subject="a"
    // becomes a dc:subject element holding rdf:Bag, rdf:li and the text a.
    if (node->GetName() == L"rdf:Description" && attribute != nullptr) {
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, attribute->GetName());
        node->AddChild(element);
        WrapValueInArray(context, element, nullptr, ArrayKindName(declaredKind), value, langAlt);
        return false;
    }
    WrapValueInArray(
        context, node, node->GetChildren(), ArrayKindName(declaredKind), value, langAlt);
    return true;
}

// An array found where a simple value is declared: the array becomes the item's text.
void CollapseArray(CPdfaValidationContext& context,
                   wxXmlNode* item,
                   const wxString& value,
                   ValueContext& valueContext) {
    wxXmlNode* array = item->GetParent();
    wxXmlNode* property = array != nullptr ? array->GetParent() : nullptr;
    if (property == nullptr) {
        return;
    }
    // RemoveNode keeps the array allocated, so item, which lies inside it, can still be read by
    // the rest of the walk.
    RemoveNode(context, array);
    property->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", value));
    valueContext.m_arrayCollapsed = true;
}

// The array kind found differs from the declared one. `wrapped` tells whether the value was
// put into a new array.
bool CheckArrayKind(CPdfaValidationContext& context,
                    ValueContext& valueContext,
                    unsigned declaredKind,
                    bool langAlt,
                    const wxString& value,
                    wxXmlNode* node,
                    wxXmlAttribute* attribute,
                    bool& wrapped) {
    if (valueContext.m_arrayKindReported) {
        return true;
    }
    valueContext.m_arrayKindReported = true;
    const bool accepted = Report(context,
                                 kSeverityError,
                                 check::kXMPStructure,
                                 message::kArray_Type,
                                 ArrayKindName(valueContext.m_arrayKind),
                                 ArrayKindName(declaredKind),
                                 context.m_currentProperty);
    if (!ShouldRepair(context, accepted) || node == nullptr) {
        return true;
    }
    if (valueContext.m_arrayKind == kNoArray) {
        wrapped = true;
        return WrapSimpleValue(context, node, attribute, value, declaredKind, langAlt);
    }
    if (declaredKind == kNoArray) {
        CollapseArray(context, node, value, valueContext);
    } else if (node->GetParent() != nullptr) {
        node->GetParent()->SetName(ArrayKindName(declaredKind));
        // The array is now of the declared kind: its further items are not reported again.
        valueContext.m_arrayKind = declaredKind;
    }
    return true;
}

// IsKnownLanguage empties its memory on reaching this size, so at most 1024 codes are held.
// Forgetting a code costs only a repeated lookup.
constexpr std::size_t kMaxRememberedLanguages = 1024;

// True when the wxWidgets language table knows `code` («en-US» is looked up as «en_US»).
bool IsKnownLanguage(CPdfaValidationContext& context, const wxString& code) {
    auto found = context.m_languageCodes.find(code);
    if (found != context.m_languageCodes.end()) {
        return found->second;
    }
    wxString language = code;
    language.Replace(L"-", L"_");
    const bool known = wxLocale::FindLanguageInfo(language) != nullptr;
    // Packets are untrusted: the memory of codes stays bounded whatever they hold.
    if (context.m_languageCodes.size() >= kMaxRememberedLanguages) {
        context.m_languageCodes.clear();
    }
    context.m_languageCodes[code] = known;
    return known;
}

// The first element child of `node` when it is an array without items (<rdf:Alt/>), or null.
wxXmlNode* EmptyArrayChild(wxXmlNode* node) {
    wxXmlNode* child = node->GetChildren();
    while (child != nullptr && child->GetType() != wxXML_ELEMENT_NODE) {
        child = child->GetNext();
    }
    if (child == nullptr || ArrayKindOf(child->GetName()) == 0) {
        return nullptr;
    }
    for (const wxXmlNode* c = child->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_ELEMENT_NODE) {
            return nullptr;
        }
    }
    return child;
}

bool ReportMissingLanguage(CPdfaValidationContext& context) {
    return Report(context,
                  kSeverityError,
                  check::kXMPStructure,
                  message::kNoLanguageQuialifier,
                  context.m_currentProperty);
}

// The xml:lang qualifiers of a Lang Alt value.
bool CheckLanguages(CPdfaValidationContext& context,
                    ValueContext& valueContext,
                    unsigned declaredKind,
                    const wxString& value,
                    wxXmlNode* node) {
    bool qualified = false;
    for (wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (a->GetName() != L"xml:lang") {
            continue;
        }
        qualified = true;
        if (a->GetValue() != L"x-default" && !IsKnownLanguage(context, a->GetValue()) &&
            ShouldRepair(context, ReportMissingLanguage(context))) {
            a->SetValue("x-default");
        }
    }
    if (qualified || !ShouldRepair(context, ReportMissingLanguage(context))) {
        return true;
    }
    if (valueContext.m_xDefaultItem != nullptr) {
        return false;
    }
    if (node->GetName() == L"rdf:li") {
        node->AddAttribute("xml:lang", "x-default");
        valueContext.m_xDefaultItem = node;
        return true;
    }
    // An empty array (<rdf:Alt/>) holds no value: it gives way to the array built for the
    // x-default item, so that the property keeps one array.
    RemoveNode(context, EmptyArrayChild(node));
    WrapValueInArray(context, node, nullptr, ArrayKindName(declaredKind), value, true);
    wxXmlNode* array = node->GetChildren();
    while (array->GetNext() != nullptr) {
        array = array->GetNext();
    }
    valueContext.m_xDefaultItem = array->GetChildren();
    return true;
}

// Only value types decide whether a value is valid: one that has its type but stands outside a
// closed choice is worth a warning. The PDF/A identification is the exception, its part and
// conformance being what the file claims.
eSeverity ConstraintSeverity(unsigned choiceKind, const ValueContext& valueContext) {
    return choiceKind == kClosedChoice && !valueContext.m_identification ? kSeverityWarning
                                                                         : kSeverityError;
}

// A declaration's value type, analysed.
struct DeclaredType {
    wxString base;
    unsigned arrayKind = kNoArray;
    unsigned choiceKind = kNoChoice;
    bool langAlt = false;
    bool structured = false;
};

// False when the value type text does not analyse. A custom type declared without fields is
// checked as Text.
bool AnalyseDeclaredType(CPdfaValidationContext& context,
                         const CPropertyDecl& decl,
                         DeclaredType& type) {
    if (!AnalyseValueType(context,
                          decl.m_valueType,
                          &type.base,
                          &type.arrayKind,
                          &type.choiceKind,
                          &type.langAlt,
                          &type.structured)) {
        return false;
    }
    if (!type.structured && IsFieldlessValueType(context, type.base)) {
        type.base = "Text";
    }
    return true;
}

} // namespace

unsigned ArrayKindOf(const wxString& name) {
    if (name == L"rdf:Bag") {
        return kBag;
    }
    if (name == L"rdf:Seq") {
        return kSeq;
    }
    return name == L"rdf:Alt" ? kAlt : kNoArray;
}

wxString ArrayKindName(unsigned kind) {
    switch (kind) {
    case kBag:
        return "rdf:Bag";
    case kSeq:
        return "rdf:Seq";
    case kAlt:
        return "rdf:Alt";
    default:
        return "simple";
    }
}

bool IsGpsCoordinate(const wxString& value) {
    std::size_t i = 0;
    long degrees = 0;
    long minutes = 0;
    long seconds = 0;
    // A length test guards each index, and value[i++] steps past the comma inside the condition,
    // so the order of the terms matters. "48,51,30N" reads 48, passes the comma, reads 51 and
    // leaves i at 5.
    if (!ReadDigits(value, i, 3, &degrees) || degrees > 180 || i >= value.length() ||
        value[i++] != ',' || !ReadDigits(value, i, 2, &minutes) || minutes > 59 ||
        i >= value.length()) {
        return false;
    }
    // Whole seconds, a decimal fraction of the minutes, or neither may follow: "48,51N" goes
    // straight to the letter. The fraction is limited in digits but has no range to check.
    if (value[i] == ',') {
        ++i;
        if (!ReadDigits(value, i, 2, &seconds) || seconds > 59) {
            return false;
        }
    } else if (value[i] == '.') {
        ++i;
        if (!ReadDigits(value, i, 9, &seconds)) {
            return false;
        }
    }
    // Exactly one character must be left, and it must be a direction letter. The length test comes
    // first so that value[i] is not read past the end.
    return i + 1 == value.length() && wxString("NSEW").find(value[i]) != wxString::npos;
}

// Returns whether the value fits and tells through changed whether it was rewritten in place. The
// two are independent: a rewritten boolean gives true, a rewritten date false. A base type with no
// branch fails.
bool CheckBasicValue(wxString& value, const wxString& baseType, bool* changed) {
    *changed = false;
    if (IsAnyText(baseType)) {
        return true;
    }
    if (baseType == L"Boolean") {
        return CheckBoolean(value, changed);
    }
    if (baseType == L"Integer") {
        return IsNumber(value);
    }
    if (baseType == L"Real") {
        return IsNumberPair(value, '.');
    }
    if (baseType == L"Rational") {
        return IsNumberPair(value, '/');
    }
    if (baseType == L"Date") {
        bool fixed = false;
        const bool valid = CheckMetaDate(value, &fixed) == 1;
        *changed = fixed;
        // Returning false for a rewritten date sends CheckSimpleValue down its failure branch,
        // where the new text is stored without waiting for the owner's answer.
        return valid && !fixed;
    }
    if (baseType == L"URI") {
        // No URI is refused: the call can only lead to a rewritten text, which CheckSimpleValue
        // then reports at severity 1.
        CheckUuidIdentifier(value, changed);
        return true;
    }
    if (baseType == L"GPSCoordinate") {
        return IsGpsCoordinate(value);
    }
    return false;
}

// The old child leaves before the array is appended as the node's last child, a position
// CheckLanguages relies on. Each new node belongs to the parent it is added to.
bool WrapValueInArray(CPdfaValidationContext& context,
                      wxXmlNode* node,
                      wxXmlNode* oldChild,
                      const wxString& arrayName,
                      const wxString& value,
                      bool langAlt) {
    if (oldChild != nullptr) {
        RemoveNode(context, oldChild);
    }
    auto* array = new wxXmlNode(wxXML_ELEMENT_NODE, arrayName);
    auto* item = new wxXmlNode(wxXML_ELEMENT_NODE, "rdf:li");
    if (langAlt) {
        item->AddAttribute("xml:lang", "x-default");
    }
    item->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", value));
    array->AddChild(item);
    node->AddChild(array);
    return true;
}

bool CheckSimpleValue(CPdfaValidationContext& context,
                      wxString& value,
                      const wxString& baseType,
                      const unsigned* declaredKind,
                      const TextMap& attributes,
                      wxXmlNode* node,
                      wxXmlAttribute* attribute,
                      eSeverity constraintSeverity) {
    const wxString original = value;
    bool changed = false;
    if (!CheckBasicValue(value, baseType, &changed)) {
        // A canonical rewrite of a readable value (a date) is stored without asking.
        const bool written = changed && context.m_doFixing && WriteValue(node, attribute, value);
        const CSchemaRegistry* doc = context.m_documentRegistry;
        if (doc == nullptr || doc->m_undefinedValueTypes.count(baseType) == 0) {
            ReportValue(context, kSeverityError, original, attributes);
        }
        return written;
    }
    if (changed) {
        return ShouldRepair(
                   context,
                   ReportValue(context, RewriteSeverity(baseType), original, attributes)) &&
               WriteValue(node, attribute, value);
    }
    return ApplyPropertyAttributes(
        context, value, declaredKind, attributes, node, attribute, constraintSeverity);
}

namespace {

// The array form and the languages of a value its type accepts.
bool CheckValueShape(CPdfaValidationContext& context,
                     const DeclaredType& type,
                     ValueContext& valueContext,
                     wxString& value,
                     wxXmlNode* node,
                     wxXmlAttribute* attribute) {
    bool keep = true;
    bool wrapped = false;
    if (valueContext.m_arrayKind != type.arrayKind) {
        keep = CheckArrayKind(
            context, valueContext, type.arrayKind, type.langAlt, value, node, attribute, wrapped);
    }
    if (keep && type.langAlt && !wrapped && node != nullptr && !valueContext.m_arrayCollapsed) {
        keep = CheckLanguages(context, valueContext, type.arrayKind, value, node);
    }
    return keep;
}

} // namespace

bool CheckValueAgainstType(CPdfaValidationContext& context,
                           const CPropertyDecl& decl,
                           ValueContext& valueContext,
                           wxString& value,
                           wxXmlNode* node,
                           wxXmlAttribute* attribute) {
    DeclaredType type;
    if (!AnalyseDeclaredType(context, decl, type)) {
        return false;
    }
    // The finding names the property (or field) whose text is dropped, not only its type.
    const wxString& name =
        context.m_currentField.empty() ? context.m_currentProperty : context.m_currentField;
    bool keep = type.structured
                    ? !Report(context,
                              kSeverityError,
                              check::kXMPStructure,
                              message::kWrongValueForTypeWithFields,
                              name,
                              decl.m_valueType)
                    : CheckSimpleValue(context,
                                       value,
                                       type.base,
                                       &type.arrayKind,
                                       decl.m_attributes,
                                       node,
                                       attribute,
                                       ConstraintSeverity(type.choiceKind, valueContext));
    return keep && CheckValueShape(context, type, valueContext, value, node, attribute);
}

} // namespace pdfxmp
