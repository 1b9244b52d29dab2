// The packet bytes the write-back puts into a metadata stream.
#pragma once

#include <wx/xml/xml.h>

#include <string>

namespace pdfxmp::detail {

// The packet of `doc` as UTF-8 bytes: the xpacket header with the byte-order mark in `begin`,
// the XML without processing instructions, ten lines of padding and the writable trailer.
// Characters XML cannot carry are first removed from the contents and attribute values of
// `doc` itself. False (and `bytes` not to be used) when there is nothing to serialise (no
// document, or no root element) or the XML cannot be written (AppendXmlUtf8). `bytes` is
// allocated once, at its final size.
bool BuildPacketBytes(wxXmlDocument* doc, std::string& bytes);

} // namespace pdfxmp::detail
