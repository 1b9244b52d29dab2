// What the program and its worker processes send each other over a socket: a task (the
// position of an input in the run, and the input) and a result (the file's output). Both ends
// are the same program on the same machine, so numbers go in the machine's own byte order.
#pragma once

#include "InputWalk.h"
#include "RunOutput.h"

#include <cstdint>
#include <string>

namespace pdfxmp::cli {

std::string EncodeTask(std::uint64_t index, const InputEntry& entry);

// The tasks arriving on a worker's socket, read as many at a time as have come.
class TaskReader {
public:
    explicit TaskReader(int fd) : m_fd(fd) {
    }
    // The next task, waiting for it; false at the end of the stream or when it breaks.
    bool Next(std::uint64_t& index, InputEntry& entry);

private:
    int m_fd;
    std::string m_received;
};

std::string EncodeResult(std::uint64_t index, const FileOutput& output);

enum class Taken { kIncomplete, kResult, kMalformed };
// Takes the result at the front of `received` once all its bytes are there.
Taken TakeResult(std::string& received, std::uint64_t& index, FileOutput& output);

// Sends all of `bytes`; false when the other end is gone. Never raises SIGPIPE.
bool SendAll(int fd, const std::string& bytes);

} // namespace pdfxmp::cli
