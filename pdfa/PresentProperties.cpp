// Looking up a property of the validated packet by name (PresentProperties.h).
#include "pdfa/PresentProperties.h"

#include "core/QualifiedName.h"
#include "core/QualifiedValue.h"
#include "core/XmlNamespaces.h"
#include "pdfa/StructureWalk.h"
#include "pdfa/ValidationContext.h"

#include <wx/xml/xml.h>

namespace pdfxmp {

// The exact name is tried first; otherwise the match is by local name and namespace, so `a:Title`
// is returned for `dc:Title` when both prefixes are bound to one URI.
wxString AttributeNameOf(const FoundProperty& found) {
    const wxXmlNode* description = found.entry.m_node;
    if (description->HasAttribute(found.name)) {
        return found.name;
    }
    const wxString uri = NamespaceOfPrefix(description, found.prefix);
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (GetLocalName(a->GetName()) == found.local &&
            AttributeNamespace(description, a->GetName()) == uri) {
            return a->GetName();
        }
    }
    // With no match the caller still gets the preferred name, not an empty one.
    return found.name;
}

bool FindPresentProperty(const wxString& name, FoundProperty& found) {
    CSchemaRegistry* registry = g_validationContext.m_documentRegistry;
    found.name = name;
    if (!SplitQualifiedName(name, found.prefix, found.local)) {
        found.local = name;
    }
    // Tested only after the split, because WritePropertyValue uses the name and prefix in `found`
    // to create a property that was not found.
    if (registry == nullptr) {
        return false;
    }
    for (auto& [prefix, map] : registry->m_usedPropertiesByPrefix) {
        // An empty prefix lets every map through, so a bare name takes the first one that holds
        // it.
        if (!map || (!found.prefix.empty() && prefix != found.prefix)) {
            continue;
        }
        auto entry = map->find(PresentPropertyKey(found.local));
        if (entry == map->end()) {
            continue;
        }
        found.prefix = prefix;
        found.name = MakeQualifiedName(prefix, found.local);
        // The map is borrowed from the registry, for RemoveProperty to erase from; the entry is a
        // copy.
        found.map = map.get();
        found.entry = entry->second;
        return true;
    }
    return false;
}

bool HoldsArray(const wxXmlNode* element) {
    if (QualifiedValueOf(element) != nullptr) {
        return false; // its value is read and written through its rdf:value
    }
    // An empty element, or one whose text comes first, counts as text.
    const wxXmlNode* content = FirstNonCommentChild(element);
    return content != nullptr && content->GetType() == wxXML_ELEMENT_NODE;
}

} // namespace pdfxmp
