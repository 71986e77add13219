// The worker-thread wrapper over the platform's threads and semaphores.
//
// All threads run at the system's normal priority: raising one needs rights a
// game does not have, and the hand-over never lets the main thread and the
// worker compute at the same time anyway. Priorities are kept as values.
#include "core/worker.h"
#include "platform/platform.h"

#include <atomic>
#include <chrono>
#include <thread>

struct WorkerHandle {
    plat::Thread* thread = nullptr;
    // A binary semaphore: a resume while the worker runs is kept (once) for
    // its next suspend.
    plat::Semaphore resume{0, 1};
    std::atomic<bool> stop{false};
    bool startSuspended = false;
    bool detached = false;                              // worker thread only: it ended itself
    int32_t currentPriority = THREAD_PRIORITY_NORMAL;   // main thread only
};

namespace {
constexpr int kSemaphoreMaximum = 10;
uint32_t g_createFlags = 0;
int32_t g_initialCount = 1;

void Entry(void* arg) { WorkerThreadProc(static_cast<WorkerThread*>(arg)); }
}  // namespace

void WorkerSetCreateFlags(uint32_t flags) { g_createFlags = flags; }
void WorkerSetInitialCount(int32_t count) { g_initialCount = count; }

void WorkerResetForTests() {
    g_createFlags = 0;
    g_initialCount = 1;
}
KEZ_REGISTER_TEST_RESET(g_workerResetRegistered, Core, &WorkerResetForTests);

int32_t WorkerCreate(WorkerThread* record, void (*callback)(WorkerThread*), intptr_t userValue, uint32_t interval) {
    if (!record || record->thread) return 0;
    record->callback = callback;
    record->userValue = userValue;
    record->interval = interval;
    record->priority = 0;

    if (g_initialCount < 0 || g_initialCount > kSemaphoreMaximum) return 0;
    delete record->semaphore;
    record->semaphore = new plat::Semaphore(g_initialCount, kSemaphoreMaximum);

    // Everything the thread reads from the record is written before it starts.
    WorkerHandle* h = new WorkerHandle();
    h->startSuspended = (g_createFlags & CREATE_SUSPENDED) != 0;
    record->thread = h;
    record->threadId = plat::ReserveThreadId();
    h->thread = plat::StartThread(Entry, record, record->threadId);
    if (!h->thread) {
        record->thread = nullptr;
        record->threadId = 0;
        delete h;
        return 0;   // the semaphore stays
    }
    h->currentPriority = THREAD_PRIORITY_HIGHEST;
    return 1;
}

void WorkerThreadProc(WorkerThread* record) {
    WorkerHandle* h = record->thread;
    if (h->startSuspended) h->resume.Acquire();
    while (!h->stop.load(std::memory_order_acquire)) {
        if (record->callback) record->callback(record);
        if (h->stop.load(std::memory_order_acquire)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(record->interval));
    }
    if (h->detached) delete h;
}

int32_t WorkerResume(WorkerThread* record) {
    if (!record || !record->thread || record->thread->stop.load(std::memory_order_acquire)) return 0;
    // Already pending: the worker has not taken the last resume yet, and one
    // is all it needs.
    record->thread->resume.Release();
    return 1;
}

int32_t WorkerSuspend(WorkerThread* record) {
    if (!record || !record->thread || !WorkerIsCurrentThread(record)) return 0;
    WorkerHandle* h = record->thread;
    if (h->stop.load(std::memory_order_acquire)) return 0;
    h->resume.Acquire();
    return h->stop.load(std::memory_order_acquire) ? 0 : 1;
}

int32_t WorkerSetPriority(WorkerThread* record, int32_t priority) {
    if (!record) return 0;
    int32_t previous = record->priority;
    if (record->thread) {
        record->thread->currentPriority = priority;
        record->priority = priority;
    }
    return previous;
}

int32_t WorkerGetPriority(WorkerThread* record) {
    if (!record || !record->thread) return THREAD_PRIORITY_ERROR_RETURN;
    return record->thread->currentPriority;
}

int32_t WorkerKill(WorkerThread* record) {
    if (!record) return 1;
    if (WorkerHandle* h = record->thread) {
        h->stop.store(true, std::memory_order_release);
        h->resume.Release();   // wakes a worker that waits to start or suspended itself
        if (WorkerIsCurrentThread(record)) {
            // Ended from inside its own callback: the thread frees the
            // handle on its way out.
            plat::DetachThread(h->thread);
            h->thread = nullptr;
            h->detached = true;
        } else {
            plat::JoinThread(h->thread);
            delete h;
        }
        record->thread = nullptr;
        record->threadId = 0;
    }
    delete record->semaphore;
    record->semaphore = nullptr;
    return 1;
}

int32_t WorkerWait(WorkerThread* record) {
    if (!record || !record->semaphore) return 0;
    record->semaphore->Acquire();
    return 1;
}

int32_t WorkerSignal(WorkerThread* record) {
    if (!record || !record->semaphore) return 0;
    return record->semaphore->Release() ? 1 : 0;
}

bool WorkerIsCurrentThread(const WorkerThread* record) {
    return record && record->threadId != 0 && record->threadId == plat::CurrentThreadId();
}
