// One file through its job, as the command line runs each file it is given.
#include "FileRun.h"

#include "PdfFile.h"
#include "WritePipeline.h"

namespace pdfxmp::cli {

namespace {

void ProcessReading(const JobRow& command,
                    const std::string& input,
                    const JobOptions& options,
                    FileReport& report) {
    std::unique_ptr<Document> document = OpenDocument(input, options.password);
    // The returned bool is dropped: a reading job has nothing to write, and its outcome reaches
    // the exit code through `report` alone.
    command.run(*document, options, report);
    // Taken after the run, to include warnings raised while the job read the document, and before
    // the move below gives the document up.
    report.warnings = document->TakeWarnings();
    Retire(std::move(document));
}

} // namespace

FileReport ProcessFile(const JobRow& command, const std::string& input, const JobOptions& options) {
    FileReport report;
    report.input = input;
    try {
        // Tested before `writes`, so a row with its own file function takes this path whatever its
        // `writes` says.
        if (command.runOnFile != nullptr) {
            command.runOnFile(input, options, report);
        } else if (command.writes) {
            ProcessWriting(command, input, options, report);
        } else {
            ProcessReading(command, input, options, report);
        }
        report.exitCode = ExitCodeOf(command, report);
    } catch (CliError& e) {
        // What the job had already put in the report stays beside the error.
        report.error = e.what();
        report.exitCode = kExitError;
    }
    return report;
}

} // namespace pdfxmp::cli
