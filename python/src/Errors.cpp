// pdfxmp.Error and its kinds (see Errors.h).
#include "Errors.h"

#include "JobLock.h"

#include <pdfxmp-qpdf/Job.h>

#include <Python.h>

#include <exception>
#include <new>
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

PyObject* ClassOf(job::Error::Kind kind) {
    switch (kind) {
    case job::Error::Kind::kPasswordNeeded:
    case job::Error::Kind::kPasswordWrong:
        return Classes().password;
    case job::Error::Kind::kUnreadablePacket:
        return Classes().unreadablePacket;
    case job::Error::Kind::kSigned:
        return Classes().signedFile;
    default:
        return Classes().error;
    }
}

// The kind as a word, for a program that tells failures apart beyond the exception classes.
const char* KindName(job::Error::Kind kind) {
    switch (kind) {
    case job::Error::Kind::kPasswordNeeded:
        return "password needed";
    case job::Error::Kind::kPasswordWrong:
        return "password wrong";
    case job::Error::Kind::kNotPdf:
        return "not a PDF";
    case job::Error::Kind::kUnreadablePacket:
        return "unreadable packet";
    case job::Error::Kind::kSigned:
        return "signed file";
    case job::Error::Kind::kIo:
        return "input or output";
    case job::Error::Kind::kBadArgument:
        return "bad argument";
    case job::Error::Kind::kOther:
        break;
    }
    return "other";
}

// Raises an instance of `type` with `message`, its `kind` attribute set.
void Raise(PyObject* type, const char* message, const char* kind) {
    pybind11::object error = pybind11::reinterpret_borrow<pybind11::object>(type)(message);
    error.attr("kind") = kind;
    PyErr_SetObject(type, error.ptr());
}

void Translate(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const job::Error& error) {
        Raise(ClassOf(error.GetKind()), error.what(), KindName(error.GetKind()));
    } catch (const BusyError&) {
        Raise(Classes().error,
              "another thread of this process is running a pdfxmp job: pdfxmp runs one job at a "
              "time per process (use processes to run jobs in parallel)",
              "busy");
    } catch (const std::bad_alloc&) {
        throw; // pybind11 raises MemoryError
    } catch (const std::exception& error) {
        // Nothing else should leave the job layer; should it, it is still a failure of the job.
        Raise(Classes().error, error.what(), KindName(job::Error::Kind::kOther));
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
    // Local to this module: pybind11 modules built alike share their translators, and another
    // one (pikepdf) must keep its own exceptions.
    pybind11::register_local_exception_translator(&Translate);
}

} // namespace pdfxmp::python
