// The chance draws of two threads: the main thread and a real second thread
// registered as the sight worker draw from one generator, one at a time,
// and are counted apart. Also built under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/hooks.h"
#include "core/worker.h"
#include "display/random.h"
#include "game/gameflow.h"

namespace {

constexpr int kDraws = 20000;
std::atomic<int32_t> g_busy{0};
std::vector<int32_t> g_workerValues;   // written by the worker before it clears the flag

// The sight worker's shape: draw when resumed, clear the flag, suspend.
void Drawer(WorkerThread* record) {
    for (;;) {
        if (g_busy.load(std::memory_order_acquire) == 0) return;
        for (int i = 0; i < kDraws; ++i) g_workerValues.push_back(Random(1000));
        g_busy.store(0, std::memory_order_release);
        if (WorkerSuspend(record) == 0) return;
    }
}

class RandomThreadTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        WorkerKill(&g_SightWorker);
        Reset();
    }
    static void Reset() {
        WorkerResetForTests();
        RandomResetForTests();
        RandomResetDrawCounts();
        g_busy.store(0);
        g_workerValues.clear();
    }
    static void StartWorker() {
        WorkerSetCreateFlags(CREATE_SUSPENDED);
        ASSERT_EQ(WorkerCreate(&g_SightWorker, Drawer, 0, 1), 1);
    }
};

TEST_F(RandomThreadTest, TheWorkersDrawsContinueTheSharedSequenceAndCountApart) {
    SeedGameRandom(4242);
    std::vector<int32_t> expected;
    for (int i = 0; i < 2 * kDraws; ++i) expected.push_back(RandomNextMain(1000));
    SeedGameRandom(4242);
    RandomResetDrawCounts();

    StartWorker();
    std::vector<int32_t> drawn;
    for (int i = 0; i < kDraws / 2; ++i) drawn.push_back(Random(1000));
    g_busy.store(1, std::memory_order_release);
    ASSERT_EQ(WorkerResume(&g_SightWorker), 1);
    while (g_busy.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    drawn.insert(drawn.end(), g_workerValues.begin(), g_workerValues.end());
    for (int i = 0; i < kDraws / 2; ++i) drawn.push_back(Random(1000));

    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(RandomMainDrawCount(), kDraws);
    EXPECT_EQ(RandomWorkerDrawCount(), kDraws);
}

TEST_F(RandomThreadTest, DrawsAtTheSameTimeAreSerialised) {
    SeedGameRandom(77);
    StartWorker();
    g_busy.store(1, std::memory_order_release);
    ASSERT_EQ(WorkerResume(&g_SightWorker), 1);
    int32_t mainDraws = 0;
    while (g_busy.load(std::memory_order_acquire) != 0 || mainDraws < kDraws) {
        const int32_t v = Random(50);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 50);
        ++mainDraws;
        // The worker reads its count only while the draws run.
        (void)RandomWorkerDrawCount();
    }
    EXPECT_EQ(RandomMainDrawCount(), mainDraws);
    EXPECT_EQ(RandomWorkerDrawCount(), kDraws);
    // Every draw advanced the one generator once.
    EXPECT_EQ(RandomIndex(), (mainDraws + kDraws) % kRandomTableSize);
}

}  // namespace
