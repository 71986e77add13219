// The sight worker's hand-off under ThreadSanitizer: the main thread moves a
// soldier, hands the pass over, waits, and reads the matrix, thousands of
// times; the worker wrapper, the platform threads and the hand-off are
// instrumented.
#include <gtest/gtest.h>

#include "combat/combat.h"
#include "combat/sight.h"
#include "combat/stop_bits.h"
#include "core/chance.h"
#include "core/worker.h"
#include "map/characters.h"
#include "platform/platform.h"
#include "records/soldier.h"

namespace {

void Place(int16_t n, int16_t x, int16_t y, int16_t facing) {
    PlaceCharacterAtCell(n, x, y, 0);
    MsnChar* c = MsnCharAt(n);
    c->posture = kPostureStanding;
    c->facing = facing;
    c->damage = 0;
    c->removed = 0;
}

// Every linked module's state fresh before and after, through the registry.
class SightHandOffTsan : public ::testing::Test {
protected:
    void SetUp() override { plat::ResetForTests(); }
    void TearDown() override { plat::ResetForTests(); }
};

TEST_F(SightHandOffTsan, ThousandsOfHandOffs) {
    Place(0, 10, 10, 3);
    Place(1, 14, 10, 7);
    Place(2, 12, 14, 1);
    WorkerSetCreateFlags(CREATE_SUSPENDED);
    ASSERT_EQ(WorkerCreate(&g_SightWorker, SightWorker, 0, 1), 1);
    for (int i = 0; i < 3000; ++i) {
        // Written before the resume, read by the worker's pass.
        Place(1, int16_t(11 + i % 30), 10, int16_t(i & 7));
        SightHandOffBegin(0, true);
        SightHandOffEnd();
        // Written by the worker, read after the wait.
        ASSERT_EQ(SightMatrix[0][1], 1) << i;
        ASSERT_EQ(ReactingSoldier, -1);
    }
    WorkerKill(&g_SightWorker);
}

}  // namespace
