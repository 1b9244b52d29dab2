// Renaming a namespace prefix in a subtree.
#include "pdfa/PrefixRenaming.h"

#include "core/QualifiedName.h"

#include <wx/xml/xml.h>

#include <vector>

namespace pdfxmp {
namespace {

// `name` with the prefix `to` when it is written with `from`; false when it is not.
bool Renamed(const wxString& name, const wxString& from, const wxString& to, wxString& result) {
    wxString prefix;
    wxString local;
    // A name without a prefix fails the split and one with another prefix fails the comparison.
    // `result` is then left untouched, so callers must test the return value first.
    if (!SplitQualifiedName(name, prefix, local) || prefix != from) {
        return false;
    }
    result = MakeQualifiedName(to, local);
    return true;
}

// An attribute whose new name the element carries already goes, with its value: the element
// keeps the one written with the prefix it is renamed to, as a second attribute of one name
// would leave the packet not well-formed, unreadable with every value in it.
void RenameNames(wxXmlNode* node, const wxString& from, const wxString& to) {
    wxString renamed;
    if (Renamed(node->GetName(), from, to, renamed)) {
        node->SetName(renamed);
    }
    std::vector<wxString> toDelete;
    for (wxXmlAttribute* a = node->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (!Renamed(a->GetName(), from, to, renamed)) {
            continue;
        }
        if (node->HasAttribute(renamed)) {
            toDelete.push_back(a->GetName());
        } else {
            a->SetName(renamed);
        }
    }
    for (const wxString& name : toDelete) {
        node->DeleteAttribute(name);
    }
}

} // namespace

bool RenamePrefix(wxXmlNode* element, const wxString& from, const wxString& to) {
    const wxString oldDeclaration = L"xmlns:" + from;
    const wxString newDeclaration = L"xmlns:" + to;
    // Read before anything is renamed: with both declarations present, renaming the old one would
    // give the element two attributes of the same name.
    const bool redundant = element->HasAttribute(newDeclaration);
    if (!redundant) {
        for (wxXmlAttribute* a = element->GetAttributes(); a != nullptr; a = a->GetNext()) {
            if (a->GetName() == oldDeclaration) {
                a->SetName(newDeclaration);
            }
        }
    }
    std::vector<wxXmlNode*> pending{element};
    while (!pending.empty()) {
        wxXmlNode* node = pending.back();
        pending.pop_back();
        // The starting element is exempt because it still carries the old declaration in the
        // redundant case, and would otherwise be skipped with its whole subtree.
        if (node != element && node->HasAttribute(oldDeclaration)) {
            continue; // declares the old prefix itself: its names keep it
        }
        if (node->GetType() == wxXML_ELEMENT_NODE) {
            RenameNames(node, from, to);
        }
        for (wxXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
            pending.push_back(child);
        }
    }
    return redundant;
}

} // namespace pdfxmp
