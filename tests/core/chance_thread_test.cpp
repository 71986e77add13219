// The chance draws of two threads: the main thread and a real second thread
// registered as the sight worker draw from streams of their own, one draw at
// a time, and are counted apart. Also built under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/chance.h"
#include "core/worker.h"
#include "platform/platform.h"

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

// A worker that names itself, then draws three values.
void TaggedDrawer(WorkerThread* record) {
    for (;;) {
        if (g_busy.load(std::memory_order_acquire) == 0) return;
        RandomSetTag("sight");
        for (int i = 0; i < 3; ++i) g_workerValues.push_back(Random(1000));
        g_busy.store(0, std::memory_order_release);
        if (WorkerSuspend(record) == 0) return;
    }
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A trace line without its clock column.
std::string WithoutClock(const std::string& line) { return line.substr(0, line.find_last_of(' ')); }

class RandomThreadTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        WorkerKill(&g_SightWorker);
        RandomCloseTrace();
        Reset();
    }
    static void Reset() {
        plat::ResetForTests();
        RandomResetDrawCounts();
        g_busy.store(0);
        g_workerValues.clear();
    }
    static void StartWorker() {
        WorkerSetCreateFlags(CREATE_SUSPENDED);
        ASSERT_EQ(WorkerCreate(&g_SightWorker, Drawer, 0, 1), 1);
    }
};

// The worker draws from a stream of its own, seeded with the main one: the
// main thread's numbers are the same whatever the worker drew between them.
TEST_F(RandomThreadTest, TheWorkerDrawsItsOwnStreamAndTheMainStreamIsUntouched) {
    SeedGameRandom(4242);
    std::vector<int32_t> expected;
    for (int i = 0; i < kDraws; ++i) expected.push_back(RandomNext(1000));
    SeedGameRandom(4242);
    RandomResetDrawCounts();

    StartWorker();
    std::vector<int32_t> drawn;
    for (int i = 0; i < kDraws / 2; ++i) drawn.push_back(Random(1000));
    g_busy.store(1, std::memory_order_release);
    ASSERT_EQ(WorkerResume(&g_SightWorker), 1);
    while (g_busy.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    for (int i = 0; i < kDraws / 2; ++i) drawn.push_back(Random(1000));

    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(g_workerValues, expected);
    EXPECT_EQ(RandomMainDrawCount(), kDraws);
    EXPECT_EQ(RandomWorkerDrawCount(), kDraws);
}

// A draw of the main thread while a pass runs on the worker is the main
// thread's: counted and drawn as such, the worker's stream left alone.
TEST_F(RandomThreadTest, AMainThreadDrawDuringAWorkerPassStaysTheMainThreads) {
    SeedGameRandom(99);
    const int32_t first = RandomNext(1000);
    SeedGameRandom(99);
    RandomResetDrawCounts();
    RandomSetHandOver(1);
    EXPECT_EQ(Random(1000), first);
    RandomSetHandOver(0);
    EXPECT_EQ(RandomMainDrawCount(), 1);
    EXPECT_EQ(RandomWorkerDrawCount(), 0);
    EXPECT_EQ(RandomWorkerIndex(), 0);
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
    // Every draw advanced its own thread's stream once.
    EXPECT_EQ(RandomIndex(), mainDraws % kRandomTableSize);
    EXPECT_EQ(RandomWorkerIndex(), kDraws % kRandomTableSize);
}

TEST_F(RandomThreadTest, EachThreadTracesItsDrawsToItsOwnStreamWhileOpen) {
    const std::string dir = ::testing::TempDir();
    const std::string workerPath = dir + "random_worker.trace", mainPath = dir + "random_main.trace";
    RandomSetTag("before");   // no trace open: the tag is not kept
    const int32_t untraced = Random(10);
    (void)untraced;
    ASSERT_EQ(RandomOpenTrace(workerPath.c_str(), mainPath.c_str()), 1);
    SeedGameRandom(-5);   // the seeds are logged as reduced
    RandomResetDrawCounts();

    const int32_t first = Random(1000);
    RandomSetTag("turn");
    const int32_t second = Random(1000);
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(WorkerCreate(&g_SightWorker, TaggedDrawer, 0, 1), 1);
    g_busy.store(1, std::memory_order_release);
    ASSERT_EQ(WorkerResume(&g_SightWorker), 1);
    while (g_busy.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    const int32_t third = Random(1000);
    RandomCloseTrace();
    Random(1000);   // closed: nothing more is written

    const std::string seed = std::to_string(RandomReduceSeed(-5));
    const std::vector<std::string> main = Lines(mainPath), worker = Lines(workerPath);
    ASSERT_EQ(main.size(), 4u);
    EXPECT_EQ(main[0], "Main Seed: " + seed);
    EXPECT_EQ(WithoutClock(main[1]), "0: " + std::to_string(first) + " ");
    EXPECT_EQ(WithoutClock(main[2]), "1: " + std::to_string(second) + " turn");
    EXPECT_EQ(WithoutClock(main[3]), "2: " + std::to_string(third) + " turn");
    ASSERT_EQ(worker.size(), 4u);
    ASSERT_EQ(g_workerValues.size(), 3u);
    EXPECT_EQ(worker[0], "Thread Seed: " + seed);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WithoutClock(worker[1 + i]), std::to_string(i) + ": " + std::to_string(g_workerValues[i]) + " sight");

    // A trace that cannot be opened leaves both streams shut.
    EXPECT_EQ(RandomOpenTrace(workerPath.c_str(), (dir + "no/such/folder/main.trace").c_str()), 0);
    EXPECT_EQ(g_RandomLogFile, nullptr);
    EXPECT_EQ(g_RandomWorkerLogFile, nullptr);
    LogRandomSeeds(1);
    EXPECT_EQ(Lines(mainPath).size(), 4u);
}

}  // namespace
