// The document walk: the outer structure of a packet (x:xmpmeta, rdf:RDF and its namespace),
// then its extension-schema blocks, then the properties of every rdf:Description. The same
// walk reads a PDF/A template into the template registry and a document into its registry.
#pragma once

#include "pdfa/ValidationContext.h"

class wxXmlDocument;
class wxXmlNode;

namespace pdfxmp {

// Reports a packet read otherwise than as UTF-8 in a part that allows UTF-8 alone.
void CheckPacketEncodingOf(CPdfaValidationContext& context, const wxXmlDocument* document);

// Reads the extension schemas of `document` into `registry`, and nothing else: no property is
// checked. Findings go where the context sends them.
void ReadPacketSchemas(CPdfaValidationContext& context,
                       wxXmlDocument* document,
                       CSchemaRegistry* registry);

// Walks `document` into `registry`. False only when the packet's structure is unusable (then
// nothing but the structure was looked at). Reports the structure findings, and those of the
// extension-schema reader and the property checks.
bool WalkPacket(CPdfaValidationContext& context,
                wxXmlDocument* document,
                CSchemaRegistry* registry);

// Checks and, when fixing, repairs the x:xmpmeta wrapper and the rdf:RDF element. Returns the
// first child of rdf:RDF that is not a comment, or null when the structure is unusable.
wxXmlNode* CheckPacketStructure(CPdfaValidationContext& context, wxXmlDocument* document);

// A new x:xmpmeta element with xmlns:x and x:xmptk. Owned by the caller.
wxXmlNode* CreateXmpMetaElement();

// Advances `node` over sibling comments.
void SkipComments(wxXmlNode*& node);

// The first child of `node` that is not a comment, or null.
wxXmlNode* FirstNonCommentChild(const wxXmlNode* node);

} // namespace pdfxmp
