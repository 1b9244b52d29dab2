// The files of a run, one at a time: the names given on the command line, each folder among them
// walked with --recursive, and the paths listed in --files-from. Nothing is gathered up front, so
// that a tree of millions of files costs the memory of its deepest path and its largest folder,
// not of all its names.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pdfxmp::cli {

struct CommandRow;
struct Options;

// Checks the input and output-format options go together; prints a usage error when not.
bool CheckInputOptions(const CommandRow& command, const Options& options);

// The next input: a path to process, or a path that could not be read as part of the walk (a
// folder that cannot be listed, an unreadable --files-from), which the run reports as that
// file's error.
struct InputEntry {
    std::string path;
    std::optional<std::string> error;
    // The name to write the result under with --output-dir: the path below the folder walked,
    // or the base name of a file named or listed.
    std::string relative;
};

class InputWalk {
public:
    explicit InputWalk(const Options& options);
    ~InputWalk();
    InputWalk(const InputWalk&) = delete;
    InputWalk& operator=(const InputWalk&) = delete;

    // The next input in order, or false when there is none left.
    bool Next(InputEntry& entry);
    // The number of inputs when it is known before the run (no walk, no list), else 0.
    std::size_t KnownTotal() const;

private:
    struct Folder;
    bool NextOperand(std::string& path);
    bool NextListed(std::string& path, std::optional<std::string>& error);
    bool Expand(const std::string& path, InputEntry& entry);
    bool NextInFolders(InputEntry& entry);
    void Enter(const std::string& path, InputEntry& entry);

    const Options& m_options;
    std::size_t m_operand = 0;
    std::FILE* m_list = nullptr;
    bool m_listOpened = false;
    std::vector<std::unique_ptr<Folder>> m_folders; // the walk's open folders, outermost first
    std::size_t m_rootLength = 0; // of the walk's root with its slash: what `relative` drops
};

// True when `name` ends in ".pdf", in any case.
bool HasPdfSuffix(const std::string& name);

} // namespace pdfxmp::cli
