// Process running for the end-to-end tests.
#include "CliRunner.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Collects both outputs at once, because a program blocked on a full error pipe would never finish
// its standard output if the two were read in turn. Takes over both descriptors, closing each when
// its stream ends.
void ReadBoth(int outFd, int errFd, RunResult& result) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up also leads to a read, since bytes may still wait in the pipe after the
            // program has exited; the end shows only when read returns 0.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the finished stream no longer wakes the loop
                // while the other goes on.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

// Starts the child with three pipes, feeds its input from a thread while this thread drains its
// outputs, and collects the exit status last.
RunResult RunProgram(const std::string& program,
                     const std::vector<std::string>& args,
                     const RunInput& input) {
    int inPipe[2];
    int outPipe[2];
    int errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    // execvp needs a null pointer as end mark. The other pointers refer to the strings of
    // `program` and `args`, which must stay unchanged until the exec.
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(inPipe[0]);
        // If the child kept this write end, it would itself hold its standard input open and never
        // see the end of it.
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
        // Set before execvp, so a PATH entry given here also decides where the program is found.
        for (const std::string& entry : input.environment) {
            putenv(const_cast<char*>(entry.c_str()));
        }
        execvp(program.c_str(), argv.data());
        // Reached only when the exec fails; 127 is also the shell's code for a command not found.
        // _exit skips the exit handlers and buffered output copied from the test process.
        _exit(127);
    }
    // The parent must drop its copies of the child's ends: with a write end still open here,
    // ReadBoth would wait forever for the end of output.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // Fed from a thread, so that a program writing much before it has read everything does
    // not block on a full pipe. A program that stops reading early ends the feeding (EPIPE).
    std::thread feeder([fd = inPipe[1], &bytes = input.standardInput] {
        // Without this, writing to a pipe with no reader would kill the test process instead of
        // returning EPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // Closing is what signals the end of input, also when there was nothing to feed.
        close(fd);
    });
    RunResult result;
    ReadBoth(outPipe[0], errPipe[0], result);
    feeder.join();
    int status = 0;
    // Waits only after the outputs are drained, as a child stuck on a full pipe could not exit. A
    // child killed by signal 9 gives 137.
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

RunResult RunCli(const std::vector<std::string>& args, const RunInput& input) {
    return RunProgram(PDFXMP_CLI_PATH, args, input);
}

// The child's output and errors arrive mixed in `out`, in the order the terminal got them; `err`
// stays empty.
RunResult RunCliOnTerminal(const std::vector<std::string>& args,
                           const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    std::string program = PDFXMP_CLI_PATH;
    argv.push_back(program.data());
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    int terminal = -1;
    pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) {
        throw std::runtime_error("forkpty failed");
    }
    if (pid == 0) {
        // Done before the caller's entries are added, so these can still set NO_COLOR or another
        // TERM.
        unsetenv("NO_COLOR");
        setenv("TERM", "xterm", 1);
        for (const std::string& entry : environment) {
            putenv(const_cast<char*>(entry.c_str()));
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    RunResult result;
    char buffer[4096];
    ssize_t n = 0;
    // Reading the terminal ends with EIO once the program has exited.
    while ((n = read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            result.out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// The name has no slash, so execvp searches PATH; when qpdf is not found the exit code is 127.
RunResult RunQpdf(const std::vector<std::string>& args) {
    return RunProgram("qpdf", args);
}

RunResult EncryptPdf(const std::string& in, const std::string& out) {
    return RunQpdf({"--encrypt", "user", "owner", "256", "--", in, out});
}

// mkdtemp replaces the six X in place, which is why the pattern is a modifiable string and becomes
// the path afterwards.
ScratchDir::ScratchDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/pdfxmp-cli-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Tests may leave entries without write or search permission, which would stop the removal.
    // Each directory gets its rights back before the iterator steps into it. Errors are swallowed,
    // since a destructor must not throw.
    std::filesystem::permissions(
        m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
        std::filesystem::permissions(entry.path(),
                                     std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add,
                                     ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> ScratchDir::List() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so sorting makes the result comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string CliDataPath(const std::string& name) {
    return std::string(PDFXMP_CLI_TEST_DATA) + "/" + name;
}
