// The copy of an original that --backup keeps beside a file rewritten in place.
#pragma once

#include <string>

namespace pdfxmp::cli {

// Keeps the file at `path` as it is now under `path` + `suffix` (a backup already there is
// replaced), with its permissions, synced to disk. Throws CliError when it cannot.
void KeepBackup(const std::string& path, const std::string& suffix);

} // namespace pdfxmp::cli
