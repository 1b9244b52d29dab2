// Handing memory freed in bulk back to the system.
#pragma once

namespace pdfxmp::cli {

// Returns the free memory of the heap to the system when there is much of it: after a large
// packet's tree is destroyed, its memory would otherwise stay with the process while the report
// is rendered and printed (on a packet of a few hundred thousand properties, a quarter more at
// the peak). Nothing is done for a small packet, so a run over many small files pays nothing.
void ReleaseFreeMemory();

} // namespace pdfxmp::cli
