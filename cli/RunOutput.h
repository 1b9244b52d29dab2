// The machine-readable outputs of a run, written file by file: the --json document, JSON Lines
// and CSV. Each prints a file's record as soon as it is given and keeps nothing of it, so a run
// over a million files holds no more than a run over one.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pdfxmp::cli {

struct CommandRow;
struct FileReport;
struct Options;

// How the run went, for the last record.
struct RunSummary {
    std::size_t files = 0;
    // Each outcome's key ("passes", "failed") and how many files had it; only those some file had.
    std::vector<std::pair<const char*, int>> outcomes;
    int exitStatus = 0;
};

class RunOutput {
public:
    virtual ~RunOutput() = default;
    virtual void Add(const FileReport& report) = 0;
    virtual void Finish(const RunSummary& summary) = 0;
};

// The output the options ask for, or null for the text report.
std::unique_ptr<RunOutput> MakeRunOutput(const CommandRow& command, const Options& options);

// The CSV output of validate, show and get (CsvReport.cpp).
std::unique_ptr<RunOutput> MakeCsvOutput(const CommandRow& command, const Options& options);

// `field` as one RFC 4180 field: quoted when it holds a comma, a quotation mark or a line
// break, with quotation marks doubled.
std::string CsvField(const std::string& field);

} // namespace pdfxmp::cli
