// pdfxmp._core: the job layer for Python. The package (pdfxmp/__init__.py) wraps it; results
// cross as the job layer's JSON text, which the package turns into dicts and lists, so that a
// result has exactly the keys of the command line's --json output.
#include "Document.h"
#include "Errors.h"

#include <pdfxmp/Version.h>

#include <pybind11/pybind11.h>

PYBIND11_MODULE(_core, module) {
    module.doc() = "The pdfxmp job layer (use the pdfxmp package rather than this module).";
    module.attr("__version__") = PDFXMP_VERSION_STRING;
    pdfxmp::python::RegisterErrors(module);
    pdfxmp::python::RegisterDocument(module);
}
