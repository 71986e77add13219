// The worker-thread wrapper and the sight worker's hand-over pattern. This
// file also builds into a ThreadSanitizer test of its own, so it uses nothing
// but the wrapper and the platform's threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/worker.h"
#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits until pred holds, at most `seconds`; false on time-out.
template <typename Pred>
bool WaitFor(Pred pred, double seconds = 10.0) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (Clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

// The sight worker's shape: compute, then when the busy flag is set clear it
// and suspend, and compute again when resumed; return when it is clear.
struct Sight {
    std::atomic<int32_t> busy{0};
    std::atomic<int32_t> passes{0};
    // Plain data handed over by the flag: written by the main thread before a
    // resume, read and answered by the worker before it clears the flag.
    int64_t input = 0;
    int64_t output = 0;
    int64_t workerPasses = 0;   // only the worker writes it during a pass
};
Sight* g_sight = nullptr;

void SightLike(WorkerThread* record) {
    for (;;) {
        g_sight->output = g_sight->input * 3 + 1;
        ++g_sight->workerPasses;
        g_sight->passes.fetch_add(1, std::memory_order_release);
        if (g_sight->busy.load(std::memory_order_acquire) == 0) return;
        g_sight->busy.store(0, std::memory_order_release);
        if (WorkerSuspend(record) == 0) return;
    }
}

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetForTests();
        sight = new Sight();
        g_sight = sight;
    }
    void TearDown() override {
        WorkerKill(&record);
        plat::ResetForTests();
        delete sight;
        g_sight = nullptr;
    }
    // The main thread's side of one step.
    void Step(int64_t value) {
        sight->input = value;
        sight->busy.store(1, std::memory_order_release);
        if (!WorkerResume(&record)) {
            sight->busy.store(0, std::memory_order_release);
            SightLike(&record);
        }
        while (sight->busy.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    }

    WorkerThread record;
    Sight* sight = nullptr;
};

// Ended without a resume, a worker created suspended has run no pass: the
// end joins its thread, so every pass it ran is counted.
TEST_F(WorkerTest, CreatedSuspendedRunsNothingUntilResumed) {
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(1, WorkerCreate(&record, SightLike, 0, 1));
    WorkerKill(&record);
    EXPECT_EQ(0, sight->passes.load());
}

// One pass per resume: each step gets its own answer and nothing more, as
// the count after the worker's end (its thread joined) shows.
TEST_F(WorkerTest, EachResumeRunsOnePass) {
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(1, WorkerCreate(&record, SightLike, 0, 1));
    for (int i = 1; i <= 5; ++i) {
        Step(i * 10);
        EXPECT_EQ(i * 30 + 1, sight->output);
        EXPECT_EQ(i, sight->passes.load(std::memory_order_acquire));
    }
    WorkerKill(&record);
    EXPECT_EQ(5, sight->passes.load());
}

TEST_F(WorkerTest, CreatedRunningCallsAtOnceAndResumeChangesNothing) {
    ASSERT_EQ(1, WorkerCreate(&record, SightLike, 7, 1));
    EXPECT_EQ(7, record.userValue);
    ASSERT_TRUE(WaitFor([&] { return sight->passes.load() >= 3; }));
    EXPECT_EQ(1, WorkerResume(&record));
}

TEST_F(WorkerTest, PriorityIsStoredOnlyThroughSetPriority) {
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(1, WorkerCreate(&record, SightLike, 0, 1));
    EXPECT_EQ(THREAD_PRIORITY_HIGHEST, WorkerGetPriority(&record));
    EXPECT_EQ(0, WorkerSetPriority(&record, THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(THREAD_PRIORITY_NORMAL, WorkerGetPriority(&record));
    EXPECT_EQ(THREAD_PRIORITY_NORMAL, WorkerSetPriority(&record, 1));
    EXPECT_EQ(1, record.priority);
}

// The resume lands after the worker cleared the flag but before it suspends
// itself: the worker must still run the next pass.
std::atomic<int> g_phase{0};
void ClearThenDawdle(WorkerThread* record) {
    for (;;) {
        g_sight->passes.fetch_add(1, std::memory_order_release);
        if (g_sight->busy.load(std::memory_order_acquire) == 0) return;
        g_sight->busy.store(0, std::memory_order_release);
        if (g_phase.load() == 0) {
            g_phase.store(1);
            while (g_phase.load() != 2) std::this_thread::yield();   // the main thread resumes meanwhile
        }
        if (WorkerSuspend(record) == 0) return;
    }
}

TEST_F(WorkerTest, ResumeBeforeTheSuspendIsNotLost) {
    g_phase.store(0);
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(1, WorkerCreate(&record, ClearThenDawdle, 0, 1));
    sight->busy.store(1, std::memory_order_release);
    ASSERT_EQ(1, WorkerResume(&record));
    ASSERT_TRUE(WaitFor([&] { return g_phase.load() == 1; }));
    ASSERT_EQ(0, sight->busy.load(std::memory_order_acquire));

    sight->busy.store(1, std::memory_order_release);
    ASSERT_EQ(1, WorkerResume(&record));
    g_phase.store(2);
    EXPECT_TRUE(WaitFor([&] { return sight->busy.load(std::memory_order_acquire) == 0; }, 5.0))
        << "the second resume was lost";
    EXPECT_EQ(2, sight->passes.load());
}

TEST_F(WorkerTest, StressHundredThousandHandOvers) {
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(1, WorkerCreate(&record, SightLike, 0, 1));
    WorkerSetPriority(&record, THREAD_PRIORITY_NORMAL);
    constexpr int kCycles = 100000;
    int64_t wrong = 0;
    for (int i = 0; i < kCycles; ++i) {
        Step(i);
        if (sight->output != int64_t(i) * 3 + 1) ++wrong;
    }
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(kCycles, sight->workerPasses);
}

TEST_F(WorkerTest, FailedCreateFallsBackToTheCallerRunningThePass) {
    plat::FailNextStartThread();
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    EXPECT_EQ(0, WorkerCreate(&record, SightLike, 0, 1));
    EXPECT_EQ(nullptr, record.thread);
    EXPECT_NE(nullptr, record.semaphore);   // the semaphore stays
    EXPECT_EQ(0, WorkerResume(&record));
    EXPECT_EQ(0, WorkerSetPriority(&record, 1));
    EXPECT_EQ(0, record.priority);

    // The caller's fallback runs exactly one pass on its own thread.
    Step(4);
    EXPECT_EQ(13, sight->output);
    EXPECT_EQ(1, sight->passes.load());
}

TEST_F(WorkerTest, SuspendIsRefusedOutsideTheWorker) {
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(1, WorkerCreate(&record, SightLike, 0, 1));
    EXPECT_FALSE(WorkerIsCurrentThread(&record));
    EXPECT_EQ(0, WorkerSuspend(&record));   // would otherwise block the main thread for ever
    WorkerThread none;
    EXPECT_EQ(0, WorkerSuspend(&none));
    EXPECT_EQ(0, WorkerResume(&none));
    EXPECT_EQ(0, WorkerCreate(&record, SightLike, 0, 1)) << "a record with a live thread is refused";
}

TEST_F(WorkerTest, SemaphoreWaitAndSignalKeepTheirCounts) {
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    WorkerSetInitialCount(1);
    ASSERT_EQ(1, WorkerCreate(&record, SightLike, 0, 1));
    EXPECT_EQ(1, WorkerWait(&record));   // the initial count
    for (int i = 0; i < 10; ++i) EXPECT_EQ(1, WorkerSignal(&record)) << i;
    EXPECT_EQ(0, WorkerSignal(&record)) << "beyond the maximum of 10";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(1, WorkerWait(&record));

    WorkerThread bad;
    WorkerSetInitialCount(11);
    EXPECT_EQ(0, WorkerCreate(&bad, SightLike, 0, 1));
    WorkerKill(&bad);
}

TEST_F(WorkerTest, KillEndsASuspendedWorker) {
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(1, WorkerCreate(&record, SightLike, 0, 1));
    Step(1);
    EXPECT_EQ(1, WorkerKill(&record));
    EXPECT_EQ(nullptr, record.thread);
    EXPECT_EQ(nullptr, record.semaphore);
    EXPECT_EQ(0, WorkerResume(&record));
    // A worker killed before its first resume never calls its callback.
    WorkerThread fresh;
    ASSERT_EQ(1, WorkerCreate(&fresh, SightLike, 0, 1));
    int before = sight->passes.load();
    EXPECT_EQ(1, WorkerKill(&fresh));
    EXPECT_EQ(before, sight->passes.load());
}

}  // namespace
