// Text of XML nodes and attributes.
#include "docinfo/XmlNodeText.h"

namespace pdfxmp {

// Not built yet: comes with the field-editing work.
wxString GetNodeText(const wxXmlNode* /*node*/) {
    return wxString();
}

wxString GetFirstItemText(const wxXmlNode* /*node*/) {
    return wxString();
}

wxString GetAttributeText(const wxXmlNode* /*node*/, const wxString& /*name*/) {
    return wxString();
}

void SetNodeText(wxXmlNode* /*node*/, const wxString& /*text*/) {
}

void SetAttributeText(wxXmlNode* /*node*/, const wxString& /*name*/, const wxString& /*value*/) {
}

} // namespace pdfxmp
