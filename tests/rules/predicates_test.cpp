// Soldier predicates, the occupant mask of a cell, team sighting with a
// scripted sight matrix, and the removals at the end of a turn or mission.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/texts.h"
#include "map/tiles.h"
#include "map/view.h"
#include "records/game_state.h"
#include "records/packed_cell.h"
#include "rules/rules.h"
#include "minimap_port.h"
#include "rules_fixture.h"
#include "soldier_data_fixture.h"

namespace {

using soldierdata::MinimapPort;
using soldierdata::SoldierDataTest;
using testsupport::SetSight;

// Fixture for tests that write straight into the game's global tables and then call the rules on
// them. A test places soldiers with Put, shapes the ground with Ground and scripts who sees whom
// with SetSight, and the rules read all of it back from the globals. Calls that leave the rules
// are recorded and compared as one joined string, so their order counts too.
class PredicatesTest : public SoldierDataTest {
protected:
    void SetUp() override {
        SoldierDataTest::SetUp();
    }
    void TearDown() override {
        // Ground writes tile definitions 1 and 2 and the flags of attribute 2, and the evacuation
        // test sets g_PlayOnAfterVictory. These globals outlive a test, so they are put back
        // before the base class tears down.
        g_TileDefinitions[0][1] = TileDefinition{};
        g_TileDefinitions[0][2] = TileDefinition{};
        g_TileAttributes[1] = TileAttribute{};
        g_TileAttributes[2] = TileAttribute{};
        g_PlayOnAfterVictory = 0;
        SoldierDataTest::TearDown();
    }
    // A soldier on the map: side, nationality, allies and uniform.
    MsnChar& Put(int16_t slot, int16_t team, int16_t nationBit, int16_t allied, int32_t sprite, int16_t x = 5,
                 int16_t y = 5, int16_t level = 0) {
        // Only the fields listed here are set. Others, such as captured, busy, heldItem or
        // seenMask, keep what they held, so a test that uses a slot twice has to reset it first.
        // The returned reference lets the caller change one field after placing.
        MsnChar& c = g_MsnChar[slot];
        c.team = team;
        c.nationBit = nationBit;
        c.alliedMask = allied;
        c.spriteType = sprite;
        c.damage = 0;
        c.removed = 0;
        c.mayAct = 1;
        c.rosterLink = -1;
        c.posture = kPostureStanding;
        c.cell[0] = x;
        c.cell[1] = y;
        c.cell[2] = level;
        // The position is kept twice, in the record above and in the placement made here, and the
        // two have to agree. Tests that need the cell's occupied mark set it themselves with
        // SetCellOccupied.
        PlaceCharacterAtCell(slot, x, y, level);
        return c;
    }
    // Ground tiles: definition 1 flat, 2 sloped (raised).
    void Ground(int16_t x, int16_t y, int16_t level, bool raised) {
        g_TileDefinitions[0][1].attribute = 1;
        g_TileDefinitions[0][2].attribute = 2;
        g_TileAttributes[2].flags = uint32_t(1) << 4;   // gradient 1
        // The map is indexed level, row, column, the reverse of the parameter order. Flat ground
        // stores index 1 and raised ground index 2, each shifted into place beside the present
        // flag.
        g_MapCells[level][y][x].slot[0] = uint16_t(kSlotPresent | ((raised ? 2 : 1) << kSlotIndexShift));
    }
};

TEST_F(PredicatesTest, PredicatesByPlacementAndRecord) {
    // The allied masks are sums of nation bits: 13 is 1+4+8 and 22 is 2+4+16. Nation 1 is
    // therefore in 13 but not in 22, nation 2 the reverse, and nation 4 is in both.
    Put(0, 0, 1, 13, 0);
    Put(1, 0, 1, 13, 0);
    SetCharacterPlacementType(1, kPlacementInVehicle);
    Put(2, 0, 1, 13, 0).damage = 100;
    Put(3, 0, 1, 13, 0).removed = 1;
    Put(4, 0, 1, 13, 0).busy = 1;
    Put(5, 0, 1, 13, 0).captured = 1;
    Put(6, 0, 1, 13, 0);
    SetCharacterLink(6, 7);
    // Each soldier above differs from soldier 0 in one thing, so a row shows what that thing alone
    // does. In a vehicle he is present but does not count as alive; busy he can still react but
    // not act; captured or linked he can do neither. Slot 8 was never filled, and 40 and -1 name
    // no soldier.
    struct Case {
        int16_t slot;
        int16_t alive, present, act, react, busy;
    } cases[] = {
        {0, 1, 1, 1, 1, 0}, {1, 0, 1, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0}, {4, 1, 1, 0, 1, 1},
        {5, 1, 1, 0, 0, 0}, {6, 1, 1, 0, 0, 0}, {8, 0, 0, 0, 0, 0}, {40, 0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(IsSoldierAlive(c.slot), c.alive);
        EXPECT_EQ(IsSoldierPresent(c.slot), c.present);
        EXPECT_EQ(CanSoldierAct(c.slot), c.act);
        EXPECT_EQ(CanSoldierReact(c.slot), c.react);
        EXPECT_EQ(IsSoldierBusy(c.slot), c.busy);
    }
    // The firearm in hand gives its handling class; anything else 0.
    WriteData("equip.def", "FIREARMS\nNAME=Rifle\nW=1 H=4 WC=3 WA=2\nEXPLOSIVES\nNAME=Grenade\nW=1 H=1\nEND\n");
    ReadInEquipDefs(DataPath("equip.def").c_str());
    EXPECT_EQ(GetSoldierWeaponClass(0), 0);
    // Item 3 is made the first firearm read from the file: category 1, definition 0. Below, only
    // the category changes, and the class drops to 0 although the same item is still in hand.
    g_ItemTable[3].locKind = kItemCarried;
    g_ItemTable[3].category = 1;
    g_ItemTable[3].def = 0;
    g_MsnChar[0].heldItem = 3;
    EXPECT_EQ(GetSoldierWeaponClass(0), 2);
    g_ItemTable[3].category = 2;
    EXPECT_EQ(GetSoldierWeaponClass(0), 0);
    // An item number with no item set up behind it must give class 0.
    g_MsnChar[0].heldItem = 1700;
    EXPECT_EQ(GetSoldierWeaponClass(0), 0);
    EXPECT_EQ(GetSoldierPostureIndex(0), 1);
    g_MsnChar[0].posture = kPostureProne;
    EXPECT_EQ(GetSoldierPostureIndex(0), 3);
    // The index is not the raw posture value: prone gives index 3, while a raw value of 3 matches
    // no posture and gives 0.
    g_MsnChar[0].posture = 3;
    EXPECT_EQ(GetSoldierPostureIndex(0), 0);
}

TEST_F(PredicatesTest, UniformsSideGroupsAndEnemies) {
    // The rows sit on both sides of each change, such as sprites 7 and 8 or 13 and 14. Mask and
    // group are separate answers: sprite 14 has the mask of group 0 but belongs to group 2, and
    // sprite 20 has all five bits yet is in group 0. Sprite -1 gives mask -1.
    struct Case {
        int16_t sprite;
        int16_t uniform, group;
    } cases[] = {{0, 13, 0},  {7, 13, 0},  {8, 22, 1},  {13, 22, 1}, {14, 13, 2}, {15, 31, 2}, {16, 31, 2},
                 {17, 13, 0}, {18, 22, 1}, {19, 22, 1}, {20, 31, 0}, {21, 21, 2}, {-1, -1, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetUniformMask(c.sprite), c.uniform) << c.sprite;
        EXPECT_EQ(GetSpriteSideGroup(c.sprite), c.group) << c.sprite;
    }
    // An American observer of side 0 judges unidentified soldiers of other
    // sides by their uniform, until they give themselves away.
    Put(0, 0, 1, 13, 0);
    Put(1, 2, 2, 22, 8);                   // German in German uniform
    Put(2, 3, 2, 22, 15);                  // German in civilian clothes
    Put(3, 0, 2, 22, 15);                  // same side: true nationality
    Put(4, 4, 1, 13 | 0x20, 9);            // American in German uniform
    // Set here for side 0 alone, which is what lets it record the identifications checked below.
    g_TeamTable[0].inPlay = 1;
    EXPECT_EQ(IsSeenAsEnemy(1, 0), 1);
    EXPECT_EQ(IsSeenAsEnemy(2, 0), 0);
    EXPECT_EQ(IsSeenAsEnemy(3, 0), 1);
    EXPECT_EQ(IsSeenAsEnemy(4, 0), 1);
    EXPECT_EQ(AreEnemies(4, 0), 0);        // only the five low bits count
    // The arguments are the shooter, then his target. Being identified can turn the answer either
    // way: soldier 2 passed as harmless in mask 31 and becomes an enemy, while soldier 4 looked
    // like an enemy in mask 22 and stops being one.
    MarkShotSeen(2, 0);
    EXPECT_EQ(g_TeamTable[0].identified[2], 1);
    EXPECT_EQ(g_TeamTable[3].identified[0], 1);   // the shooter's side knows its target
    EXPECT_EQ(g_TeamTable[1].identified[2], 0);   // a side not in play learns nothing
    EXPECT_EQ(IsSeenAsEnemy(2, 0), 1);
    MarkShotSeen(4, 0);
    EXPECT_EQ(IsSeenAsEnemy(4, 0), 0);
    MarkShotSeen(40, 0);                   // no soldier: nothing
}

TEST_F(PredicatesTest, PrisonersAreSelectableByTheSideThatSeesThem) {
    // The dialog expected below shows text 112. Counting from 0, that takes 113 lines, and they
    // have to be loaded before the refusal is asked for.
    testsupport::WriteFile("kez.txt", [] {
        std::string t;
        for (int i = 0; i < 113; ++i) t += "text " + std::to_string(i) + "\n";
        return t;
    }());
    ASSERT_EQ(LoadTextList("kez.txt"), 1);
    Put(0, 0, 1, 13, 0);
    Put(1, 1, 2, 22, 8).captured = 1;
    Put(2, 0, 1, 13, 0).mayAct = 0;
    SetSight(0, 1, 4);
    EXPECT_EQ(IsSoldierSelectable(0, 0, 1), 1);
    EXPECT_EQ(IsSoldierSelectable(2, 0, 1), 0);
    EXPECT_EQ(IsSoldierSelectable(1, 0, 1), 1);
    EXPECT_EQ(testsupport::JoinedCalls(), "");
    // His own side cannot select a prisoner. The last argument decides whether the refusal is
    // announced: with 0 it is silent, with 1 the same question opens the dialog.
    EXPECT_EQ(IsSoldierSelectable(1, 1, 0), 0);
    EXPECT_EQ(testsupport::JoinedCalls(), "");
    EXPECT_EQ(IsSoldierSelectable(1, 1, 1), 0);
    EXPECT_EQ(testsupport::JoinedCalls(), "ShowGameDialog:text 112\n:0:1");
    SetSight(0, 1, 0);
    EXPECT_EQ(IsSoldierSelectable(1, 0, 1), 0);
    // Sight is restored after this, so the refusal that follows comes from his death and not from
    // his being out of view.
    g_MsnChar[1].damage = 100;
    SetSight(0, 1, 4);
    EXPECT_EQ(IsSoldierSelectable(1, 0, 1), 0);
}

TEST_F(PredicatesTest, OccupantFlagsByPostureAndGround) {
    // Bits 4, 13 and 22 are one spot in three layers, lowest first, 9 bits apart. A body starts at
    // the middle layer on flat ground and one higher on raised ground; posture 4 fills four
    // layers, posture 2 two and posture 1 one. Posture 4 on flat ground takes 13 and 22 in his own
    // cell, then 4 and 13 in the cell above. Raised, he takes 22, then 4, 13 and 22 above.
    struct Case {
        bool raised;
        int16_t posture;
        bool below;   // asked for the cell above him
        uint32_t mask;
    } cases[] = {
        {false, 4, false, (1u << 13) | (1u << 22)}, {false, 2, false, (1u << 13) | (1u << 22)},
        {false, 1, false, 1u << 13},                {true, 2, false, 1u << 22},
        {true, 4, false, 1u << 22},                 {false, 4, true, (1u << 4) | (1u << 13)},
        {false, 2, true, 0},                        {true, 4, true, (1u << 4) | (1u << 13) | (1u << 22)},
        {true, 2, true, 1u << 4},                   {true, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raised << " " << c.posture << " " << c.below);
        // Every row uses soldier 3 and the same cell again, so the previous row has to be cleared
        // away first.
        StartAgain();
        ClearCharacterPlacements();
        Ground(7, 8, 1, c.raised);
        Put(3, 0, 1, 13, 0, 7, 8, 1).posture = c.posture;
        // The mark is set on level 1 only. Rows that ask about level 2 still find him, through the
        // cell beneath.
        SetCellOccupied(7, 8, 1, 1);
        int16_t slot = -9;
        EXPECT_EQ(GetCellOccupantFlags(7, 8, int16_t(c.below ? 2 : 1), &slot), c.mask);
        // He is reported even in rows whose mask is 0, where he stands below but does not reach up
        // into the cell asked about.
        EXPECT_EQ(slot, 3);
    }
    int16_t slot = -9;
    // The bit with nobody on the cell takes nothing.
    ClearCharacterPlacements();
    EXPECT_EQ(GetCellOccupantFlags(7, 8, 1, &slot), 0u);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(GetCellOccupantFlags(7, 8, 2, &slot), 0u);
    // Positions off the map give an empty mask, and the slot pointer may be null.
    EXPECT_EQ(GetCellOccupantFlags(130, 8, 1, &slot), 0u);
    EXPECT_EQ(GetCellOccupantFlags(7, -1, 1, &slot), 0u);
    EXPECT_EQ(GetCellOccupantFlags(7, 8, 7, nullptr), 0u);
    EXPECT_EQ(GetCellOccupantFlags(1, 1, 0, &slot), 0u);
}

TEST_F(PredicatesTest, ObjectCellsByLocationMode) {
    Put(2, 0, 1, 13, 0, 11, 12, 3);
    g_ItemTable[7].locKind = kItemOnCell;
    g_ItemTable[7].location = PackCellIndex(20, 21, 2);
    g_ItemTable[8].locKind = kItemCarried;
    g_ItemTable[8].location = 2;
    g_ItemTable[9].locKind = kItemCarried;
    g_ItemTable[9].location = 55;
    // Mode 0 holds a packed cell, 5 a soldier and 9 an item. A carried item takes two steps: item
    // 8 leads to soldier 2 and so to 11,12,3, while item 9 names carrier 55 and ends in -1. A
    // packed cell of -1 gives -1,0,0, so x is the value that tells there is no cell.
    struct Case {
        int16_t mode;
        int32_t location;
        int16_t x, y, level;
    } cases[] = {
        {0, PackCellIndex(4, 5, 6), 4, 5, 6}, {0, -1, -1, 0, 0},       {5, 2, 11, 12, 3},
        {5, 45, -1, -1, -1},                  {5, 3, -1, -1, -1},      {9, 7, 20, 21, 2},
        {9, 8, 11, 12, 3},                    {9, 9, -1, -1, -1},      {9, 10, -1, -1, -1},
        {9, 1700, -1, -1, -1},                {3, 2, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.location);
        g_InfoTokens[4].mode = c.mode;
        g_InfoTokens[4].location = c.location;
        // Starting at 99 shows that all three outputs are written, also when there is no cell.
        int16_t x = 99, y = 99, l = 99;
        GetMapObjectCell(4, &x, &y, &l);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(l, c.level);
    }
}

TEST_F(PredicatesTest, ViewingSideSightingNumbersSpottedEnemiesOnce) {
    Put(0, 0, 1, 13, 0, 4, 5, 0);
    Put(1, 0, 1, 13, 0, 5, 5, 0);
    Put(5, 1, 2, 22, 8, 6, 5, 0);
    Put(6, 1, 2, 22, 8, 7, 5, 0);
    Put(7, 1, 2, 22, 8, 8, 5, 0).damage = 100;
    Put(9, 2, 4, 31, 15, 9, 5, 0);   // a civilian: spotted, not an enemy
    SetSight(0, 1, 1);
    SetSight(1, 9, 1);
    SetSight(1, 6, 2);
    SetSight(0, 5, 3);
    SetSight(0, 7, 3);
    ViewingSide = 0;
    // An order of -1 means not yet numbered. Numbers are given from nextSighting upwards, so three
    // newly spotted soldiers move it from 1 to 4.
    for (int16_t& o : g_TeamTable[0].sightingOrder) o = -1;
    g_TeamTable[0].nextSighting = 1;
    ComputeTeamSighting();
    // Soldier 7 is missing although the matrix shows him, because he is dead. Soldier 1 is in the
    // mask as seen by soldier 0, but as one of the side's own he gets no number.
    EXPECT_EQ(g_ViewSeenMask, (1ULL << 1) | (1ULL << 5) | (1ULL << 6) | (1ULL << 9));
    EXPECT_EQ(g_TeamTable[0].sightingOrder[5], 1);
    EXPECT_EQ(g_TeamTable[0].sightingOrder[6], 2);
    EXPECT_EQ(g_TeamTable[0].sightingOrder[9], 3);
    EXPECT_EQ(g_TeamTable[0].sightingOrder[1], -1);
    EXPECT_EQ(g_TeamTable[0].nextSighting, 4);
    EXPECT_EQ(PendingSightVoice(), 0);   // one voice a call: the first spotter's
    PlayPendingSightVoice();
    EXPECT_EQ(PendingSightVoice(), -1);

    // Seen again: no new number, no voice. A soldier who is no longer
    // present sees nothing.
    g_MsnChar[1].removed = 1;
    ComputeTeamSighting();
    EXPECT_EQ(g_ViewSeenMask, 1ULL << 5);
    EXPECT_EQ(g_TeamTable[0].nextSighting, 4);
    EXPECT_EQ(PendingSightVoice(), -1);

    // The drawing marks follow the mask.
    RedrawTeamSighting(0);
    EXPECT_EQ(g_TeamTable[0].seenMask, 1ULL << 5);
    EXPECT_EQ(IsCellOccupied(6, 5, 0), 1);
    EXPECT_EQ(IsCellOccupied(7, 5, 0), 0);
    Put(12, 1, 2, 22, 8, 9, 9, 0);
    // Marked by hand although no one on side 0 sees him, so the redraw has to take the mark away.
    SetCellOccupied(9, 9, 0, 1);
    RedrawTeamSighting(0);
    EXPECT_EQ(IsCellOccupied(9, 9, 0), 0);

    // Nobody sees anybody with an empty sight matrix.
    testsupport::ClearSight();
    ComputeTeamSighting();
    EXPECT_EQ(g_ViewSeenMask, 0u);
}

TEST_F(PredicatesTest, OneSoldiersMarkForASide) {
    Put(0, 0, 1, 13, 0, 4, 5, 0);
    Put(5, 1, 2, 22, 8, 6, 5, 0);
    // The soldier stands on ground the minimap shows in colour 120; his
    // mark shows in his nation's colour (249 for nation 2).
    Ground(6, 5, 0, false);
    // The minimap shows what side 0 has looked at, and it has looked at
    // every level there (an unseen level above would show black).
    SetLayerFilter(0);
    for (auto& level : g_MapCells) level[5][6].layer = 0xFF;
    g_MinimapColours[0][0] = 120;
    MinimapPort minimap;
    minimap.Open();
    SetSight(0, 5, 2);
    EXPECT_EQ(RedrawSoldierVisibility(0, 5, 0), 1);
    EXPECT_EQ(IsCellOccupied(6, 5, 0), 1);
    EXPECT_EQ(minimap.Drawn(), "6,5=249");
    // Seen with the mark already set: the mark is cleared, as written.
    EXPECT_EQ(RedrawSoldierVisibility(0, 5, 0), 1);
    EXPECT_EQ(IsCellOccupied(6, 5, 0), 0);
    // No one on side 1 has sight of soldier 5, so even his own side gets 0.
    EXPECT_EQ(RedrawSoldierVisibility(1, 5, 0), 0);
    SetCellOccupied(6, 5, 0, 1);
    // Called to drop what has been drawn so far, so that the next check sees only the return to
    // the ground colour.
    minimap.Drawn();
    EXPECT_EQ(RedrawSoldierVisibility(1, 5, 0), 0);
    EXPECT_EQ(IsCellOccupied(6, 5, 0), 0);
    EXPECT_EQ(minimap.Drawn(), "6,5=120");
    g_MsnChar[5].damage = 100;
    // The dead give -1, which callers can tell apart from 0 for a living soldier who is not seen.
    EXPECT_EQ(RedrawSoldierVisibility(0, 5, 0), -1);
}

// A side's sightings read once for a pass answer each soldier as his own
// test does: viewers of the side only, present ones only, the matrix above
// 0 only; and for the living the mark and its return follow from that
// answer alike, from either state of the mark.
TEST_F(PredicatesTest, SideSightingsForAPassAnswerAsEachSoldiersOwn) {
    // The fixed seed makes every run play the same 40 rounds, so a failing round can be repeated.
    std::mt19937 rng(2024);
    for (int round = 0; round < 40; ++round) {
        testsupport::ClearSight();
        for (int16_t n = 0; n < kMissionSlots; ++n) {
            ResetMsnChar(n);
            RemoveCharacterFromMap(n);
            // Soldier n has cell n % 10, n / 10 to himself, for example soldier 27 at 7,2.
            // Redrawing one soldier therefore cannot change the mark another is compared by.
            g_MapCells[0][n / 10][n % 10].flags = 0;
        }
        for (int16_t n = 0; n < kMissionSlots; ++n) {
            if (rng() % 5 == 0) continue;   // never placed
            MsnChar& c = Put(n, int16_t(rng() % 3), 1, 1, 0, int16_t(n % 10), int16_t(n / 10));
            if (rng() % 6 == 0) c.damage = 100;
            if (rng() % 7 == 0) c.removed = 1;
            if (rng() % 2) SetCellOccupied(c.cell[0], c.cell[1], 0, 1);
        }
        // The values run from -2 to 2, so zero and negative entries occur and must not count as
        // seen. The inner cast to int is needed because the generator's result is unsigned and
        // would wrap below 0.
        for (int v = 0; v < kMissionSlots; ++v)
            for (int t = 0; t < kMissionSlots; ++t)
                if (rng() % 9 == 0) SetSight(v, t, int16_t(int(rng() % 5) - 2));
        if (round % 10 == 9) testsupport::ClearSight();   // nobody sees anybody
        for (int16_t side = 0; side < 3; ++side) {
            const uint64_t seen = SideSightMask(side);
            for (int16_t n = 0; n < kMissionSlots; ++n) {
                SCOPED_TRACE(::testing::Message() << "round " << round << " side " << side << " soldier " << n);
                const MsnChar& c = g_MsnChar[n];
                // A soldier who was never placed may have no cell on the map. This empty cell then
                // takes its place, so the flags can be read and written without a special case.
                MapCell none{};
                MapCell* cell = CellAt(c.cell[0], c.cell[1], c.cell[2]);
                if (!cell) cell = &none;
                const uint32_t before = cell->flags;
                const int16_t single = RedrawSoldierVisibility(side, n, 0);
                const uint32_t singleFlags = cell->flags;
                // A negative answer means he is dead or not present, and the two ways are held to
                // agree only for the living.
                if (single < 0) continue;
                EXPECT_EQ(single, int16_t((seen >> n) & 1));
                // The first call may have changed the mark, and the result depends on the mark it
                // starts from. Putting the old flags back gives both calls the same start.
                cell->flags = before;
                EXPECT_EQ(RedrawSoldierVisibilitySeen(n, (seen >> n) & 1, 0), single);
                EXPECT_EQ(cell->flags, singleFlags);
            }
        }
        // Stops after the first failing round, which keeps the output readable.
        if (HasFailure()) return;
    }
    for (int16_t slot : {-1, 40, 1000}) EXPECT_EQ(RedrawSoldierVisibilitySeen(slot, true, 0), -1);
}

TEST_F(PredicatesTest, LocalSightingRaisesEnemyInSightAsWritten) {
    Put(0, 0, 1, 13, 0);
    Put(1, 0, 1, 13, 0);
    Put(5, 1, 2, 22, 8);
    Put(6, 1, 2, 22, 8);
    Put(8, 2, 1, 13, 0);   // another side of the same nation
    SetSight(0, 5, 1);
    SetSight(0, 8, 1);
    SetSight(1, 6, 1);
    CurrentSide = 0;
    g_TeamTable[0].soldier = 0;
    for (int16_t& o : g_TeamTable[0].sightingOrder) o = -1;
    g_TeamTable[0].nextSighting = 1;
    // Soldier 0 now sees 5 and 8. The flag rises only if his mask changed and an enemy is in both
    // the old and the new one. From 5 alone, 8 is new and 5 stays, so it rises; from 5 and 8
    // nothing changed, so it stays 0 although enemy 5 is in view.
    struct Case {
        uint64_t before;
        int32_t enemyInSight;
    } cases[] = {
        {0, 0},                          // newly seen only: not raised
        {1ULL << 5, 1},                  // seen before and still seen
        {(1ULL << 5) | (1ULL << 8), 0},  // nothing changed: not looked at
        {(1ULL << 5) | (1ULL << 6), 1},  // changed, and 5 is in both
        {1ULL << 8, 0},                  // only a soldier of his own nation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        g_EnemyInSight = 0;
        // The call overwrites this mask with the new one, so each row has to set it again.
        g_MsnChar[0].seenMask = c.before;
        UpdateLocalTeamVisibility();
        // The side's mask joins what all its soldiers see, including 6 from soldier 1. The
        // selected mask holds soldier 0's own sightings only.
        EXPECT_EQ(g_SideSeenMask, (1ULL << 5) | (1ULL << 6) | (1ULL << 8));
        EXPECT_EQ(g_SelectedSeenMask, (1ULL << 5) | (1ULL << 8));
        EXPECT_EQ(g_TeamTable[0].seenMask, g_SideSeenMask);
        EXPECT_EQ(g_MsnChar[0].seenMask, g_SelectedSeenMask);
        EXPECT_EQ(g_EnemyInSight, c.enemyInSight);
    }
    // Soldiers 5, 6 and 8 were numbered once, in the first row; the four later passes added
    // nothing.
    EXPECT_EQ(g_TeamTable[0].nextSighting, 4);
    // With no soldier selected there is no old mask to compare, and the flag stays down.
    g_TeamTable[0].soldier = -1;
    g_EnemyInSight = 0;
    UpdateLocalTeamVisibility();
    EXPECT_EQ(g_EnemyInSight, 0);
}

TEST_F(PredicatesTest, EvacuationAndRemovalOfTheDead) {
    Put(0, 0, 1, 13, 0).damage = 85;
    Put(1, 0, 1, 13, 0).damage = 20;
    SetCharacterLink(1, 2);
    Put(2, 1, 2, 22, 8);
    SetCharacterPlacementType(2, kPlacementCarried);
    Put(3, 1, 2, 22, 8).captured = 1;
    // Soldier 1 leaves and takes along soldier 2, whom he carries, though that one is of another
    // side. Soldier 0 with damage 85 stays behind until g_PlayOnAfterVictory is set, and the
    // prisoner is killed and deselected instead of removed.
    EvacuateSoldiers();
    EXPECT_EQ(g_MsnChar[0].removed, 0);
    EXPECT_EQ(g_MsnChar[1].removed, 1);
    EXPECT_EQ(g_MsnChar[2].removed, 1);
    EXPECT_EQ(g_MsnChar[3].damage, 100);
    EXPECT_EQ(g_MsnChar[3].selected, 0);
    g_PlayOnAfterVictory = 1;
    EvacuateSoldiers();
    EXPECT_EQ(g_MsnChar[0].removed, 1);

    // Soldier 3 is dead from the first part. Clearing the placements keeps him out of the removals
    // expected below.
    ClearCharacterPlacements();
    Put(10, 0, 1, 13, 0).damage = 100;
    g_MsnChar[10].rosterLink = 4;
    Put(11, 1, 2, 22, 8).damage = 100;
    Put(12, 1, 2, 22, 8).damage = 100;
    // One point short of dead, so he must keep his placement.
    Put(13, 1, 2, 22, 8).damage = 99;
    SetInfoTokenLocation(3, kTokenModeCharacter, 11);
    testsupport::RecordComputerOpponentCalls({"AIForgetTarget"});
    // In a network game the call does nothing here, not even for soldier 12, who is removed in the
    // next pass.
    g_GameMode = kModeNetwork;
    RemoveDeadSoldiers();
    EXPECT_EQ(testsupport::JoinedCalls(), "");
    g_GameMode = kModeNone;
    RemoveDeadSoldiers();
    // The computer opponent forgets all three dead, including the two whose bodies stay on the
    // map.
    EXPECT_EQ(testsupport::JoinedCalls(), "AIForgetTarget:10,AIForgetTarget:11,AIForgetTarget:12");
    EXPECT_EQ(IsPlacementSlotUsed(10), 1);   // a roster soldier
    EXPECT_EQ(IsPlacementSlotUsed(11), 1);   // an open object
    EXPECT_EQ(IsPlacementSlotUsed(12), 0);
    EXPECT_EQ(IsPlacementSlotUsed(13), 1);
    // Once the token is met it no longer holds the body, and the next pass frees slot 11.
    SetInfoTokenMet(3, 1);
    RemoveDeadSoldiers();
    EXPECT_EQ(IsPlacementSlotUsed(11), 0);
}

TEST_F(PredicatesTest, BodyCellsAndTokensNearASoldier) {
    testsupport::RecordRulesCombatCalls({"SB_SetStopBit"});
    Ground(4, 6, 2, true);
    Put(1, 0, 1, 13, 0, 4, 6, 2).posture = kPostureKneeling;
    SetSoldierBodyCells(1, 1);
    // Each cell is split in three per axis and the body uses the middle: 4*3+1 = 13 and 6*3+1 =
    // 19. Level 2 starts at 2*3+1 = 7 on flat ground and 8 on raised ground, and kneeling fills
    // two layers, 8 and 9. Prone on flat ground fills 7 alone.
    EXPECT_EQ(testsupport::JoinedCalls(), "SB_SetStopBit:13,19,8,1,SB_SetStopBit:13,19,9,1");
    testsupport::Calls().clear();
    Ground(4, 6, 2, false);
    g_MsnChar[1].posture = kPostureProne;
    SetSoldierBodyCells(1, 0);
    EXPECT_EQ(testsupport::JoinedCalls(), "SB_SetStopBit:13,19,7,0");

    // A reach token in range: the event and the reached flag; the sample
    // mission text is empty, so nothing is shown.
    SetInfoTokenLocation(0, kTokenModeCell, PackCellIndex(6, 7, 2));
    SetInfoTokenRange(0, 2);
    SetInfoTokenCondition(0, 4);
    SetInfoTokenLocation(1, kTokenModeCell, PackCellIndex(9, 7, 2));
    SetInfoTokenRange(1, 2);
    SetInfoTokenCondition(1, 4);
    g_ReinforcementEvents[4] = 0;
    EXPECT_EQ(CheckInfoTokens(1), 0);
    EXPECT_EQ(g_ReinforcementEvents[4], 1);
    EXPECT_EQ(IsInfoTokenReached(0), 1);
    EXPECT_NE(IsInfoTokenReached(1), 1);
    g_ReinforcementEvents[4] = 0;
    g_MsnChar[1].nationBit = 2;   // not the player's nation
    // The reached flag is cleared first, so that only the soldier's nation can explain why the
    // event stays 0 this time.
    SetInfoTokenReached(0, 0);
    EXPECT_EQ(CheckInfoTokens(1), 0);
    EXPECT_EQ(g_ReinforcementEvents[4], 0);
    // The event table is not restored in TearDown, so it is left at 0 here.
    g_ReinforcementEvents[4] = 0;
}

TEST_F(PredicatesTest, ProximityAndLockedDoors) {
    Put(0, 0, 1, 13, 0, 10, 10, 1);
    Put(1, 1, 2, 22, 8, 20, 20, 1).captured = 1;
    g_TeamTable[0].control = kControlComputer;
    // The first argument is a nation bit, not a side number. Distance is taken per axis: from
    // 10,10 to 12,8 is 2 both ways and within range 2, while 13,8 is 3 columns off.
    EXPECT_EQ(IsSideNearCell(1, 12, 8, 1, 2), 1);
    EXPECT_EQ(IsSideNearCell(1, 13, 8, 1, 2), 0);
    EXPECT_EQ(IsSideNearCell(1, 10, 10, 2, 2), 0);   // on the level only
    EXPECT_EQ(IsSideNearCell(2, 20, 20, 1, 2), 0);   // a prisoner does not count
    // IsTeamNearCell also asks who controls the side. The same soldier on the very cell counts
    // only after control passes to a human.
    EXPECT_EQ(IsTeamNearCell(1, 10, 10, 1, 0), 0);
    g_TeamTable[0].control = kControlHuman;
    EXPECT_EQ(IsTeamNearCell(1, 10, 10, 1, 0), 1);
    EXPECT_EQ(IsSideNearObject(1, 10, 10, 1, 0), 1);
    // With this token pointing at soldier 0, the call that just gave 1 gives 0, so he no longer
    // counts as near.
    SetInfoTokenLocation(2, kTokenModeCharacter, 0);
    SetInfoTokenCondition(2, 1);
    EXPECT_EQ(IsSideNearObject(1, 10, 10, 1, 0), 0);

    // The list of locked doors ends at its first -1, so entries have to be filled from the front
    // without gaps.
    for (int32_t& d : g_TeamTable[0].lockedDoors) d = -1;
    g_TeamTable[0].lockedDoors[0] = PackCellIndex(3, 3, 0);
    g_TeamTable[0].lockedDoors[2] = PackCellIndex(4, 4, 0);   // after a free entry: not read
    EXPECT_EQ(IsCellInTeamArea(3, 3, 0, 0), 1);
    EXPECT_EQ(IsCellInTeamArea(4, 4, 0, 0), 0);
    EXPECT_EQ(IsCellInTeamArea(3, 3, 0, 40), 0);
    EXPECT_EQ(LevelsEqual(2, 2), 1);
}

}  // namespace
