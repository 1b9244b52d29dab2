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

// The blank lines of the text report: a full report is set apart from a full report before it,
// unless it has no field table (show --raw, a written file's changes).
enum class Spacing { kNone, kFull, kFullSetApart };

// All that is printed and counted of one file, rendered where the file was processed: in the
// program itself, or in a worker process that sends it back to be printed in input order.
struct FileOutput {
    int exitCode = 0;
    int outcome = 0; // how the file fared, for the summary (Driver.cpp)
    // Its warnings and error, as printed on standard error.
    std::string diagnostics;
    // What the report stream shows of it.
    std::string record;
    Spacing spacing = Spacing::kNone;
};

// How the run went, for the last record.
struct RunSummary {
    std::size_t files = 0;
    // Each outcome's key ("passes", "failed") and how many files had it; only those some file had.
    std::vector<std::pair<const char*, int>> outcomes;
    int exitStatus = 0;
};

// A record is rendered apart from the run and printed by the run: what stands between two
// records (a comma, the header row, a blank line) is the printing's, so a record looks the
// same wherever it was rendered.
class RunOutput {
public:
    virtual ~RunOutput() = default;
    // The file's record, into `out.record` (and `out.spaced`).
    virtual void Render(const FileReport& report, FileOutput& out) const = 0;
    // Prints a rendered record, after what goes before it.
    virtual void Print(const FileOutput& out) = 0;
    virtual void Finish(const RunSummary& summary) = 0;

    void Add(const FileReport& report) {
        FileOutput out;
        Render(report, out);
        Print(out);
    }
};

// The output the options ask for, or null for the text report.
std::unique_ptr<RunOutput> MakeRunOutput(const CommandRow& command, const Options& options);

// The text report (TextOutput.cpp): with `oneLineEach`, a verdict is one line per file, and the
// run ends with a line that sums up how the files fared.
std::unique_ptr<RunOutput> MakeTextOutput(const Options& options, bool oneLineEach);

// The CSV output of validate, show and get (CsvReport.cpp).
std::unique_ptr<RunOutput> MakeCsvOutput(const CommandRow& command, const Options& options);

// `field` as one RFC 4180 field: quoted when it holds a comma, a quotation mark or a line
// break, with quotation marks doubled.
std::string CsvField(const std::string& field);

} // namespace pdfxmp::cli
