// Threads and semaphores. Threads get the system's normal stack; every id is
// a small number the layer hands out, so callers can tell threads apart
// without any system type.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat {

using ThreadId = uint64_t;   // 0: no thread

// The calling thread's id (threads the layer did not start get one on first use).
ThreadId CurrentThreadId();
// Reserves the id of a thread about to be started, so that its owner can
// record it before the thread runs.
ThreadId ReserveThreadId();

struct Thread;
// Starts entry(arg) on a new thread that will see `id` as its CurrentThreadId.
// nullptr when the system refuses.
Thread* StartThread(void (*entry)(void*), void* arg, ThreadId id);
// Waits for the thread's end and frees it.
void JoinThread(Thread* t);
// Lets the thread run on alone and frees the record (its end frees the rest).
void DetachThread(Thread* t);
// Tests: the next StartThread fails.
void FailNextStartThread();

// A counting semaphore with a maximum count. Release and acquire order the
// memory of the two threads like a release store and an acquire load.
class Semaphore {
public:
    Semaphore(int initial, int maximum);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    // Adds n; false (and nothing added) when the count would exceed the maximum.
    bool Release(int n = 1);
    void Acquire();
    bool TryAcquire();
    int Count();

private:
    std::mutex mutex_;
    std::condition_variable available_;
    int count_;
    int maximum_;
};

}  // namespace plat
