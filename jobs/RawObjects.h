// A reader of the file's uncompressed objects straight from its bytes, for the walk that finds
// the metadata streams of a document's objects (CPdfMemoryDataBase::FindObjectPackets).
//
// The walk reads every object of the document once and keeps none of them; qpdf's parser builds
// far more than the walk looks at, and takes several times as long as the rest of a validation
// on a large file. This reader keeps only what leads somewhere: names, references, dictionaries
// and arrays (a number, string or boolean in an array becomes a null, so that positions stay).
// Anything it does not expect, it refuses: the caller then asks qpdf, which reads every file it
// can open. Only objects whose offset the cross-reference table gives are read here; those in
// object streams go to qpdf.
#pragma once

#include <pdfxmp/PdfObjects.h>

#include <cstdint>
#include <memory>
#include <string_view>

namespace pdfxmp::qpdfhost {

// Reads the object `number` at `offset` of `file` ("n g obj" and what follows): a dictionary, an
// array, a name or a reference; a stream is given with its dictionary and without its data.
// Null when the bytes there are not that object, or hold what the reader does not read.
std::unique_ptr<CPdfItem>
ReadRawObject(std::string_view file, std::uint64_t offset, std::uint32_t number);

} // namespace pdfxmp::qpdfhost
