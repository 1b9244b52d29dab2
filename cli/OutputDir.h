// Where --output-dir puts each result.
#pragma once

#include <ctime>
#include <string>

namespace pdfxmp::cli {

struct InputEntry;

// The targets of one run under --output-dir DIR. Holds no state per file: an output this run
// already wrote (two inputs of the same name) is told by its modification time, which is not
// before the run began, so it is never replaced by the next.
class OutputPlacer {
public:
    explicit OutputPlacer(std::string dir);
    // DIR/relative, with the folders it needs made. Throws CliError for standard input, a name
    // that leads out of DIR, a folder that cannot be made, or an output this run wrote already.
    std::string Place(const InputEntry& entry) const;

private:
    std::string m_dir;
    timespec m_start{};
};

} // namespace pdfxmp::cli
