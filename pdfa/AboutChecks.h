// The rdf:about of the packet's descriptions. XMP lets it be empty or a URI (often the
// document's "uuid:" instance ID); what it asks is that every description of one packet carry
// the same value, since they all describe the same resource.
#pragma once

#include "pdfa/ValidationContext.h"

#include <wx/string.h>

class wxXmlAttribute;
class wxXmlNode;

namespace pdfxmp {

// The value the top-level descriptions of `rdfRoot` are to share: the first non-empty
// rdf:about among them, or the empty text when none carries one.
wxString PacketAboutValue(const wxXmlNode* rdfRoot);

// Checks the rdf:about of a top-level description against context.m_packetAbout. An empty
// value beside a URI describes the same document in practice and is a warning; a second,
// different URI names another resource and is an error. The repair gives the attribute the
// packet's value (and a "uuid:" value becomes the instance ID where the packet has none).
void CheckPacketAbout(CPdfaValidationContext& context, wxXmlAttribute* about);

} // namespace pdfxmp
