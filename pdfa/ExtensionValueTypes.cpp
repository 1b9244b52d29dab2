// The value type entries of an extension schema (pdfaSchema:valueType) and their fields.
//
// As for schemas and properties, an accepted finding about an entry makes it invalid: it is
// not registered and, when fixing, removed from the packet; its name then counts as
// undeclared.
#include "pdfa/ExtensionValueTypes.h"

#include "pdfa/ExtensionEntries.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidatorReport.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

namespace pdfxmp {
namespace {

// False when a missing element was reported and the finding accepted.
bool PartPresent(CPdfaValidationContext& context,
                 bool present,
                 MessageId<1> messageId,
                 const wchar_t* element) {
    // Report runs only when the element is absent, because || stops at a true `present`. A finding
    // that is not accepted yields true, so the entry still counts as complete.
    return present || !Report(context, 2, check::kXMPStructure, messageId, element);
}

// Reports a missing description element and, when fixing, adds an empty one: appended to
// `li`, or put before `before` when given.
void EnsureDescription(CPdfaValidationContext& context,
                       wxXmlNode*& description,
                       MessageId<1> messageId,
                       const wchar_t* element,
                       wxXmlNode* li,
                       wxXmlNode* before) {
    // The null test comes first so that an existing description causes no report. ShouldRepair
    // then decides from the outcome of Report whether the packet may be changed.
    if (description != nullptr ||
        !ShouldRepair(context, Report(context, 2, check::kXMPStructure, messageId, element))) {
        return;
    }
    // `description` is a reference to the pointer in the caller's declaration, so the declaration
    // also knows the new node from here on.
    description = NewEmptyElement(element);
    // InsertChild needs `before` to be a direct child of `li`; callers must pass null when it is
    // not.
    if (before != nullptr) {
        li->InsertChild(description, before);
    } else {
        li->AddChild(description);
    }
}

// Moves every child of `fieldElement` into a new rdf:Seq/rdf:li and returns the rdf:Seq.
wxXmlNode* WrapFieldsInSeq(wxXmlNode* fieldElement) {
    auto* seq = new wxXmlNode(wxXML_ELEMENT_NODE, "rdf:Seq");
    auto* li = new wxXmlNode(wxXML_ELEMENT_NODE, "rdf:li");
    li->AddAttribute("rdf:parseType", "Resource");
    seq->AddChild(li);
    // RemoveChild detaches a node without deleting it, and AddChild appends at the end, so the
    // children keep their order. With children a, b the result is rdf:Seq/rdf:li/(a, b): one
    // entry, however many children there were.
    while (wxXmlNode* child = fieldElement->GetChildren()) {
        fieldElement->RemoveChild(child);
        li->AddChild(child);
    }
    // The rdf:Seq is attached only after the loop. Attached earlier, it would itself be among the
    // children being moved and would end up inside its own rdf:li.
    fieldElement->AddChild(seq);
    return seq;
}

// rdf:parseType does not belong on the field element: its list holds the entries.
void CheckFieldParseType(CPdfaValidationContext& context, wxXmlNode* fieldElement) {
    for (wxXmlAttribute* a = fieldElement->GetAttributes(); a != nullptr;) {
        // The successor is fetched first because DeleteAttribute frees the attribute `a` points
        // to.
        wxXmlAttribute* next = a->GetNext();
        if (a->GetName() == L"rdf:parseType" &&
            ShouldRepair(context,
                         Report(context,
                                2,
                                check::kRDFQualifiedAttribute,
                                message::kIncorrectUsingAttribute,
                                L"Resource",
                                fieldElement->GetName()))) {
            fieldElement->DeleteAttribute(L"rdf:parseType");
        }
        a = next;
    }
}

// The list of field entries of `fieldElement`, repaired when fixing; null when there is none
// to read.
wxXmlNode*
FieldList(CPdfaValidationContext& context, wxXmlNode* fieldElement, const CValueTypeDecl& type) {
    // Runs before the content is looked at, so a misplaced rdf:parseType is reported even on a
    // field element that turns out to be empty.
    CheckFieldParseType(context, fieldElement);
    wxXmlNode* list = fieldElement->GetChildren();
    if (list == nullptr) {
        // A field element without content is reported with its own name; nothing is read.
        Report(context,
               2,
               check::kXMPStructure,
               message::kArray_Type,
               fieldElement->GetName(),
               L"rdf:Seq",
               type.m_type);
        return nullptr;
    }
    if (list->GetName() == L"rdf:Seq") {
        return list;
    }
    const bool repair = ShouldRepair(context,
                                     Report(context,
                                            2,
                                            check::kXMPStructure,
                                            message::kArray_Type,
                                            list->GetName(),
                                            L"rdf:Seq",
                                            type.m_type));
    // An rdf:Bag or rdf:Alt already has the entry layout of an rdf:Seq, so a repair is only a
    // change of name, and its entries are read even when nothing is repaired.
    if (list->GetName() == L"rdf:Bag" || list->GetName() == L"rdf:Alt") {
        if (repair) {
            list->SetName("rdf:Seq");
        }
        return list;
    }
    // Any other element is taken to be field content placed directly under the field element. It
    // becomes readable as a list only once wrapped; without a repair the fields are not read.
    return repair ? WrapFieldsInSeq(fieldElement) : nullptr;
}

// Fills one part of `field` per call, by element name; names not listed here are passed over. The
// caller judges completeness after the last child.
void ReadFieldChild(CPdfaValidationContext& context,
                    wxXmlNode* child,
                    CPropertyDecl& field,
                    CSchemaRegistry* registry) {
    const wxString name = child->GetName();
    if (name == L"pdfaField:description") {
        // Counted even when empty, so that a repaired empty description is not added again.
        field.m_descriptionNode = child;
    } else if (child->GetChildren() == nullptr) {
        // An empty name or value type element leaves its member empty, so FieldEntryComplete later
        // reports it just like an absent one.
        return;
    } else if (name == L"pdfaField:name") {
        field.m_name = FirstChildContent(child);
    } else if (name == L"pdfaField:valueType") {
        wxString base;
        // The field name passed here is whatever has been read so far; it is still empty when
        // pdfaField:valueType stands before pdfaField:name. The type reference is noted only if
        // this call succeeds.
        if (NormalizeDeclaredType(context,
                                  child,
                                  field.m_name,
                                  message::kIncorrectFieldValueType,
                                  field.m_valueType,
                                  base)) {
            NoteValueTypeReference(field.m_valueType, base, field.m_node, registry);
        }
    }
}

// Whether a field entry names its field and value type (each missing part reported); a missing
// description is reported and, when fixing, supplied.
bool FieldEntryComplete(CPdfaValidationContext& context, CPropertyDecl& field, wxXmlNode* li) {
    bool valid = PartPresent(
        context, !field.m_name.empty(), message::kFieldAttributeMissed, L"pdfaField:name");
    // PartPresent stands to the left of && so that it runs even when the name was already found
    // missing. With both parts absent, both are reported; `valid && PartPresent(...)` would stop
    // after the first.
    valid = PartPresent(context,
                        !field.m_valueType.empty(),
                        message::kFieldAttributeMissed,
                        L"pdfaField:valueType") &&
            valid;
    EnsureDescription(context,
                      field.m_descriptionNode,
                      message::kFieldAttributeMissed,
                      L"pdfaField:description",
                      li,
                      nullptr);
    // The description has no part in this result: an entry lacking only its description is still
    // accepted, whether or not one was supplied.
    return valid;
}

// Builds one field declaration from `li` and adds it to `type.m_fields` if complete. The
// attributes and the predefined flag of `type` are the starting values, so both must be final
// before any field is read.
void ReadFieldEntry(CPdfaValidationContext& context,
                    wxXmlNode* li,
                    CValueTypeDecl& type,
                    CSchemaRegistry* registry) {
    CPropertyDecl field;
    field.m_attributes = type.m_attributes;
    field.m_predefined = type.m_predefined;
    field.m_node = li;
    wxXmlNode* container = ResolveEntryContainer(context, li, false);
    if (container == nullptr) {
        return;
    }
    EntryFlags flags;
    // Seeds the flag with the type's value, so that it is the default which the field's own
    // validator attributes are read over.
    flags.predefined = field.m_predefined;
    ReadValidatorAttributes(container, field.m_attributes, &flags);
    field.m_predefined = flags.predefined;
    field.m_outOfUse = flags.outOfUse;
    for (wxXmlNode* child = FirstNonCommentChild(container); child != nullptr;) {
        ReadFieldChild(context, child, field, registry);
        // The successor is taken after the call, so ReadFieldChild must leave `child` in the tree.
        // The loops over list entries differ, because their entries may be removed.
        child = child->GetNext();
        SkipComments(child);
    }
    // `field` is moved from here and must not be used afterwards. Without fixing, an incomplete
    // field is merely left out of `m_fields` and its entry stays in the packet.
    if (FieldEntryComplete(context, field, li)) {
        type.m_fields.push_back(std::move(field));
    } else if (context.m_doFixing) {
        // The null goes under the name of the enclosing value type, not of the field, and uses
        // `m_type` as read up to this point.
        registry->m_valueTypeNodes[type.m_type] = nullptr;
        RemoveNode(context, li);
    }
}

void ReadFields(CPdfaValidationContext& context,
                wxXmlNode* fieldElement,
                CValueTypeDecl& type,
                CSchemaRegistry* registry) {
    wxXmlNode* list = FieldList(context, fieldElement, type);
    for (wxXmlNode* li = FirstNonCommentChild(list); li != nullptr;) {
        // Fetched before the entry is read, since ReadFieldEntry may remove `li` from the packet.
        wxXmlNode* next = li->GetNext();
        SkipComments(next);
        ReadFieldEntry(context, li, type, registry);
        li = next;
    }
}

// Reads one child of a value type entry; returns the child when it is a pdfaType:field.
wxXmlNode* ReadValueTypeChild(CPdfaValidationContext& context,
                              wxXmlNode* child,
                              CValueTypeDecl& type,
                              CSchemaRegistry* registry) {
    const wxString name = child->GetName();
    if (name == L"pdfaType:type") {
        wxString base;
        if (NormalizeDeclaredType(
                context, child, name, message::kIncorrectProrertyValueType, type.m_type, base)) {
            // Entered as soon as the name is known, before the entry is checked for completeness.
            // That is why ReadValueTypeEntry overwrites with null when it removes an incomplete
            // entry.
            registry->m_valueTypeNodes[base] = type.m_node;
            RecordValueTypeUse(type.m_type, type.m_node, registry);
        }
    } else if (name == L"pdfaType:namespaceURI") {
        type.m_namespaceURI = FirstChildContent(child);
    } else if (name == L"pdfaType:prefix") {
        type.m_prefix = FirstChildContent(child);
    } else if (name == L"pdfaType:description") {
        // Kept even if the element is empty, so EnsureDescription adds no second one.
        type.m_descriptionNode = child;
    } else if (name == L"pdfaType:field") {
        // Fields are read on the spot, in document order. If pdfaType:type comes later in the
        // entry, `type.m_type` is still empty while they are read, including in the messages of
        // FieldList.
        ReadFields(context, child, type, registry);
        return child;
    }
    return nullptr;
}

// Links name, prefix, namespace and node of a complete type. Later entries overwrite earlier ones
// under the same key: if types A and B both use prefix p, `m_prefixByValueType` holds both, but
// `m_valueTypeNodeByPrefix` gives B's node for p.
void RegisterValueType(CValueTypeDecl& type, ValueTypeMap& types, CSchemaRegistry* registry) {
    registry->m_prefixByValueType[type.m_type] = type.m_prefix;
    registry->m_namespaceByPrefix[type.m_prefix] = type.m_namespaceURI;
    registry->m_prefixByNamespace[type.m_namespaceURI] = type.m_prefix;
    registry->m_valueTypeNodeByPrefix[type.m_prefix] = type.m_node;
    // Must stay last: the move empties `type`, whose members serve as keys and values in the lines
    // above.
    types[type.m_type] = std::move(type);
}

bool CompleteValueType(CPdfaValidationContext& context, CValueTypeDecl& type, wxXmlNode* field) {
    const MessageId<1> missed = message::kValueTypeAttributeMissed;
    bool valid = PartPresent(context, !type.m_prefix.empty(), missed, L"pdfaType:prefix");
    valid = PartPresent(context, !type.m_type.empty(), missed, L"pdfaType:type") && valid;
    valid = PartPresent(context, !type.m_namespaceURI.empty(), missed, L"pdfaType:namespaceURI") &&
            valid;
    // The field serves as insertion point only when it is a direct child of the entry node. If the
    // entry's content sits in a nested container, its parent is another node, and the description
    // is appended to the entry instead.
    wxXmlNode* before = field != nullptr && field->GetParent() == type.m_node ? field : nullptr;
    EnsureDescription(
        context, type.m_descriptionNode, missed, L"pdfaType:description", type.m_node, before);
    return valid;
}

void ReadValueTypeEntry(CPdfaValidationContext& context,
                        wxXmlNode* li,
                        const TextMap& schemaAttributes,
                        ValueTypeMap& types,
                        CSchemaRegistry* registry) {
    CValueTypeDecl type;
    type.m_attributes = schemaAttributes;
    type.m_node = li;
    EntryFlags flags;
    auto inherited = type.m_attributes.find(L"predefined");
    // The schema's "predefined" is turned into a flag and erased from this type's own attribute
    // map, so the map does not carry the inherited text on to the fields; they receive the value
    // through `m_predefined`.
    if (inherited != type.m_attributes.end()) {
        flags.predefined = IsTrueText(inherited->second);
        type.m_attributes.erase(inherited);
    }
    wxXmlNode* container = ResolveEntryContainer(context, li);
    if (container == nullptr) {
        return;
    }
    // The type's own "predefined" is read after the inherited one and so decides.
    ReadValidatorAttributes(container, type.m_attributes, &flags);
    // Set before the children are read, because ReadFieldEntry takes its starting value from here.
    type.m_predefined = flags.predefined;
    type.m_outOfUse = flags.outOfUse;
    wxXmlNode* lastField = nullptr;
    for (wxXmlNode* child = FirstNonCommentChild(container); child != nullptr;) {
        wxXmlNode* next = child->GetNext();
        SkipComments(next);
        if (wxXmlNode* field = ReadValueTypeChild(context, child, type, registry)) {
            // With several pdfaType:field elements the last one wins, so a supplied description
            // goes directly before it.
            lastField = field;
        }
        child = next;
    }
    if (CompleteValueType(context, type, lastField)) {
        RegisterValueType(type, types, registry);
    } else if (context.m_doFixing) {
        // Replaces the node by null so the map does not keep pointing at an entry that is being
        // removed. Without fixing, the entry stays in the packet but is not put into `types`.
        registry->m_valueTypeNodes[type.m_type] = nullptr;
        RemoveNode(context, li);
    }
}

} // namespace

// Each entry starts from `schemaAttributes` afresh, so what one type reads or erases does not
// affect the next. Accepted types are added to `types` beside those already there.
void ReadValueTypeEntries(CPdfaValidationContext& context,
                          wxXmlNode* valueTypeElement,
                          const TextMap& schemaAttributes,
                          ValueTypeMap& types,
                          CSchemaRegistry* registry) {
    // The first child that is not a comment is taken as the list, whatever its name; its form is
    // not checked here.
    wxXmlNode* list = FirstNonCommentChild(valueTypeElement);
    for (wxXmlNode* li = FirstNonCommentChild(list); li != nullptr;) {
        // Taken before reading, because an incomplete entry may be removed from the list during
        // the call.
        wxXmlNode* next = li->GetNext();
        SkipComments(next);
        ReadValueTypeEntry(context, li, schemaAttributes, types, registry);
        li = next;
    }
}

} // namespace pdfxmp
