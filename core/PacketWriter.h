// The packet bytes the write-back puts into a metadata stream.
#pragma once

#include <pdfxmp/PdfObjects.h>

#include <wx/xml/xml.h>

#include <string>

namespace pdfxmp::detail {

// The packet of `doc` as UTF-8 bytes: the xpacket header with the byte-order mark in `begin`,
// the XML without processing instructions, ten lines of padding and the writable trailer.
// Characters XML cannot carry are first removed from the contents and attribute values of
// `doc` itself. False (and `bytes` not to be used) when there is nothing to serialise (no
// document, or no root element) or the XML cannot be written (AppendXmlUtf8). `bytes` is
// allocated once, at its final size. The content of `replaced`, the stream the packet is for,
// is released once the packet is known to serialise and before its room is taken, so that the
// old and the new packet are not held at once; a packet that cannot be written leaves it.
bool BuildPacketBytes(wxXmlDocument* doc, std::string& bytes, CPdfStreamObj* replaced = nullptr);

} // namespace pdfxmp::detail
