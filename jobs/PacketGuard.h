// The writing commands never replace an XMP packet they cannot read without being asked to.
#pragma once

#include "JobOptions.h"
#include "PdfFile.h"
#include "ReportModel.h"

#include <string>

namespace pdfxmp::cli {

// "PDF/A-1B" (or "PDF/A-2" without a conformance letter) when the text of `packet` holds a
// PDF/A identification, found leniently: "pdfaid:part" and "pdfaid:conformance" followed, as an
// element's text or an attribute's value, by the digit and the letter. Empty when it holds none.
std::string ScanPdfaClaim(const std::string& packet);

// The decoded content of the catalog's /Metadata stream (the packet as stored), or empty.
std::string StoredPacket(Document& document);

// Checks the catalog's XMP packet before a command rewrites it; a helper has just loaded it
// (LoadDocumentPacket) with the result `state` and the findings `findings`. A packet that is
// present but cannot be loaded, or whose structure is not understood, is left alone: the report
// then says why (with the packet's findings and what it claimed) and is marked unresolved, and the
// result is false. With --replace-unreadable the result is true and the report records what the
// replacement drops. A readable packet, or none, gives true and changes nothing.
bool GuardUnreadablePacket(Document& document,
                           PacketState state,
                           const Findings& findings,
                           const JobOptions& options,
                           FileReport& report);

} // namespace pdfxmp::cli
