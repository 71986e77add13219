// Doors, wire, carrying, first aid, motivation and surrender on the small
// action map with the real animation engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixture.h"
#include "combat/item_exchange.h"
#include "combat/items_doors.h"
#include "combat/prim_common.h"
#include "combat/step_tests.h"
#include "rules/install.h"
#include "rules/predicates.h"
#include "rules/rules.h"
#include "combat/stop_bits.h"
#include "map/cells.h"
#include "map/upward.h"
#include "map/characters.h"
#include "map/queries.h"
#include "map/tiles.h"
#include "random_script.h"
#include "records/items.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "rules/upward.h"
#include "sound_watch.h"
#include "startup/options.h"
#include "support/installs.h"
#include "test_support.h"
#include "support/recorders.h"

using namespace combattest;

namespace {

// An entry's place in its list is its definition number, counted from 0: Radio is 0, Cutters 1,
// First aid 2 and Key 10. The entries E3 to E9 only hold the places between, so adding or removing
// one shifts the number of the key.
constexpr const char* kEquip =
    "FIREARMS\nNAME=Rifle\nW=1 H=2 RT=10 AT=0 WA=1 PRI=5\n"
    "EQUIPMENT\nNAME=Radio\nW=1 H=1\nNAME=Cutters\nW=1 H=1\nNAME=First aid\nW=1 H=1\n"
    "NAME=E3\nW=1 H=1\nNAME=E4\nW=1 H=1\nNAME=E5\nW=1 H=1\nNAME=E6\nW=1 H=1\nNAME=E7\nW=1 H=1\n"
    "NAME=E8\nW=1 H=1\nNAME=E9\nW=1 H=1\nNAME=Key\nW=1 H=1\n"
    "END\n";

// Sounds() appends here whatever the watched engine has started since it was last asked, so a
// sound one check has fetched is still found by the next. SetUp empties the list, which keeps one
// table row's sounds out of the next row.
std::vector<int32_t> g_sounds;
// Both numbers index g_TileAttributes as well as layer 1 of g_TileDefinitions, and Partner
// overwrites both records, so they must not be tiles a test needs for something else.
constexpr int16_t kDoorOpen = 26, kWireCut = 27;

// Each test works on the small map with its own equipment list, a watched sound engine and two
// pairs of linked tiles: closed and open door, whole and cut wire. The table tests call TearDown
// and SetUp themselves for every row.
class ItemsTest : public ActionTest {
protected:
    // The base SetUp comes first, since the steps after it write into its directory and change its
    // tile tables. The equipment file must be on disk before it is read.
    void SetUp() override {
        ActionTest::SetUp();
        testsupport::WriteFile(dir.path() + "/equip.def", kEquip);
        ASSERT_EQ(ReadInEquipDefs((dir.path() + "/equip.def").c_str()), 1);
        g_sounds.clear();
        GameOptions.soundEffects = 1;
        ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
        // Doors and wire swap with their partner tiles.
        Partner(kDoorLeft, kDoorOpen, 33, 0x1u | (0x1u << 9) | (0x1u << 18));
        // With a stop mask of 0 the cut wire blocks neither movement nor sight. The open door
        // above keeps three bits, 0, 9 and 18, so its mask differs from the cut wire's.
        Partner(kWire, kWireCut, 35, 0);
    }
    void TearDown() override {
        ActionTest::TearDown();
    }
    // Makes `other` a copy of `tile` with its own type and stop masks, and links the two in both
    // directions. The link back is what lets an open door be closed again as well as a closed one
    // opened.
    static void Partner(int16_t tile, int16_t other, uint8_t type, uint32_t stop) {
        g_TileAttributes[other] = g_TileAttributes[tile];
        // This must follow the copy of the attributes, which would otherwise bring back the masks
        // of the first tile.
        g_TileAttributes[other].stopMove = g_TileAttributes[other].stopSight = stop;
        TileDefinition& d = g_TileDefinitions[1][other];
        d = g_TileDefinitions[1][tile];
        // The copied definition still names the attributes of the first tile; without this line
        // the new masks would not be reached through it.
        d.attribute = other;
        d.type = type;
        d.specialLink = tile;
        g_TileDefinitions[1][tile].specialLink = other;
    }
    static int16_t Carry(int16_t n, int16_t category, int16_t def) { return CarryNewItem(n, category, def); }
    static int16_t Tile(int16_t x, int16_t y, int16_t slot) { return SlotIndex(CellSlotAt(x, y, 0, slot)); }
    // The sounds the engine started so far.
    static const std::vector<int32_t>& Sounds() {
        for (const testsupport::StartedSound& s : testsupport::TakeStartedSounds()) g_sounds.push_back(s.id);
        return g_sounds;
    }
    // Searches everything heard since SetUp, not only the latest action, so it cannot tell which
    // of two calls in one test made the sound.
    bool Played(int32_t sound) const {
        for (int32_t s : Sounds())
            if (s == sound) return true;
        return false;
    }
};

// The door ahead of a soldier facing +x is slot 1 of the next cell.
TEST_F(ItemsTest, DoorsOpenCloseAndKeepTheirLock) {
    // A result of 1 means done, 0 nothing to do and -1 refused for want of points. The door costs
    // 4 points: 50 leaves 46. With saving on, at least one point must remain, so 4 are refused and
    // 5 leave 1. The lock matters for opening only, as the locked open door closes without a key.
    // A sound of -1 or a text of 0 asks for none at all.
    const struct {
        const char* name;
        int16_t tile, locked, key, facing, ap, save;
        int16_t result, apAfter, tileAfter, sound, text;
    } cases[] = {
        {"closed door opens", kDoorLeft, 0, 0, 3, 50, 0, 1, 46, kDoorOpen, 75, 0},
        {"open door closes", kDoorOpen, 0, 0, 3, 50, 0, 1, 46, kDoorLeft, 72, 0},
        {"locked door with a key", kDoorLeft, 1, 1, 3, 50, 0, 1, 46, kDoorOpen, 79, 0},
        {"locked door without a key", kDoorLeft, 1, 0, 3, 50, 0, 0, 50, kDoorLeft, -1, kTextLockedDoor},
        {"locked open door closes without a key", kDoorOpen, 1, 0, 3, 50, 0, 1, 46, kDoorLeft, 72, 0},
        {"even facing", kDoorLeft, 0, 0, 2, 50, 0, 0, 50, kDoorLeft, -1, 0},
        {"no points", kDoorLeft, 0, 0, 3, 0, 0, 0, 0, kDoorLeft, -1, 0},
        {"saving: 4 points", kDoorLeft, 0, 0, 3, 4, 1, -1, 4, kDoorLeft, -1, kTextNoPoints},
        {"saving: 5 points", kDoorLeft, 0, 0, 3, 5, 1, 1, 1, kDoorOpen, 75, 0},
    };
    for (const auto& k : cases) {
        // The test framework has already run SetUp once, so a row first takes that down and then
        // builds its own. The last row's fixture is left for the framework's closing TearDown.
        TearDown();
        SetUp();
        PutTile(101, 85, 0, 1, k.tile);
        if (k.locked) CellAt(101, 85, 0)->flags |= CELL_LOCKED_DOOR;
        // The tile was put straight into the map, so the blocking grid has to be rebuilt before
        // the door is used.
        RebuildGrids();
        Soldier(0, 100, 85, k.facing, 0);
        MsnChar* c = MsnCharAt(0);
        c->ap = k.ap;
        c->pointSave = k.save;
        if (k.key) Carry(0, kCatEquipment, kEquipmentKey);
        EXPECT_EQ(prim_UseDoor(0), k.result) << k.name;
        EXPECT_EQ(c->ap, k.apAfter) << k.name;
        EXPECT_EQ(Tile(101, 85, 1), k.tileAfter) << k.name;
        // The lock is a flag of the cell and not of the tile, so it has to outlast the swap of
        // tiles, whether the door was opened, closed or refused.
        EXPECT_EQ(IsCellLockedDoor(101, 85, 0), k.locked) << k.name;
        if (k.sound >= 0) EXPECT_TRUE(Played(k.sound)) << k.name;
        else EXPECT_TRUE(Sounds().empty()) << k.name;
        if (k.text) {
            EXPECT_TRUE(Said(k.text)) << k.name;
        }
        else EXPECT_TRUE(testsupport::ShownDialogTexts().empty()) << k.name;
    }
}

TEST_F(ItemsTest, WireNeedsCuttersAndPoints) {
    // Cutting costs 20 points, so 50 leave 30. Saving again demands one point over the cost: 20
    // are refused with -1, while 21 leave 1. Missing cutters, a tile that is no wire and a soldier
    // without points give 0 instead.
    const struct {
        const char* name;
        int16_t tile, cutters, ap, save;
        int16_t result, apAfter, tileAfter;
    } cases[] = {
        {"cut", kWire, 1, 50, 0, 1, 30, kWireCut},
        {"no cutters", kWire, 0, 50, 0, 0, 50, kWire},
        {"a wall is no wire", kWallLeft, 1, 50, 0, 0, 50, kWallLeft},
        {"no points", kWire, 1, 0, 0, 0, 0, kWire},
        {"saving: 20 points", kWire, 1, 20, 1, -1, 20, kWire},
        {"saving: 21 points", kWire, 1, 21, 1, 1, 1, kWireCut},
    };
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        PutTile(101, 85, 0, 1, k.tile);
        RebuildGrids();
        Soldier(0, 100, 85, 3, 0);
        MsnChar* c = MsnCharAt(0);
        c->ap = k.ap;
        c->pointSave = k.save;
        if (k.cutters) Carry(0, kCatEquipment, kEquipmentWireCutters);
        // Bit 0 stands for soldier 0, who thereby counts as seen by the viewing side.
        g_TeamTable[ViewingSide].seenMask |= 1;
        EXPECT_EQ(prim_CutWire(0), k.result) << k.name;
        EXPECT_EQ(c->ap, k.apAfter) << k.name;
        EXPECT_EQ(Tile(101, 85, 1), k.tileAfter) << k.name;
        // Compares two truth values, so the sound must be heard when the wire is cut and must be
        // missing in every other row.
        EXPECT_EQ(Played(84), k.result == 1) << k.name;
    }
}

// A door opened or wire cut reloads the blocking grid with the body of a
// soldier standing in that cell whom this machine's side does not see, as
// every machine does: a shot through the cell still meets him.
TEST_F(ItemsTest, DoorsAndWireKeepTheBodyOfAnUnseenSoldier) {
    const struct {
        const char* name;
        int16_t tile;
    } cases[] = {{"door", kDoorLeft}, {"wire", kWire}};
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        SCOPED_TRACE(k.name);
        // Bodies as the game reads them from the occupied marks.
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
        PutTile(101, 85, 0, 1, k.tile);
        Soldier(0, 100, 85, 3, 0);
        Soldier(1, 101, 85, 7, 1, true, 1);   // prone, of the other side
        Carry(0, kCatEquipment, kEquipmentWireCutters);
        // The grid as the map engine builds it: every living soldier's body.
        SetCellOccupied(101, 85, 0, 1);
        RebuildGrids();
        // Nobody of the viewing side sees him: his cell carries no mark.
        SetCellOccupied(101, 85, 0, 0);
        // Assigned and not added to, so that the bit of soldier 1 is certainly clear and only
        // soldier 0 counts as seen.
        g_TeamTable[ViewingSide].seenMask = 1;
        EXPECT_EQ(k.tile == kWire ? prim_CutWire(0) : prim_UseDoor(0), 1);
        // The action must not put the occupied mark back, since that would give away a soldier the
        // viewing side does not see.
        EXPECT_EQ(IsCellOccupied(101, 85, 0), 0);
        // Read before the refreshes below, which overwrite the grid's value for this cell.
        const uint32_t after = SB_GetStopBlock(101, 85, 0);
        // What the same cell holds without him, and with him.
        SB_RefreshCell(101, 85, 0);
        const uint32_t without = SB_GetStopBlock(101, 85, 0);
        SetCellOccupied(101, 85, 0, 1);
        SB_RefreshCell(101, 85, 0);
        const uint32_t with = SB_GetStopBlock(101, 85, 0);
        // If the body left no trace in the grid, the comparison after this one would pass without
        // proving anything.
        ASSERT_NE(with, without);
        EXPECT_EQ(after, with);
    }
}

TEST_F(ItemsTest, FirstAidLowersDamageAndUsesTheSelectedSoldiersKit) {
    // A medic pays 7 points (50 to 43), anyone else 15 (50 to 35). Without a medic the damage
    // falls by 10, so 12 becomes 2 and 30 becomes 20. The wound penalty falls by 2 but not below
    // 0: 3 becomes 1, and 1 becomes 0. Damage of 100 stays, yet the points, the kit and the
    // penalty are still taken. A refusal returns -1 and changes none of these.
    const struct {
        const char* name;
        int16_t medic, damage, penalty, kitOnSelected, patientAt;   // patientAt: 0 self, 1 neighbour, 2 two cells
        int16_t result, apAfter, damageAfter, penaltyAfter, kitsLeft;
    } cases[] = {
        {"medic heals 12 to 0", 1, 12, 3, 1, 1, 1, 43, 0, 1, 0},
        {"others heal 12 to 2", 0, 12, 1, 1, 1, 1, 35, 2, 0, 0},
        {"on himself", 0, 30, 0, 1, 0, 1, 35, 20, 0, 0},
        {"damage 100 stays", 0, 100, 2, 1, 1, 1, 35, 100, 0, 0},
        {"no kit on the selected soldier", 0, 30, 2, 0, 1, -1, 50, 30, 2, 1},
        {"patient out of reach", 0, 30, 2, 1, 2, -1, 50, 30, 2, 1},
    };
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        Soldier(0, 100, 85, 3, 0);
        Soldier(1, k.patientAt == 2 ? 102 : 101, 85, 7, 0);
        Soldier(2, 110, 85, 3, 0);
        MsnChar* s = MsnCharAt(0);
        s->medic = k.medic;
        const int16_t t = k.patientAt == 0 ? 0 : 1;
        MsnChar* p = MsnCharAt(t);
        p->damage = k.damage;
        p->woundPenalty = k.penalty;
        // An arbitrary nonzero pattern: after a treatment treatedAreas must equal it, and after a
        // refusal treatedAreas must still be 0.
        p->hitAreas = 5;
        // The kit is looked for on the side's selected soldier (2), never on s.
        g_TeamTable[0].soldier = 2;
        Carry(k.kitOnSelected ? 2 : 0, kCatEquipment, kEquipmentFirstAid);
        EXPECT_EQ(prim_FirstAid(0, t), k.result) << k.name;
        EXPECT_EQ(s->ap, k.apAfter) << k.name;
        EXPECT_EQ(p->damage, k.damageAfter) << k.name;
        EXPECT_EQ(p->woundPenalty, k.penaltyAfter) << k.name;
        EXPECT_EQ(CountCarriedItemsOfCategory(k.kitOnSelected ? 2 : 0, kCatEquipment, kEquipmentFirstAid), k.kitsLeft) << k.name;
        EXPECT_EQ(p->bandaged, k.result == 1 ? 1 : 0) << k.name;
        EXPECT_EQ(p->treatedAreas, k.result == 1 ? 5 : 0) << k.name;
        // Checked in every row: the helper stands afterwards, whether he treated anyone or was
        // refused.
        EXPECT_EQ(s->posture, 4) << k.name;
    }
}

TEST_F(ItemsTest, FirstAidTextShowsTheDamage) {
    Soldier(0, 100, 85, 3, 0);
    MsnCharAt(0)->damage = 40;
    g_TeamTable[0].soldier = 0;
    Carry(0, kCatEquipment, kEquipmentFirstAid);
    ASSERT_EQ(prim_FirstAid(0, 0), 1);
    ASSERT_EQ(testsupport::ShownDialogTexts().size(), 1u);
    // The text gives the damage left after the treatment, not the amount healed: 40 less 10 is 30.
    EXPECT_EQ(testsupport::ShownDialogTexts()[0], PrimFormatText(kTextFirstAidDone, 30, nullptr));
    // The comparison above would also hold if the format dropped its number on both sides, so the
    // number itself is looked for.
    EXPECT_NE(testsupport::ShownDialogTexts()[0].find("30"), std::string::npos);
}

TEST_F(ItemsTest, MotivationReachesByTheLargestDistance) {
    // The comrade gains 12 points less 2 for each cell, the distance being the larger of dx and
    // dy: (2, 1) counts as 2 and gives 8, (5, 0) gives 2 and six cells give none. The call costs
    // 25 points even when it reaches nobody. Rank 4 is refused free of charge. At one cell a roll
    // of 68 fails and 69 succeeds.
    const struct {
        const char* name;
        int16_t rank, ap, save, dx, dy, roll;
        int16_t result, apAfter, comradeAp, text;
    } cases[] = {
        {"low rank", 4, 50, 0, 2, 0, 99, -1, 50, 50, 0},
        {"two cells: 8 points", 5, 50, 0, 2, 1, 99, 1, 25, 58, kTextMotivateSomebody},
        {"five cells along x", 5, 50, 0, 5, 0, 99, 1, 25, 52, kTextMotivateSomebody},
        {"six cells never", 5, 50, 0, 6, 0, 99, 1, 25, 50, kTextMotivateNobody},
        {"failed roll", 5, 50, 0, 0, 1, 68, 1, 25, 50, kTextMotivateNobody},
        {"roll at the limit", 5, 50, 0, 0, 1, 69, 1, 25, 60, kTextMotivateSomebody},
        {"saving: 25 points", 5, 25, 1, 1, 0, 99, -1, 25, 50, kTextNoPoints},
        {"saving: 26 points", 5, 26, 1, 1, 0, 99, 1, 1, 60, kTextMotivateSomebody},
    };
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        Soldier(0, 100, 85, 3, 0);
        Soldier(1, int16_t(100 + k.dx), int16_t(85 + k.dy), 3, 0);
        // He stands two cells off, near enough for a comrade to gain points, so his unchanged 50
        // shows that the side is tested and not just the distance. No row puts soldier 1 on this
        // cell.
        Soldier(2, 100, 87, 3, 1);   // the other side never hears it
        MsnChar* s = MsnCharAt(0);
        s->rank = k.rank;
        s->ap = k.ap;
        s->pointSave = k.save;
        testsupport::ScriptRandom({k.roll});
        EXPECT_EQ(prim_Motivate(0), k.result) << k.name;
        EXPECT_EQ(s->ap, k.apAfter) << k.name;
        EXPECT_EQ(MsnCharAt(1)->ap, k.comradeAp) << k.name;
        EXPECT_EQ(MsnCharAt(2)->ap, 50) << k.name;
        if (k.text) {
            EXPECT_TRUE(Said(k.text)) << k.name;
        }
        else EXPECT_TRUE(testsupport::ShownDialogTexts().empty()) << k.name;
    }
}

TEST_F(ItemsTest, SurrenderDropsEverythingAndEndsHisTurn) {
    Soldier(0, 100, 85, 3, 0);
    // He is selected and, below, given an item to hold, so that the two values of -1 checked later
    // show something was really cleared.
    g_TeamTable[0].soldier = 0;
    const int16_t kit = Carry(0, kCatEquipment, kEquipmentFirstAid);
    MsnCharAt(0)->heldItem = kit;
    prim_Surrender(0);
    const MsnChar* c = MsnCharAt(0);
    EXPECT_EQ(c->captured, 1);
    EXPECT_EQ(c->ap, 0);
    EXPECT_EQ(c->heldItem, -1);
    EXPECT_EQ(CountCarriedItems(0), 0);
    // The kit is no longer carried by anyone, but its record can still be read through the old
    // number.
    EXPECT_EQ(ItemAt(kit)->locKind, 0);
    EXPECT_EQ(g_TeamTable[0].soldier, -1);
    EXPECT_EQ(CanSoldierAct(0), 0);
}

TEST_F(ItemsTest, SurrenderRefusals) {
    // Each row stops the surrender for one reason. The prone soldier has 60 points and saving off,
    // so only the floor above him can be what holds him back.
    const struct {
        const char* name;
        int16_t ap, save, posture, ceiling;
        int16_t text;
    } cases[] = {
        {"no points", 0, 0, 4, 0, 0},
        {"saving: 50 points", 50, 1, 4, 0, kTextNoPoints},
        {"prone with no room to stand", 60, 0, 1, 1, kTextCannotStand},
    };
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        // A full floor on the level above his cell takes away the room to stand up. It must be in
        // place before the grids are rebuilt.
        if (k.ceiling) PutTile(100, 85, 1, 0, kFullFloor);
        RebuildGrids();
        Soldier(0, 100, 85, 3, 0, false, k.posture);
        MsnChar* c = MsnCharAt(0);
        c->ap = k.ap;
        c->pointSave = k.save;
        g_TeamTable[0].soldier = 0;
        Carry(0, kCatEquipment, kEquipmentFirstAid);
        prim_Surrender(0);
        EXPECT_EQ(c->captured, 0) << k.name;
        EXPECT_EQ(c->ap, k.ap) << k.name;
        // A refusal must come before anything is dropped, so the kit is still with him.
        EXPECT_EQ(CountCarriedItems(0), 1) << k.name;
        EXPECT_EQ(g_TeamTable[0].soldier, 0) << k.name;
        // A text of 0 makes no demand here; these rows do not check for silence.
        if (k.text) {
            EXPECT_TRUE(Said(k.text)) << k.name;
        }
    }
}

TEST_F(ItemsTest, CarryingAWoundedSoldierAndPuttingHimDown) {
    Soldier(0, 100, 85, 3, 0);
    Soldier(1, 101, 85, 3, 0);
    // The lowest damage at which a man may be carried: the refusals below show that 79 is not
    // enough.
    MsnCharAt(1)->damage = 80;
    ASSERT_EQ(prim_PickUp(0, 1), 1);
    EXPECT_EQ(GetCharacterLink(0), 1);
    EXPECT_EQ(GetCharacterPlacementType(1), kPlacementCarried);
    EXPECT_EQ(GetCharacterCell(1), 0);
    // Picking up costs 20 of the 50 points, and putting down takes 8 more further on, leaving 22.
    EXPECT_EQ(MsnCharAt(0)->ap, 30);
    EXPECT_EQ(MsnCharAt(0)->moveMode, 1);
    EXPECT_TRUE(Played(70));
    // The cell he lay on is free again.
    int16_t nx, ny, nl;
    // Facing 3 leads from (100, 85) to (101, 85), the cell the wounded man was lifted from. The
    // step would fail if his body were still in the blocking grid.
    EXPECT_EQ(SB_CanStep(100, 85, 0, 3, 4, &nx, &ny, &nl, 0), 1);

    // A cell a step does not reach exactly is refused.
    EXPECT_EQ(prim_DropOff(0, 102, 85, 0), -1);
    EXPECT_EQ(GetCharacterLink(0), 1);
    EXPECT_EQ(MsnCharAt(0)->ap, 30);
    ASSERT_EQ(prim_DropOff(0, 100, 86, 0), 1);
    EXPECT_EQ(GetCharacterLink(0), -1);
    EXPECT_EQ(GetCharacterPlacementType(1), kPlacementOnMap);
    const MsnChar* w = MsnCharAt(1);
    EXPECT_EQ(w->cell[0], 100);
    EXPECT_EQ(w->cell[1], 86);
    EXPECT_EQ(MsnCharAt(0)->ap, 22);
    EXPECT_TRUE(Played(69));
    // The cell is next to him, as the accepted one was, so this refusal comes from having nobody
    // to put down.
    EXPECT_EQ(prim_DropOff(0, 100, 84, 0), -1);
    EXPECT_TRUE(Said(kTextCarriesNobody));
}

TEST_F(ItemsTest, PickUpRefusals) {
    // Each row spoils one condition of a pick-up that would otherwise succeed. With saving on, 20
    // points fail because the cost of 20 would leave none. The rows with a text of 0 check only
    // the result, the link and the points.
    const struct {
        const char* name;
        int16_t damage, posture, dx, target, ap, save;
        int16_t text;
    } cases[] = {
        {"damage 79", 79, 4, 1, 1, 50, 0, kTextNotWoundedEnough},
        {"kneeling carrier", 90, 2, 1, 1, 50, 0, kTextCarrierMustStand},
        {"two cells away", 90, 4, 2, 1, 50, 0, kTextOutOfReach},
        {"himself", 90, 4, 1, 0, 50, 0, 0},
        {"dead", 100, 4, 1, 1, 50, 0, 0},
        {"saving: 20 points", 90, 4, 1, 1, 20, 1, kTextNoPoints},
        {"bad soldier number", 90, 4, 1, 77, 50, 0, 0},
    };
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        Soldier(0, 100, 85, 3, 0, false, k.posture);
        Soldier(1, int16_t(100 + k.dx), 85, 3, 0);
        MsnCharAt(1)->damage = k.damage;
        MsnChar* c = MsnCharAt(0);
        c->ap = k.ap;
        c->pointSave = k.save;
        EXPECT_EQ(prim_PickUp(0, k.target), -1) << k.name;
        EXPECT_EQ(GetCharacterLink(0), -1) << k.name;
        EXPECT_EQ(c->ap, k.ap) << k.name;
        if (k.text) {
            EXPECT_TRUE(Said(k.text)) << k.name;
        }
    }
}

// Kept outside the test because a class declared inside a function cannot use that function's
// local variables, and both the screen's steps and the test need the count.
int g_exchangeSteps = 0;

TEST_F(ItemsTest, ExchangesRunTheScreenToItsEndAndForgetLostItems) {
    Soldier(0, 100, 85, 3, 0);
    Soldier(1, 101, 85, 3, 0);
    Soldier(3, 105, 85, 3, 1);
    g_TeamTable[0].soldier = 0;
    g_TeamTable[0].targetSoldier = 1;
    const int16_t rifle = Carry(0, kCatFirearms, 0);
    MsnCharAt(0)->heldItem = rifle;
    g_exchangeSteps = 0;
    // The game's exchange screen: shown, and its steps played here.
    struct SteppedExchange final : HeadlessExchangeScreen {
        // A return of 1 keeps the screen running and 0 closes it. The count goes 1, 2, 3, so the
        // first two calls return 1 and the third returns 0.
        int16_t StepExchange() override {
            // The rifle changes hands on the first step; the screen closes on the third.
            if (g_exchangeSteps == 0) {
                RemoveCarriedItem(0, 0);
                PlaceItemInMesh(1, 0, 0);
            }
            return ++g_exchangeSteps < 3 ? 1 : 0;
        }
    };
    testsupport::InstallOwn<SteppedExchange>(g_ExchangeScreenSeat);
    testsupport::RecordExchangeScreenCalls({"OpenExchange"});
    testsupport::SetHookAnswer("OpenExchange", 1);
    EXPECT_EQ(prim_ManToMan(0, 1), 1);
    EXPECT_EQ(g_exchangeSteps, 3);
    // The rifle went to soldier 1 during the exchange while heldItem still named it, so the number
    // has to be cleared once the screen closes, or he would hold an item that is no longer his.
    EXPECT_EQ(MsnCharAt(0)->heldItem, -1);
    EXPECT_EQ(prim_ManToMan(0, 3), -1);   // another team
    EXPECT_EQ(prim_ManToMan(0, 0), -1);
    EXPECT_EQ(prim_ManToMan(0, 99), -1);
    // The count is still 3 from the first exchange, so the screen closes on its first step and no
    // item is moved again.
    EXPECT_EQ(prim_UseItem(0), 1);
    testsupport::SetHookAnswer("OpenExchange", 0);   // the screen not set up
    EXPECT_EQ(prim_UseItem(0), -1);
    // A bad soldier number gives 0 here, whereas a screen that does not open gives -1.
    EXPECT_EQ(prim_UseItem(-4), 0);
}

}  // namespace

namespace {

TEST_F(ItemsTest, BadSoldierNumbersAreRefused) {
    Soldier(0, 100, 85, 3, 0);
    // Above the rank of 5 that suffices for motivation, so a call that wrongly fell on soldier 0
    // would not be stopped by his rank and would show in his points.
    MsnCharAt(0)->rank = 9;
    for (int16_t bad : {int16_t(-1), int16_t(40), int16_t(999)}) {
        // Less than 1 accepts both 0 and -1, since the actions differ in which of the two they
        // return for a bad number.
        EXPECT_LT(prim_PickUp(bad, 0), 1) << bad;
        EXPECT_LT(prim_DropOff(bad, 100, 86, 0), 1) << bad;
        EXPECT_LT(prim_ManToMan(bad, 0), 1) << bad;
        EXPECT_LT(prim_UseItem(bad), 1) << bad;
        EXPECT_LT(prim_UseDoor(bad), 1) << bad;
        EXPECT_LT(prim_CutWire(bad), 1) << bad;
        EXPECT_LT(prim_FirstAid(bad, 0), 1) << bad;
        EXPECT_LT(prim_FirstAid(0, bad), 1) << bad;
        EXPECT_LT(prim_Motivate(bad), 1) << bad;
        // Its outcome is judged after the loop, where soldier 0 must still be free and have all
        // his points.
        prim_Surrender(bad);
    }
    EXPECT_EQ(MsnCharAt(0)->ap, 50);
    EXPECT_EQ(MsnCharAt(0)->captured, 0);
}

}  // namespace
