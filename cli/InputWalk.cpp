// The inputs of a run, produced one at a time. A folder's names are read and sorted when the
// walk enters it, and dropped when it leaves, so the walk holds one list per open level.
#include "InputWalk.h"

#include "Commands.h"
#include "Options.h"
#include "PdfFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pdfxmp::cli {

struct InputWalk::Folder {
    std::string path;
    std::vector<std::string> names; // sorted byte-wise: the same order in every locale
    std::size_t next = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

namespace {

std::string Join(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The names in `path` but "." and "..", sorted; false with errno set when it cannot be listed.
bool ListFolder(const std::string& path, std::vector<std::string>& names) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        return false;
    }
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    const int error = errno;
    closedir(dir);
    errno = error;
    std::sort(names.begin(), names.end());
    return error == 0;
}

// The last part of `path`, trailing slashes aside.
std::string BaseName(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SystemError(const std::string& what, const std::string& path) {
    return "cannot read " + what + " " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
}

} // namespace

bool CheckInputOptions(const CommandRow& command, const Options& options) {
    const char* problem = nullptr;
    const bool listOnStandardInput = options.filesFrom && *options.filesFrom == kStandardStream;
    if (options.allFiles && !options.recursive) {
        problem = "--all-files goes with --recursive";
    } else if (options.nulSeparated && !options.filesFrom) {
        problem = "-0 goes with --files-from";
    } else if (listOnStandardInput &&
               (std::count(options.files.begin(), options.files.end(), kStandardStream) > 0 ||
                (options.passwordFile && *options.passwordFile == kStandardStream))) {
        problem = "standard input (\"-\") can be named only once";
    } else if (int(options.json) + int(options.jsonLines) + int(options.csv) > 1) {
        problem = "give one of --json, --json-lines and --csv";
    } else if (options.csv && (options.all || options.raw)) {
        problem = "--csv gives the table of fields: it takes no --all or --raw";
    }
    if (problem != nullptr) {
        PrintUsageError(command.name, problem);
        return false;
    }
    return true;
}

bool HasPdfSuffix(const std::string& name) {
    return name.size() > 4 && strncasecmp(name.c_str() + name.size() - 4, ".pdf", 4) == 0;
}

InputWalk::InputWalk(const Options& options) : m_options(options) {
}

InputWalk::~InputWalk() {
    if (m_list != nullptr && m_list != stdin) {
        std::fclose(m_list);
    }
}

std::size_t InputWalk::KnownTotal() const {
    return m_options.recursive || m_options.filesFrom ? 0 : m_options.files.size();
}

bool InputWalk::Next(InputEntry& entry) {
    entry = InputEntry();
    for (;;) {
        if (NextInFolders(entry)) {
            return true;
        }
        std::string path;
        if (!NextOperand(path) && !NextListed(path, entry.error)) {
            return false;
        }
        if (entry.error) {
            entry.path = path;
            return true;
        }
        if (Expand(path, entry)) {
            return true;
        }
    }
}

bool InputWalk::NextOperand(std::string& path) {
    if (m_operand >= m_options.files.size()) {
        return false;
    }
    path = m_options.files[m_operand++];
    return true;
}

// One path of --files-from: a line (its "\r\n" or "\n" taken off) or, with -0, a NUL-ended
// name. Empty entries are skipped: a list ending in a line end has no empty last name.
bool InputWalk::NextListed(std::string& path, std::optional<std::string>& error) {
    if (!m_options.filesFrom) {
        return false;
    }
    const std::string& list = *m_options.filesFrom;
    if (!m_listOpened) {
        m_listOpened = true;
        m_list = list == kStandardStream ? stdin : std::fopen(list.c_str(), "rb");
        if (m_list == nullptr) {
            error = SystemError("the file list", list);
            path = list;
            return true;
        }
    }
    if (m_list == nullptr) {
        return false;
    }
    const int delimiter = m_options.nulSeparated ? '\0' : '\n';
    char* buffer = nullptr;
    std::size_t size = 0;
    for (;;) {
        errno = 0;
        const ssize_t read = getdelim(&buffer, &size, delimiter, m_list);
        if (read < 0) {
            if (std::ferror(m_list)) {
                error = SystemError("the file list", list);
            }
            std::free(buffer);
            if (m_list != stdin) {
                std::fclose(m_list);
            }
            m_list = nullptr;
            path = list;
            return error.has_value();
        }
        path.assign(buffer, static_cast<std::size_t>(read));
        if (!path.empty() && path.back() == static_cast<char>(delimiter)) {
            path.pop_back();
        }
        if (!m_options.nulSeparated && !path.empty() && path.back() == '\r') {
            path.pop_back();
        }
        if (!path.empty()) {
            std::free(buffer);
            return true;
        }
    }
}

// A named path: a folder is entered with --recursive (a link to one given by name is followed,
// as the user named it); anything else is an input as it is, for the opening to judge.
bool InputWalk::Expand(const std::string& path, InputEntry& entry) {
    struct stat st {};
    if (!m_options.recursive || path == kStandardStream || stat(path.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode)) {
        entry.path = path;
        entry.relative = BaseName(path);
        return true;
    }
    m_rootLength = Join(path, "").size();
    Enter(path, entry);
    return entry.error.has_value();
}

void InputWalk::Enter(const std::string& path, InputEntry& entry) {
    struct stat st {};
    auto folder = std::make_unique<Folder>();
    errno = 0;
    if (stat(path.c_str(), &st) != 0 || !ListFolder(path, folder->names)) {
        entry.path = path;
        entry.error = SystemError("the folder", path);
        return;
    }
    // A folder already open further up (a bind mount of its parent) would be walked for ever.
    for (const auto& open : m_folders) {
        if (open->device == st.st_dev && open->inode == st.st_ino) {
            return;
        }
    }
    folder->path = path;
    folder->device = st.st_dev;
    folder->inode = st.st_ino;
    m_folders.push_back(std::move(folder));
}

// The next file of the walk: links to folders are not followed, links to files are taken like
// the files; only regular files count, those named *.pdf unless --all-files.
bool InputWalk::NextInFolders(InputEntry& entry) {
    while (!m_folders.empty()) {
        Folder& top = *m_folders.back();
        if (top.next == top.names.size()) {
            m_folders.pop_back();
            continue;
        }
        const std::string& name = top.names[top.next++];
        const std::string path = Join(top.path, name);
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            continue; // gone since the folder was listed
        }
        if (S_ISDIR(st.st_mode)) {
            Enter(path, entry);
            if (entry.error) {
                return true;
            }
            continue;
        }
        if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) {
            continue; // a dangling link
        }
        if (S_ISREG(st.st_mode) && (m_options.allFiles || HasPdfSuffix(name))) {
            entry.path = path;
            entry.relative = path.substr(m_rootLength);
            return true;
        }
    }
    return false;
}

} // namespace pdfxmp::cli
