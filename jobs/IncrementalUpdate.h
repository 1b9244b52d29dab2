// An incremental update: the objects a command changed, a cross-reference section and a trailer,
// appended to the file's bytes, which stay as they were (so signatures over them stay valid).
//
// The section holds only the changed and new objects. Changed objects keep their numbers; objects
// qpdf created get numbers from the file's /Size upwards. The cross-reference section is of the
// kind the file's last one is: a table, or a cross-reference stream. A hybrid file (a table whose
// trailer names a stream with /XRefStm) gets a table; the update lists every object it holds, and
// its /Prev leads readers to the earlier sections. Strings and streams are encrypted as the file's
// own are.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

#include <cstdint>
#include <set>
#include <string>

namespace pdfxmp::cli {

// The end of the file an update is appended to.
struct UpdateBase {
    std::uint64_t fileLength = 0;
    std::uint64_t lastXref = 0;  // the offset after the file's last "startxref"
    bool xrefStream = false;     // the last section is a cross-reference stream
    bool endsWithNewline = true; // the file's last byte ends a line
    // The digest of the file's last bytes, for the update's mark (UpdateMark.h); empty: the
    // update is written without a mark.
    std::string tailDigest;
};

// Reads the start and end of `path`. Returns false, with `reason`, when an update cannot be
// appended: no header at the first byte (offsets would be shifted), or no usable "startxref".
bool ReadUpdateBase(const std::string& path, UpdateBase& base, std::string& reason);

// The number after the last "startxref" of `tail`, or false.
bool ParseStartXref(const std::string& tail, std::uint64_t& offset);

// The bytes of the update section holding `changed` (objects as qpdf numbers them) and every new
// object they reach. `qpdf` must hold the file `base` describes; it is read, not changed. The
// trailer's /ID keeps its first element and gets a new second one. Throws std::runtime_error
// when the file's encryption cannot be reproduced.
std::string
BuildIncrementalUpdate(QPDF& qpdf, const UpdateBase& base, const std::set<QPDFObjGen>& changed);

} // namespace pdfxmp::cli
