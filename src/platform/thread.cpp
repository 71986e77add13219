// Threads over POSIX threads; the semaphore over a mutex and a condition.
#include "platform/thread.h"

#include <pthread.h>

#include <atomic>

namespace plat {
namespace {
// Runs plain functions on POSIX threads under ids chosen beforehand, and counts permits under a
// mutex. StartThread passes the entry, its argument and the id to Trampoline in a heap record,
// which the new thread frees before the entry runs. A Thread record ends in one JoinThread or
// DetachThread call, as both delete it.
std::atomic<ThreadId> g_nextId{1};
std::atomic<bool> g_failNextStart{false};
thread_local ThreadId t_id = 0;

struct Start {
    void (*entry)(void*);
    void* arg;
    ThreadId id;
};

void* Trampoline(void* p) {
    Start start = *static_cast<Start*>(p);
    delete static_cast<Start*>(p);
    t_id = start.id;
    start.entry(start.arg);
    return nullptr;
}
}  // namespace

struct Thread {
    pthread_t handle;
};

ThreadId ReserveThreadId() { return g_nextId.fetch_add(1, std::memory_order_relaxed); }

ThreadId CurrentThreadId() {
    if (t_id == 0) t_id = ReserveThreadId();
    return t_id;
}

Thread* StartThread(void (*entry)(void*), void* arg, ThreadId id) {
    // A null entry returns before the exchange, so a failure asked for by a test stays pending.
    if (!entry || g_failNextStart.exchange(false)) return nullptr;
    Start* start = new Start{entry, arg, id};
    Thread* t = new Thread{};
    // Default attributes: the system's normal stack size.
    if (pthread_create(&t->handle, nullptr, Trampoline, start) != 0) {
        // Trampoline never ran, so the record is still owned here.
        delete start;
        delete t;
        return nullptr;
    }
    return t;
}

void JoinThread(Thread* t) {
    if (!t) return;
    pthread_join(t->handle, nullptr);
    delete t;
}

void DetachThread(Thread* t) {
    if (!t) return;
    pthread_detach(t->handle);
    delete t;
}

void FailNextStartThread() { g_failNextStart.store(true); }

Semaphore::Semaphore(int initial, int maximum) : count_(initial), maximum_(maximum) {}

bool Semaphore::Release(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Subtracting keeps the sum from overflowing: at count 4 of maximum 5, n = 2 gives 4 > 3 and
    // adds nothing.
    if (n <= 0 || count_ > maximum_ - n) return false;
    count_ += n;
    available_.notify_all();
    return true;
}

void Semaphore::Acquire() {
    std::unique_lock<std::mutex> lock(mutex_);
    available_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

bool Semaphore::TryAcquire() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count_ <= 0) return false;
    --count_;
    return true;
}

int Semaphore::Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

}  // namespace plat
