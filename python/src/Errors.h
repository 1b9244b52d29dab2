// The module's exceptions: pdfxmp.Error and its kinds, and the translation of the job layer's
// failures into them.
#pragma once

#include <pybind11/pybind11.h>

namespace pdfxmp::python {

// Creates pdfxmp.Error, PasswordError, UnreadablePacketError and SignedFileError in `module`
// and registers the translator that raises them for the job layer's errors.
void RegisterErrors(pybind11::module_& module);

} // namespace pdfxmp::python
