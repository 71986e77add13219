// The message queue and the timers: messages posted from any thread, taken
// and dispatched by the main thread; a due timer yields one WM_TIMER when
// nothing else waits.
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/wait_source.h"
#include "platform/window_internal.h"
#include "platform/window_overlay.h"

namespace plat {
namespace {

struct Timer {
    Wnd window;
    uint32_t id;
    uint32_t interval;
    TimerProc proc;
    uint32_t due;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<Msg> messages;
    std::vector<Timer> timers;
    bool failNextTimer = false;
    uint8_t dropScan = 0;   // the scan code of the key that went down last, when it became a command
    // A close request that came while a question was up: it reaches the
    // program once no modal dialog runs any more (main thread only).
    bool closeAfterDialogs = false;
};

Queue& Q() {
    static Queue* q = new Queue();   // never destroyed: other threads may post at exit
    return *q;
}

// The wait source and the descriptor a post makes readable while the main
// thread waits in it (made once, kept for the process: other threads may
// post at exit).
WaitSource g_waitSource = nullptr;
std::atomic<int> g_postFd{-1};
std::atomic<bool> g_postFdArmed{false};
std::atomic<bool> g_postFdSignalled{false};   // written to, not yet drained
// With a window its events are not seen on a descriptor: the source waits
// in short slices, and the pump looks at the window in between.
constexpr uint32_t kWindowSliceMs = 10;

void Post(Wnd w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    PushMessage(Msg{w, message, wparam, lparam, GetTime()});
}

bool Matches(const Msg& m, Wnd w, uint32_t first, uint32_t last) {
    if (w != 0 && m.window != w && m.message != WM_QUIT) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

// A typed character comes into being as its key is taken off the queue: a
// look for characters alone does not find one that still waits behind the
// key that typed it. Otherwise a key that went down before it (Shift, in
// the same frame as the digit it shifts) would be handled while the
// digit's character is already there to be taken as its own.
bool BehindItsKey(const std::deque<Msg>& messages, std::deque<Msg>::const_iterator it) {
    if (it->press == 0 || (it->message != WM_CHAR && it->message != WM_SYSCHAR)) return false;
    for (auto k = messages.begin(); k != it; ++k)
        if (k->press == it->press && (k->message == WM_KEYDOWN || k->message == WM_SYSKEYDOWN)) return true;
    return false;
}

}  // namespace

void PushMessage(const Msg& m) {
    Queue& q = Q();
    int wakeFd = -1;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        q.messages.push_back(m);
        // Read under the lock: the waiter makes and arms the descriptor
        // before it looks at the queue under the same lock, so a post it
        // does not see there finds the descriptor armed and made. (The main
        // thread does not wait while it posts.)
        if (g_postFdArmed.load() && !IsMainThread()) wakeFd = g_postFd.load();
    }
    // Told after the lock is let go, so the woken waiter does not block on it.
    q.posted.notify_all();
    if (wakeFd >= 0 && !g_postFdSignalled.exchange(true)) {
        uint64_t one = 1;
        (void)!write(wakeFd, &one, sizeof one);
    }
}

void SetWaitSource(WaitSource source) { g_waitSource = source; }
WaitSource CurrentWaitSource() { return g_waitSource; }

bool MessageWaiting() {
    Queue& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    return !q.messages.empty();
}

void PostMessage(Wnd w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    Post(w, message, wparam, lparam);
    if (!IsMainThread()) WakeWindowEvents();
}

void PostQuitMessage(int code) { Post(0, WM_QUIT, uintptr_t(intptr_t(code)), 0); }

void CloseAfterDialogs() {
    if (IsMainThread()) Q().closeAfterDialogs = true;
}

bool PeekMessage(Msg* out, Wnd w, uint32_t first, uint32_t last, bool remove) {
    Queue& q = Q();
    // A termination signal ends the program from here, whatever loop, box
    // or dialog looks at the queue.
    TerminateIfAsked();
    if (IsMainThread()) PumpWindowEvents();
    // Not to a dialog that the answer opened (a Save As after "Yes"): the
    // close is the program's, and arrives where the program takes its own.
    if (IsMainThread() && q.closeAfterDialogs && DialogCanRunModal()) {
        q.closeAfterDialogs = false;
        Post(kMainWindow, WM_CLOSE, 0, 0);
    }
    std::lock_guard<std::mutex> lock(q.mutex);
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if (!Matches(*it, w, first, last) || BehindItsKey(q.messages, it)) continue;
        *out = *it;
        if (remove) q.messages.erase(it);
        return true;
    }
    // Nothing queued: a due timer yields one WM_TIMER.
    if (Matches(Msg{kMainWindow, WM_TIMER, 0, 0, 0}, w, first, last)) {
        uint32_t now = GetTime();
        for (Timer& t : q.timers) {
            if (int32_t(now - t.due) >= 0) {
                *out = Msg{t.window, WM_TIMER, t.id, reinterpret_cast<intptr_t>(t.proc), now};
                if (remove) t.due = now + t.interval;   // missed intervals merge into this one
                return true;
            }
        }
    }
    return false;
}

uint32_t NextTimerDue() {
    Queue& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    uint32_t now = GetTime();
    uint32_t best = UINT32_MAX;
    for (const Timer& t : q.timers) {
        int32_t left = int32_t(t.due - now);
        uint32_t l = left < 0 ? 0u : uint32_t(left);
        best = std::min(best, l);
    }
    return best;
}

namespace {
// The main thread's wait in the wait source; false when it did not wait.
bool WaitInSource(uint32_t maxMs) {
    {
        // Made under the queue's lock, which a posting thread takes before
        // it reads the descriptor.
        std::lock_guard<std::mutex> lock(Q().mutex);
        if (g_postFd.load() < 0) g_postFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    const int fd = g_postFd.load();
    if (fd < 0) return false;
    auto drain = [fd] {
        uint64_t count;
        (void)!read(fd, &count, sizeof count);
    };
    g_postFdArmed = true;
    // The wait ends as the queue's own does, on a message (a record the
    // source hands over posts one; the window's events become messages here)
    // or when the time is up: a frame that brings no record, or the window's
    // slice, does not end it, so a screen that works once per pass runs no
    // more passes than before.
    const uint32_t start = GetTime();
    const bool window = WindowSystemInUse();
    bool waited = false;
    for (;;) {
        // Also a message posted before the descriptor was armed.
        if (MessageWaiting()) break;
        const uint32_t spent = GetTime() - start;
        if (spent >= maxMs) break;
        const uint32_t left = maxMs - spent;
        if (!g_waitSource(window ? std::min(left, kWindowSliceMs) : left, fd)) break;
        waited = true;
        if (window) PumpWindowEvents();
        // A post that came without its message (taken since) must not keep
        // the descriptor readable: the next wait would end at once.
        if (g_postFdSignalled.exchange(false) || !MessageWaiting()) drain();
    }
    g_postFdArmed = false;
    if (g_postFdSignalled.exchange(false)) drain();
    return waited || MessageWaiting();
}
}  // namespace

void WaitMessage(uint32_t maxMs) {
    // What was presented is shown before the wait, not after it.
    FlushBeforeWait();
    if (maxMs == 0) return;
    if (FakeClockInUse()) return;   // fake time never waits
    if (TerminationSignal() != 0 && !TerminationUnderWay()) return;   // the caller's next look ends the program
    if (g_WindowOverlay.frameWanted && g_WindowOverlay.frameWanted()) maxMs = std::min<uint32_t>(maxMs, 16);
    if (g_waitSource && IsMainThread() && WaitInSource(maxMs)) return;
    if (IsMainThread() && !MessageWaiting() && WaitWindowEvent(maxMs)) return;
    Queue& q = Q();
    std::unique_lock<std::mutex> lock(q.mutex);
    q.posted.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return !q.messages.empty(); });
}

intptr_t DispatchMessage(const Msg& m) {
    if (RouteToChildWindow(m)) return 0;                                         // a child window's input
    if (g_WindowOverlay.takeInput && g_WindowOverlay.takeInput(m)) return 0;   // a dialog's input
    if (m.message == WM_TIMER && m.lparam != 0) {
        reinterpret_cast<TimerProc>(m.lparam)(m.window, WM_TIMER, m.wparam, m.time);
        return 0;
    }
    return DeliverToWindow(m);
}

intptr_t SendMessage(Wnd w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    return DispatchMessage(Msg{w, message, wparam, lparam, GetTime()});
}

bool TranslateMessage(const Msg& m) { return m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN; }

void FlushMessages() {
    Queue& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.messages.clear();
}

bool SetTimer(Wnd w, uint32_t id, uint32_t intervalMs, TimerProc proc) {
    Queue& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.failNextTimer) {
        q.failNextTimer = false;
        return false;
    }
    if (intervalMs == 0) intervalMs = 1;
    for (Timer& t : q.timers) {
        if (t.window == w && t.id == id) {
            t.interval = intervalMs;
            t.proc = proc;
            t.due = GetTime() + intervalMs;
            return true;
        }
    }
    q.timers.push_back(Timer{w, id, intervalMs, proc, GetTime() + intervalMs});
    return true;
}

bool KillTimer(Wnd w, uint32_t id) {
    Queue& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    auto it = std::remove_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.window == w && t.id == id; });
    bool found = it != q.timers.end();
    q.timers.erase(it, q.timers.end());
    return found;
}

void FailNextSetTimer() {
    Queue& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.failNextTimer = true;
}

uint16_t AcceleratorCommand(const AccelTable* table, int vk, uint8_t modifiers) {
    if (!table) return 0;
    const uint8_t held = uint8_t(((modifiers & kModShift) ? FSHIFT : 0) | ((modifiers & kModCtrl) ? FCONTROL : 0) |
                                 ((modifiers & kModAlt) ? FALT : 0));
    for (const Accel& a : table->entries) {
        if (!(a.flags & FVIRTKEY) || a.vk != vk) continue;
        if ((a.flags & (FSHIFT | FCONTROL | FALT)) == held) return a.command;
    }
    return 0;
}

bool TranslateAccelerator(Wnd w, const AccelTable* table, const Msg& m) {
    Queue& q = Q();
    const bool keyDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    // What the accelerated key typed is no text: its characters (they carry
    // its scan code) are dropped, up to the next key that goes down.
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR)
        return q.dropScan != 0 && ((uintptr_t(m.lparam) >> 16) & 0xFF) == q.dropScan;
    if (keyDown) q.dropScan = 0;
    if (!table || !keyDown) return false;
    if (ChildWindowShown()) return false;   // the main window is out of reach: its keys are the child's
    if (g_WindowOverlay.ownsKeys && g_WindowOverlay.ownsKeys()) return false;   // keys belong to a dialog
    const int vk = int(m.wparam);
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return false;
    const uint16_t command = AcceleratorCommand(table, vk, m.modifiers);
    if (command == 0) return false;
    q.dropScan = uint8_t((uintptr_t(m.lparam) >> 16) & 0xFF);
    // Accelerator commands carry 1 in the high word of the first parameter.
    SendMessage(w, WM_COMMAND, (uintptr_t(1) << 16) | command, 0);
    return true;
}

void ResetQueueForTests() {
    Queue& q = Q();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.messages.clear();
    q.timers.clear();
    q.failNextTimer = false;
    q.dropScan = 0;
    q.closeAfterDialogs = false;
    g_waitSource = nullptr;
}

}  // namespace plat
