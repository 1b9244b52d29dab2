// Field records kept in step across the copies of a helper that share a parsed document.
#include "core/SharedDocument.h"

#include "core/FieldRecordWalk.h"

#include <pdfxmp/MetadataHelperBase.h>

#include <wx/xml/xml.h>

#include <algorithm>
#include <unordered_set>

namespace {

using NodeSet = std::unordered_set<const wxXmlNode*>;

// Every node of the subtree under `top`, `top` included. Walked without recursion so that a
// deeply nested packet cannot exhaust the stack.
NodeSet SubtreeOf(const wxXmlNode* top) {
    NodeSet nodes;
    std::vector<const wxXmlNode*> pending{top};
    while (!pending.empty()) {
        const wxXmlNode* node = pending.back();
        pending.pop_back();
        nodes.insert(node);
        for (const wxXmlNode* child = node->GetChildren(); child != nullptr;
             child = child->GetNext()) {
            pending.push_back(child);
        }
    }
    return nodes;
}

void Forget(wxXmlNode*& pointer, const NodeSet& gone) {
    if (gone.count(pointer) != 0) {
        pointer = nullptr;
    }
}

// Any description field and any entry may point into the subtree: a description may declare
// several schemas or carry properties in attribute form.
void ForgetIn(MetadataNodesToSet& fields, const NodeSet& gone) {
    for (wxXmlNode** node : pdfxmp::AllNodeFields(fields)) {
        Forget(*node, gone);
    }
    for (MetadataNodeEntry* entry : pdfxmp::AllEntries(fields)) {
        Forget(entry->m_propertyNode, gone);
        Forget(entry->m_ownerDescription, gone);
    }
}

} // namespace

namespace pdfxmp::detail {

SharedDocument::SharedDocument(wxXmlDocument* doc) : m_doc(doc) {
}

SharedDocument::~SharedDocument() = default;

wxXmlDocument* SharedDocument::Get() const {
    return m_doc.get();
}

void SharedDocument::Attach(MetadataNodesToSet* record) {
    m_records.push_back(record);
}

void SharedDocument::Detach(MetadataNodesToSet* record) {
    auto found = std::find(m_records.begin(), m_records.end(), record);
    if (found != m_records.end()) {
        m_records.erase(found);
    }
}

void SharedDocument::ForgetSubtree(CMetadataHelperBase& helper,
                                   MetadataNodesToSet& fields,
                                   const wxXmlNode* top) {
    const NodeSet gone = SubtreeOf(top);
    ForgetIn(fields, gone);
    for (const auto* shared : {helper.m_metadataDocOwner.get(), helper.m_templateDocOwner.get()}) {
        if (shared == nullptr) {
            continue;
        }
        for (MetadataNodesToSet* record : shared->m_records) {
            ForgetIn(*record, gone);
        }
    }
}

} // namespace pdfxmp::detail
