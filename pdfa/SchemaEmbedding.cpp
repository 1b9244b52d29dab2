// The repairs that embed declarations in the packet's extension-schema block: the schemas and
// properties the packet uses without the declaration PDF/A asks for, and their custom value
// types. Each declaration is copied from the template, without the validator's own attributes.
#include "pdfa/Repairs.h"

#include "core/QualifiedName.h"
#include "docinfo/PropertyNodes.h"
#include "docinfo/XmlNodeText.h"
#include "pdfa/PropertyChecks.h"
#include "pdfa/StructureWalk.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace pdfxmp {

namespace {

const wchar_t kValidatorPrefix[] = L"pdfaValidate";

wxXmlNode* NewElement(wxXmlNode* parent, const wxString& name) {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(element);
    return element;
}

wxXmlNode* NewResourceItem(wxXmlNode* list) {
    wxXmlNode* item = NewElement(list, "rdf:li");
    item->AddAttribute("rdf:parseType", "Resource");
    return item;
}

// The first child element named `name`, comments skipped.
wxXmlNode* ChildNamed(const wxXmlNode* node, const wxString& name) {
    for (wxXmlNode* c = FirstNonCommentChild(node); c != nullptr; c = c->GetNext()) {
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == name) {
            return c;
        }
    }
    return nullptr;
}

// `node`'s child `name` holding a list `listName`, made when missing.
wxXmlNode* ListIn(wxXmlNode* node, const wxString& name, const wxString& listName) {
    wxXmlNode* holder = ChildNamed(node, name);
    if (holder == nullptr) {
        holder = NewElement(node, name);
    }
    wxXmlNode* list = ChildNamed(holder, listName);
    return list != nullptr ? list : NewElement(holder, listName);
}

// Removes the validator's attributes from `node` and everything under it.
void StripValidatorAttributes(wxXmlNode* node) {
    std::vector<wxXmlNode*> pending{node};
    while (!pending.empty()) {
        wxXmlNode* current = pending.back();
        pending.pop_back();
        std::vector<wxString> names;
        for (const wxXmlAttribute* a = current->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (GetNamePrefix(a->GetName()) == kValidatorPrefix) {
                names.push_back(a->GetName());
            }
        }
        for (const wxString& name : names) {
            current->DeleteAttribute(name);
        }
        for (wxXmlNode* c = current->GetChildren(); c != nullptr; c = c->GetNext()) {
            pending.push_back(c);
        }
    }
}

// Appends copies of the element children of `from` to `to`, except those named in `except`.
void CopyChildren(const wxXmlNode* from,
                  wxXmlNode* to,
                  std::initializer_list<const wchar_t*> except = {}) {
    for (const wxXmlNode* c = from->GetChildren(); c != nullptr; c = c->GetNext()) {
        const bool skipped = std::any_of(except.begin(), except.end(), [&](const wchar_t* name) {
            return c->GetName() == name;
        });
        if (c->GetType() != wxXML_ELEMENT_NODE || skipped) {
            continue;
        }
        auto* copy = new wxXmlNode(*c);
        StripValidatorAttributes(copy);
        to->AddChild(copy);
    }
}

// True when a declaration in `list` names `name` in its child `nameElement`.
bool Declares(const wxXmlNode* list, const wxString& nameElement, const wxString& name) {
    for (const wxXmlNode* item = FirstNonCommentChild(list); item != nullptr;
         item = item->GetNext()) {
        if (GetNodeText(ChildNamed(item, nameElement)) == name) {
            return true;
        }
    }
    return false;
}

// The description of the template's extension-schema block, or null.
const wxXmlNode* TemplateBlockDescription(const CPdfaValidationContext& context) {
    const NodeMap& schemas = context.m_templateRegistry.m_schemaNodeByPrefix;
    const wxXmlNode* node = schemas.empty() ? nullptr : schemas.begin()->second;
    for (int up = 0; up < 3 && node != nullptr; ++up) {
        node = node->GetParent(); // rdf:Bag, pdfaExtension:schemas, rdf:Description
    }
    return node;
}

// The rdf:Bag of the packet's extension-schema block; null when there is none.
wxXmlNode* DocumentSchemaList(const CSchemaRegistry& registry) {
    for (wxXmlNode* d = FirstNonCommentChild(registry.m_rdfRoot); d != nullptr; d = d->GetNext()) {
        wxXmlNode* list = ChildNamed(ChildNamed(d, "pdfaExtension:schemas"), "rdf:Bag");
        if (d->GetName() == L"rdf:Description" && list != nullptr) {
            return list;
        }
    }
    return nullptr;
}

// The packet's list of schema entries, with the block's namespaces declared; the block is made
// (with the template block's declarations) when the packet has none. Null without a template.
wxXmlNode* SchemaList(const CPdfaValidationContext& context, const CSchemaRegistry& registry) {
    const wxXmlNode* model = TemplateBlockDescription(context);
    if (model == nullptr || registry.m_rdfRoot == nullptr) {
        return nullptr;
    }
    wxXmlNode* list = DocumentSchemaList(registry);
    if (list == nullptr) {
        wxXmlNode* description = NewElement(registry.m_rdfRoot, "rdf:Description");
        description->AddAttribute("rdf:about", "");
        list = NewElement(NewElement(description, "pdfaExtension:schemas"), "rdf:Bag");
    }
    wxXmlNode* description = list->GetParent()->GetParent();
    for (const wxXmlAttribute* a = model->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (GetNamePrefix(a->GetName()) == L"xmlns") {
            BindOnDescription(description, GetLocalName(a->GetName()), a->GetValue());
        }
    }
    return list;
}

// The packet's schema entry of `prefix`, made from the template's when missing.
wxXmlNode* SchemaEntry(const CPdfaValidationContext& context,
                       CSchemaRegistry& registry,
                       wxXmlNode* list,
                       const wxString& prefix) {
    auto known = registry.m_schemaNodeByPrefix.find(prefix);
    if (known != registry.m_schemaNodeByPrefix.end() && known->second != nullptr) {
        return known->second;
    }
    const NodeMap& templates = context.m_templateRegistry.m_schemaNodeByPrefix;
    auto model = templates.find(prefix);
    if (model == templates.end() || model->second == nullptr) {
        return nullptr;
    }
    wxXmlNode* entry = NewResourceItem(list);
    CopyChildren(model->second, entry, {L"pdfaSchema:property", L"pdfaSchema:valueType"});
    registry.m_schemaNodeByPrefix[prefix] = entry;
    return entry;
}

} // namespace

wxXmlNode* PacketSchemaList(const CPdfaValidationContext& context,
                            const CSchemaRegistry& registry) {
    return SchemaList(context, registry);
}

bool EmbedPropertyDeclarations(CPdfaValidationContext& context, CSchemaRegistry& registry) {
    if (registry.m_unembeddedProperties.empty() || !context.m_doFixing) {
        return true;
    }
    wxXmlNode* list = SchemaList(context, registry);
    if (list == nullptr) {
        return true;
    }
    for (const auto& [name, declaration] : registry.m_unembeddedProperties) {
        wxString prefix;
        wxString local;
        SplitQualifiedName(name, prefix, local);
        wxXmlNode* entry = SchemaEntry(context, registry, list, prefix);
        if (entry == nullptr || declaration == nullptr) {
            continue;
        }
        wxXmlNode* properties = ListIn(entry, "pdfaSchema:property", "rdf:Seq");
        if (!Declares(properties, "pdfaProperty:name", local)) {
            CopyChildren(declaration, NewResourceItem(properties));
        }
    }
    return true;
}

bool EmbedValueTypeDeclarations(CPdfaValidationContext& context, CSchemaRegistry& registry) {
    if (registry.m_unembeddedValueTypes.empty() || !context.m_doFixing) {
        return true;
    }
    wxXmlNode* list = SchemaList(context, registry);
    if (list == nullptr) {
        return true;
    }
    for (const auto& [name, declaration] : registry.m_unembeddedValueTypes) {
        auto user = registry.m_prefixByValueType.find(name);
        wxXmlNode* entry = user != registry.m_prefixByValueType.end()
                               ? SchemaEntry(context, registry, list, user->second)
                               : nullptr;
        if (entry == nullptr || declaration == nullptr) {
            continue;
        }
        wxXmlNode* types = ListIn(entry, "pdfaSchema:valueType", "rdf:Seq");
        if (!Declares(types, "pdfaType:type", GetLocalName(name))) {
            CopyChildren(declaration, NewResourceItem(types));
        }
    }
    return true;
}

} // namespace pdfxmp
