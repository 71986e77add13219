// Vehicles in the game: a destroyed vehicle's tile is shown where it lies,
// its crew dies with it, and a mission starts with the tank's gun loaded.
#include "tactical_wiring_fixture.h"

namespace tacticalvehicles {

using namespace wiredtest;
using Vehicles = WiredScreen;

// A vehicle's tile destroyed off the view is drawn where it lies: the view
// goes to the sample tank's cell. (The object set's vehicle part, given a
// damaged image, stands in a slot of the tank's cell.)
TEST_F(Vehicles, ADestroyedVehicleTileIsShownWhereItLies) {
    constexpr int16_t kX = 76, kY = 44;
    TileDefinition& part = g_TileDefinitions[3][8];
    ASSERT_EQ(part.type, kClassVehicle);
    part.damageLink1 = 4;
    MapCell* cell = CellAt(kX, kY, 0);
    cell->slot[3] = uint16_t(kSlotPresent | (8 << kSlotIndexShift) | 3);
    const auto inView = [] {
        int32_t vx = 0, vy = 0;
        CellToView(kX, kY, 0, &vx, &vy);
        return vx >= 0 && vy >= 0 && vx < g_ViewState.view.width && vy < g_ViewState.view.height;
    };
    ASSERT_FALSE(inView());
    EXPECT_EQ(DestroyTileAtSlot(kX, kY, 0, 3), 1);
    EXPECT_TRUE(inView());
    EXPECT_EQ(g_Vehicles[0].inUse, 1) << "the tank is destroyed";
}

// A tank destroyed with its crew inside: the crew die with it.
TEST_F(Vehicles, ADestroyedTanksCrewDiesWithIt) {
    constexpr int16_t kX = 76, kY = 44;
    TileDefinition& part = g_TileDefinitions[3][8];
    ASSERT_EQ(part.type, kClassVehicle);
    MapCell* cell = CellAt(kX, kY, 0);
    cell->slot[3] = uint16_t(kSlotPresent | (8 << kSlotIndexShift) | 3);
    ASSERT_EQ(CreateVehicleCrew(0, 2), 2);
    const int16_t crew[2] = {GetVehicleCrewMember(0, 0), GetVehicleCrewMember(0, 1)};
    for (int16_t s : crew) {
        ASSERT_GE(s, 0);
        g_MsnChar[s].damage = 0;
    }
    DestroyTileAtSlot(kX, kY, 0, 3);
    for (int16_t s : crew) EXPECT_GE(g_MsnChar[s].damage, 100) << "crew member " << s;
}

// A mission starts with each tank's gun loaded from its reserve of shells.
TEST_F(Vehicles, AMissionStartsWithTheTanksGunLoaded) {
    ASSERT_EQ(g_Vehicles[0].inUse, 0) << "the sample map's tank";
    SetVehicleAmmo(0, 5);
    SetVehicleLoaded(0, 0);
    SetupMission();
    EXPECT_EQ(GetVehicleLoaded(0), 1);
    EXPECT_EQ(GetVehicleAmmo(0), 4);
}

}  // namespace tacticalvehicles
