// A regular input file mapped into memory for qpdf, guarded against the file shrinking.
//
// The mappings in use are listed in a fixed table that the SIGBUS handler reads without locks:
// a slot is claimed with a compare-and-swap on its start address, and released (before the
// unmapping) by storing null. All state here is process-wide because a signal handler is.
#include "MappedInput.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace pdfxmp::qpdfhost {

namespace {

struct Slot {
    std::atomic<char*> begin{nullptr};
    std::atomic<std::size_t> length{0};
    std::atomic<bool> truncated{false};
};

// Documents open at once in one process; past this many, files are read instead of mapped.
constexpr int kSlots = 32;
Slot g_slots[kSlots];
struct sigaction g_previous {};

std::size_t PageSize() {
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Maps zero pages over the part of `slot`'s mapping from the page of `address` on.
void FillWithZeros(Slot& slot, char* address) {
    char* begin = slot.begin.load();
    const std::size_t length = slot.length.load();
    const auto offset = static_cast<std::size_t>(address - begin);
    const std::size_t from = offset - offset % PageSize();
    mmap(begin + from, length - from, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    slot.truncated.store(true);
}

void PassOn(int signalNumber, siginfo_t* info, void* context) {
    if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
        g_previous.sa_sigaction(signalNumber, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signalNumber);
        return;
    }
    // The default action: returning re-runs the faulting access, which now ends the process.
    signal(signalNumber, SIG_DFL);
}

void OnBusError(int signalNumber, siginfo_t* info, void* context) {
    auto* address = static_cast<char*>(info->si_addr);
    for (Slot& slot : g_slots) {
        char* begin = slot.begin.load();
        if (begin != nullptr && address >= begin && address < begin + slot.length.load()) {
            FillWithZeros(slot, address);
            return;
        }
    }
    PassOn(signalNumber, info, context);
}

void InstallHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &g_previous);
    });
}

int ClaimSlot(char* data, std::size_t length) {
    // A free slot's length is 0, so the handler matches no address in it until it is filled.
    for (int i = 0; i < kSlots; ++i) {
        char* expected = nullptr;
        if (g_slots[i].begin.compare_exchange_strong(expected, data)) {
            g_slots[i].truncated.store(false);
            g_slots[i].length.store(length);
            return i;
        }
    }
    return -1;
}

} // namespace

std::unique_ptr<MappedInput> MappedInput::Map(int fd, std::size_t size) {
    if (size == 0) {
        return nullptr;
    }
    InstallHandler();
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    auto* data = static_cast<char*>(mapped);
    const int slot = ClaimSlot(data, size);
    if (slot < 0) {
        munmap(mapped, size);
        return nullptr;
    }
    return std::unique_ptr<MappedInput>(new MappedInput(data, size, slot));
}

MappedInput::~MappedInput() {
    g_slots[m_slot].length.store(0);
    g_slots[m_slot].begin.store(nullptr);
    munmap(m_data, m_size);
}

void MappedInput::DropResidentPages() const {
    // Only advice: should the kernel refuse it, the pages merely stay resident.
    madvise(m_data, m_size, MADV_DONTNEED);
}

bool MappedInput::WasTruncated() const {
    return g_slots[m_slot].truncated.load();
}

} // namespace pdfxmp::qpdfhost
