// The document binding (see Document.h). A closed document holds no job::Document; the package
// checks for that before calling here, and a call that slips through raises pdfxmp.Error.
#include "Document.h"

#include "JobLock.h"

#include <pdfxmp-qpdf/Job.h>

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>

namespace pdfxmp::python {
namespace {

namespace py = pybind11;
using OptionalText = std::optional<std::string>;

class OpenDocument {
public:
    explicit OpenDocument(job::Document document) : m_document(std::move(document)) {
    }

    job::Document& Get() {
        if (!m_document) {
            throw job::Error(job::Error::Kind::kBadArgument, "the document is closed");
        }
        return *m_document;
    }

    // Closing waits for no job: the lock refuses a close while another thread runs one.
    void Close() {
        RunJob([this] {
            m_document.reset();
        });
    }

private:
    std::optional<job::Document> m_document;
};

OpenDocument OpenPath(const std::string& path, const OptionalText& password) {
    return OpenDocument(RunJob([&] {
        return job::Document::Open(path, password);
    }));
}

OpenDocument OpenBytes(py::bytes data, const std::string& name, const OptionalText& password) {
    std::string bytes = data; // one copy, made while the GIL is held
    return OpenDocument(RunJob([&] {
        return job::Document::FromBytes(std::move(bytes), name, password);
    }));
}

// A result as the package takes it: the JSON record, and the property each finding concerns
// (the record does not carry it), in the order of the record's findings.
py::tuple Record(const job::JobResult& result) {
    py::list properties;
    for (const job::Finding& finding : result.findings) {
        properties.append(finding.property ? py::cast(*finding.property) : py::none());
    }
    return py::make_tuple(result.json, properties);
}

py::tuple Show(OpenDocument& document) {
    return Record(RunJob([&] {
        return job::Show(document.Get());
    }));
}

py::tuple Validate(OpenDocument& document, const OptionalText& mode) {
    return Record(RunJob([&] {
        return job::Validate(document.Get(), mode);
    }));
}

bool IsSigned(OpenDocument& document) {
    return RunJob([&] {
        return document.Get().IsSigned();
    });
}

} // namespace

void RegisterDocument(py::module_& module) {
    py::class_<OpenDocument>(module, "Document", "An open PDF (see pdfxmp.Document).")
        .def("close", &OpenDocument::Close)
        .def("show", &Show, "The show job's JSON record: fields, PDF/A claim, every property.")
        .def("validate", &Validate, py::arg("mode") = py::none(), "The validate job's JSON record.")
        .def("is_signed", &IsSigned);
    module.def("open_path", &OpenPath, py::arg("path"), py::arg("password") = py::none());
    module.def("open_bytes",
               &OpenBytes,
               py::arg("data"),
               py::arg("name"),
               py::arg("password") = py::none());
}

} // namespace pdfxmp::python
