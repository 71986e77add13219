// The sight worker's hand-off: the pass on the worker thread, directly, and
// after a failed resume give the same state.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "combat/combat.h"
#include "combat_fixture.h"
#include "core/chance.h"
#include "core/worker.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/characters.h"
#include "random_script.h"
#include "records/soldier.h"

using namespace combattest;

namespace {

struct Snapshot {
    std::vector<int16_t> matrix;
    std::vector<uint8_t> marks;
    int32_t results[3];
    int32_t draws, handOverDraws;
    uint32_t state;
    bool operator==(const Snapshot&) const = default;
};

class SightWorkerTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
    }
    void TearDown() override {
        WorkerKill(&g_SightWorker);
        CombatTest::TearDown();
    }
    void StartWorker() {
        WorkerSetCreateFlags(CREATE_SUSPENDED);
        ASSERT_EQ(WorkerCreate(&g_SightWorker, SightWorker, 0, 1), 1);
    }
    // How the passes run: here, on the worker, or handed to a record
    // without a thread (every resume fails and the pass runs here).
    enum class Pass { Synchronous, Threaded, FailedResume };
    // The same scripted soldier positions and moves every time, from a fresh
    // start: twelve soldiers, then each of the first four steps across the map.
    Snapshot Run(Pass pass) {
        // No thread outlives the fresh start.
        WorkerKill(&g_SightWorker);
        StartAgain();
        if (pass == Pass::Synchronous) {
            SightSetSynchronous(true);
        } else {
            StartWorker();
            if (pass == Pass::FailedResume) WorkerKill(&g_SightWorker);
        }
        Ground(0, 0, 60, 60, 0);
        for (int16_t y = 20; y <= 40; ++y) PutTile(30, y, 0, 1, kWallLeft);
        PutTile(25, 25, 0, 3, kSmokeObject);
        RebuildGrids();
        ResetBlockIndex();
        testsupport::SeedRandom(7);
        for (int16_t n = 0; n < 12; ++n)
            PlaceSoldier(n, int16_t(5 + 4 * n), int16_t(10 + (n * 7) % 30), 0, int16_t(n % 3 == 0 ? 1 : 4),
                         int16_t(n % 8));
        for (int step = 0; step < 24; ++step) {
            const int16_t s = int16_t(step % 4);
            MsnChar* c = MsnCharAt(s);
            const int16_t nx = int16_t(c->cell[0] + 1), ny = int16_t(c->cell[1] + (step % 3) - 1);
            PlaceSoldier(s, nx, ny, 0, c->posture, int16_t((c->facing + step) & 7));
            SightHandOffBegin(s, step % 5 != 4);
            SightHandOffEnd();
        }
        Snapshot snap;
        snap.matrix.assign(&SightMatrix[0][0], &SightMatrix[0][0] + 1600);
        for (int16_t y = 0; y < 60; ++y)
            for (int16_t x = 0; x < 60; ++x) snap.marks.push_back(CellAt(x, y, 0)->layer);
        snap.results[0] = ReactingSoldier;
        snap.results[1] = MineCellResult;
        snap.results[2] = TokenAreaResult;
        snap.draws = testsupport::RandomDrawCount();
        snap.handOverDraws = testsupport::RandomHandOverDrawCount();
        snap.state = testsupport::RandomState();
        return snap;
    }
};

TEST_F(SightWorkerTest, ThreadedDirectAndFailedResumeGiveTheSameState) {
    const Snapshot synchronous = Run(Pass::Synchronous);
    const Snapshot threaded = Run(Pass::Threaded);
    EXPECT_TRUE(threaded == synchronous);
    // A record without a thread: every resume fails and the pass runs here.
    const Snapshot failed = Run(Pass::FailedResume);
    EXPECT_TRUE(failed == synchronous);
    // Something was seen and marked, so the comparison means something.
    int seen = 0;
    for (int16_t v : synchronous.matrix) seen += v > 0;
    EXPECT_GT(seen, 12);
    int marked = 0;
    for (uint8_t m : synchronous.marks) marked += m != 0;
    EXPECT_GT(marked, 50);
}

TEST_F(SightWorkerTest, ADirectCallRunsOnePass) {
    PlaceSoldier(0, 10, 10, 0, 4, 3);
    PlaceSoldier(1, 14, 10, 0, 4, 7);
    RebuildGrids();
    g_SightMover = 0;
    ReactingSoldier = 5;
    SightWorker(nullptr);   // returns: the flag was clear
    EXPECT_EQ(SightMatrix[0][1], 1);
    EXPECT_EQ(SightMatrix[1][0], 1);
    EXPECT_EQ(ReactingSoldier, -1);
    EXPECT_EQ(SightBusy.load(), 0);
}

TEST_F(SightWorkerTest, ManyHandOffsInARow) {
    StartWorker();
    PlaceSoldier(0, 10, 10, 0, 4, 3);
    PlaceSoldier(1, 14, 10, 0, 4, 7);
    RebuildGrids();
    for (int i = 0; i < 500; ++i) {
        PlaceSoldier(1, int16_t(11 + i % 20), 10, 0, 4, 7);
        SightHandOffBegin(0, true);
        SightHandOffEnd();
        ASSERT_EQ(SightMatrix[0][1], 1) << i;
    }
    EXPECT_EQ(SightBusy.load(), 0);
}

}  // namespace
