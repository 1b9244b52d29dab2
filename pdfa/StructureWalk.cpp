// The document walk and the checks of the packet's outer structure.
//
// Names are compared exactly. A name "part of" an expected one (for example "xmpmeta" for
// "x:xmpmeta") is taken for a misspelling of it: reported, and renamed when fixing.
#include "pdfa/StructureWalk.h"

#include "pdfa/AboutChecks.h"

#include "core/PdfaModes.h"
#include "core/QualifiedName.h"
#include "core/TextConversion.h"
#include "pdfa/ExtensionSchemas.h"
#include "pdfa/PropertyChecks.h"
#include "pdfa/ValidatorReport.h"

#include <pdfxmp/IssueIds.h>

#include <wx/xml/xml.h>

#include <vector>

namespace pdfxmp {
namespace {

// Attribute values are compared with these character for character, the closing "#" and "/"
// included, and the repairs write the same strings back.
const wchar_t kRdfNamespace[] = L"http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const wchar_t kMetaNamespace[] = L"adobe:ns:meta/";

// The search runs one way: `name` must occur inside `text`. "RDF" is part of "rdf:RDF", but a
// longer name such as "rdf:RDFs" is not. An exact match passes too, so callers test for equality
// first.
bool IsPartOf(const wxString& name, const wchar_t* text) {
    return wxString(text).find(name) != wxString::npos;
}

wxXmlNode* StructureFailure(CPdfaValidationContext& context) {
    Report(context, kSeverityError, check::kXMPStructure, message::kWrongStructure);
    return nullptr;
}

bool ReportWrapper(CPdfaValidationContext& context, eSeverity severity) {
    return ShouldRepair(
        context, Report(context, severity, check::kXMPStructure, message::kIncorrect_xmpmeta));
}

// Puts `root` (a bare rdf:RDF) into a new x:xmpmeta that takes its place in the document.
void WrapRoot(wxXmlDocument* document, wxXmlNode* root) {
    // The parent is read before any relinking, because detaching `root` would lose it.
    wxXmlNode* wrapper = CreateXmpMetaElement();
    wxXmlNode* documentNode = root->GetParent();
    if (documentNode == nullptr) {
        // SetRoot deletes the root it replaces, so `root` has to be detached first to survive.
        document->DetachRoot();
        document->SetRoot(wrapper);
    } else {
        // `root` marks the place for the wrapper, so the insertion comes before the removal.
        // RemoveChild unlinks without deleting, which leaves `root` free to become the wrapper's
        // child.
        documentNode->InsertChild(wrapper, root);
        documentNode->RemoveChild(root);
    }
    wrapper->AddChild(root);
}

// Tells CheckPacketStructure where to look for rdf:RDF: inside the root, at the root itself, or
// nowhere.
enum class RootKind { kWrapper, kBareRdf, kUnusable };

RootKind CheckRootName(CPdfaValidationContext& context, wxXmlDocument* document, wxXmlNode* root) {
    const wxString name = root->GetName();
    if (name == L"x:xmpmeta") {
        return RootKind::kWrapper;
    }
    if (IsPartOf(name, L"x:xmpmeta")) {
        if (ReportWrapper(context, kSeverityError)) {
            root->SetName("x:xmpmeta");
        }
        return RootKind::kWrapper;
    }
    if (IsPartOf(name, L"rdf:RDF")) {
        // The wrapper is missing: a milder finding, since the RDF itself is there.
        if (ReportWrapper(context, kSeverityWarning)) {
            WrapRoot(document, root);
        }
        return RootKind::kBareRdf;
    }
    Report(context, kSeverityError, check::kXMPStructure, message::kIncorrect_xmpmeta);
    return RootKind::kUnusable;
}

// Renames a misspelt attribute of x:xmpmeta when the finding is repaired. True when it is to
// be deleted instead: x:xmpmeta carries the right name already, and a second attribute of one
// name would leave the packet not well-formed.
bool RenameMisspeltAttribute(CPdfaValidationContext& context,
                             const wxXmlNode* root,
                             wxXmlAttribute* attribute,
                             const wchar_t* name) {
    if (!ReportWrapper(context, kSeverityError)) {
        return false;
    }
    if (root->HasAttribute(name)) {
        return true;
    }
    attribute->SetName(name);
    return false;
}

void CheckXmpMetaAttributes(CPdfaValidationContext& context, wxXmlNode* root) {
    wxXmlAttribute* namespaceAttribute = nullptr;
    std::vector<wxString> toDelete;
    for (wxXmlAttribute* a = root->GetAttributes(); a != nullptr; a = a->GetNext()) {
        const wxString name = a->GetName();
        if (name == L"xmlns:x") {
            namespaceAttribute = a;
        } else if (name == L"x:xmptk") {
            continue; // the toolkit's name: any value will do
        } else if (IsPartOf(name, L"xmlns:x")) {
            if (RenameMisspeltAttribute(context, root, a, L"xmlns:x")) {
                toDelete.push_back(name);
            } else {
                namespaceAttribute = a;
            }
        } else if (IsPartOf(name, L"x:xmptk") &&
                   RenameMisspeltAttribute(context, root, a, L"x:xmptk")) {
            toDelete.push_back(name);
        }
    }
    for (const wxString& name : toDelete) {
        root->DeleteAttribute(name);
    }
    if (namespaceAttribute != nullptr && namespaceAttribute->GetValue() != kMetaNamespace &&
        ReportWrapper(context, kSeverityError)) {
        namespaceAttribute->SetValue(kMetaNamespace);
    }
}

// False when the element cannot be taken for rdf:RDF.
bool CheckRdfName(CPdfaValidationContext& context, wxXmlNode* rdf) {
    const wxString name = rdf->GetName();
    if (name == L"rdf:RDF") {
        return true;
    }
    const bool accepted =
        Report(context, kSeverityError, check::kXMPStructure, message::kUnexpectedNode, name);
    if (!IsPartOf(name, L"rdf:RDF")) {
        return false;
    }
    if (ShouldRepair(context, accepted)) {
        rdf->SetName("rdf:RDF");
    }
    return true;
}

// Checks one attribute of rdf:RDF; true when it declares (or misspells) xmlns:rdf.
bool CheckRdfAttribute(CPdfaValidationContext& context, wxXmlNode* rdf, wxXmlAttribute* a) {
    const wxString name = a->GetName();
    if (name == L"xmlns:rdf") {
        if (a->GetValue() != kRdfNamespace &&
            ShouldRepair(context,
                         Report(context,
                                kSeverityError,
                                check::kXMPNamespaces,
                                message::kIncorrectNamespaceFixable,
                                name,
                                L"xmlns:rdf"))) {
            a->SetValue(kRdfNamespace);
        }
        return true;
    }
    if (!IsPartOf(name, L"xmlns:rdf")) {
        return false;
    }
    if (ShouldRepair(context,
                     Report(context,
                            kSeverityError,
                            check::kXMPStructure,
                            message::kUnexpectedAttribute,
                            name,
                            rdf->GetName()))) {
        a->SetName("xmlns:rdf");
    }
    return true;
}

void CheckRdfNamespace(CPdfaValidationContext& context, wxXmlNode* rdf) {
    bool found = false;
    for (wxXmlAttribute* a = rdf->GetAttributes(); a != nullptr; a = a->GetNext()) {
        found = CheckRdfAttribute(context, rdf, a) || found;
    }
    if (!found && ShouldRepair(context,
                               Report(context,
                                      kSeverityError,
                                      check::kXMPNamespaces,
                                      message::kNamespaceNotFound,
                                      L"xmlns:rdf",
                                      kRdfNamespace))) {
        rdf->AddAttribute("xmlns:rdf", kRdfNamespace);
    }
}

// True when nothing but comments and processing instructions follows the root element: XML
// allows both after it, and neither is part of the packet's content.
bool OnlyMarkupFollowsRoot(const wxXmlNode* root) {
    for (const wxXmlNode* s = root->GetNext(); s != nullptr; s = s->GetNext()) {
        if (s->GetType() != wxXML_PI_NODE && s->GetType() != wxXML_COMMENT_NODE) {
            return false;
        }
    }
    return true;
}

// The rdf:RDF element inside the wrapper `root`, or null when the structure is unusable.
wxXmlNode* RdfInsideWrapper(const wxXmlNode* root) {
    return OnlyMarkupFollowsRoot(root) ? FirstNonCommentChild(root) : nullptr;
}

// Inside the wrapper nothing but an xpacket instruction may follow rdf:RDF; a bare rdf:RDF is the
// root, which comments and instructions may follow.
bool RdfStandsAlone(const wxXmlNode* rdf, bool isRoot) {
    if (isRoot) {
        return OnlyMarkupFollowsRoot(rdf);
    }
    return rdf->GetNext() == nullptr || rdf->GetNext()->GetName() == L"xpacket";
}

// Hands every extension-schema block of `description` to the reader. A document validated in a
// mode that needs no extension schemas has none: its blocks are properties like any other.
void ReadSchemaBlocks(CPdfaValidationContext& context,
                      wxXmlNode* description,
                      CSchemaRegistry* registry) {
    if (registry == context.m_documentRegistry && !ExtensionSchemasRequired(context)) {
        return;
    }
    for (wxXmlNode* child = FirstNonCommentChild(description); child != nullptr;) {
        wxXmlNode* next = child->GetNext();
        if (GetLocalName(child->GetName()) == L"schemas") {
            ReadExtensionSchemas(context, description, registry);
        }
        child = next;
        SkipComments(child);
    }
}

// True when the node, not a description, is to be removed from rdf:RDF.
bool CheckForeignNode(CPdfaValidationContext& context, wxXmlNode* node) {
    const wxString name = node->GetName();
    if (!Report(context, kSeverityError, check::kXMPStructure, message::kUnexpectedNode, name)) {
        return false;
    }
    if (!IsPartOf(name, L"rdf:Description")) {
        return true;
    }
    if (context.m_doFixing) {
        node->SetName("rdf:Description");
    }
    return false;
}

void ReadDescriptions(CPdfaValidationContext& context,
                      wxXmlNode* first,
                      CSchemaRegistry* registry) {
    for (wxXmlNode* node = first; node != nullptr;) {
        // The successor is fetched first because RemoveNode may take `node` out of the list.
        wxXmlNode* next = node->GetNext();
        SkipComments(next);
        if (node->GetName() == L"rdf:Description") {
            ReadSchemaBlocks(context, node, registry);
        } else if (CheckForeignNode(context, node) && context.m_doFixing) {
            RemoveNode(context, node);
        }
        node = next;
    }
}

// The loader leaves the encoding of a packet written otherwise than in UTF-8 on its document.
// XMP is stored in UTF-8, UTF-16 or UTF-32; bytes that are none of them are read as Latin-1 so
// that nothing is lost, but no XMP reader takes such a packet, whatever the part (a part that
// allows UTF-8 alone says so in its own words). The packet is written again in UTF-8, so there
// is nothing to repair here.
void CheckPacketEncoding(CPdfaValidationContext& context, const wxXmlDocument* document) {
    const PdfaModeRow& row = PdfaModeOf(context.m_lastMode);
    const wxString encoding = document->GetFileEncoding();
    if (encoding.empty() || encoding.CmpNoCase(L"UTF-8") == 0) {
        return;
    }
    if (*row.plainPacketClause == L'\0') {
        if (encoding == kLatin1Reading) {
            Report(context,
                   kSeverityError,
                   check::kXMPPacketStructure,
                   message::kPacketNotUnicode,
                   encoding);
        }
        return;
    }
    ReportWithRule(context,
                   kSeverityError,
                   check::kXMPPacketStructure,
                   {row.plainPacketClause, row.standard},
                   message::kPacketNotUtf8,
                   encoding);
}

void CheckDescriptions(CPdfaValidationContext& context, wxXmlNode* rdfRoot) {
    // Starts again from rdf:RDF instead of reusing the earlier first child, which ReadDescriptions
    // or CheckDuplicatedSchemas may have removed.
    for (wxXmlNode* node = FirstNonCommentChild(rdfRoot); node != nullptr;) {
        wxXmlNode* next = node->GetNext();
        SkipComments(next);
        if (node->GetName() == L"rdf:Description" &&
            !CheckDescriptionProperties(context, node, nullptr, false) && context.m_doFixing) {
            RemoveNode(context, node);
        }
        node = next;
    }
}

} // namespace

// Comments are recognised by the node name that wxWidgets gives them. `node` ends on the first
// other sibling or on null, and may be null on entry.
void SkipComments(wxXmlNode*& node) {
    while (node != nullptr && node->GetName() == L"comment") {
        node = node->GetNext();
    }
}

// A null `node` gives null, so lookups can be chained without a test at each step.
wxXmlNode* FirstNonCommentChild(const wxXmlNode* node) {
    wxXmlNode* child = node != nullptr ? node->GetChildren() : nullptr;
    SkipComments(child);
    return child;
}

// The namespace is the one CheckXmpMetaAttributes expects, so a wrapper made here passes that
// check; the toolkit value is not compared with anything.
wxXmlNode* CreateXmpMetaElement() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "x:xmpmeta");
    element->AddAttribute("xmlns:x", kMetaNamespace);
    element->AddAttribute("x:xmptk", "3.1-701");
    return element;
}

wxXmlNode* CheckPacketStructure(CPdfaValidationContext& context, wxXmlDocument* document) {
    wxXmlNode* root = document != nullptr ? document->GetRoot() : nullptr;
    SkipComments(root);
    if (root == nullptr) {
        return nullptr;
    }
    const RootKind kind = CheckRootName(context, document, root);
    if (kind == RootKind::kUnusable) {
        return nullptr;
    }
    wxXmlNode* rdf = root;
    if (kind == RootKind::kWrapper) {
        CheckXmpMetaAttributes(context, root);
        rdf = RdfInsideWrapper(root);
        if (rdf == nullptr) {
            return StructureFailure(context);
        }
    }
    if (!RdfStandsAlone(rdf, rdf == root)) {
        return StructureFailure(context);
    }
    if (!CheckRdfName(context, rdf)) {
        return nullptr;
    }
    CheckRdfNamespace(context, rdf);
    return FirstNonCommentChild(rdf);
}

void CheckPacketEncodingOf(CPdfaValidationContext& context, const wxXmlDocument* document) {
    CheckPacketEncoding(context, document);
}

void ReadPacketSchemas(CPdfaValidationContext& context,
                       wxXmlDocument* document,
                       CSchemaRegistry* registry) {
    wxXmlNode* first = CheckPacketStructure(context, document);
    if (first != nullptr) {
        ReadDescriptions(context, first, registry);
    }
}

bool WalkPacket(CPdfaValidationContext& context,
                wxXmlDocument* document,
                CSchemaRegistry* registry) {
    wxXmlNode* first = CheckPacketStructure(context, document);
    if (first == nullptr) {
        StructureFailure(context);
        return false;
    }
    wxXmlNode* rdfRoot = first->GetParent();
    registry->m_rdfRoot = rdfRoot;
    context.m_packetAbout = PacketAboutValue(rdfRoot);
    ReadDescriptions(context, first, registry);
    if (registry == context.m_documentRegistry) {
        CheckPacketEncoding(context, document);
        CheckDuplicatedSchemas(context);
    }
    CheckDescriptions(context, rdfRoot);
    return true;
}

} // namespace pdfxmp
