// The packets of the document's objects (pages, images, fonts, form XObjects, annotations):
// found by the database's walk, named by where they are, and validated and repaired with the
// rules every metadata stream of the file must meet. The catalog's packet stays the document's:
// it alone is matched with /Info and carries the PDF/A identification.
#pragma once

#include "ReportModel.h"

#include <pdfxmp/PdfDatabase.h>
#include <pdfxmp/ValidationMode.h>

#include <string>
#include <vector>

namespace pdfxmp::cli {

// Set to anything but empty, the walk is off and only the catalog's packet is read, as a host
// that cannot walk its objects has it: for measuring what the walk costs.
inline constexpr const char* kNoObjectPacketsVariable = "PDFXMP_NO_OBJECT_PACKETS";

// The object packets of `db`; none when its host cannot walk its objects or the walk is off.
std::vector<PdfObjectPacket> FindObjectPackets(IPdfObjectDataBase& db);

// "page 3, image Im1", "page 2" for a page's own packet, or "object 12 0" (the holder's number)
// for one reached from no page.
std::string PlaceOf(const PdfObjectPacket& packet);

// show --all: each object packet with what became of loading it; nothing is validated.
std::vector<ObjectPacketEntry> ListObjectPackets(IPdfObjectDataBase& db);

// validate: appends the findings of each object packet, validated in `mode`, each naming its
// object. Nothing is repaired.
void ValidateObjectPackets(IPdfObjectDataBase& db, eFileValidationMode mode, Findings& findings);

// fix: validates each object packet in `mode` with fixing on, and writes back each one that had
// errors, once what it is about to write loads again. Its findings and its packet changes go
// into `report`, each naming the object. A packet that cannot be read is never rewritten, nor is
// a repaired one that does not load: each is left as it was, with a warning naming it.
void FixObjectPackets(IPdfObjectDataBase& db, eFileValidationMode mode, FileReport& report);

} // namespace pdfxmp::cli
