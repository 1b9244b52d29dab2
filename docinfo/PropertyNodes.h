// Building a well-known property in a packet, for the code that adds a missing one (the
// GenerateMissedPropertyNode of the helper and of the validator).
#pragma once

#include "core/WellKnownProperties.h"

#include <wx/string.h>

class wxXmlNode;

namespace pdfxmp {

// Appends `property` holding `value` to `description` as an element with the preferred prefix,
// in the shape of its value: text, an rdf:Seq or rdf:Bag of one item, or an rdf:Alt of one
// "x-default" item. The prefix is declared on the description when it is not bound to the
// property's namespace there; when the description itself binds it to another namespace, the
// declaration goes on the new element instead. Returns the new element (owned by the tree), or
// null for a null description.
wxXmlNode* AddPropertyElement(wxXmlNode* description,
                              const WellKnownProperty& property,
                              const wxString& value);

// Appends an empty element `prefix`:`localName` to `description`, binding the prefix to
// `namespaceUri` in the same way. Null for a null description.
wxXmlNode* AddBoundElement(wxXmlNode* description,
                           const wxString& prefix,
                           const wxString& localName,
                           const wxString& namespaceUri);

// Declares `prefix` as `namespaceUri` on `description` when nothing in scope declares it, for a
// property written as an attribute of the description. False when the prefix means another
// namespace there (or the description binds it to nothing): the property cannot be written as
// an attribute without changing the meaning of other names.
bool BindOnDescription(wxXmlNode* description,
                       const wxString& prefix,
                       const wxString& namespaceUri);

// The last element child of `node` named `name`: the element an attribute of that name became
// when a description's attributes were turned into elements (they are appended). Null if none.
wxXmlNode* LastChildNamed(const wxXmlNode* node, const wxString& name);

// Appends to a property `element` an empty container of `shape` ("rdfPrefix:Seq", ...).
wxXmlNode* AddArrayContainer(wxXmlNode* element, const wxString& rdfPrefix, ValueShape shape);
// Appends an empty item to `container`, with the container's prefix; a language alternative's
// item is the "x-default" one.
wxXmlNode* AddArrayItem(wxXmlNode* container, ValueShape shape);

// The description of `rdfRoot` that is to receive a property of `schema` when the packet has
// none of that schema: the child rdf:Description that declares the schema's preferred prefix
// for it (one made by an earlier call), else a new one appended to `rdfRoot`, declaring the
// prefix and describing the same resource as the packet's other descriptions. Null for a null
// `rdfRoot`.
wxXmlNode* DescriptionForSchema(wxXmlNode* rdfRoot, const SchemaDefinition& schema);

} // namespace pdfxmp
