// The document binding (see Document.h). A closed document holds no job::Document; the package
// checks for that before calling here, and a call that slips through raises pdfxmp.Error.
#include "Document.h"

#include "JobLock.h"

#include <pdfxmp-qpdf/Job.h>

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

    // Closing (as the garbage collector's destruction) takes no job lock: a document holds a
    // qpdf document and a report, nothing of the library's process-wide validation state, so a
    // thread may close its document while another thread runs a job.
    void Close() {
        m_document.reset();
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

// A result as the package takes it: the file's JSON record, which holds all of it (each finding
// with the property it concerns, among the rest).
std::string Record(const job::JobResult& result) {
    return result.json;
}

std::string Show(OpenDocument& document, bool raw) {
    job::ShowOptions options;
    options.raw = raw;
    return Record(RunJob([&] {
        return job::Show(document.Get(), options);
    }));
}

std::string Validate(OpenDocument& document, const OptionalText& mode) {
    return Record(RunJob([&] {
        return job::Validate(document.Get(), mode);
    }));
}

std::string Sync(OpenDocument& document, bool preferInfo, bool replaceUnreadable) {
    job::SyncOptions options;
    options.preferInfo = preferInfo;
    options.replaceUnreadable = replaceUnreadable;
    return Record(RunJob([&] {
        return job::Sync(document.Get(), options);
    }));
}

std::string
Regen(OpenDocument& document, bool preferInfo, bool removePdfaLabel, bool replaceUnreadable) {
    job::RegenOptions options;
    options.preferInfo = preferInfo;
    options.removePdfaLabel = removePdfaLabel;
    options.replaceUnreadable = replaceUnreadable;
    return Record(RunJob([&] {
        return job::Regen(document.Get(), options);
    }));
}

std::string Fix(OpenDocument& document, const std::string& mode, bool replaceUnreadable) {
    return Record(RunJob([&] {
        return job::Fix(document.Get(), mode, replaceUnreadable);
    }));
}

std::string Get(OpenDocument& document, const std::vector<std::string>& names) {
    return Record(RunJob([&] {
        return job::Get(document.Get(), names);
    }));
}

// An edit as the package gives it: (name, value, list, language), None where it has none.
using EditTuple =
    std::tuple<std::string, OptionalText, std::optional<std::vector<std::string>>, OptionalText>;

std::string
Set(OpenDocument& document, const std::vector<EditTuple>& given, bool replaceUnreadable) {
    std::vector<job::PropertyEdit> edits;
    for (const auto& [name, value, list, language] : given) {
        job::PropertyEdit edit;
        edit.name = name;
        edit.value = value;
        edit.list = list;
        edit.language = language;
        edits.push_back(std::move(edit));
    }
    return Record(RunJob([&] {
        return job::Set(document.Get(), edits, replaceUnreadable);
    }));
}

py::dict Save(OpenDocument& document,
              const OptionalText& path,
              const std::optional<bool>& incremental,
              bool force) {
    job::SaveOptions options;
    options.path = path;
    options.incremental = incremental;
    options.force = force;
    job::SaveResult saved = RunJob([&] {
        return document.Get().Save(options);
    });
    py::dict result;
    result["output"] = saved.output;
    result["unchanged"] = saved.unchanged;
    result["warnings"] = saved.warnings;
    return result;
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
        .def("show",
             &Show,
             py::arg("raw"),
             "The show job's JSON record: fields, PDF/A claim, every property, and with `raw` the "
             "packet as stored.")
        .def("validate", &Validate, py::arg("mode") = py::none(), "The validate job's JSON record.")
        .def("sync", &Sync, py::arg("prefer_info"), py::arg("replace_unreadable"))
        .def("regen",
             &Regen,
             py::arg("prefer_info"),
             py::arg("remove_pdfa_label"),
             py::arg("replace_unreadable"))
        .def("fix", &Fix, py::arg("mode"), py::arg("replace_unreadable"))
        .def("get", &Get, py::arg("names"))
        .def("set", &Set, py::arg("edits"), py::arg("replace_unreadable"))
        .def("save", &Save, py::arg("path"), py::arg("incremental"), py::arg("force"))
        .def("is_signed", &IsSigned);
    module.def("open_path", &OpenPath, py::arg("path"), py::arg("password") = py::none());
    module.def("open_bytes",
               &OpenBytes,
               py::arg("data"),
               py::arg("name"),
               py::arg("password") = py::none());
}

} // namespace pdfxmp::python
