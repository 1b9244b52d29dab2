// A look at a file's uncompressed objects that tells, before the object-packet walk, whether any
// of its streams can be a metadata stream.
#pragma once

#include <cstdint>
#include <string_view>

namespace pdfxmp {

class WalkObjects;

// Whether object `number`, whose "n g obj" the cross-reference table places at `offset` of
// `bytes`, may be a stream whose dictionary has /Type /Metadata or /Subtype /XML. False only when
// it certainly is not; true also when the bytes there are not that object, or hold anything the
// fast look leaves to the walk's reader (`scratch`) and that reader to the host's parser.
bool MayBeMetadataStream(std::string_view bytes,
                         std::uint32_t number,
                         std::uint64_t offset,
                         WalkObjects& scratch);

} // namespace pdfxmp
