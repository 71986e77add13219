// The sample data root's tile kit, read by the real loader, behaves as the
// combat rules expect of it.
#include <gtest/gtest.h>

#include "combat/step_tests.h"
#include "combat_fixture.h"
#include "map/cells.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "sample_root.h"

using namespace combattest;

namespace {

class SampleKitTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        ReadInMasterDefs(testsupport::SampleRoot() + "/Data/defs.mas", g_TileAttributes);
        for (int16_t a = 0; a < 40; ++a) {
            g_TileDefinitions[1][a] = TileDefinition{};
            g_TileDefinitions[1][a].attribute = a;
            g_TileDefinitions[1][a].type = 33;
        }
    }
};

TEST_F(SampleKitTest, SmokeScreenDimsAndFloorsLeaveRoomBeneath) {
    // Sight through the smoke screen's centre: 1 + 5.
    PutTile(5, 3, 0, 3, 27);
    RebuildGrids();
    EXPECT_EQ(CheckLineOfSight(10, 10, 1, 3, 31, 10, 1), 6);
    // Under an upper floor a soldier stands on the ground without a centre,
    // not on the flat grass.
    PutTile(20, 20, 0, 0, 26);
    PutTile(20, 20, 1, 0, 26);
    PutTile(21, 20, 0, 0, 1);
    PutTile(21, 20, 1, 0, 1);
    RebuildGrids();
    EXPECT_EQ(SB_CheckHeight(20, 20, 0, 1, 4), 1);
    EXPECT_EQ(SB_CheckHeight(21, 20, 0, 1, 4), 0);
    // The inverted slopes are the step table's classes 9..12.
    for (int16_t i = 0; i < 4; ++i) {
        PutTile(30, 30, 0, 0, int16_t(28 + i));
        EXPECT_EQ(GetCellBaseClass(30, 30, 0), 9 + i);
    }
}

}  // namespace
