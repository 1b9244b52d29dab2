// The array kind of arrays of structures.
#include "pdfa/StructureArrays.h"

#include "pdfa/ValidatorReport.h"
#include "pdfa/ValueChecks.h"
#include "pdfa/ValueTypes.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

namespace pdfxmp {

// Compares two array kinds: the one AnalyseValueType finds in the declared value type and the one
// the element's name stands for. Only the name of `array` can change here.
void CheckStructureArrayKind(CPdfaValidationContext& context,
                             const wxString& prefix,
                             const wxString& local,
                             wxXmlNode* array) {
    // The template's declaration wins; the document's own registry is asked only when the template
    // has none.
    const CPropertyDecl* decl = FindPropertyDecl(&context.m_templateRegistry, prefix, local);
    if (decl == nullptr) {
        decl = FindPropertyDecl(context.m_documentRegistry, prefix, local);
    }
    wxString base;
    unsigned declaredKind = kNoArray;
    unsigned choiceKind = kNoChoice;
    bool langAlt = false;
    bool structured = false;
    if (decl == nullptr ||
        !AnalyseValueType(
            context, decl->m_valueType, &base, &declaredKind, &choiceKind, &langAlt, &structured)) {
        return;
    }
    const unsigned foundKind = ArrayKindOf(array->GetName());
    // A declared single value has no container name to compare with or rename to, so it leaves
    // before the report.
    if (declaredKind == kNoArray || foundKind == declaredKind) {
        return;
    }
    // Report is evaluated first, so the finding is made even when nothing is repaired.
    if (ShouldRepair(context,
                     Report(context,
                            kSeverityError,
                            check::kXMPStructure,
                            message::kArray_Type,
                            ArrayKindName(foundKind),
                            ArrayKindName(declaredKind),
                            context.m_currentProperty))) {
        // Renaming in place keeps the items, their order and pointers to the node: an rdf:Bag
        // declared as a Seq becomes rdf:Seq around the same children.
        array->SetName(ArrayKindName(declaredKind));
    }
}

} // namespace pdfxmp
