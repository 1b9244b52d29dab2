// Targets under --output-dir.
#include "OutputDir.h"

#include "InputWalk.h"
#include "PdfFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace pdfxmp::cli {

namespace {

// Makes each folder of `path` up to its last slash, as mkdir -p does.
void MakeParents(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            Fail(folder, std::string("cannot be made for --output-dir: ") + std::strerror(errno));
        }
    }
}

bool LeadsOut(const std::string& relative) {
    return relative.empty() || relative == ".." || relative.rfind("../", 0) == 0 ||
           relative.find("/../") != std::string::npos;
}

// The kernel stamps files with its coarse clock: the run's start is read from the same clock,
// so a file written after it never looks older.
timespec CoarseNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

bool NotBefore(const timespec& a, const timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

} // namespace

OutputPlacer::OutputPlacer(std::string dir) : m_dir(std::move(dir)), m_start(CoarseNow()) {
    while (m_dir.size() > 1 && m_dir.back() == '/') {
        m_dir.pop_back();
    }
}

std::string OutputPlacer::Place(const InputEntry& entry) const {
    if (entry.path == kStandardStream) {
        throw CliError("standard input has no name to be written under --output-dir; use -o OUT");
    }
    if (LeadsOut(entry.relative)) {
        Fail(entry.path, "has no name that stays inside --output-dir");
    }
    const std::string target = m_dir + "/" + entry.relative;
    MakeParents(target);
    struct stat st {};
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && NotBefore(st.st_mtim, m_start)) {
        Fail(entry.path,
             "its output " + target +
                 " was already written by this run for another input of the same name; it is "
                 "not replaced");
    }
    return target;
}

} // namespace pdfxmp::cli
