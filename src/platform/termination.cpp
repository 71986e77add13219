// Termination signals: SIGTERM, SIGINT and SIGHUP ask the program to end (a
// logout, a service manager, Ctrl+C in its terminal). The signal handler only
// notes the signal and writes a byte into a pipe; a watching thread wakes the
// main thread, whose next look at the queue runs the program's own ending.
// A main thread that does not get there in time (inside the window system's
// own box, in a long step that does not look at the queue) is ended from the
// watching thread. The window system's own box runs in a process of its own,
// which the signal ends at once: the main thread waiting for its answer then
// goes on to the program's own ending as the box returns (before the box's
// answer leads to any exit of its own), and no box outlives the program.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/fork_guard.h"
#include "platform/platform.h"

namespace plat {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_signal{0};               // the first signal that asked; 0 none
std::atomic<bool> g_underWay{false};        // the handler runs
std::atomic<void (*)(int)> g_handler{nullptr};
std::atomic<pid_t> g_installedIn{0};        // the process that installed (a forked child has no watcher)
int g_pipe[2] = {-1, -1};

void OnSignal(int sig) {
    const int saved = errno;
    int none = 0;
    g_signal.compare_exchange_strong(none, sig);
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        (void)!write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

// Written without the stdio lock, which the main thread may hold as it is
// ended.
void Say(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(2, text.data() + done, text.size() - done);
        if (n <= 0 && errno != EINTR) break;
        if (n > 0) done += size_t(n);
    }
}

void Watch() {
    // The first signal: the main thread is woken wherever it waits.
    for (;;) {
        pollfd p{g_pipe[0], POLLIN, 0};
        if (poll(&p, 1, -1) > 0 && g_signal.load() != 0) break;
    }
    PostMessage(kMainWindow, WM_NULL, 0, 0);
    forkguard::EndBoxChild();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTerminationGraceMs);
    // Further signals change nothing: the ending is under way.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{g_pipe[0], POLLIN, 0};
        if (poll(&p, 1, int(left.count())) > 0) {
            char drain[64];
            (void)!read(g_pipe[0], drain, sizeof drain);
        }
    }
    Say(ProgramBaseName() + ": ended on " + SignalName(g_signal.load()) +
        " without its own shut-down: it did not answer within " + std::to_string(kTerminationGraceMs) + " ms.\n");
    RemoveUnfinishedWrites();
    _exit(0);
}

}  // namespace

std::string SignalName(int sig) {
    switch (sig) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "signal " + std::to_string(sig);
    }
}

void InstallTerminationSignals(void (*handler)(int sig)) {
    g_handler.store(handler);
    const pid_t self = getpid();
    if (g_installedIn.load() == self) return;
    g_installedIn.store(self);
    g_signal.store(0);
    g_underWay.store(false);
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;   // the signals keep their default: the program ends at once
    }
    // The watcher blocks on its end of the pipe.
    fcntl(g_pipe[0], F_SETFL, fcntl(g_pipe[0], F_GETFL) & ~O_NONBLOCK);
    try {
        std::thread(Watch).detach();
    } catch (const std::system_error&) {
        return;
    }
    // SDL would turn these signals into a quit event, which reaches the
    // program as a close of its window: a question for a person who may not
    // be there.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    for (int sig : kSignals) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        // One the program was started to ignore (nohup, a background job)
        // stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = OnSignal;
        sigemptyset(&act.sa_mask);
        act.sa_flags = SA_RESTART;
        sigaction(sig, &act, nullptr);
    }
}

int TerminationSignal() { return g_signal.load(); }

bool TerminationUnderWay() { return g_underWay.load(); }

void TerminateIfAsked() {
    if (g_signal.load() == 0 || !IsMainThread() || g_underWay.load()) return;
    void (*handler)(int) = g_handler.load();
    if (!handler) return;
    g_underWay.store(true);
    handler(g_signal.load());
}

}  // namespace plat
