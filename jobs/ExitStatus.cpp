// The exit status the command line gives a file, from the job's report.
#include "Jobs.h"

#include "ReportModel.h"

#include <algorithm>

namespace pdfxmp::cli {

namespace {

// A failed verdict, or a property asked for that is absent (one that set deleted is meant to
// be).
bool Unsuccessful(const JobRow& command, const FileReport& report) {
    if (report.verdict && !report.verdict->passed) {
        return true;
    }
    return !command.writes && report.properties &&
           std::any_of(
               report.properties->begin(), report.properties->end(), [](const PropertyValue& p) {
                   return !p.Present();
               });
}

} // namespace

int ExitCodeOf(const JobRow& command, const FileReport& report) {
    return (command.errorsFail && HasErrors(report.findings)) || report.unresolved ||
                   Unsuccessful(command, report)
               ? kExitFindings
               : kExitOk;
}

} // namespace pdfxmp::cli
