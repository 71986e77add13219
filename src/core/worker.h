// The worker-thread wrapper: one thread that calls a callback again and
// again. The game's sight worker is created suspended, resumed once per
// step, and suspends itself after each pass.
//
// Hand-over: the user sets its busy flag (a std::atomic, stored with release)
// and resumes the worker; the worker computes, clears the flag (release) and
// suspends itself; the user waits until it reads the flag clear (acquire).
// A resume is a count on a semaphore, so a resume that arrives before the
// worker has suspended itself is remembered: its next suspend returns at
// once and no wake-up is ever lost.
#pragma once
#include <cstdint>

#include "platform/thread.h"

// Creation flags and priorities as callers pass them.
constexpr uint32_t CREATE_SUSPENDED = 0x4;
constexpr int32_t THREAD_PRIORITY_NORMAL = 0;
constexpr int32_t THREAD_PRIORITY_HIGHEST = 2;
constexpr int32_t THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

struct WorkerHandle;   // the thread and its hand-over state

struct WorkerThread {
    int32_t spare = 0;
    void (*callback)(WorkerThread* record) = nullptr;   // called on every pass
    intptr_t userValue = 0;
    WorkerHandle* thread = nullptr;                     // null: no thread
    plat::Semaphore* semaphore = nullptr;               // only for WorkerWait and WorkerSignal
    plat::ThreadId threadId = 0;                        // tells the worker's thread from others
    uint32_t interval = 0;                              // milliseconds slept after each callback return
    int32_t priority = 0;                               // the priority last set through WorkerSetPriority
};

// Settings for every worker created after the call.
void WorkerSetCreateFlags(uint32_t flags);       // CREATE_SUSPENDED or 0 (the start value)
void WorkerSetInitialCount(int32_t count);       // the semaphore's initial count (start value 1)

// 1 created, 0 failed (a record that already holds a thread is refused).
int32_t WorkerCreate(WorkerThread* record, void (*callback)(WorkerThread*), intptr_t userValue, uint32_t interval);
// 1, or 0 when the record has no thread to resume.
int32_t WorkerResume(WorkerThread* record);
// Called by the worker on its own record: waits for the next resume; 1 when
// resumed, 0 when refused (called from another thread, no thread, or the
// worker is being ended).
int32_t WorkerSuspend(WorkerThread* record);
// Returns the previously stored priority; stores the new one when the record has a thread.
int32_t WorkerSetPriority(WorkerThread* record, int32_t priority);
int32_t WorkerGetPriority(WorkerThread* record);
// Ends the worker at the end of its current pass and waits for it (a callback
// must return when WorkerSuspend returns 0); frees the thread and semaphore. 1.
int32_t WorkerKill(WorkerThread* record);
int32_t WorkerWait(WorkerThread* record);        // 1, or 0 without a semaphore
int32_t WorkerSignal(WorkerThread* record);      // 1 released, 0 at the maximum count of 10 or no semaphore
// The thread's body: calls the callback and sleeps for the interval until ended.
void WorkerThreadProc(WorkerThread* record);
// True on the record's own thread.
bool WorkerIsCurrentThread(const WorkerThread* record);

// Tests: the module's settings back to their start values.
void WorkerResetForTests();
