#include "platform/fork_guard.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace plat::forkguard {
namespace {

// Lock-free: the child's handler may run while another thread of the parent
// was in the middle of a change, and must take no lock.
constexpr int kSlots = 256;
std::atomic<int> g_fds[kSlots];
std::once_flag g_once;

void InChild() {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (auto& slot : g_fds) {
        const int fd = slot.load(std::memory_order_relaxed);
        if (fd < 0) continue;
        // The number stays in use, so nothing the child still runs closes or
        // reuses another descriptor by it.
        if (null >= 0) dup2(null, fd);
        else close(fd);
    }
    if (null >= 0) close(null);
}

void Install() {
    for (auto& slot : g_fds) slot.store(-1);
    pthread_atfork(nullptr, nullptr, InChild);
}

}  // namespace

int Guard(int fd) {
    std::call_once(g_once, Install);
    if (fd < 0) return fd;
    for (auto& slot : g_fds) {
        int free = -1;
        if (slot.compare_exchange_strong(free, fd)) return fd;
    }
    return fd;
}

void Close(int fd) {
    if (fd < 0) return;
    std::call_once(g_once, Install);
    for (auto& slot : g_fds) {
        int mine = fd;
        if (slot.compare_exchange_strong(mine, -1)) break;
    }
    close(fd);
}

}  // namespace plat::forkguard
