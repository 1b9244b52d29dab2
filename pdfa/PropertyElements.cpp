// The element properties of a description: simple values, arrays, structures written with
// rdf:parseType="Resource" or as nested descriptions, and arrays of structures.
#include "core/QualifiedName.h"
#include "core/QualifiedValue.h"
#include "docinfo/XmlNodeText.h"
#include "pdfa/DeclarationChecks.h"
#include "pdfa/DescriptionWalk.h"
#include "pdfa/ExtensionEntries.h"
#include "pdfa/PropertyChecks.h"
#include "pdfa/Repairs.h"
#include "pdfa/StructureArrays.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <utility>
#include <vector>

namespace pdfxmp {
namespace {

// One property element being checked.
struct ElementCheck {
    ElementCheck(DescriptionWalk& owner, wxXmlNode* checked) : walk(owner), element(checked) {
    }

    DescriptionWalk& walk;
    wxXmlNode* element;
    wxString prefix;    // as written
    wxString preferred; // the declared preferred prefix
    wxString local;
    wxString value; // the last value read
    bool marked = false;
    bool stop = false; // ends the loop over the element's children

    CPdfaValidationContext& context() const {
        return walk.context;
    }
    // The node under which the fields of one structured value stand together.
    wxXmlNode* Container() const {
        return walk.nested ? walk.description->GetParent() : element;
    }
    void Mark() {
        marked = true;
        stop = true;
    }
};

bool ReportIncorrectProperty(CPdfaValidationContext& context, const wxXmlNode* element) {
    return ShouldRepair(context,
                        Report(context,
                               kSeverityError,
                               check::kXMPStructure,
                               message::kIncorrectDescriptionProperty,
                               element->GetName()));
}

bool IsEmpty(const wxXmlNode* node) {
    return FirstNonCommentChild(node) == nullptr;
}

// An attribute of a property element or array item that is a field of its value: qualified,
// and neither RDF's own, xml:lang nor a namespace declaration.
bool IsFieldAttribute(const wxString& name) {
    wxString prefix;
    wxString local;
    return SplitQualifiedName(name, prefix, local) && prefix != L"rdf" && prefix != L"xml" &&
           prefix != L"xmlns";
}

// A structure may be written as an empty element whose fields are its attributes
// (`<xmpMM:DerivedFrom stRef:documentID="..." stRef:instanceID="..."/>`, and history items
// `<rdf:li stEvt:action="saved" .../>`, as Adobe applications write them). It is the same value
// as the rdf:parseType="Resource" form, which the checks read; the fields are moved into
// elements of their own, in every mode, so that nothing reads the structure as an empty text.
void ExpandFieldAttributes(wxXmlNode* element) {
    if (element->GetChildren() != nullptr || element->HasAttribute("rdf:resource")) {
        return;
    }
    std::vector<std::pair<wxString, wxString>> fields;
    for (const wxXmlAttribute* a = element->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (IsFieldAttribute(a->GetName())) {
            fields.emplace_back(a->GetName(), a->GetValue());
        }
    }
    if (fields.empty()) {
        return;
    }
    for (const auto& [name, value] : fields) {
        auto* field = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        field->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", value));
        element->AddChild(field);
        element->DeleteAttribute(name);
    }
    SetAttributeText(element, "rdf:parseType", "Resource");
}

// The outcome of a field check. `parent` holds the field element (or the text node in a
// nested simple field, where `textOnly` is set).
void ApplyFieldRule(
    ElementCheck& check, bool keep, bool removeProperty, wxXmlNode* field, bool textOnly) {
    CPdfaValidationContext& context = check.context();
    if (keep) {
        return;
    }
    if (removeProperty) {
        check.Mark();
        if (check.walk.nested) {
            check.walk.result = false;
        }
        return;
    }
    if (!context.m_doFixing) {
        return;
    }
    wxXmlNode* parent = field->GetParent();
    RemoveNode(context, field);
    if (!textOnly && parent != nullptr && IsEmpty(parent)) {
        check.Mark();
    }
}

// A field element `field` of a structure, the content of its first child being the value.
void CheckField(ElementCheck& check, wxXmlNode* field, wxXmlNode* valueNode, wxXmlNode* container) {
    CPdfaValidationContext& context = check.context();
    ValueContext valueContext;
    const wxXmlNode* content = FirstNonCommentChild(field);
    if (content != nullptr && content->GetType() == wxXML_ELEMENT_NODE) {
        valueContext.m_arrayKind = ArrayKindOf(content->GetName());
        // A structure inside a structure field is not looked into; an array field is checked
        // for its kind only, with nothing to write to.
        if (valueContext.m_arrayKind == 0) {
            return;
        }
        valueNode = nullptr;
    }
    wxString value = valueNode != nullptr ? FirstChildContent(field) : wxString();
    context.m_currentField = field->GetName();
    wxString fieldPrefix;
    wxString fieldLocal;
    SplitQualifiedName(field->GetName(), fieldPrefix, fieldLocal);
    const wxString* preferred = check.walk.Preferred(fieldPrefix);
    if (preferred == nullptr) {
        if (ReportIncorrectProperty(context, check.element)) {
            check.Mark();
        }
        return;
    }
    FieldCheck fieldCheck(context, valueContext, value);
    fieldCheck.prefix = check.preferred;
    fieldCheck.local = check.local;
    fieldCheck.fieldPrefix = *preferred;
    fieldCheck.fieldLocal = fieldLocal;
    fieldCheck.container = container;
    fieldCheck.valueNode = valueNode;
    const bool keep = CheckPropertyField(fieldCheck);
    ApplyFieldRule(check, keep, fieldCheck.removeProperty, field, false);
}

void CheckNested(ElementCheck& check, wxXmlNode* description) {
    if (!WalkDescription(check.context(), description, check.element, &check.walk)) {
        check.Mark();
    }
}

// A structure: a nested description, or a field of the rdf:parseType="Resource" form.
void CheckStructure(ElementCheck& check, wxXmlNode* child) {
    CPdfaValidationContext& context = check.context();
    if (check.walk.attributeForm) {
        // A description holding a structure is written in element form throughout. The
        // properties already recorded in attribute form follow to their new elements, so that
        // reading them by name still finds their values.
        AttributesToElements(check.walk.description);
        if (context.m_documentRegistry != nullptr) {
            RepointAttributeEntries(*context.m_documentRegistry, check.walk.description);
        }
        check.walk.attributeForm = false;
    }
    if (child->GetName() == L"rdf:Description") {
        CheckNested(check, child);
        return;
    }
    if (!HasResourceParseType(check.element) &&
        ShouldRepair(context,
                     Report(context,
                            kSeverityError,
                            check::kXMPStructure,
                            message::kMissingParseTypeAttribute,
                            check.element->GetName()))) {
        // Another rdf:parseType may stand there already: replaced, never doubled.
        SetAttributeText(check.element, "rdf:parseType", "Resource");
    }
    CheckField(check, child, child->GetChildren(), check.Container());
}

// Qualifiers are not modelled: the value is checked against the property's declaration and
// what is wrong is reported, but neither the value nor its qualifiers are repaired or removed,
// since a repair written for a plain value would take the qualifiers with it.
void CheckQualifiedValue(ElementCheck& check,
                         const wxXmlNode* valueElement,
                         ValueContext& valueContext) {
    wxString value = FirstChildContent(valueElement);
    CheckProperty(
        check.context(), check.preferred, check.local, valueContext, value, nullptr, nullptr);
}

// A second item carrying xml:lang="x-default" is reported and removed.
void FindXDefault(ElementCheck& check, wxXmlNode* array, ValueContext& valueContext) {
    CPdfaValidationContext& context = check.context();
    for (wxXmlNode* item = array->GetChildren(); item != nullptr;) {
        wxXmlNode* next = item->GetNext();
        wxString language;
        if (item->GetName() == L"rdf:li" && item->GetAttribute(L"xml:lang", &language) &&
            language == L"x-default") {
            if (valueContext.m_xDefaultItem == nullptr) {
                valueContext.m_xDefaultItem = item;
            } else if (ShouldRepair(context,
                                    Report(context,
                                           kSeverityError,
                                           check::kXMPStructure,
                                           message::kNoLanguageQuialifier,
                                           L"xml:lang"))) {
                RemoveNode(context, item);
            }
        }
        item = next;
    }
}

// An item holding structures.
void CheckStructureItem(ElementCheck& check, wxXmlNode* item) {
    for (wxXmlNode* field = FirstNonCommentChild(item); field != nullptr && !check.stop;) {
        wxXmlNode* next = field->GetNext();
        SkipComments(next);
        if (field->GetName() == L"rdf:Description") {
            CheckNested(check, field);
        } else {
            // Each item is one structured value: its fields are told apart from the next
            // item's, so that a bag of structures may repeat field names item by item.
            CheckField(
                check, field, field->GetChildren() != nullptr ? field->GetChildren() : field, item);
        }
        field = next;
    }
}

// A simple array item; false when the array loop is to end.
bool CheckSimpleItem(ElementCheck& check,
                     wxXmlNode* array,
                     wxXmlNode* item,
                     ValueContext& valueContext) {
    CPdfaValidationContext& context = check.context();
    wxXmlNode* content = FirstNonCommentChild(item);
    check.value = content != nullptr ? content->GetContent() : wxString();
    const bool keep = CheckProperty(
        context, check.preferred, check.local, valueContext, check.value, item, nullptr);
    if (valueContext.m_arrayCollapsed) {
        // The array became the property's value: a value to drop takes the property with it.
        if (!keep && context.m_doFixing) {
            check.Mark();
        }
        return false;
    }
    if (keep || !context.m_doFixing) {
        return true;
    }
    RemoveNode(context, item);
    if (IsEmpty(array)) {
        check.Mark();
        return false;
    }
    return true;
}

void CheckArray(ElementCheck& check, wxXmlNode* array, ValueContext& valueContext) {
    FindXDefault(check, array, valueContext);
    const wxXmlNode* first = FirstNonCommentChild(FirstNonCommentChild(array));
    if (first != nullptr && first->GetType() == wxXML_ELEMENT_NODE) {
        CheckStructureArrayKind(check.context(), check.preferred, check.local, array);
    }
    for (wxXmlNode* item = FirstNonCommentChild(array); item != nullptr && !check.stop;) {
        wxXmlNode* following = item->GetNext();
        if (item->GetType() == wxXML_ELEMENT_NODE) {
            ExpandFieldAttributes(item);
        }
        wxXmlNode* content = FirstNonCommentChild(item);
        if (const wxXmlNode* valueElement = QualifiedValueOf(item)) {
            CheckQualifiedValue(check, valueElement, valueContext);
        } else if (content != nullptr && content->GetType() == wxXML_ELEMENT_NODE) {
            CheckStructureItem(check, item);
        } else if (!CheckSimpleItem(check, array, item, valueContext)) {
            return;
        }
        // A check may have removed this item, or items further on (a count limit).
        item = WasRemoved(check.context(), item) ? following : item->GetNext();
        while (item != nullptr && WasRemoved(check.context(), item)) {
            item = item->GetNext();
        }
        SkipComments(item);
    }
}

// A simple value: the text `child` of the element.
void CheckSimpleChild(ElementCheck& check, wxXmlNode* child, ValueContext& valueContext) {
    CPdfaValidationContext& context = check.context();
    check.value = child->GetContent();
    if (check.walk.nested && check.walk.enclosing != nullptr) {
        context.m_currentField = check.element->GetName();
        FieldCheck fieldCheck(context, valueContext, check.value);
        SplitQualifiedName(check.walk.enclosing->GetName(), fieldCheck.prefix, fieldCheck.local);
        fieldCheck.fieldPrefix = check.preferred;
        fieldCheck.fieldLocal = check.local;
        fieldCheck.container = check.walk.description->GetParent();
        fieldCheck.valueNode = child;
        const bool keep = CheckPropertyField(fieldCheck);
        ApplyFieldRule(check, keep, fieldCheck.removeProperty, child, true);
        return;
    }
    if (!CheckProperty(context,
                       check.preferred,
                       check.local,
                       valueContext,
                       check.value,
                       check.element,
                       nullptr)) {
        check.marked = true;
    }
}

// After an array: the x-default item goes first, and nothing may follow the array.
void CheckAfterArray(ElementCheck& check, wxXmlNode* child, const ValueContext& valueContext) {
    CPdfaValidationContext& context = check.context();
    wxXmlNode* xDefault = valueContext.m_xDefaultItem;
    if (child->GetName() == L"rdf:Alt" && xDefault != nullptr && xDefault->GetParent() == child &&
        child->GetChildren() != xDefault &&
        ShouldRepair(context,
                     Report(context,
                            kSeverityError,
                            check::kXMPStructure,
                            message::kNoLanguageQuialifier,
                            check.element->GetName()))) {
        child->RemoveChild(xDefault);
        child->InsertChild(xDefault, child->GetChildren());
    }
    if (valueContext.m_arrayKind == 0 || child->GetNext() == nullptr) {
        return;
    }
    const wxString property = check.element->GetName();
    if (ShouldRepair(context,
                     ReportWithRule(context,
                                    kSeverityError,
                                    check::kXMPStructure,
                                    {property.wc_str(), nullptr},
                                    message::kExtraUsageOfArray,
                                    child->GetName()))) {
        while (child->GetNext() != nullptr) {
            RemoveNode(context, child->GetNext());
        }
    }
}

bool HasElementChild(const wxXmlNode* node) {
    for (const wxXmlNode* c = node->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_ELEMENT_NODE) {
            return true;
        }
    }
    return false;
}

// Reports `child`, named `name` in the finding, as no value of the property, and removes it
// when fixing.
void DropUnexpectedNode(ElementCheck& check, wxXmlNode* child, const wchar_t* name) {
    CPdfaValidationContext& context = check.context();
    if (ShouldRepair(
            context,
            Report(
                context, kSeverityError, check::kXMPStructure, message::kUnexpectedNode, name))) {
        RemoveNode(context, child);
    }
}

// Text beside the array or structure of a property ("B<rdf:Alt>...") is no value of it: RDF has
// no mixed content. Taken for a simple value, its repair would wrap it in a second array
// beside the first. Reported, and removed when fixing; true when `child` is such text.
bool DropStrayText(ElementCheck& check, wxXmlNode* child) {
    if (child->GetType() != wxXML_TEXT_NODE || !HasElementChild(check.element)) {
        return false;
    }
    DropUnexpectedNode(check, child, L"text");
    return true;
}

bool HasArrayChild(const wxXmlNode* node) {
    for (const wxXmlNode* c = node->GetChildren(); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_ELEMENT_NODE && ArrayKindOf(c->GetName()) != kNoArray) {
            return true;
        }
    }
    return false;
}

// An empty element beside the array of a property ("<dc:creator><dc:x/><rdf:Seq>...") is no
// value of it either: taken for an empty simple value, its repair would wrap it in a second
// array beside the first. Reported and removed like stray text; true when `child` is such an
// element.
bool DropStrayEmptyElement(ElementCheck& check, wxXmlNode* child) {
    if (child->GetType() != wxXML_ELEMENT_NODE || child->GetChildren() != nullptr ||
        ArrayKindOf(child->GetName()) != kNoArray || !HasArrayChild(check.element)) {
        return false;
    }
    DropUnexpectedNode(check, child, child->GetName().wc_str());
    return true;
}

void CheckChildren(ElementCheck& check) {
    for (wxXmlNode* child = check.element->GetChildren(); child != nullptr && !check.stop;) {
        wxXmlNode* next = child->GetNext();
        // Comments and processing instructions are no content (the writer drops the latter).
        if (child->GetType() == wxXML_COMMENT_NODE || child->GetType() == wxXML_PI_NODE ||
            DropStrayText(check, child) || DropStrayEmptyElement(check, child)) {
            child = next;
            continue;
        }
        ValueContext valueContext;
        valueContext.m_arrayKind = ArrayKindOf(child->GetName());
        wxXmlNode* grandchild = child->GetChildren();
        if (grandchild != nullptr && grandchild->GetName() != L"rdf:li") {
            CheckStructure(check, child);
        } else if (grandchild != nullptr) {
            CheckArray(check, child, valueContext);
        } else {
            CheckSimpleChild(check, child, valueContext);
        }
        if (WasRemoved(check.context(), child) || valueContext.m_arrayCollapsed) {
            return;
        }
        if (grandchild != nullptr && grandchild->GetName() == L"rdf:li") {
            CheckAfterArray(check, child, valueContext);
        }
        child = child->GetNext();
    }
}

// After its children: the preferred prefix, and the attribute form when the description
// uses it.
void CompleteElement(ElementCheck& check) {
    CPdfaValidationContext& context = check.context();
    const wxXmlNode* content = check.element->GetChildren();
    const bool simple = content == nullptr || content->GetType() == wxXML_TEXT_NODE;
    // Only a simple value can be written as an attribute; an array or structure stays an
    // element whatever the description's other properties look like.
    if (check.walk.attributeForm && simple && context.m_doFixing) {
        check.walk.recreations.push_back(
            {MakeQualifiedName(check.preferred, check.local), check.value});
        check.marked = true;
        return;
    }
    RecordPresentProperty(context, check.preferred, check.local, {check.element, false});
}

// Checks the element's value in the form it has (qualified, empty, or with children); false
// when the property is to be removed at once.
bool CheckElementValue(ElementCheck& check) {
    wxXmlNode* element = check.element;
    if (const wxXmlNode* valueElement = QualifiedValueOf(element)) {
        ValueContext valueContext;
        CheckQualifiedValue(check, valueElement, valueContext);
    } else if (element->GetChildren() == nullptr) {
        ValueContext valueContext;
        return CheckProperty(check.context(),
                             check.preferred,
                             check.local,
                             valueContext,
                             check.value,
                             element,
                             nullptr);
    } else {
        CheckChildren(check);
    }
    return true;
}

// Checks one property element; true when it is to be removed.
bool CheckElement(DescriptionWalk& walk, wxXmlNode* element) {
    CPdfaValidationContext& context = walk.context;
    ElementCheck check(walk, element);
    if (!SplitQualifiedName(element->GetName(), check.prefix, check.local)) {
        check.local = element->GetName();
    }
    if (check.local == L"schemas") {
        return false;
    }
    walk.SetCurrentName(element->GetName());
    if (walk.attributeForm && walk.attributeNames.count(check.local) != 0) {
        return true; // it repeats an attribute-form property
    }
    if (check.prefix.empty()) {
        return false;
    }
    const wxString* preferred = walk.Preferred(check.prefix);
    if (preferred == nullptr) {
        return ReportIncorrectProperty(context, element);
    }
    check.preferred = *preferred;
    ExpandFieldAttributes(element);
    if (!CheckElementValue(check)) {
        if (!context.m_doFixing) {
            // Left in place, it is still the packet's property, as one with content is.
            RecordPresentProperty(context, check.preferred, check.local, {element, false});
        }
        return true;
    }
    if (!check.marked) {
        CompleteElement(check);
    } else if (!context.m_doFixing) {
        // Left in place, it is still the packet's property for the checks after the walk.
        RecordPresentProperty(context, check.preferred, check.local, {element, false});
    }
    return check.marked;
}

} // namespace

void CheckPropertyElements(DescriptionWalk& walk) {
    CPdfaValidationContext& context = walk.context;
    for (wxXmlNode* element = FirstNonCommentChild(walk.description); element != nullptr;) {
        wxXmlNode* next = element->GetNext();
        SkipComments(next);
        const bool remove = element->GetType() == wxXML_ELEMENT_NODE && CheckElement(walk, element);
        if (remove && context.m_doFixing) {
            RemoveNode(context, element);
            walk.removedElement = true;
        }
        if (!walk.result && walk.nested) {
            return;
        }
        element = next;
    }
    if (walk.removedElement && IsEmpty(walk.description) && walk.recreations.empty() &&
        !walk.attributeForm) {
        walk.result = false;
    }
}

} // namespace pdfxmp
