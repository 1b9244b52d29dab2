// The job API's results, filled from the job layer's report of a file.
#pragma once

#include "Jobs.h"
#include "ReportModel.h"

#include <pdfxmp-qpdf/Job.h>

#include <vector>

namespace pdfxmp::job {

// The parts every job reports, the exit status the command line gives the file, and its --json
// record.
void FillJobResult(const cli::JobRow& job, const cli::FileReport& report, JobResult& result);

std::vector<Finding> FindingsOf(const cli::Findings& findings);
std::vector<Field> FieldsOf(const cli::Snapshot& snapshot, const cli::Findings& findings);
std::optional<PdfaClaim> ClaimOf(const cli::Snapshot& snapshot);
std::vector<Property> PropertiesOf(const std::vector<cli::PropertyValue>& properties);
std::vector<Change> ChangesOf(const std::vector<cli::Change>& changes);
std::vector<PacketChange> PacketChangesOf(const std::vector<cli::PacketChange>& changes);
Verdict VerdictOf(const cli::Verdict& verdict);

} // namespace pdfxmp::job
