#include "platform/fork_guard.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <atomic>
#include <mutex>
#include <new>

#include "platform/platform.h"

namespace plat::forkguard {
namespace {

// Lock-free: the child's handler may run while another thread of the parent
// was in the middle of a change, and must take no lock.
constexpr int kSlots = 256;
std::atomic<int> g_fds[kSlots];
std::once_flag g_once;

// The box's process as its child side tells it, in memory this process
// shares with the children it forks: the watcher of termination signals ends
// it from there. The two flags meet whichever side comes first: the child
// tells its pid and then looks for the end, the watcher marks the end and
// then looks for the pid. Each process makes its own the first time it shows
// a box (a child of this process must not end the boxes of this one).
struct BoxShare {
    std::atomic<pid_t> pid;
    std::atomic<int> ending;
};
std::atomic<BoxShare*> g_share{nullptr};
pid_t g_shareOwner = 0;
// The thread showing a box (its forks are the box's) and this process.
std::atomic<bool> g_boxUp{false};
pthread_t g_boxThread{};
pid_t g_parent = 0;

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The box's process that shows nothing ends as one ended by the signal: a
// code the waiting side takes for a box that could not be shown, never for
// an answer (a helper program's 1 is its Cancel).
constexpr int kNoBox = 128 + SIGTERM;

// In the box's own process, before it runs anything of the box.
void BecomeTheBox() {
#ifdef __linux__
    // Killed when the thread that forked it ends, which is the main thread:
    // with the whole process.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (getppid() != g_parent) _exit(kNoBox);   // the program ended meanwhile
    // The program's handler would only note the signal for a program that
    // does not run here.
    for (int sig : kEndingSignals) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler != SIG_IGN) signal(sig, SIG_DFL);
    }
    if (TerminationSignal() != 0) _exit(kNoBox);
    BoxShare* share = g_share.load();
    if (!share) return;
    share->pid.store(getpid());
    if (share->ending.load() != 0) _exit(kNoBox);
}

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
    if (g_boxUp.load() && pthread_equal(pthread_self(), g_boxThread)) BecomeTheBox();
}

void Install() {
    for (auto& slot : g_fds) slot.store(-1);
    pthread_atfork(nullptr, nullptr, InChild);
}

// This process's own shared memory for its boxes; null when none can be had.
BoxShare* OwnShare() {
    if (g_shareOwner != getpid()) {
        void* shared = mmap(nullptr, sizeof(BoxShare), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        BoxShare* share = shared == MAP_FAILED ? nullptr : new (shared) BoxShare{};
        g_share.store(share);
        g_shareOwner = getpid();
    }
    return g_share.load();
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

BoxChild::BoxChild() {
    std::call_once(g_once, Install);
    g_parent = getpid();
    g_boxThread = pthread_self();
    if (BoxShare* share = OwnShare()) share->pid.store(0);
    g_boxUp.store(true);
}

BoxChild::~BoxChild() {
    g_boxUp.store(false);
    // The box's processes were waited for: their numbers may be anyone's now.
    if (BoxShare* share = g_share.load()) share->pid.store(0);
}

void EndBoxChild() {
    // Without a box up no box's process runs, and none starts after the
    // signal.
    if (!g_boxUp.load()) return;
    BoxShare* share = g_share.load();
    if (!share) return;
    share->ending.store(1);
    const pid_t pid = share->pid.load();
    if (pid <= 0) return;
    // Only a child of this process not yet waited for: its number cannot
    // have gone to another process.
    siginfo_t info{};
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0) kill(pid, SIGKILL);
}

}  // namespace plat::forkguard
