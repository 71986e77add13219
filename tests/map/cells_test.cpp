// The cell model: packed cells, flag words, canister codes, smoke, the
// current-cell cursor, the checked accessors and the mission-wide passes.
#include <cstring>
#include <vector>

#include "map_fixture.h"
#include "test_support.h"

using namespace maptest;

namespace {

// Checks the map's cell functions against the global cell array. Tests put values straight into
// g_MapCells or through the setters, then read them back through the getters or as raw flag and
// slot words, which also shows whether neighbouring bits were disturbed. Some functions take a
// position and others work on the current cell, so SetCurrentCell has to run before the latter.
// The closing tests run passes over the whole map and the map name's buffer.
class CellModel : public MapTest {};

struct PackCase {
    int16_t x, y, l;
    int32_t packed;
};

TEST_F(CellModel, PackingNamesEveryCellAndRefusesWhatCannotUnpack) {
    // A packed cell is x + 130 * y + 13000 * level of the magnitudes, plus 91000 times a sign
    // code. (129, 99, 6) gives 129 + 12870 + 78000 = 90999. A negative x adds 4 to the code: (-1,
    // 0, 0) is 4 * 91000 + 1 = 364001. Negative y and level together add 3: (0, -2, -1) is 3 *
    // 91000 + 13000 + 260 = 286260.
    const PackCase cases[] = {
        {0, 0, 0, 0},
        {129, 99, 6, 90999},
        {130, 0, 0, -1},
        {0, 100, 0, -1},
        {0, 0, 7, -1},
        {-1, 0, 0, 364001},
        {0, -2, -1, 286260},
        {-129, -99, -6, 7 * 91000 + 6 * 13000 + 99 * 130 + 129},
        // Magnitudes that would not unpack again.
        {-130, 0, 0, -1},
        {0, -100, 0, -1},
        {0, 0, -7, -1},
        {-32768, 0, 0, -1},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.l);
        EXPECT_EQ(PackCellIndex(c.x, c.y, c.l), c.packed);
        // A refused cell has no packed form, so there is nothing to unpack.
        if (c.packed < 0) continue;
        int16_t x = 99, y = 99, l = 99;
        ASSERT_EQ(UnpackCellIndex(c.packed, &x, &y, &l), 1);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(l, c.l);
    }
}

TEST_F(CellModel, UnpackingRefusesNegativeValuesAndSignCodesAbove7) {
    // Sign codes end at 7, so 8 * 91000 = 728000 is the first value too large. A refused value
    // must leave the three outputs as they were.
    for (int32_t v : {-1, -2, -91000, INT32_MIN, 8 * 91000, INT32_MAX}) {
        int16_t x = 5, y = 6, l = 7;
        EXPECT_EQ(UnpackCellIndex(v, &x, &y, &l), 0) << v;
        EXPECT_EQ(x, 5);
        EXPECT_EQ(y, 6);
        EXPECT_EQ(l, 7);
    }
}

TEST_F(CellModel, ResetFlagsHoldCode48AndCoverLevel7Only) {
    // Starting with every bit set shows that the reset clears bits as well as setting them.
    g_MapCells[2][3][4].flags = 0xFFFFFFFFu;
    ASSERT_EQ(ResetCellFlags(4, 3, 2), 1);
    EXPECT_EQ(GetCellCoverLevel(4, 3, 2), 7);
    EXPECT_EQ(GetCellCode(4, 3, 2), 48);
    // Together the two masks cover bits 0 to 11 and 21 to 31. What is left is nine bits, three for
    // the cover level and six for the code.
    EXPECT_EQ(g_MapCells[2][3][4].flags & 0x00000FFFu, 0u);
    EXPECT_EQ(g_MapCells[2][3][4].flags & 0xFFE00000u, 0u);
}

TEST_F(CellModel, CellCodeFollowsTheGroundSlope) {
    Define(0, 1, 1);   // flat
    Define(0, 2, 2);   // inverted, GRADIENT 2: class 10
    Define(0, 3, 3);   // GRADIENT 6
    Attr(2).flags = TA_INVERTED | (2 << TA_GRADIENT_SHIFT);
    Attr(3).flags = 6 << TA_GRADIENT_SHIFT;
    Put(0, 0, 0, 0, Tile(0, 1));
    Put(1, 0, 0, 0, Tile(0, 2));
    Put(2, 0, 0, 0, Tile(0, 3));
    // (3, 0, 0) has no ground.
    struct Case {
        int16_t x, group, variant, code;
    } cases[] = {
        {0, 3, 5, 53},
        {1, 3, 5, 3 * 16 + 3 + 7},
        {2, 1, 0, 16 + 6 + 7},
        {3, 2, 9, 41},
    };
    // On flat ground, or with none, the code is group * 16 + variant: 3 * 16 + 5 = 53 and 2 * 16 +
    // 9 = 41. On a slope the variant is ignored and a number from the slope plus 7 takes its
    // place: 58 for the inverted tile, not 53, and 29 for the other.
    for (const Case& c : cases) {
        ASSERT_EQ(SetCellCodeGroup(c.x, 0, 0, c.group, c.variant), 1);
        EXPECT_EQ(GetCellCode(c.x, 0, 0), c.code) << c.x;
    }
    // The remembered group serves later calls.
    SetCellCodeGroup(0, 0, 0, 3, 0);
    // Only the variant is passed here; group 3 comes from the call before, giving 3 * 16 + 5 = 53.
    SetCellCode(0, 0, 0, 5);
    EXPECT_EQ(GetCellCode(0, 0, 0), 53);
    EXPECT_EQ(GetCellCodeGroup(0, 0, 0), 3);
    // The full code form: the group is value / 16.
    SetCurrentCell(0, 0, 0);
    // 37 is group 2 with variant 5, and flat ground keeps it as it is.
    SetCurCellCode(37);
    EXPECT_EQ(GetCurCellCode(), 37);
    // On the sloped cell just the group of 37 survives: 2 * 16 + 3 + 7 = 42.
    SetCellCodeFull(1, 0, 0, 37);
    EXPECT_EQ(GetCellCode(1, 0, 0), 2 * 16 + 3 + 7);
    // Other bits stay.
    EXPECT_EQ(g_MapCells[0][0][0].flags & ~CELL_CODE, 0u);
}

TEST_F(CellModel, SmokeThickensOnlyFromSmoke) {
    struct Case {
        int16_t before, value, after;
    } cases[] = {{5, 6, 7}, {7, 6, 7}, {2, 6, 6}, {0, 6, 6}, {3, 5, 5}, {0, 9, 1}};
    // A 6 set over 5 or 7 gives 7, while over 0 or 2 it stays 6. Only three bits are kept, so 9
    // becomes 1.
    for (const Case& c : cases) {
        // The raw setter places the starting value without the thickening rule, which would
        // otherwise alter it.
        SetCellSmokeRaw(1, 1, 1, c.before);
        SetCellSmoke(1, 1, 1, c.value);
        EXPECT_EQ(GetCellSmoke(1, 1, 1), c.after) << c.before << " " << c.value;
    }
    // Values 0 to 4 count as no smoke; 5, 6 and 7 give 2, 3 and 4.
    const int16_t density[8] = {0, 0, 0, 0, 0, 2, 3, 4};
    for (int16_t s = 0; s < 8; ++s) {
        SetCellSmokeRaw(1, 1, 1, s);
        EXPECT_EQ(GetCellSmokeLevel(1, 1, 1), density[s]);
    }
}

TEST_F(CellModel, SmokeTokenDrawsTheGameChanceAndTagsIt) {
    SetCurrentCell(4, 4, 0);
    // The two draws lie on either side of the limit: 50 gives 7 and 49 gives 6. The second call
    // also lowers 7 to 6, so the token replaces the smoke instead of thickening it.
    testsupport::ScriptRandom({50, 49});
    U_SetSmokeTok();
    EXPECT_EQ(GetCurCellSmoke(), 7);
    U_SetSmokeTok();
    EXPECT_EQ(GetCurCellSmoke(), 6);
    EXPECT_EQ(testsupport::RandomDrawCount(), 2);
    EXPECT_EQ(testsupport::JoinedCalls(), "RandomSetTag:U_SetSmokeTok,RandomSetTag:U_SetSmokeTok");
}

TEST_F(CellModel, CurrentCellAccessorsWorkOnTheCursorCell) {
    SetCurrentCell(7, 8, 2);
    SetCurCellSlotSet(3, 0x1FF);   // only the 7 bits of the field
    // The index field has eight bits, so 0x1AB is stored as 0xAB and its top bit must not spill
    // into the present bit.
    SetCurCellSlotIndex(3, 0x1AB);
    SetCurCellSlotPresent(3, 3);
    EXPECT_EQ(GetCurCellSlotSet(3), 0x7F);
    EXPECT_EQ(GetCurCellSlotIndex(3), 0xAB);
    EXPECT_EQ(IsCurCellSlotPresent(3), 1);
    // In a slot word bit 15 is present, bits 7 to 14 hold the index and bits 0 to 6 the set:
    // 0x8000 | 0x5580 | 0x7F = 0xD5FF.
    EXPECT_EQ(g_MapCells[2][8][7].slot[3], 0xFFFF & (0x8000 | (0xAB << 7) | 0x7F));
    SetCurCellSlotPresent(3, 0);
    EXPECT_EQ(GetCurCellSlotIndex(3), 0xAB);   // the other bits stay

    struct BitCase {
        int16_t (*set)(int16_t);
        int16_t (*get)();
        uint32_t bit;
    } bits[] = {{SetCurCellMsnExit, IsCurCellMsnExit, CELL_MSN_EXIT},   {SetCurCellTrack, IsCurCellTrack, CELL_TRACK},
                {SetCurCellCanister, IsCurCellCanister, CELL_CANISTER}, {SetCurCellInfoTok, IsCurCellInfoTok, CELL_INFO_TOK},
                {SetCurCellMine, IsCurCellMine, CELL_MINE},             {SetCurCellReinforce, IsCurCellReinforce, CELL_REINFORCE},
                {SetCurCellBuilding, IsCurCellBuilding, CELL_BUILDING}};
    for (const BitCase& b : bits) {
        // With the word cleared first, the comparison below shows that the setter touches its own
        // bit and no other.
        g_MapCells[2][8][7].flags = 0;
        EXPECT_EQ(b.set(3), 1);   // value & 1
        EXPECT_EQ(g_MapCells[2][8][7].flags, b.bit);
        EXPECT_EQ(b.get(), 1);
        // The low bit of 2 is 0, so this clears the flag.
        b.set(2);
        EXPECT_EQ(b.get(), 0);
    }
    EXPECT_EQ(IsCurCellNetStart(), 0);
    // Net start has no bit of its own: the setter answers 1, yet the getter goes on answering 0.
    EXPECT_EQ(SetCurCellNetStart(1), 1);
    EXPECT_EQ(IsCurCellNetStart(), 0);
    int16_t a = 0, b = 0;
    GetCurCellExtra(1, 2, 3, &a, &b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
}

// Every cell outside the array: getters answer nothing, setters change
// nothing anywhere.
TEST_F(CellModel, AccessorsOutsideTheArrayChangeNothing) {
    const int16_t outside[][3] = {{-1, 0, 0}, {130, 0, 0}, {0, -1, 0}, {0, 100, 0},
                                  {0, 0, -1}, {0, 0, 7},   {-32768, 32767, 3}};
    std::vector<uint8_t> before(sizeof(g_MapCells));
    // The whole array is kept because a bad position can land on a real cell: unchecked, x = 130
    // in row 0 would be x = 0 in row 1.
    std::memcpy(before.data(), g_MapCells, before.size());
    for (const auto& c : outside) {
        const int16_t x = c[0], y = c[1], l = c[2];
        SCOPED_TRACE(testing::Message() << x << "," << y << "," << l);
        EXPECT_EQ(SetCellCanister(x, y, l, 1), 0);
        EXPECT_EQ(SetCellOccupied(x, y, l, 1), 0u);
        SetCellVehicle(x, y, l, 1);
        SetCellMine(x, y, l, 1);
        SetCellPathShown(x, y, l, 1);
        SetCellPathVisited(x, y, l, 1);
        SetCellCodeGroup(x, y, l, 1, 1);
        SetCellCodeFull(x, y, l, 20);
        SetCellSmoke(x, y, l, 6);
        SetCellSmokeRaw(x, y, l, 5);
        ResetCellFlags(x, y, l);
        EXPECT_EQ(IsCellCanister(x, y, l), 0);
        EXPECT_EQ(IsCellOccupied(x, y, l), 0);
        EXPECT_EQ(IsCellMsnExit(x, y, l), 0);
        EXPECT_EQ(GetCellCode(x, y, l), 0);
        EXPECT_EQ(GetCellSmoke(x, y, l), 0);
        EXPECT_EQ(IsCellSideWall(x, y, l), 0);
        EXPECT_EQ(IsCellLockedDoor(x, y, l), 0);
        SetCurrentCell(x, y, l);
        EXPECT_EQ(SetCurCellSlotPresent(0, 1), 0);
        SetCurCellMine(1);
        SetCurCellCode(40);
        U_SetSmokeTok();
        EXPECT_EQ(IsCurCellSlotPresent(0), 0);
        EXPECT_EQ(GetCurCellSlotSet(0), 0);
    }
    // Now the cell is valid and the slot number is wrong; slots run from 0 to 3.
    SetCurrentCell(0, 0, 0);
    EXPECT_EQ(SetCurCellSlotSet(4, 1), 0);
    EXPECT_EQ(SetCurCellSlotSet(-1, 1), 0);
    EXPECT_EQ(std::memcmp(before.data(), g_MapCells, before.size()), 0);
}

TEST_F(CellModel, SideWallsAreMarkedNeverCleared) {
    Define(1, 0, 12, kClassWall);
    Define(1, 1, 14, kClassDoor);
    Define(1, 2, 17, kClassWire);
    Put(3, 3, 0, 1, Tile(1, 0));
    Put(4, 3, 0, 2, Tile(1, 1));
    Put(5, 3, 0, 1, Tile(1, 2));                             // wire is no wall
    Put(6, 3, 0, 1, uint16_t(Tile(1, 0) & ~kSlotPresent));   // empty slot
    Put(7, 3, 0, 3, Tile(1, 0));                             // centre slot does not count
    // This cell holds no wall but already carries the mark, which the pass must leave in place.
    g_MapCells[0][3][8].flags = CELL_SIDE_WALL;
    MarkSideWalls();
    EXPECT_EQ(IsCellSideWall(3, 3, 0), 1);
    EXPECT_EQ(IsCellSideWall(4, 3, 0), 1);
    EXPECT_EQ(IsCellSideWall(5, 3, 0), 0);
    EXPECT_EQ(IsCellSideWall(6, 3, 0), 0);
    EXPECT_EQ(IsCellSideWall(7, 3, 0), 0);
    EXPECT_EQ(IsCellSideWall(8, 3, 0), 1);
}

TEST_F(CellModel, OcclusionIsRecomputedInsideThePlayableAreaOnly) {
    // Cover 2 marks a cell the pass has not touched, since on this empty map a recomputed one gets
    // 7.
    for (auto& level : g_MapCells)
        for (auto& row : level)
            for (MapCell& c : row) c.flags = 2u << CELL_OCCLUSION_SHIFT;
    // The bounds are left, right, top, bottom, with right and bottom outside the area: x = 19 is
    // recomputed and x = 20 is not.
    g_MapBounds = {10, 20, 5, 15};
    RecomputeOcclusion();
    EXPECT_EQ(GetCellCoverLevel(10, 5, 0), 7);
    EXPECT_EQ(GetCellCoverLevel(19, 14, 6), 7);
    EXPECT_EQ(GetCellCoverLevel(20, 14, 0), 2);
    EXPECT_EQ(GetCellCoverLevel(9, 5, 0), 2);
    // Bounds from a damaged file reach no further than the array.
    g_MapBounds = {-50, 500, -50, 500};
    RecomputeOcclusion();
    EXPECT_EQ(GetCellCoverLevel(0, 0, 0), 7);
    EXPECT_EQ(GetCellCoverLevel(129, 99, 6), 7);
}

TEST_F(CellModel, StartAndMedicalTokensAreClearedEverywhere) {
    // The first and last cells of the array are used so that a pass stopping short at either end
    // is caught. The mine and exit bits beside the tokens must survive.
    g_MapCells[0][0][0].flags = CELL_START_PLAYER | CELL_MEDICAL | CELL_MINE;
    g_MapCells[6][99][129].flags = (2u << CELL_START_PLAYER_SHIFT) | CELL_MSN_EXIT;
    // The tokens also stand in lists, and the entries here are not the first ones, so clearing
    // just the head of a list would leave them counted.
    g_StartLists[2][5] = {PackCellIndex(129, 99, 6), 1, {}};
    g_MedicalList[7] = {0, 1, {}};
    ClearStartAndMedicalTokens();
    EXPECT_EQ(g_MapCells[0][0][0].flags, CELL_MINE);
    EXPECT_EQ(g_MapCells[6][99][129].flags, CELL_MSN_EXIT);
    EXPECT_EQ(CountStartPoints(2), 0);
    EXPECT_EQ(CountMedicalEntries(), 0);
}

TEST_F(CellModel, MapNameIsAlwaysTerminated) {
    SetMapName("Msn01");
    char out[128];
    GetMapName(out, sizeof(out));
    EXPECT_STREQ(out, "Msn01");
    const std::string longName(300, 'a');
    SetMapName(longName.c_str());
    // 300 letters are cut to 127, the terminator taking the last place of a 128-byte name.
    EXPECT_EQ(std::strlen(MapName()), 127u);
    char small[4];
    // The reader's buffer size counts the terminator too: four bytes hold three letters.
    GetMapName(small, sizeof(small));
    EXPECT_STREQ(small, "aaa");
}

}  // namespace
