// The registry tables of the PDF/A templates, made at build time by
// scripts/make-template-registries.cpp. Built apart from the rest of the library: the generator
// links the library with this file compiled without them.
#include "pdfa/PrebuiltRegistries.h"

namespace pdfxmp {

#ifdef PDFXMP_PREBUILT_TEMPLATE_REGISTRIES
#include "PrebuiltTemplateRegistries.inc"
const PrebuiltRegistry* const kPrebuiltRegistries = kRegistries;
const std::size_t kPrebuiltRegistryCount = sizeof kRegistries / sizeof kRegistries[0];
#else
const PrebuiltRegistry* const kPrebuiltRegistries = nullptr;
const std::size_t kPrebuiltRegistryCount = 0;
#endif

} // namespace pdfxmp
