// pdfxmp._core.Document and the functions that open one: the job layer's document and jobs,
// each run under the job lock with the GIL released, each result handed over as its JSON record.
#pragma once

#include <pybind11/pybind11.h>

namespace pdfxmp::python {

void RegisterDocument(pybind11::module_& module);

} // namespace pdfxmp::python
