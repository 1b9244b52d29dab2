// Running the built pdfxmp program (and the qpdf program) from the tests, and scratch folders.
#pragma once

#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1; // 128 + signal number when the process was killed
    std::string out;
    std::string err;
};

// What a run is given besides its arguments.
struct RunInput {
    std::string standardInput;            // fed to the program, then closed
    std::vector<std::string> environment; // "NAME=VALUE" entries added
};

// Runs `program` with `args` (no shell), capturing standard output and error.
RunResult RunProgram(const std::string& program,
                     const std::vector<std::string>& args,
                     const RunInput& input = RunInput());
// Runs the pdfxmp program under test.
RunResult RunCli(const std::vector<std::string>& args, const RunInput& input = RunInput());
// Runs the pdfxmp program with a terminal as standard output and error, TERM=xterm, no NO_COLOR,
// and `environment` ("NAME=VALUE" entries) added. The output is what the terminal received.
RunResult RunCliOnTerminal(const std::vector<std::string>& args,
                           const std::vector<std::string>& environment);
// Runs qpdf from PATH.
RunResult RunQpdf(const std::vector<std::string>& args);
// Writes the PDF `in` encrypted with AES-256 (user password "user", owner "owner") to `out`.
RunResult EncryptPdf(const std::string& in, const std::string& out);

// A fresh directory, removed with everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const {
        return m_path;
    }
    std::string File(const std::string& name) const {
        return m_path + "/" + name;
    }
    // The names of the entries, sorted (hidden ones included).
    std::vector<std::string> List() const;

private:
    std::string m_path;
};

// The folder of the sample PDFs copied for these tests.
std::string CliDataPath(const std::string& name);
