// The popup entries' tests: each condition with a row that passes and a row
// that fails, on a small flat map with the real blocking grid.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "combat/install.h"
#include "combat/popup_tests.h"
#include "combat/prim_common.h"
#include "combat/stop_bits.h"
#include "combat_fixture.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/tiles.h"
#include "map/vehicles.h"
#include "records/game_state.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "rules/mission.h"
#include "rules/predicates.h"
#include "rules/upward.h"
#include "support/installs.h"
#include "test_support.h"
#include "support/recorders.h"

using namespace combattest;

namespace {

// Firearms: 0 rifle (class 1, RT 10, ammunition 0), 1 rocket tube (class 4,
// ammunition 1), 2 machine gun (class 5).
constexpr const char* kPopupEquip =
    "FIREARMS\n"
    "NAME=Rifle\nW=1 H=2 RT=10 AT=0 WA=1 PRI=5\n"
    "NAME=Tube\nW=1 H=2 RT=12 AT=1 WA=4 PRI=5\n"
    "NAME=Gun\nW=1 H=2 RT=20 AT=0 WA=5 PRI=5\n"
    "EXPLOSIVES\nNAME=Grenade\nW=1 H=1\nNAME=Mine\nW=1 H=1\nNAME=Small charge\nW=1 H=1\nNAME=Charge\nW=1 H=1\n"
    "AMMO\nNAME=Clip\nW=1 H=1\nNAME=Rocket\nW=1 H=1\n"
    "EQUIPMENT\nNAME=Radio\nW=1 H=1\nNAME=Cutters\nW=1 H=1\nNAME=First aid\nW=1 H=1\n"
    "END\n";

// The cut form the kit's wire is given: the tests read only the link.
constexpr int16_t kWireCutForm = 27;

// SetUp is both the gtest hook and the reset that RunRows calls before a row, so whatever a row
// changes has to be put back there: soldier records, vehicles, placements, game mode, tile links
// and grid. A new row that touches other global state needs a matching line in SetUp, or it leaks
// into the rows after it.
class PopupTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        ResetAllMsnChars();
        ClearVehicles();
        ClearCharacterPlacements();
        testsupport::InstallOwn<CombatForRules>(g_RulesCombatSeat);
        // The network radio row sets this to 7; without the reset, the rows after it would run as
        // a network game.
        g_GameMode = 0;
        testsupport::WriteFile(dir.path() + "/equip.def", kPopupEquip);
        ASSERT_EQ(ReadInEquipDefs((dir.path() + "/equip.def").c_str()), 1);
        Ground(0, 0, 19, 19, 0);
        // Written again on every reset because one wire row sets the link to -1 to take the cut
        // form away.
        g_TileDefinitions[1][kWire].specialLink = kWireCutForm;
        // The kit's doors open into each other; its plain walls have no other form.
        g_TileDefinitions[1][kDoorLeft].specialLink = kDoorRight;
        g_TileDefinitions[1][kDoorRight].specialLink = kDoorLeft;
        // The grid is rebuilt from the tiles before the soldier is placed, because Soldier enters
        // his body in it and a later rebuild would need the body entered again, as LowCeiling
        // does.
        RebuildGrids();
        Soldier(0, 5, 5);
    }
    void TearDown() override {
        ClearVehicles();
        CombatTest::TearDown();
    }
    // A standing, able soldier of team 0 with 30 points, facing +x.
    static void Soldier(int16_t n, int16_t x, int16_t y, int16_t team = 0) {
        // The 0 is the level, 4 the standing posture and 3 the facing towards +x. Rows that place
        // soldier 0 elsewhere call PlaceSoldier with the same order of arguments.
        PlaceSoldier(n, x, y, 0, 4, 3, team);
        MsnChar* c = MsnCharAt(n);
        c->ap = 30;
        // High enough that what the rows hand out does not stop him running. The load rows lower
        // it to 2 and 3 around a load of 2: the load must be under the limit, so 2 refuses and 3
        // passes.
        c->ENC = 40;
        c->nationBit = 1;
        // -1 is the empty hand. Carry alone leaves it so, which is why the row with a clip but no
        // weapon held cannot load.
        c->heldItem = -1;
        SetSoldierBodyCells(n, 1);
    }
    // The body leaves the grid while the record still has the old posture and returns under the
    // new one. Changing the posture first would take out the wrong cells and could leave parts of
    // the old body blocking.
    static void Posture(int16_t n, int16_t posture) {
        SetSoldierBodyCells(n, 0);
        MsnCharAt(n)->posture = posture;
        SetSoldierBodyCells(n, 1);
    }
    // Tries the mesh locations in order from 0 and keeps the first that accepts the item, so
    // several calls in one setup fill up the soldier's room one after the other. The result is the
    // item's index, which Hold stores as the weapon in hand.
    static int16_t Carry(int16_t n, int16_t category, int16_t def) {
        const int16_t item = CreateCarriedItem(n, category, def);
        for (int16_t loc = 0; loc < kMeshLocations; ++loc)
            if (PlaceItemInMesh(n, item, loc) == 1) return item;
        // The function returns a value, so a fatal ASSERT cannot be used here; the failure is
        // recorded and the caller gets -1, which Hold would store as an empty hand.
        ADD_FAILURE() << "no room";
        return -1;
    }
    // The weapon is placed in the mesh as well as in the hand, so it counts as carried; the two
    // load rows rely on this and add nothing else.
    static void Hold(int16_t n, int16_t def) { MsnCharAt(n)->heldItem = Carry(n, kCatFirearms, def); }
    // Vehicle slot 0 is the only one used, so a second call moves the vehicle instead of adding
    // one. The rows that expect a vehicle to be found get it with inUse at 0, so 0 does not mean a
    // free slot here. Only the centre cell is filled in, and nearness is judged against that.
    static void Vehicle(int16_t x, int16_t y, int16_t crew) {
        g_Vehicles[0].inUse = 0;
        g_Vehicles[0].cells[kVehicleCentre].cell = PackCellIndex(x, y, 0);
        g_Vehicles[0].crewCount = crew;
    }
    static void Inside() {
        // The vehicle stands at 8,8, three cells from where the soldier was placed, so the exit
        // and loading rows cannot pass by mere nearness; the placement below has to connect him to
        // it.
        Vehicle(8, 8, 1);
        SetCharacterPlacementType(0, kPlacementInVehicle);
        SetCharacterCell(0, 0);
    }
    // A floor on level 1 over the cell: nobody stands up under it.
    static void LowCeiling(int16_t x, int16_t y) {
        PutTile(x, y, 1, 0, kFullFloor);
        // The rebuild makes the grid from the tiles alone, so the bodies of the living are entered
        // again below. Call Posture before this helper, as the rows do, so that the soldier is
        // already kneeling when the floor comes over him.
        RebuildGrids();
        for (int16_t n = 0; n < kMissionSlots; ++n)
            if (IsSoldierAlive(n)) SetSoldierBodyCells(n, 1);
    }
};

// Setup and test are stored as functions because the whole table is built before any row runs.
// Calling them in the initializer would pile all the setups onto one state.
struct Row {
    const char* what;
    std::function<void()> setup;
    std::function<int16_t()> test;
    int16_t expected;
};

// Each row runs as reset, setup, test, so order in the table does not matter: the row that sets
// the points to 0 is followed by one that starts with 30 again. EXPECT lets the remaining rows run
// after a mismatch, and the row's text identifies it.
void RunRows(const char* name, const std::vector<Row>& rows, const std::function<void()>& reset) {
    for (const Row& r : rows) {
        reset();
        r.setup();
        EXPECT_EQ(r.test(), r.expected) << name << ": " << r.what;
    }
}

// Setup and test become lambdas that capture by reference, so the locals they use must live until
// RunRows returns. A setup of several steps needs its own parentheses: they keep the preprocessor
// from splitting it at the commas, and the comma operator then runs the steps from left to right.
// (void)0 stands for an empty setup.
#define ROW(what, setup, test, expected) Row{what, [&] { setup; }, [&] { return int16_t(test); }, expected}

// The pointer is taken once and used by setups that run after later resets, which relies on the
// record of soldier 0 staying at the same address.
TEST_F(PopupTest, EveryConditionWithAPassAndAFail) {
    MsnChar* s = MsnCharAt(0);
    // Turns point saving on with a chosen balance. Under saving the balance must be greater than
    // the action's number, so the rows sit on the edge: 60 refuses a change of stance and 61
    // allows it.
    auto save = [&](int16_t ap) {
        s->pointSave = 1;
        s->ap = ap;
    };
    // A charge he can use: a hand grenade (explosive definition 0).
    auto charge = [](int16_t usable) {
        // Passing 0 gives him nothing, so the refusing row differs from the passing one only in
        // the missing grenade.
        if (usable) Carry(0, kCatExplosives, 0);
    };
    // Without the saving flag, having points is enough: the radio row passes on the default 30,
    // although under saving even 60 refuses. Loading takes its number from the weapon, so the
    // rifle's RT of 10 needs 11 points under saving. The soldier stands at 5,5, which makes a tank
    // at 6,6 a diagonal neighbour and one at 7,7 too far. The rows for captured soldiers show that
    // capture bars running and crawling but not walking.
    const std::vector<Row> rows = {
        // Stance.
        ROW("kneel", (void)0, prim_CanChangeStance(0, 2), 1),
        ROW("no points", s->ap = 0, prim_CanChangeStance(0, 2), 0),
        ROW("saving needs more than 60", save(60), prim_CanChangeStance(0, 2), 0),
        ROW("61 saved points", save(61), prim_CanChangeStance(0, 2), 1),
        ROW("captured", s->captured = 1, prim_CanChangeStance(0, 2), 0),
        ROW("busy", s->busy = 1, prim_CanChangeStance(0, 2), 0),
        ROW("rocket tube never lies down", Hold(0, 1), prim_CanChangeStance(0, 1), 0),
        ROW("rocket tube kneels", Hold(0, 1), prim_CanChangeStance(0, 2), 1),
        ROW("rifle lies down", Hold(0, 0), prim_CanChangeStance(0, 1), 1),
        ROW("no head-room to stand", (Posture(0, 2), LowCeiling(5, 5)), prim_CanChangeStance(0, 4), 0),
        ROW("head-room to stand", Posture(0, 2), prim_CanChangeStance(0, 4), 1),
        // Moving modes.
        ROW("walk", s->captured = 1, prim_CanWalk(0), 1),
        ROW("run", (void)0, prim_CanRun(0), 1),
        ROW("captured cannot run", s->captured = 1, prim_CanRun(0), 0),
        ROW("tube cannot run", Hold(0, 1), prim_CanRun(0), 0),
        ROW("machine gun cannot run", Hold(0, 2), prim_CanRun(0), 0),
        ROW("carrier cannot run", SetCharacterLink(0, 7), prim_CanRun(0), 0),
        ROW("load 2 under limit 2 (ENC 2)", (s->ENC = 2, Hold(0, 0)), prim_CanRun(0), 0),
        ROW("load 2 under limit 3 (ENC 3)", (s->ENC = 3, Hold(0, 0)), prim_CanRun(0), 1),
        ROW("crawl", (void)0, prim_CanCrawl(0), 1),
        ROW("captured cannot crawl", s->captured = 1, prim_CanCrawl(0), 0),
        ROW("tube cannot crawl", Hold(0, 1), prim_CanCrawl(0), 0),
        ROW("carrier cannot crawl", SetCharacterLink(0, 7), prim_CanCrawl(0), 0),
        // Loading.
        ROW("load the rifle", (Hold(0, 0), Carry(0, kCatAmmo, 0)), prim_CanLoad(0), 1),
        ROW("nothing in hand", Carry(0, kCatAmmo, 0), prim_CanLoad(0), 0),
        ROW("wrong ammunition", (Hold(0, 0), Carry(0, kCatAmmo, 1)), prim_CanLoad(0), 0),
        ROW("no points to load", (Hold(0, 0), Carry(0, kCatAmmo, 0), s->ap = 0), prim_CanLoad(0), 0),
        ROW("saving: RT 10 needs 11", (Hold(0, 0), Carry(0, kCatAmmo, 0), save(10)), prim_CanLoad(0), 0),
        ROW("saving: 11 points", (Hold(0, 0), Carry(0, kCatAmmo, 0), save(11)), prim_CanLoad(0), 1),
        // Items and charges.
        ROW("use an item", (void)0, prim_CanUseItem(0), 1),
        ROW("item: saving 20", save(20), prim_CanUseItem(0), 0),
        ROW("item: busy", s->busy = 1, prim_CanUseItem(0), 0),
        ROW("item: no points", s->ap = 0, prim_CanUseItem(0), 0),
        ROW("charge", Carry(0, kCatExplosives, 3), prim_CanExplode(0), 1),
        ROW("small charge", Carry(0, kCatExplosives, 2), prim_CanExplode(0), 1),
        ROW("a grenade is no charge", Carry(0, kCatExplosives, 0), prim_CanExplode(0), 0),
        ROW("charge: saving 22", (Carry(0, kCatExplosives, 3), save(22)), prim_CanExplode(0), 0),
        ROW("charge: captured", (Carry(0, kCatExplosives, 3), s->captured = 1), prim_CanExplode(0), 0),
        // Rank and surrender.
        ROW("motivate at rank 5", s->rank = 5, prim_CanMotivate(0), 1),
        ROW("rank 4", s->rank = 4, prim_CanMotivate(0), 0),
        ROW("motivate: saving 25", (s->rank = 5, save(25)), prim_CanMotivate(0), 0),
        ROW("surrender standing", (void)0, prim_CanSurrender(0), 1),
        ROW("surrender kneeling, room to stand", Posture(0, 2), prim_CanSurrender(0), 1),
        ROW("surrender under a low floor", (Posture(0, 2), LowCeiling(5, 5)), prim_CanSurrender(0), 0),
        ROW("surrender: saving 50", save(50), prim_CanSurrender(0), 0),
        ROW("surrender: no points", s->ap = 0, prim_CanSurrender(0), 0),
        // The machine gun.
        ROW("set up the gun", Hold(0, 2), prim_CanUseMachine(0), 1),
        ROW("kneeling with the gun", (Hold(0, 2), Posture(0, 2)), prim_CanUseMachine(0), 1),
        ROW("a rifle is no gun to set up", Hold(0, 0), prim_CanUseMachine(0), 0),
        ROW("gun: no points", (Hold(0, 2), s->ap = 0), prim_CanUseMachine(0), 0),
        ROW("gun: saving 16, kneeling", (Hold(0, 2), Posture(0, 2), save(16)), prim_CanUseMachine(0), 0),
        ROW("gun: saving 17, kneeling", (Hold(0, 2), Posture(0, 2), save(17)), prim_CanUseMachine(0), 1),
        // The radio.
        ROW("radio", (Carry(0, kCatEquipment, 0), SetSideSupport(0, 1, 50, 2)), prim_CanRadio(0), 1),
        ROW("radio: network game", (Carry(0, kCatEquipment, 0), SetSideSupport(0, 1, 50, 2), g_GameMode = 7),
            prim_CanRadio(0), 0),
        ROW("radio: none carried", SetSideSupport(0, 1, 50, 2), prim_CanRadio(0), 0),
        ROW("radio: no attacks left", (Carry(0, kCatEquipment, 0), SetSideSupport(0, 1, 50, 0)), prim_CanRadio(0),
            0),
        ROW("radio: air left", (Carry(0, kCatEquipment, 0), SetSideSupport(0, 2, 0, 1)), prim_CanRadio(0), 1),
        ROW("radio: saving 60", (Carry(0, kCatEquipment, 0), SetSideSupport(0, 1, 50, 2), save(60)),
            prim_CanRadio(0), 0),
        // Vehicles.
        ROW("secure a tank", (Vehicle(6, 6, 1), charge(1)), prim_CanSecureVehicle(0), 1),
        ROW("secure: no charge", (Vehicle(6, 6, 1), charge(0)), prim_CanSecureVehicle(0), 0),
        ROW("secure: tank 2 cells away", (Vehicle(7, 7, 1), charge(1)), prim_CanSecureVehicle(0), 0),
        ROW("secure: saving 24", (Vehicle(6, 6, 1), charge(1), save(24)), prim_CanSecureVehicle(0), 0),
        ROW("enter with two aboard", Vehicle(4, 5, 2), prim_CanEnterVehicle(0), 1),
        ROW("enter: three aboard", Vehicle(4, 5, 3), prim_CanEnterVehicle(0), 0),
        ROW("enter: none near", (void)0, prim_CanEnterVehicle(0), 0),
        ROW("enter: saving 24, 25 points", (Vehicle(4, 5, 0), save(25)), prim_CanEnterVehicle(0), 1),
        ROW("exit", Inside(), prim_CanExitVehicle(0), 1),
        ROW("exit: on foot", (void)0, prim_CanExitVehicle(0), 0),
        ROW("exit: saving 16", (Inside(), save(16)), prim_CanExitVehicle(0), 0),
        ROW("load the gun", (Inside(), g_Vehicles[0].ammo = 1), prim_CanLoadVehicle(0), 1),
        ROW("load: already loaded", (Inside(), g_Vehicles[0].ammo = 1, g_Vehicles[0].loaded = 1),
            prim_CanLoadVehicle(0), 0),
        ROW("load: no shells", Inside(), prim_CanLoadVehicle(0), 0),
        ROW("load: on foot", g_Vehicles[0].ammo = 1, prim_CanLoadVehicle(0), 0),
        ROW("load: saving 15", (Inside(), g_Vehicles[0].ammo = 1, save(15)), prim_CanLoadVehicle(0), 0),
    };
    // Gtest has already run SetUp once for this test; the rows run it again, and TearDown follows
    // only after the last row.
    RunRows("popup", rows, [&] { SetUp(); });
}

TEST_F(PopupTest, NeighboursAreOneReachableStepAway) {
    MsnChar* s = MsnCharAt(0);
    // The soldier is placed first and his damage written afterwards, so his body enters the grid
    // as that of an able man. A damage of 100 makes the dead neighbour; 80 is the least that lets
    // him be picked up, 79 being refused.
    auto wounded = [](int16_t n, int16_t x, int16_t y, int16_t damage, int16_t team = 0) {
        Soldier(n, x, y, team);
        MsnCharAt(n)->damage = damage;
    };
    // Diagonal cells count as one step, as 6,6 and 4,4 from 5,5 show, while 7,5 and 5,3 are too
    // far. The wall row must rebuild the grid for the new tile to block, and it then enters both
    // bodies again because the rebuild drops them. Soldier 7 is only named in the link and never
    // placed: putting down asks whether someone is carried, not where he is.
    const std::vector<Row> rows = {
        ROW("first aid on himself", (Carry(0, kCatEquipment, 2), s->damage = 10), prim_CanFirstAid(0), 1),
        ROW("nobody hurt", Carry(0, kCatEquipment, 2), prim_CanFirstAid(0), 0),
        ROW("hurt neighbour", (Carry(0, kCatEquipment, 2), wounded(1, 6, 6, 30)), prim_CanFirstAid(0), 1),
        ROW("hurt soldier two cells off", (Carry(0, kCatEquipment, 2), wounded(1, 7, 5, 30)), prim_CanFirstAid(0), 0),
        ROW("dead neighbour", (Carry(0, kCatEquipment, 2), wounded(1, 6, 5, 100)), prim_CanFirstAid(0), 0),
        ROW("hurt neighbour behind a wall",
            (Carry(0, kCatEquipment, 2), wounded(1, 6, 5, 30), PutTile(6, 5, 0, 1, kWallLeft), RebuildGrids(),
             SetSoldierBodyCells(0, 1), SetSoldierBodyCells(1, 1)),
            prim_CanFirstAid(0), 0),
        ROW("no kit", wounded(1, 6, 5, 30), prim_CanFirstAid(0), 0),
        ROW("first aid: saving 60", (Carry(0, kCatEquipment, 2), wounded(1, 6, 5, 30), s->pointSave = 1, s->ap = 60),
            prim_CanFirstAid(0), 0),
        ROW("comrade to exchange with", Soldier(1, 5, 4), prim_CanManToMan(0), 1),
        ROW("an enemy is no comrade", Soldier(1, 5, 4, 3), prim_CanManToMan(0), 0),
        ROW("comrade too far", Soldier(1, 5, 3), prim_CanManToMan(0), 0),
        ROW("exchange: saving 15", (Soldier(1, 5, 4), s->pointSave = 1, s->ap = 15), prim_CanManToMan(0), 0),
        ROW("pick up the badly hurt", wounded(1, 4, 4, 80), prim_CanPickUp(0), 1),
        ROW("not hurt enough", wounded(1, 4, 4, 79), prim_CanPickUp(0), 0),
        ROW("a kneeling carrier", (wounded(1, 4, 4, 80), Posture(0, 2)), prim_CanPickUp(0), 0),
        ROW("pick up: saving 20", (wounded(1, 4, 4, 80), s->pointSave = 1, s->ap = 20), prim_CanPickUp(0), 0),
        ROW("put down whom he carries", SetCharacterLink(0, 7), prim_CanPickUpHere(0), 1),
        ROW("carries nobody", (void)0, prim_CanPickUpHere(0), 0),
        ROW("put down: saving 8", (SetCharacterLink(0, 7), s->pointSave = 1, s->ap = 8), prim_CanPickUpHere(0), 0),
        ROW("put down: dead carrier", (SetCharacterLink(0, 7), s->damage = 100), prim_CanPickUpHere(0), 0),
        // The entry adds both tests: a carrier next to a second badly hurt
        // soldier is offered the entry (to put down).
        ROW("entry: carrier next to the badly hurt", (SetCharacterLink(0, 7), wounded(1, 4, 4, 80)),
            PopupEntryTest(5, 4, 0), 1),
        ROW("entry: nothing to carry", (void)0, PopupEntryTest(5, 4, 0), 0),
    };
    RunRows("neighbours", rows, [&] { SetUp(); });
}

TEST_F(PopupTest, ATestLeavesTheBlockingGridAsItWas) {
    Carry(0, kCatEquipment, 2);
    // Soldier 1 is hurt but his body is out of the grid (carried away): the
    // tests reach him first and must not put his body there.
    Soldier(1, 5, 6);
    MsnCharAt(1)->damage = 50;
    SetSoldierBodyCells(1, 0);
    // A second comrade one step away, hurt beyond 80, so that picking up has someone to find after
    // soldier 1 has been looked at.
    Soldier(2, 4, 4);
    MsnCharAt(2)->damage = 90;
    // Packs two readings of a cell into one number, the second in the upper 32 bits. The shift
    // binds tighter than the OR, so it moves only the second reading, and a change in either half
    // shows.
    auto blocks = [](int16_t x, int16_t y) { return uint64_t(SB_GetStopBlock(x, y, 0)) | uint64_t(SB_GetStopBlock(x, y, 1)) << 32; };
    std::vector<uint64_t> before;
    // Stored row by row with x running fastest, so cell x=3, y=2 lands at index 2 * 20 + 3 = 43.
    // The comparison below has to walk in the same order.
    for (int16_t y = 0; y < 20; ++y)
        for (int16_t x = 0; x < 20; ++x) before.push_back(blocks(x, y));
    // All three must succeed, which proves that the searches really ran; a test refused early
    // would leave the grid alone without showing anything.
    EXPECT_EQ(prim_CanFirstAid(0), 1);
    EXPECT_EQ(prim_CanPickUp(0), 1);
    EXPECT_EQ(prim_CanManToMan(0), 1);
    size_t i = 0;
    for (int16_t y = 0; y < 20; ++y)
        for (int16_t x = 0; x < 20; ++x, ++i)
            EXPECT_EQ(blocks(x, y), before[i]) << x << "," << y;
}

TEST_F(PopupTest, FacingSlotsFindDoorsAndWire) {
    MsnChar* s = MsnCharAt(0);
    // A wall piece belongs to one cell, so the facing decides both cell and slot. From 5,5, facing
    // 3 looks at slot 1 of 6,5 and facing 5 at slot 2 of 5,6, while facing 7 and facing 1 look at
    // slots 1 and 2 of his own cell. Even facings have no slot in the corner row. At column 129
    // the cell ahead would be 130, off the map, and the door in his own cell must not be taken
    // instead. On level 6 the raise leads to level 7, which is also refused.
    const std::vector<Row> rows = {
        ROW("door ahead (+x)", PutTile(6, 5, 0, 1, kDoorLeft), prim_CanUseDoor(0), 1),
        ROW("door of his own cell (facing 1)", (s->facing = 1, PutTile(5, 5, 0, 2, kDoorRight)), prim_CanUseDoor(0), 1),
        ROW("a plain wall is no door", (s->facing = 1, PutTile(5, 5, 0, 2, kWallRight)), prim_CanUseDoor(0), 0),
        ROW("door at +y (facing 5)", (s->facing = 5, PutTile(5, 6, 0, 2, kDoorRight)), prim_CanUseDoor(0), 1),
        ROW("door of his own cell (facing 7)", (s->facing = 7, PutTile(5, 5, 0, 1, kDoorLeft)), prim_CanUseDoor(0), 1),
        ROW("door behind him", (s->facing = 7, PutTile(6, 5, 0, 1, kDoorLeft)), prim_CanUseDoor(0), 0),
        ROW("a corner facing has no slot", (s->facing = 2, PutTile(6, 5, 0, 1, kDoorLeft)), prim_CanUseDoor(0), 0),
        ROW("nothing there", (void)0, prim_CanUseDoor(0), 0),
        ROW("wire is no door", PutTile(6, 5, 0, 1, kWire), prim_CanUseDoor(0), 0),
        ROW("door: saving 4", (PutTile(6, 5, 0, 1, kDoorLeft), s->pointSave = 1, s->ap = 4), prim_CanUseDoor(0), 0),
        ROW("door: saving, 5 points", (PutTile(6, 5, 0, 1, kDoorLeft), s->pointSave = 1, s->ap = 5),
            prim_CanUseDoor(0), 1),
        ROW("door: busy", (PutTile(6, 5, 0, 1, kDoorLeft), s->busy = 1), prim_CanUseDoor(0), 0),
        // On a slope of class 2 the door is looked for one level up.
        ROW("slope: door one level up", (PutTile(5, 5, 0, 0, int16_t(kSlopeN + 1)), PutTile(6, 5, 1, 1, kDoorLeft)),
            prim_CanUseDoor(0), 1),
        ROW("slope: door on his level", (PutTile(5, 5, 0, 0, int16_t(kSlopeN + 1)), PutTile(6, 5, 0, 1, kDoorLeft)),
            prim_CanUseDoor(0), 0),
        ROW("slope class 1 keeps the level", (PutTile(5, 5, 0, 0, kSlopeN), PutTile(6, 5, 0, 1, kDoorLeft)),
            prim_CanUseDoor(0), 1),
        ROW("the map's last column", (PlaceSoldier(0, 129, 5, 0, 4, 3), PutTile(129, 5, 0, 1, kDoorLeft)),
            prim_CanUseDoor(0), 0),
        ROW("slope on level 6 raises off the map",
            (PlaceSoldier(0, 5, 5, 6, 4, 3), PutTile(5, 5, 6, 0, int16_t(kSlopeN + 1)), PutTile(6, 5, 6, 1, kDoorLeft)),
            prim_CanUseDoor(0), 0),
        ROW("cut wire", (PutTile(6, 5, 0, 1, kWire), Carry(0, kCatEquipment, 1)), prim_CanCutWire(0), 1),
        ROW("wire without cutters", PutTile(6, 5, 0, 1, kWire), prim_CanCutWire(0), 0),
        ROW("wire without a cut form",
            (PutTile(6, 5, 0, 1, kWire), Carry(0, kCatEquipment, 1), g_TileDefinitions[1][kWire].specialLink = -1),
            prim_CanCutWire(0), 0),
        ROW("cutters at a door", (PutTile(6, 5, 0, 1, kDoorLeft), Carry(0, kCatEquipment, 1)), prim_CanCutWire(0), 0),
        ROW("wire ignores the slope's raise",
            (PutTile(5, 5, 0, 0, int16_t(kSlopeN + 1)), PutTile(6, 5, 0, 1, kWire), Carry(0, kCatEquipment, 1)),
            prim_CanCutWire(0), 1),
        ROW("wire: saving 20", (PutTile(6, 5, 0, 1, kWire), Carry(0, kCatEquipment, 1), s->pointSave = 1, s->ap = 20),
            prim_CanCutWire(0), 0),
    };
    RunRows("facing", rows, [&] { SetUp(); });
}

TEST_F(PopupTest, EntriesReachTheirTests) {
    // The result has three values: 1 offered, 0 refused, and -1 where the menu and item have no
    // test. The zeros depend on the plain start state, in which he carries nothing, is on foot and
    // has no vehicle or comrade near.
    const struct {
        int16_t menu, item, expected;
    } cases[] = {{2, 1, 1}, {2, 2, 1}, {2, 4, 1}, {3, 1, 1}, {3, 2, 1}, {4, 3, 0}, {5, 1, 1},
                 {5, 7, 0}, {6, 2, 0}, {6, 4, 0}, {1, 1, -1}, {4, 1, -1}, {2, 11, -1}, {7, 1, -1}};
    for (const auto& k : cases) EXPECT_EQ(PopupEntryTest(k.menu, k.item, 0), k.expected) << k.menu << "." << k.item;
    // The vehicle entry offers leaving when he sits inside.
    Inside();
    // The same entry gave 0 in the table above, when he was on foot with no vehicle near; only the
    // placement has changed.
    EXPECT_EQ(PopupEntryTest(6, 2, 0), 1);
    // A slot outside 0..39 is offered nothing.
    EXPECT_EQ(prim_CanChangeStance(40, 2), 0);
    // Numbers below 0 and above 39 must both be turned away before a record is read. The last call
    // uses 99 while soldier 0 sits in the vehicle, so his state must not answer for another
    // number.
    EXPECT_EQ(prim_CanRun(-1), 0);
    EXPECT_EQ(prim_CanLoadVehicle(99), 0);
}

}  // namespace
