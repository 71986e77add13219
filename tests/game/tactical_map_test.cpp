// The map as the game runs it: the engine's reset empties the soldiers,
// items and mission data; the overview holds the whole map and the m key
// shows it; a loaded map's firearms take their fire modes; a wall knocked
// down leaves the combat grids; the cell inspector shows the movement grid;
// a computer side's view cone marks its own nation's layer; in a network
// game every soldier counts as a sergeant.
#include "tactical_wiring_fixture.h"

namespace tacticalmap {

using namespace wiredtest;
using MapInTheGame = WiredScreen;

// The map engine's reset, run before a map or saved game is read, leaves no
// soldier, item, reinforcement or mission setting of the last mission.
TEST_F(MapInTheGame, TheEngineResetEmptiesTheSoldiersItemsAndMissionData) {
    const int16_t carried = CreateCarriedItem(3, kCatFirearms, 0);
    ASSERT_GE(carried, 0);
    g_MsnChar[3].heldItem = carried;
    g_MsnChar[3].rosterLink = 5;
    const int16_t lying = DropItemIntoCanister(kCatEquipment, 0, 53, 43, 0);
    ASSERT_GE(lying, 0);
    ASSERT_EQ(SetReinforcement(0, 1, 0, 100, 0, 5, 0, 0, 3), 0);
    g_MissionRecord.turnLimit = 9;

    ResetEngine();
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(g_MsnChar[s].team, -1);
        EXPECT_EQ(g_MsnChar[s].heldItem, -1);
        EXPECT_EQ(g_MsnChar[s].rosterLink, -1);
    }
    for (const int16_t item : {carried, lying}) {
        EXPECT_EQ(ItemAt(item)->location, -1) << item;
        EXPECT_EQ(ItemAt(item)->category, -1) << item;
    }
    int16_t nation = 0, type = 0, presence = 0, pc = 0, role = 0, kind = 0, value = 0, amount = 0;
    GetReinforcement(0, &nation, &type, &presence, &pc, &role, &kind, &value, &amount);
    EXPECT_EQ(nation, -1);
    EXPECT_EQ(g_MissionRecord.turnLimit, 0);
}

// The overview drawn after a load holds the map itself: its first 640 x 480
// pixels are what the map engine draws at the smallest scale with the same
// origin into the screen port.
TEST_F(MapInTheGame, TheOverviewHoldsTheWholeMapAndTheMKeyShowsIt) {
    PortClear(&GeneralPort, 0);
    MapMission().RenderZoomedOutMap();
    EXPECT_EQ(GetZoomScale(), 1);
    EXPECT_EQ(g_ViewState.view.width, 640);
    EXPECT_EQ(MapPort(), &ScreenPort);

    // The same picture drawn into the screen port.
    const ViewState keep = g_ViewState;
    SetZoomScale(16);
    int32_t sx = 0, sy = 0;
    CellToScreen(65, 50, 6, &sx, &sy);
    g_ViewState.view.originX = sx - (kOverviewWidth / 2 - g_Projection.half);
    g_ViewState.view.originY = sy - (kOverviewHeight / 2 - g_Projection.halfHeight);
    g_ViewState.view.topLevel = 6;
    g_CharacterDrawing = 0;
    PortClear(&ScreenPort, 0);
    SetDirtyRect(0, 0, 640, 480);
    RedrawView();
    g_CharacterDrawing = 1;
    SetZoomScale(1);
    g_ViewState = keep;
    int drawn = 0, same = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t want = PortGetPixel(&ScreenPort, x, y);
            drawn += want != 0;
            same += PortGetPixel(&GeneralPort, x, y) == want;
        }
    EXPECT_GT(drawn, 640 * 480 / 4);   // the map, not an empty picture
    EXPECT_EQ(same, 640 * 480);
    // Beyond the screen port's size the map goes on.
    int beyond = 0;
    for (int y = 480; y < kOverviewHeight; ++y)
        for (int x = 0; x < kOverviewWidth; ++x) beyond += PortGetPixel(&GeneralPort, x, y) != 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 640; x < kOverviewWidth; ++x) beyond += PortGetPixel(&GeneralPort, x, y) != 0;
    EXPECT_GT(beyond, 1000);

    // The m key shows the middle of the picture, both ways, until a click:
    // the map's middle cell, at the picture's centre, stands at the screen's.
    SetDirtyRect(0, 0, 640, 480);
    TacticalRefreshView(1);
    static std::vector<uint8_t> shown;
    shown.clear();
    player.watch = [](int pass) {
        if (pass == 0) {
            shown = plat::PresentedFrame();
            Shoot("tactical_overview.png");
        }
    };
    player.clicks = {{320, 240}};
    player.passes = 0;
    g_TacticalInput.typed = 'm';
    g_TacticalKeyCode = 0;
    TacticalKeyboard();
    player.watch = nullptr;
    ASSERT_EQ(shown.size(), size_t(640) * 480);
    const int fromX = (kOverviewWidth - 640) / 2, fromY = (kOverviewHeight - 480) / 2;
    int matching = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            matching += shown[size_t(y) * 640 + size_t(x)] == PortGetPixel(&GeneralPort, fromX + x, fromY + y);
    EXPECT_EQ(matching, 640 * 480);
}

// A wall knocked down stops blocking at once: the game's wiring reloads the
// movement and sight grids around the changed cells, so they hold what a
// rebuild from the map would give.
TEST_F(MapInTheGame, AWallKnockedDownNoLongerBlocksInTheCombatGrids) {
    SB_RebuildGrid();
    VisRebuildGrid();
    bool found = false;
    for (int16_t y = 0; y < kMapHeight && !found; ++y)
        for (int16_t x = 0; x < kMapWidth && !found; ++x)
            for (int16_t slot = 1; slot <= 2 && !found; ++slot) {
                const MapCell* cell = CellAt(x, y, 0);
                if (!cell || !SlotPresent(cell->slot[slot])) continue;
                const uint32_t moveBefore = SB_GetStopBlock(x, y, 0), sightBefore = VisGetStopBlock(x, y, 0);
                DestroyTileAtSlot(x, y, 0, slot);
                const uint32_t move = SB_GetStopBlock(x, y, 0), sight = VisGetStopBlock(x, y, 0);
                SB_RebuildGrid();
                VisRebuildGrid();
                if (SB_GetStopBlock(x, y, 0) == moveBefore && VisGetStopBlock(x, y, 0) == sightBefore) continue;
                found = true;
                SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y << ", slot " << slot);
                EXPECT_EQ(move, SB_GetStopBlock(x, y, 0));
                EXPECT_EQ(sight, VisGetStopBlock(x, y, 0));
            }
    EXPECT_TRUE(found) << "no wall of the map changed the grids when it fell";
}

// The game's cell inspector shows the movement grid as combat holds it
// (with what combat set there since), not the map mask it was built from.
TEST_F(MapInTheGame, TheCellInspectorShowsTheMovementGrid) {
    SB_RebuildGrid();
    VisRebuildGrid();
    constexpr int16_t kX = 60, kY = 43;
    SB_SetStopBit(int16_t(3 * kX + 1), int16_t(3 * kY + 1), 1, 1);   // the middle layer's centre
    const uint32_t grid = SB_GetStopBlock(kX, kY, 0);
    ASSERT_NE(grid, GetCellBlockMask(kX, kY, 0, kStopMove)) << "the grid holds more than the map";
    g_ViewState.cursor.x = kX, g_ViewState.cursor.y = kY, g_ViewState.cursor.level = 0;
    CellInspectorRefresh(&g_CellInspector);
    uint32_t shown = 0;
    for (int bit = 0; bit < 27; ++bit)
        if (g_CellInspector.check[kInspMaskBox[bit]]) shown |= 1u << bit;
    EXPECT_EQ(shown, grid & ((1u << 27) - 1));
}

// The soldier rules know the game's mode: in a network game every soldier
// may do what otherwise only a sergeant or above may.
TEST_F(MapInTheGame, InANetworkGameEverySoldierCountsAsASergeant) {
    const struct {
        const char* name;
        int16_t mode, rank, sergeant;
    } cases[] = {{"private", kModeCustom, 0, 0}, {"sergeant", kModeCustom, 2, 1}, {"network private", kModeNetwork, 0, 1}};
    for (const auto& c : cases) {
        g_GameMode = c.mode;
        g_MsnChar[3].rank = c.rank;
        EXPECT_EQ(IsSergeantOrAbove(3), c.sergeant) << c.name;
    }
}

// A map's firearms take their definitions' fire modes when the map is
// loaded: a bolt rifle saved in automatic comes back in single shot.
TEST_F(MapInTheGame, LoadingAMapSetsItsFirearmsFireModes) {
    ASSERT_EQ(ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()), 1);
    const int16_t kar98k = 16;
    ASSERT_EQ(GetFirearmTOF(kar98k), kTofSS);
    ClearAllItems();
    const int16_t rifle = DropItemIntoCanister(kCatFirearms, kar98k, 52, 44, 0);
    ASSERT_GE(rifle, 0);
    g_ItemTable[rifle].fireMode = kTofA;
    const std::string path = ::testing::TempDir() + "firemodes.MAP";
    testsupport::WriteEmptySetFile(MapName());
    ASSERT_EQ(SaveMAP(path.c_str()), 1);
    ClearAllItems();
    ASSERT_EQ(LoadMAP(path.c_str()), 1);
    int16_t found = -1;
    for (int16_t i = 0; i < kItemInstances; ++i)
        if (g_ItemTable[i].locKind == kItemOnCell && g_ItemTable[i].category == kCatFirearms) found = i;
    ASSERT_GE(found, 0);
    EXPECT_EQ(g_ItemTable[found].fireMode, kTofSS);
    std::remove(path.c_str());
    std::remove(CompanionTextPath(path).c_str());
}

// During a computer side's turn its soldier's view cone uncovers the map for
// his own nation; the person's layer, which the view shows, stays as it was.
TEST_F(MapInTheGame, AComputerSidesViewConeMarksItsOwnNationsLayer) {
    SB_RebuildGrid();
    VisRebuildGrid();
    for (int16_t l = 0; l < kMapLevels; ++l)
        for (int16_t y = 0; y < kMapHeight; ++y)
            for (int16_t x = 0; x < kMapWidth; ++x)
                if (MapCell* cell = CellAt(x, y, l)) cell->layer = 0;
    ResetBlockIndex();
    g_MsnChar[3].nationBit = 1;   // the person's side: nation 0
    g_TeamTable[1].inPlay = 1;
    g_TeamTable[1].control = kControlComputer;
    PlaceCharacterAtCell(10, 60, 43, 0);
    MsnChar& c = g_MsnChar[10];
    c.team = 1;
    c.nationBit = 2;              // the computer's side: nation 1
    c.cell[0] = 60, c.cell[1] = 43, c.cell[2] = 0;
    CurrentSide = 1;
    ViewingSide = 0;
    SetLayerFilter(0);
    VisMarkViewAround(60, 43, 1, 3, 16);
    int own = 0, person = 0;
    for (int16_t y = 30; y < 56; ++y)
        for (int16_t x = 50; x < 80; ++x) {
            const MapCell* cell = CellAt(x, y, 0);
            own += (cell->layer >> 1) & 1;
            person += cell->layer & 1;
        }
    EXPECT_GT(own, 20);
    EXPECT_EQ(person, 0);
    EXPECT_EQ(GetLayerFilter(), 0);
    CurrentSide = 0;
}

}  // namespace tacticalmap
