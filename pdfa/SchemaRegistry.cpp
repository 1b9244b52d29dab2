// The registry's clearing; its copies are deep through DeepPtr.
#include "pdfa/SchemaRegistry.h"

namespace pdfxmp {

void CSchemaRegistry::Clear() {
    *this = CSchemaRegistry();
}

} // namespace pdfxmp
