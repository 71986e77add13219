// Moves with the sight worker on its own thread: the step hands its sight
// pass over while the animation plays, then waits. Built also under
// ThreadSanitizer with the movement, the reaction checks, the pass and the
// team sighting instrumented.
#include <gtest/gtest.h>

#include "action_fixture.h"
#include "combat/combat.h"
#include "combat/movement.h"
#include "combat/sight.h"
#include "core/chance.h"
#include "core/worker.h"
#include "map/cells.h"
#include "map/mine_settings.h"
#include "random_script.h"
#include "records/soldier.h"
#include "records/team.h"

using namespace combattest;

namespace {

class MovementThreadTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
    }
    void TearDown() override {
        WorkerKill(&g_SightWorker);
        ActionTest::TearDown();
    }
};

TEST_F(MovementThreadTest, MovesPastWatchersWithTheWorkerRunning) {
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(WorkerCreate(&g_SightWorker, SightWorker, 0, 1), 1);
    Soldier(0, 100, 80, 3, 0);
    for (int16_t n = 20; n < 26; ++n) {
        Soldier(n, int16_t(104 + 3 * (n - 20)), int16_t(n % 2 ? 76 : 84), int16_t(n % 2 ? 5 : 1), 1, true);
        MsnCharAt(n)->ap = 0;   // they watch, nobody interrupts
    }
    SetCellMine(110, 80, 0, 1);
    SetCellMineFound(110, 80, 0, 1);
    testsupport::SeedRandom(4);
    int16_t x = 100;
    for (int i = 0; i < 4; ++i) {
        CurrentSide = 0;
        g_TeamTable[0].soldier = 0;
        g_TeamTable[0].targetX = int16_t(i % 2 ? 100 : 120);
        g_TeamTable[0].targetY = 80;
        g_TeamTable[0].targetZ = 0;
        MsnCharAt(0)->ap = 50;
        // Every newly seen watcher stops the move; a new order goes on.
        for (int tries = 0; tries < 10 && MsnCharAt(0)->cell[0] != g_TeamTable[0].targetX; ++tries)
            ASSERT_EQ(prim_MoveCharacter(), 1) << i;
        x = MsnCharAt(0)->cell[0];
        EXPECT_EQ(x, g_TeamTable[0].targetX) << i;
    }
    EXPECT_GT(testsupport::RandomDrawCount(), 0);
    EXPECT_EQ(SightBusy.load(), 0);
}

}  // namespace
