// pdfxmp.Error and its kinds (see Errors.h).
#include "Errors.h"

#include "JobLock.h"

#include <Python.h>

#include <string>

namespace pdfxmp::python {
namespace {

// The exception classes live as long as the interpreter: the module holds them, and these
// borrowed pointers are read only while it is loaded.
struct ErrorClasses {
    PyObject* error = nullptr;
    PyObject* password = nullptr;
    PyObject* unreadablePacket = nullptr;
    PyObject* signedFile = nullptr;
};

ErrorClasses& Classes() {
    static ErrorClasses classes;
    return classes;
}

PyObject* AddClass(pybind11::module_& module, const char* name, const char* doc, PyObject* base) {
    std::string qualified = std::string("pdfxmp.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base, nullptr);
    if (type == nullptr) {
        throw pybind11::error_already_set();
    }
    module.add_object(name, pybind11::handle(type));
    return type;
}

void Translate(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const BusyError&) {
        PyErr_SetString(Classes().error,
                        "another thread of this process is running a pdfxmp job: pdfxmp runs one "
                        "job at a time per process (use processes to run jobs in parallel)");
    }
}

} // namespace

void RegisterErrors(pybind11::module_& module) {
    ErrorClasses& classes = Classes();
    classes.error = AddClass(module,
                             "Error",
                             "A file could not be read, checked or written. The text names the "
                             "file and the reason.",
                             PyExc_Exception);
    classes.password = AddClass(module,
                                "PasswordError",
                                "An encrypted file was opened without its password, or with a "
                                "wrong one.",
                                classes.error);
    classes.unreadablePacket = AddClass(module,
                                        "UnreadablePacketError",
                                        "The XMP packet is present but cannot be read; a job "
                                        "that writes leaves it alone unless asked to replace it.",
                                        classes.error);
    classes.signedFile = AddClass(module,
                                  "SignedFileError",
                                  "A signed file cannot be written as asked without breaking its "
                                  "signatures.",
                                  classes.error);
    pybind11::register_exception_translator(&Translate);
}

} // namespace pdfxmp::python
