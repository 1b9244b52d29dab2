// The progress bar of a run over many files: one line on standard error, redrawn before each
// file and cleared before anything else is printed.
#pragma once

#include <cstddef>
#include <string>

namespace pdfxmp::cli {

class Progress {
public:
    // Shown only when standard error is a terminal, more than a few files are given and the
    // run is not quiet.
    Progress(std::size_t total, bool quiet);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Draws the bar for the next file, `name`.
    void Step(const std::string& name);
    // Removes the bar from the terminal (until the next Step).
    void Clear();

private:
    bool m_shown;
    std::size_t m_total;
    std::size_t m_done = 0;
    bool m_drawn = false;
};

} // namespace pdfxmp::cli
