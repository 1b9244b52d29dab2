// The progress bar.
#include "Progress.h"

#include "Text.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace pdfxmp::cli {

namespace {

// More files than this get a bar: a handful go by too fast to need one.
constexpr std::size_t kFewFiles = 3;
constexpr std::size_t kBarWidth = 20;

std::size_t TerminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

} // namespace

Progress::Progress(std::size_t total, bool quiet)
    : m_shown(!quiet && total > kFewFiles && isatty(STDERR_FILENO) != 0), m_total(total) {
}

void Progress::Step(const std::string& name) {
    if (!m_shown) {
        return;
    }
    // The fill counts the files already done and the number the one about to start, so the first
    // of 10 files draws an empty bar with "1/10" and the tenth 18 marks with "10/10". The division
    // is sound because m_shown requires a total above kFewFiles.
    const std::size_t filled = m_done * kBarWidth / m_total;
    ++m_done;
    std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, ' ') +
                       "] " + std::to_string(m_done) + "/" + std::to_string(m_total) + " ";
    const std::size_t columns = TerminalColumns();
    // One column stays free so that the line does not wrap, as "\r" goes back only to the start of
    // the last row. A narrow terminal gives 0, not a wrapped unsigned difference.
    const std::size_t room = columns > line.size() + 1 ? columns - line.size() - 1 : 0;
    if (room > 0) {
        line += ShowValue(name, room, nullptr);
    }
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    m_drawn = true;
}

void Progress::Clear() {
    if (m_drawn) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        m_drawn = false;
    }
}

} // namespace pdfxmp::cli
