// The mission slots: class defaults for every sprite type, the animation
// state, the accessors and where a soldier is.
#include <cstring>
#include <string>

#include "core/identity.h"
#include "map/characters.h"
#include "map/vehicles.h"
#include "records/packed_cell.h"
#include "rules/mission_slots.h"
#include "rules_fixture.h"

namespace {

using testsupport::JoinedCalls;

// Checks the functions that fill, read and empty the mission slots by writing the global tables
// directly, calling one function and comparing fields. The tables and the call log are shared, so
// a test first dirties, resets or starts again the slots whose old values matter to it. Calls into
// combat are seen through the joined call log, whose text fixes both their number and their order.
// Most tests probe slots -1 and 40 beside valid ones, because the table ends at slot 39.
class MissionSlots : public rulestest::MissionRulesTest {};

// One row holds what a sprite type's eight codes share; facing is left out because it changes with
// each code. The medic value is 32 bits wide, like the slot's field.
struct ClassRow {
    int16_t type;
    int16_t nationBit, rank, primaryClass, secondaryClass, aiType;
    int16_t playerControlled, rosterFlag;
    int32_t medic;
};

// The table of every sprite type with the values its class codes give.
const ClassRow kRows[] = {
    {0, 1, 0, 4, 2, 7, 1, 1, 0},   {1, 1, 0, 4, 2, 7, 1, 1, 0},   {2, 1, 0, 4, 2, 7, 1, 1, 0},
    {3, 1, 0, 4, 2, 7, 1, 1, 0},   {4, 1, 0, 4, 2, 7, 1, 1, 0},   {5, 1, 0, 4, 2, 7, 1, 1, 0},
    {6, 1, 0, 4, 2, 7, 1, 1, 0},   {7, 1, 0, 4, 2, 7, 1, 1, 0},   {8, 2, 0, 3, 4, 5, 0, 0, 0},
    {9, 2, 2, 6, 4, 5, 0, 0, 0},   {10, 2, 9, 1, 3, 5, 0, 0, 0},  {11, 2, 5, 2, 4, 5, 0, 0, 0},
    {12, 2, 11, 1, 2, 5, 0, 0, 0}, {13, 16, 0, 3, 2, 5, 0, 0, 0}, {14, 8, 0, 3, 1, 5, 0, 0, 0},
    {15, 4, 0, 0, 0, 2, 0, 0, 0},  {16, 4, 1, 0, 0, 2, 0, 0, 0},  {17, 1, 8, 0, 1, 4, 0, 0, 0},
    {18, 2, 11, 0, 1, 4, 0, 0, 0}, {19, 2, 18, 1, 0, 7, 0, 0, 1}, {20, 1, 2, 0, 0, 6, 0, 0, 0},
};

// Slot 5 starts as something else entirely, so every value the class sets
// is seen to be set.
void Dirty(int16_t n) {
    MsnChar& c = g_MsnChar[n];
    // Filling with 0x55 makes every 16-bit field 21845, which no row expects, so a field the
    // set-up skips shows up as a mismatch.
    std::memset(&c, 0x55, sizeof c);
    // The presence chance and the roster flag live in tables of their own, which the memset does
    // not reach. 7 and 9 differ from the expected 100 and 0 or 1.
    g_PresenceChance[n] = 7;
    g_PlayerRosterFlags[n] = 9;
}

TEST_F(MissionSlots, EveryClassCodeGivesItsTypesDefaults) {
    for (const ClassRow& row : kRows)
        for (int16_t f = 0; f < 8; ++f) {
            // A class code packs the type and one of eight directions: type 19 with f = 7 gives
            // 159. The 21 rows thus cover codes 0 to 167 without a gap.
            const int16_t code = int16_t(row.type * 8 + f);
            Dirty(5);
            InitSoldierByClass(5, code);
            const MsnChar& c = g_MsnChar[5];
            const std::string at = "code " + std::to_string(code);
            EXPECT_EQ(c.spriteType, row.type) << at;
            // The stored facing is half a turn from the code's direction: f = 1 gives 5, and f = 6
            // wraps round to 2.
            EXPECT_EQ(c.facing, (f + 4) % 8) << at;
            EXPECT_EQ(c.nationBit, row.nationBit) << at;
            EXPECT_EQ(c.rank, row.rank) << at;
            EXPECT_EQ(c.primaryClass, row.primaryClass) << at;
            EXPECT_EQ(c.secondaryClass, row.secondaryClass) << at;
            EXPECT_EQ(c.aiType, row.aiType) << at;
            EXPECT_EQ(c.playerControlled, row.playerControlled) << at;
            EXPECT_EQ(g_PlayerRosterFlags[5], row.rosterFlag) << at;
            EXPECT_EQ(c.medic, row.medic) << at;
            // From here on the expected values are the same for all types, so they are written out
            // instead of being kept in the rows.
            EXPECT_EQ(g_PresenceChance[5], 100) << at;
            EXPECT_EQ(c.ENC, 30) << at;
            EXPECT_EQ(c.animAction, 1) << at;
            EXPECT_EQ(c.animWeapon, 0) << at;
            EXPECT_EQ(c.animMode, 0) << at;
        }
}

// Codes beyond the table get only the common defaults and the animation
// state; a negative code (a damaged placement) never gives a negative facing.
TEST_F(MissionSlots, CodesOutsideTheTableGetTheCommonDefaults) {
    struct Case {
        int16_t code;
        int32_t spriteType;
        int16_t facing;
    };
    // The type is the code divided by 8, rounded towards zero: 32767 gives 4095 with 7 left over,
    // so facing (7 + 4) % 8 = 3. Code -1 gives type 0 and facing -1 + 4 = 3, yet it must not
    // receive type 0's defaults: its nation bit is 2 here, where row 0 has 1.
    for (const Case& k : {Case{168, 21, 4}, Case{170, 21, 6}, Case{32767, 4095, 3}, Case{-1, 0, 3}, Case{-8, -1, 4},
                          Case{-32768, -4096, 4}}) {
        Dirty(2);
        // Set after Dirty, so that a known rank can be seen to survive the set-up.
        g_MsnChar[2].rank = 13;
        InitSoldierByClass(2, k.code);
        const MsnChar& c = g_MsnChar[2];
        EXPECT_EQ(c.spriteType, k.spriteType) << k.code;
        EXPECT_EQ(c.facing, k.facing) << k.code;
        EXPECT_EQ(c.nationBit, 2) << k.code;
        EXPECT_EQ(c.aiType, 5) << k.code;
        EXPECT_EQ(c.primaryClass, 0) << k.code;
        EXPECT_EQ(c.playerControlled, 0) << k.code;
        EXPECT_EQ(c.rank, 13) << k.code;   // not a common default
        EXPECT_EQ(g_PlayerRosterFlags[2], 0) << k.code;
    }
}

TEST_F(MissionSlots, AnimationRestartsThroughCombat) {
    InitSoldierByClass(3, 0);
    SetSoldierFacing(3, 6);
    RefreshSoldierSprite(3);
    // Takes a whole class code, not a direction: 9 is 8 + 1, so the facing becomes 1 + 4 = 5.
    InitSoldierAnimState(4, 9);
    // Slots 40 and -1 lie outside the table, so these three calls must add nothing to the log
    // expected below.
    InitSoldierByClass(40, 0);
    SetSoldierFacing(-1, 2);
    RefreshSoldierSprite(40);
    EXPECT_EQ(JoinedCalls(), "ModifyCharAnim:3,ModifyCharAnim:3,ModifyCharAnim:3,ModifyCharAnim:4");
    EXPECT_EQ(g_MsnChar[3].facing, 6);
    EXPECT_EQ(g_MsnChar[4].facing, 5);
}

// The builder's table is the one every test starts from: the same calls
// set the fields only.
class MissionSlotsBuilderTable : public testsupport::FreshTest {};

TEST_F(MissionSlotsBuilderTable, SetUpAndFacingSetTheFieldsOnly) {
    // 159 is 19 * 8 + 7, so row 19 applies and gives rank 18. Its own facing would be 3, which the
    // next call replaces.
    InitSoldierByClass(6, 159);
    SetSoldierFacing(6, 1);
    EXPECT_EQ(JoinedCalls(), "");
    EXPECT_EQ(g_MsnChar[6].facing, 1);
    EXPECT_EQ(g_MsnChar[6].rank, 18);
}

// The class sets ENC 30; emptying the slot gives 32 and frees what it
// carried.
TEST_F(MissionSlots, ResetAfterClassSetUpGivesItsOwnValues) {
    InitSoldierByClass(1, 0);
    EXPECT_EQ(GetCharENC(1), 30);
    // The carrying is entered on both sides: the item names slot 1 as its place, and the soldier's
    // mesh holds item number 12.
    g_ItemTable[12].locKind = kItemCarried;
    g_ItemTable[12].location = 1;
    g_MsnChar[1].mesh[3][0][0] = 12;
    g_MsnChar[1].misconductState[1] = 4;
    ResetMsnChar(1);
    EXPECT_EQ(GetCharENC(1), 32);
    EXPECT_EQ(g_ItemTable[12].locKind, kItemFree);
    EXPECT_EQ(g_MsnChar[1].misconductState[1], -1);
    EXPECT_EQ(GetCharNationBit(1), -1);

    // The builder keeps the misconduct words.
    CoreSetBuilder(true);
    // The first reset left -1 here, so the word needs a new value before the builder's reset can
    // be seen to keep it.
    g_MsnChar[1].misconductState[1] = 4;
    g_MsnChar[1].misconductState[2] = 5;
    ResetMsnChar(1);
    EXPECT_EQ(g_MsnChar[1].misconductState[1], 4);
    EXPECT_EQ(g_MsnChar[1].misconductState[2], 5);
}

// Plain function pointers take the real accessors and also lambdas without captures, which adapt
// those of another shape.
struct Accessor {
    const char* name;
    int16_t (*get)(int16_t);
    void (*set)(int16_t, int16_t);
};

// Every getter answers -1 for a slot outside 0..39 and every setter changes
// nothing there; inside, a set value is read back.
TEST_F(MissionSlots, AccessorsReadBackAndIgnoreSlotsOutsideTheTable) {
    // The aimShot and pointSave setters return a value, so lambdas check it and drop it. The same
    // lambdas run for the bad slots below, which means these setters must answer 1 there too.
    // heldItem is read straight from the slot, with the -1 supplied by its lambda.
    const Accessor accessors[] = {
        {"primaryClass", GetCharPrimaryClass, SetCharPrimaryClass},
        {"secondaryClass", GetCharSecondaryClass, SetCharSecondaryClass},
        {"playerControlled", GetCharPlayerControlled, SetCharPlayerControlled},
        {"rank", GetCharRank, SetCharRank},
        {"nationBit", GetCharNationBit, SetCharNationBit},
        {"playerSlot", GetCharPlayerSlot, SetCharPlayerSlot},
        {"presence", GetCharPresenceChance, SetCharPresenceChance},
        {"aiType", GetCharAIType, SetCharAIType},
        {"medic", GetCharMedic, SetCharMedic},
        {"ENC", GetCharENC, SetCharENC},
        {"portrait", GetCharPortrait, SetCharPortrait},
        {"moveMode", GetSoldierMoveMode, SetSoldierMoveMode},
        {"aimShot", GetSoldierAimShot, [](int16_t n, int16_t v) { EXPECT_EQ(SetSoldierAimShot(n, v), 1); }},
        {"pointSave", GetSoldierPointSave, [](int16_t n, int16_t v) { EXPECT_EQ(SetSoldierPointSave(n, v), 1); }},
        {"heldItem", [](int16_t n) { return MsnCharAt(n) ? g_MsnChar[n].heldItem : int16_t(-1); }, SetCharHeldItem},
    };
    for (const Accessor& a : accessors) {
        // The neighbour checks below expect 0, which a fresh table gives; ResetMsnChar would leave
        // ENC at 32 and the nation bit at -1.
        StartAgain();
        a.set(0, 17);
        // -3 shows that negative values are kept, and it cannot be mistaken for the -1 that means
        // no such slot.
        a.set(39, -3);
        EXPECT_EQ(a.get(0), 17) << a.name;
        EXPECT_EQ(a.get(39), -3) << a.name;
        for (int16_t bad : {int16_t(-1), int16_t(40), int16_t(-32768), int16_t(32767)}) {
            a.set(bad, 99);
            EXPECT_EQ(a.get(bad), -1) << a.name << " " << bad;
        }
        EXPECT_EQ(a.get(1), 0) << a.name;   // the neighbours are untouched
        EXPECT_EQ(a.get(38), 0) << a.name;
    }
    EXPECT_EQ(GetSoldierFacing(40), -1);
    EXPECT_EQ(GetSoldierPosture(-1), -1);
    g_MsnChar[2].posture = kPostureKneeling;
    // Compared with the bare number, so the constant's value is held at 2 as well.
    EXPECT_EQ(GetSoldierPosture(2), 2);
}

TEST_F(MissionSlots, MedicIsStoredSignExtendedAndReadAsItsLowWord) {
    SetCharMedic(4, -1);
    EXPECT_EQ(g_MsnChar[4].medic, -1);
    EXPECT_EQ(GetCharMedic(4), -1);
    // The high word 3 must be dropped on reading, leaving the low word 2.
    g_MsnChar[4].medic = 0x00030002;
    EXPECT_EQ(GetCharMedic(4), 2);
}

TEST_F(MissionSlots, NationNumbersAndBits) {
    for (int16_t n = 0; n <= 4; ++n) {
        EXPECT_EQ(NationToBit(n), 1 << n);
        SetCharNation(8, n);
        EXPECT_EQ(GetCharNationBit(8), 1 << n);
        EXPECT_EQ(GetCharNation(8), n);
    }
    // A number outside 0..4 comes back unchanged, not as a bit, so the result is a nation bit just
    // for valid numbers.
    EXPECT_EQ(NationToBit(5), 5);
    EXPECT_EQ(NationToBit(-1), -1);
    SetCharNationBit(8, 8);
    EXPECT_EQ(GetCharNation(8), 3);
    SetCharNation(8, 5);   // ignored
    SetCharNation(8, -1);
    EXPECT_EQ(GetCharNationBit(8), 8);
    // No bit, two bits at once, the first bit past nation 4, and the empty slot's value: none
    // stands for a single nation.
    for (int16_t bit : {int16_t(0), int16_t(3), int16_t(32), int16_t(-1)}) {
        SetCharNationBit(8, bit);
        EXPECT_EQ(GetCharNation(8), -1) << bit;
    }
    EXPECT_EQ(GetCharNation(40), -1);
}

TEST_F(MissionSlots, LoadCountsOnlyTheCellsEachLocationUses) {
    ResetMsnChar(3);
    EXPECT_EQ(GetCharLoad(3), 0);
    // Load counts filled cells, not items: the same number 4 in twelve cells counts twelve. With
    // the one cell in location 7 that makes 13.
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 6; ++row) g_MsnChar[3].mesh[0][col][row] = 4;   // 2 x 6 in location 0
    g_MsnChar[3].mesh[7][3][0] = 9;                                               // 4 x 1: column 3 is used
    g_MsnChar[3].mesh[3][1][0] = 5;                                               // 1 x 1: outside it
    g_MsnChar[3].mesh[2][0][5] = 5;                                               // 2 x 5: row 5 outside
    EXPECT_EQ(GetCharLoad(3), 13);
    // A slot outside the table has load 0, unlike the accessors, which answer -1.
    EXPECT_EQ(GetCharLoad(40), 0);
}

// Where a soldier is, by his placement.
TEST_F(MissionSlots, CellComesFromThePlacement) {
    int16_t x, y, z;
    g_MsnChar[1].cell[0] = 10, g_MsnChar[1].cell[1] = 20, g_MsnChar[1].cell[2] = 2;
    // Slot 2's own cell is a decoy: while he is carried or in a vehicle, the answer must come from
    // his carrier, never from 99, 99, 6.
    g_MsnChar[2].cell[0] = 99, g_MsnChar[2].cell[1] = 99, g_MsnChar[2].cell[2] = 6;

    // The outputs start uninitialised, so a failed lookup has to write -1 into them itself.
    EXPECT_EQ(GetCharXYZ(1, &x, &y, &z), 0);   // free
    EXPECT_EQ(x, -1);
    EXPECT_EQ(z, -1);

    SetCharacterPlacementType(1, kPlacementOnMap);
    EXPECT_EQ(GetCharXYZ(1, &x, &y, &z), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(z, 2);
    EXPECT_EQ(GetCharVehicle(1), -1);

    // Carried by soldier 1: his carrier's cell.
    SetCharacterPlacementType(2, kPlacementCarried);
    // For a carried soldier the placement's cell value is the carrier's slot number, not a packed
    // map cell; inside a vehicle it is the vehicle's number.
    SetCharacterCell(2, 1);
    EXPECT_EQ(GetCharXYZ(2, &x, &y, &z), 1);
    EXPECT_EQ(x, 10);
    // A carrier outside the table (a damaged file) gives no cell.
    SetCharacterCell(2, 40);
    EXPECT_EQ(GetCharXYZ(2, &x, &y, &z), 0);
    // The -1 replaces the 20 left by the lookup before, so a caller cannot go on with an old
    // position.
    EXPECT_EQ(y, -1);

    // Inside vehicle 3: its centre cell; a vehicle without a cell or outside
    // the table gives none.
    SetCharacterPlacementType(2, kPlacementInVehicle);
    SetCharacterCell(2, 3);
    g_Vehicles[3].cells[kVehicleCentre].cell = PackCellIndex(50, 60, 1);
    EXPECT_EQ(GetCharXYZ(2, &x, &y, &z), 1);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(z, 1);
    EXPECT_EQ(GetCharVehicle(2), 3);
    g_Vehicles[3].cells[kVehicleCentre].cell = -1;
    EXPECT_EQ(GetCharXYZ(2, &x, &y, &z), 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(z, -1);
    // With a vehicle number outside the table, GetCharVehicle answers -1 too, so its result can be
    // used as an index once -1 is ruled out.
    SetCharacterCell(2, 10);
    EXPECT_EQ(GetCharXYZ(2, &x, &y, &z), 0);
    EXPECT_EQ(GetCharVehicle(2), -1);

    SetCharacterPlacementType(2, kPlacementDead);
    EXPECT_EQ(GetCharXYZ(2, &x, &y, &z), 0);
    EXPECT_EQ(GetCharXYZ(40, &x, &y, &z), 0);
    EXPECT_EQ(GetCharVehicle(40), -1);
}

}  // namespace
