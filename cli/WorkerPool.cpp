// The worker pool: the program's side (handing out inputs, collecting and ordering outputs,
// replacing workers that crash or time out) and the workers' loop.
#include "WorkerPool.h"

#include "WorkerMessages.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <thread>
#include <vector>

namespace pdfxmp::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Inputs handed out or done but not yet printed, per worker: enough to keep every worker busy
// behind a slow file, few enough that the outputs held stay small.
constexpr std::size_t kWindowPerWorker = 64;
// Inputs a worker holds: the one it processes and the next, so that it never waits for the
// program to be scheduled before it goes on (on a loaded machine that wait is longer than a
// small file takes).
constexpr std::size_t kQueuePerWorker = 8;
// How long a worker told to stop may take to remove its temporary file and end.
constexpr auto kStopGrace = std::chrono::seconds(1);
constexpr std::size_t kReadChunk = 64 * 1024;

struct Worker {
    pid_t pid = -1;
    int socket = -1;
    // The inputs handed to it, in order: it processes the first.
    std::deque<std::uint64_t> queued;
    // When the first must be done by, with --timeout.
    Clock::time_point deadline;
    std::string received;
    // Tasks handed out but not yet sent: sent together, once the handing out is done.
    std::string outgoing;
};

// An input of the window: from the first one not yet printed to the last one read.
struct Slot {
    InputEntry entry;
    std::string key;
    bool handedOut = false;
    bool done = false;
    FileOutput output;
};

// A fault on purpose, for the tests of the pool only: PDFXMP_TEST_WORKER_FAULT=crash:NAME,
// hang:NAME or exit:NAME makes the worker that gets the file named NAME (its last part) crash,
// hang or end.
void ActOnTestFault(const std::string& path) {
    static const char* fault = std::getenv("PDFXMP_TEST_WORKER_FAULT");
    if (fault == nullptr) {
        return;
    }
    const char* colon = std::strchr(fault, ':');
    const std::size_t slash = path.rfind('/');
    if (colon == nullptr || path.substr(slash == std::string::npos ? 0 : slash + 1) != colon + 1) {
        return;
    }
    const std::string action(fault, colon);
    if (action == "crash") {
        // As a real crash ends a worker: not through a handler a sanitizer installed.
        signal(SIGSEGV, SIG_DFL);
        raise(SIGSEGV);
    } else if (action == "hang") {
        for (;;) {
            pause();
        }
    } else if (action == "exit") {
        _exit(3);
    }
}

[[noreturn]] void Serve(PoolWork& work, int socket) {
    std::uint64_t index = 0;
    InputEntry entry;
    TaskReader tasks(socket);
    while (tasks.Next(index, entry)) {
        ActOnTestFault(entry.path);
        const FileOutput output = work.Process(entry, index);
        if (!SendAll(socket, EncodeResult(index, output))) {
            break;
        }
    }
    // The run's end, or the program gone. Nothing of the program's may run here (its buffers,
    // its exit handlers): only the worker's own output is flushed.
    std::fflush(nullptr);
    _exit(0);
}

// Waits for `pid` to end, for at most `grace` (forever when null); its wait status, or -1 when it
// is still running.
int Reap(pid_t pid, std::optional<Clock::duration> grace) {
    const Clock::time_point until = Clock::now() + grace.value_or(Clock::duration::zero());
    int status = 0;
    for (;;) {
        const pid_t got = waitpid(pid, &status, grace ? WNOHANG : 0);
        if (got == pid) {
            return status;
        }
        if (got < 0 && errno != EINTR) {
            return 0;
        }
        if (grace && Clock::now() >= until) {
            return -1;
        }
        if (grace) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

// Waits for a worker to end, told to (SIGTERM, which lets a writing command remove its temporary
// file) or not; one that does not end in time is killed. Its wait status.
int EndWorker(pid_t pid, bool terminate) {
    if (terminate) {
        kill(pid, SIGTERM);
    }
    int status = Reap(pid, kStopGrace);
    if (status < 0) {
        kill(pid, SIGKILL);
        status = Reap(pid, std::nullopt);
    }
    return status;
}

class Pool {
public:
    Pool(PoolWork& work, const PoolSettings& settings)
        : m_work(work), m_settings(settings),
          m_window(std::max<std::size_t>(settings.workers, 1) * kWindowPerWorker) {
        m_workers.reserve(settings.workers);
    }
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void Run();

private:
    bool HandOutNext();
    void SendHandedOut();
    std::optional<std::uint64_t> NextToHandOut();
    bool ReadNextInput();
    bool Conflicts(const Slot& slot) const;
    Worker* WorkerWithRoom();
    bool Start(Worker& worker);
    bool PrintReady();
    void WaitForWorkers();
    void Receive(Worker& worker);
    void Lose(Worker& worker, const std::string& reason);
    void Finish(std::uint64_t index, FileOutput output);
    Slot& At(std::uint64_t index) {
        return m_slots[static_cast<std::size_t>(index - m_first)];
    }

    PoolWork& m_work;
    PoolSettings m_settings;
    std::size_t m_window;
    std::deque<Slot> m_slots;
    std::uint64_t m_first = 0; // the index of m_slots.front()
    std::uint64_t m_next = 0;  // the index of the next input to hand out
    // Inputs handed to a worker that ended before it began them, to be handed out again first.
    std::set<std::uint64_t> m_again;
    bool m_inputsEnded = false;
    bool m_frontAwaited = false;
    std::string m_startError;
    std::vector<Worker> m_workers;
};

Pool::~Pool() {
    // Idle workers end at the end of their stream; a busy one (when the run ends early) is told.
    for (Worker& worker : m_workers) {
        if (worker.pid > 0 && !worker.queued.empty()) {
            kill(worker.pid, SIGTERM);
        }
        if (worker.socket >= 0) {
            close(worker.socket);
        }
    }
    for (Worker& worker : m_workers) {
        if (worker.pid > 0) {
            EndWorker(worker.pid, false);
        }
    }
}

void Pool::Run() {
    for (;;) {
        while (HandOutNext()) {
        }
        SendHandedOut();
        if (PrintReady()) {
            continue; // the window has room for more inputs
        }
        if (m_slots.empty() && m_inputsEnded) {
            return;
        }
        const bool anyBusy = std::any_of(m_workers.begin(), m_workers.end(), [](const Worker& w) {
            return !w.queued.empty();
        });
        if (!anyBusy) {
            // No worker could be started for the next input, and none is left to wait for.
            const std::optional<std::uint64_t> next = NextToHandOut();
            if (!next) {
                return; // cannot be: with no worker busy, the first input not printed is next
            }
            const std::uint64_t index = *next;
            m_again.erase(index);
            m_next = std::max(m_next, index + 1);
            Finish(index, m_work.Failed(At(index).entry, m_startError));
            continue;
        }
        WaitForWorkers();
    }
}

bool Pool::ReadNextInput() {
    if (m_inputsEnded || m_slots.size() >= m_window) {
        return false;
    }
    Slot slot;
    if (!m_work.Next(slot.entry)) {
        m_inputsEnded = true;
        return false;
    }
    slot.key = m_work.ConflictKey(slot.entry);
    m_slots.push_back(std::move(slot));
    return true;
}

bool Pool::Conflicts(const Slot& slot) const {
    if (slot.key.empty()) {
        return false;
    }
    return std::any_of(m_slots.begin(), m_slots.end(), [&](const Slot& other) {
        return other.handedOut && !other.done && other.key == slot.key;
    });
}

// An input handed back first, else the next in order (read when it has room in the window).
std::optional<std::uint64_t> Pool::NextToHandOut() {
    if (!m_again.empty()) {
        return *m_again.begin();
    }
    if (m_next == m_first + m_slots.size() && !ReadNextInput()) {
        return std::nullopt;
    }
    return m_next;
}

bool Pool::HandOutNext() {
    const std::optional<std::uint64_t> index = NextToHandOut();
    if (!index || Conflicts(At(*index))) {
        return false;
    }
    Worker* worker = WorkerWithRoom();
    if (worker == nullptr) {
        return false;
    }
    m_again.erase(*index);
    m_next = std::max(m_next, *index + 1);
    At(*index).handedOut = true;
    if (worker->queued.empty() && m_settings.timeout) {
        worker->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(*m_settings.timeout));
    }
    worker->queued.push_back(*index);
    worker->outgoing += EncodeTask(*index, At(*index).entry);
    return true;
}

void Pool::SendHandedOut() {
    for (Worker& worker : m_workers) {
        if (!worker.outgoing.empty() && !SendAll(worker.socket, worker.outgoing)) {
            Lose(worker, WorkerEndReason(EndWorker(worker.pid, false)));
        }
        worker.outgoing.clear();
    }
}

// An idle worker, else a new one while there may be more, else one with room in its queue.
Worker* Pool::WorkerWithRoom() {
    for (Worker& worker : m_workers) {
        if (worker.pid > 0 && worker.queued.empty()) {
            return &worker;
        }
    }
    for (Worker& worker : m_workers) {
        if (worker.pid <= 0 && Start(worker)) {
            return &worker;
        }
    }
    if (m_workers.size() < m_settings.workers) {
        m_workers.emplace_back();
        if (Start(m_workers.back())) {
            return &m_workers.back();
        }
        m_workers.pop_back();
    }
    Worker* roomiest = nullptr;
    for (Worker& worker : m_workers) {
        if (worker.pid > 0 && worker.queued.size() < kQueuePerWorker &&
            (roomiest == nullptr || worker.queued.size() < roomiest->queued.size())) {
            roomiest = &worker;
        }
    }
    return roomiest;
}

bool Pool::Start(Worker& worker) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        m_startError = std::string("cannot start a worker process: ") + std::strerror(errno);
        return false;
    }
    // What the program has buffered is printed once, not again by the worker.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        m_startError = std::string("cannot start a worker process: ") + std::strerror(errno);
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (pid == 0) {
        // The other workers' sockets stay with the program, so that each sees its own end.
        for (const Worker& other : m_workers) {
            if (other.socket >= 0) {
                close(other.socket);
            }
        }
        close(ends[0]);
#if defined(__linux__)
        prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
        Serve(m_work, ends[1]);
    }
    close(ends[1]);
    worker = Worker{};
    worker.pid = pid;
    worker.socket = ends[0];
    return true;
}

// Prints the outputs that are next in order; true when it printed any.
bool Pool::PrintReady() {
    bool printed = false;
    while (!m_slots.empty()) {
        Slot& front = m_slots.front();
        if (!m_frontAwaited) {
            m_work.Awaiting(front.entry);
            m_frontAwaited = true;
        }
        if (!front.done) {
            break;
        }
        m_work.Print(front.output);
        printed = true;
        m_slots.pop_front();
        ++m_first;
        m_frontAwaited = false;
    }
    return printed;
}

void Pool::WaitForWorkers() {
    std::vector<pollfd> polled;
    std::vector<Worker*> of;
    std::optional<Clock::time_point> soonest;
    for (Worker& worker : m_workers) {
        if (!worker.queued.empty()) {
            polled.push_back({worker.socket, POLLIN, 0});
            of.push_back(&worker);
            if (m_settings.timeout && (!soonest || worker.deadline < *soonest)) {
                soonest = worker.deadline;
            }
        }
    }
    int wait = -1;
    if (soonest) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*soonest - Clock::now());
        wait = static_cast<int>(std::max<long long>(0, left.count()));
    }
    if (poll(polled.data(), polled.size(), wait) < 0 && errno != EINTR) {
        return;
    }
    for (std::size_t i = 0; i < polled.size(); ++i) {
        if (polled[i].revents != 0) {
            Receive(*of[i]);
        }
    }
    const Clock::time_point now = Clock::now();
    for (Worker* worker : of) {
        if (m_settings.timeout && !worker->queued.empty() && worker->deadline <= now) {
            EndWorker(worker->pid, true);
            Lose(*worker, TimeoutReason(*m_settings.timeout));
        }
    }
}

void Pool::Receive(Worker& worker) {
    char chunk[kReadChunk];
    const ssize_t got = read(worker.socket, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) {
        return;
    }
    if (got <= 0) {
        Lose(worker, WorkerEndReason(EndWorker(worker.pid, false)));
        return;
    }
    worker.received.append(chunk, static_cast<std::size_t>(got));
    // The chunk may hold the results of both inputs the worker had.
    for (;;) {
        std::uint64_t index = 0;
        FileOutput output;
        const Taken taken = TakeResult(worker.received, index, output);
        if (taken == Taken::kIncomplete) {
            return;
        }
        if (taken == Taken::kMalformed || worker.queued.empty() || index != worker.queued.front()) {
            EndWorker(worker.pid, true);
            Lose(worker, "worker sent a broken result");
            return;
        }
        worker.queued.pop_front();
        // The next input it holds starts now.
        if (m_settings.timeout) {
            worker.deadline =
                Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(*m_settings.timeout));
        }
        Finish(index, std::move(output));
    }
}

// The worker has ended: the input it was processing gets the error row, the one it held next is
// handed out again, and a new worker takes its place when one is needed.
void Pool::Lose(Worker& worker, const std::string& reason) {
    close(worker.socket);
    const std::deque<std::uint64_t> queued = std::move(worker.queued);
    worker = Worker{};
    for (std::size_t i = 0; i < queued.size(); ++i) {
        if (i == 0) {
            Finish(queued[i], m_work.Failed(At(queued[i]).entry, reason));
        } else {
            At(queued[i]).handedOut = false;
            m_again.insert(queued[i]);
        }
    }
}

void Pool::Finish(std::uint64_t index, FileOutput output) {
    Slot& slot = At(index);
    slot.handedOut = true;
    slot.done = true;
    slot.output = std::move(output);
}

} // namespace

void RunInWorkers(PoolWork& work, const PoolSettings& settings) {
    Pool pool(work, settings);
    pool.Run();
}

unsigned CoreCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

std::string TimeoutReason(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "timed out after %g s", seconds);
    return text;
}

std::string WorkerEndReason(int waitStatus) {
    if (waitStatus >= 0 && WIFSIGNALED(waitStatus)) {
        return "worker crashed (signal " + std::to_string(WTERMSIG(waitStatus)) + ")";
    }
    if (waitStatus >= 0 && WIFEXITED(waitStatus)) {
        return "worker ended (exit status " + std::to_string(WEXITSTATUS(waitStatus)) +
               ") before it was done";
    }
    return "worker stopped answering";
}

} // namespace pdfxmp::cli
