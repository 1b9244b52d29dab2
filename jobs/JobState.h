// What the job API's Document holds: the adapter's document, and what the last writing job left
// for Save. Private to the job API (Job*.cpp).
#pragma once

#include "JobOptions.h"
#include "Jobs.h"
#include "ReportModel.h"

#include <pdfxmp-qpdf/Job.h>
#include <pdfxmp-qpdf/QpdfDocument.h>

#include <memory>
#include <string>

namespace pdfxmp::job {

struct Document::State {
    std::unique_ptr<qpdfhost::Document> document;
    // The writing job run since the document was opened or last saved (null: none), with its
    // options and report: Save writes what it left, as the command line's pipeline does.
    const cli::JobRow* pending = nullptr;
    cli::JobOptions options;
    cli::FileReport report;
    bool unchanged = true;
    // Opened from bytes: there is no file to replace in place.
    bool fromBytes = false;
};

Document::State& StateOf(Document& document);

// Within a catch block: throws the exception being handled as an Error, an adapter error of no
// particular kind (or any other exception) taking `fallback`.
[[noreturn]] void RethrowAsJobError(Error::Kind fallback);

// Runs `body`, turning every exception it throws into an Error (RethrowAsJobError).
template <class Body> auto Guarded(Error::Kind fallback, Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        RethrowAsJobError(fallback);
    }
}

} // namespace pdfxmp::job
