// The rdf:about shared by the packet's descriptions.
#include "pdfa/AboutChecks.h"

#include "core/QualifiedName.h"
#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

namespace pdfxmp {
namespace {

// The about attribute of a description, by local name (an unqualified "about" is renamed to
// rdf:about by the walk, so it counts too); null when there is none.
const wxXmlAttribute* AboutOf(const wxXmlNode* description) {
    for (const wxXmlAttribute* a = description->GetAttributes(); a != nullptr; a = a->GetNext()) {
        if (GetLocalName(a->GetName()) == L"about") {
            return a;
        }
    }
    return nullptr;
}

} // namespace

wxString PacketAboutValue(const wxXmlNode* rdfRoot) {
    for (const wxXmlNode* node = rdfRoot != nullptr ? rdfRoot->GetChildren() : nullptr;
         node != nullptr;
         node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE) {
            continue;
        }
        const wxXmlAttribute* about = AboutOf(node);
        if (about != nullptr && !about->GetValue().empty()) {
            return about->GetValue();
        }
    }
    return wxString();
}

void CheckPacketAbout(CPdfaValidationContext& context, wxXmlAttribute* about) {
    const wxString value = about->GetValue();
    const wxString& shared = context.m_packetAbout;
    if (value == shared) {
        return;
    }
    const bool accepted = Report(context,
                                 value.empty() ? kSeverityWarning : kSeverityError,
                                 check::kRDFQualifiedAttribute,
                                 message::kRDFaboutDiffers,
                                 value,
                                 shared);
    if (!ShouldRepair(context, accepted)) {
        return;
    }
    about->SetValue(shared);
    wxString identifier = shared;
    bool changed = false;
    if (!shared.empty() && CheckUuidIdentifier(identifier, &changed) &&
        context.m_documentRegistry != nullptr) {
        context.m_documentRegistry->m_propertiesToSet[L"xmpMM:InstanceID"] = identifier;
    }
}

} // namespace pdfxmp
