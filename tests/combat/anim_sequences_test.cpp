// The weapon actions' key sequences, the vehicle and turret keys and the
// vehicle's turn, over the real engine and the sample animation files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat_fixture.h"
#include "core/core.h"
#include "core/texts.h"
#include "map/characters.h"
#include "map/vehicles.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/items.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/item_rules.h"
#include "rules/mesh.h"
#include "test_support.h"
#include "sample_root.h"
#include "support/pass_clock.h"

using namespace combattest;

namespace {

// Firearm n has handling class n (0..6).
constexpr const char* kEquip =
    "FIREARMS\n"
    "NAME=C0\nW=1 H=1 WA=0 PRI=1\nNAME=C1\nW=1 H=1 WA=1 PRI=1\nNAME=C2\nW=1 H=1 WA=2 PRI=1\n"
    "NAME=C3\nW=1 H=1 WA=3 PRI=1\nNAME=C4\nW=1 H=1 WA=4 PRI=1\nNAME=C5\nW=1 H=1 WA=5 PRI=1\n"
    "NAME=C6\nW=1 H=1 WA=6 PRI=1\nEND\n";

// The fixture loads the sample texts and a small equipment file, but leaves the engine off until a
// test calls StartEngine. Tests of the key tables therefore run without any engine objects, while
// tests of the players create the slots themselves.
class AnimSequenceTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        ResetAllMsnChars();
        ClearVehicles();
        ClearCharacterPlacements();
        // The turn count enters the odd or even choice for class 2, so a value left by an earlier
        // test would change which keys come back.
        MissionTurnCount = 0;
        ASSERT_EQ(LoadTextList(std::string(KEZ_SAMPLE_ROOT) + "/Data/KEZ.TXT"), 1);
        // The message boxes are counted by several tests, so boxes left from earlier work must go
        // first.
        plat::ClearMessageBoxLog();
        testsupport::WriteFile(dir.path() + "/equip.def", kEquip);
        ASSERT_EQ(ReadInEquipDefs((dir.path() + "/equip.def").c_str()), 1);
        const std::string root = KEZ_SAMPLE_ROOT;
        // Drops the last seven characters of the sample root to get its parent path. The root must
        // be at least seven characters long: size() is unsigned, so a shorter one would wrap round
        // and keep the whole string.
        g_StartDirectory = root.substr(0, root.size() - 7);
        plat::UseFakeClock(true, 5000);
        // The fake clock starts at 5000 and moves by 1 on each pass, so a player that waits for
        // time gets on without real time going by.
        testsupport::AdvanceClockEachPass(1);
        g_AnimPacing = 100;
    }
    // These settings are globals that outlive the fixture object, so each is put back here. The
    // step on each pass stops before the real clock returns, and the base fixture is taken down
    // last.
    void TearDown() override {
        testsupport::StopClockEachPass();
        plat::UseFakeClock(false);
        ClearVehicles();
        MissionTurnCount = 0;
        g_AnimPacing = 0;
        g_StartDirectory.clear();
        CombatTest::TearDown();
    }
    // The order matters: CreateCharAnims needs an engine, and without one every slot keeps animId
    // -1. A failed ASSERT leaves just this helper and not the calling test, so the test would run
    // on with a half-built engine.
    void StartEngine() {
        ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
        ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
        AnimEngineSetDrawEnabled(0);
        AnimEngineSetPause(0);
        CreateCharAnims();
    }
    // Soldier n at (x, y) with a weapon of class wc in hand (-1: none).
    static void Armed(int16_t n, int16_t x, int16_t y, int16_t posture, int16_t wc) {
        PlaceSoldier(n, x, y, 0, posture, 3);
        MsnChar* c = MsnCharAt(n);
        // Empty hands are set before the early return, so class -1 leaves him with no weapon. The
        // item number goes in at the end, after the mesh has accepted the item.
        c->heldItem = -1;
        if (wc < 0) return;
        const int16_t item = CreateCarriedItem(n, kCatFirearms, wc);
        ASSERT_EQ(PlaceItemInMesh(n, item, 0), 1);
        c->heldItem = item;
    }
};

using Keys = std::vector<std::vector<int>>;

// Turns the filled part of the key array into nested vectors, which EXPECT_EQ can compare and
// print. A count of zero gives an empty list, and wait is handed straight through to the caller.
Keys KeysOf(int16_t sequence, int16_t slot, int16_t* wait) {
    AnimKeys out[kMaxSequenceKeys];
    const int16_t n = GetAnimSequenceKeys(sequence, slot, out, wait);
    Keys k;
    for (int16_t i = 0; i < n; ++i) k.push_back({out[i].action, out[i].weapon, out[i].mode});
    return k;
}

// The table runs one sequence per row and compares the whole key list. For class 2 the sum
// decides: at turn 0 it is 10 + 10 + 0 + 0 = 20, even, giving {12, 2, 1}; at turn 1 it is 21, odd,
// giving {19, 0, 1}. Prone, the even sum still gives the odd form, {19, 0, 3}.
TEST_F(AnimSequenceTest, KeysFollowClassPostureAndTurn) {
    // Soldier 0 on (10, 10): x + y + slot + turn is even at turn 0.
    const struct {
        const char* what;
        // By the row labels, posture 4 is standing, 2 kneeling and 1 prone. A class of -1 means
        // empty hands, and the weapon in his keys is then 0.
        int16_t sequence, wc, posture;
        int32_t turn;
        // The wait that comes back beside the keys. In these rows it is 15 when class 3 aims or
        // fires and 0 otherwise, including the rows with no keys.
        int16_t wait;
        // Each key is {action, weapon, mode}, in playing order.
        Keys keys;
    } cases[] = {
        {"unholster class 2, even", kSeqUnholster, 2, 4, 0, 0, {{12, 2, 1}}},
        {"unholster class 2, odd", kSeqUnholster, 2, 4, 1, 0, {{19, 0, 1}}},
        {"unholster class 2, prone never the second way", kSeqUnholster, 2, 1, 0, 0, {{19, 0, 3}}},
        {"unholster class 3 standing", kSeqUnholster, 3, 4, 0, 0, {{4, 3, 0}, {12, 3, 2}}},
        {"unholster class 3 kneeling", kSeqUnholster, 3, 2, 0, 0, {{12, 3, 2}}},
        {"unholster class 3 prone", kSeqUnholster, 3, 1, 0, 0, {{9, 3, 0}, {12, 3, 2}}},
        {"unholster class 4 prone", kSeqUnholster, 4, 1, 0, 0, {{9, 4, 0}, {5, 4, 0}, {12, 4, 1}}},
        {"unholster class 4 kneeling", kSeqUnholster, 4, 2, 0, 0, {{5, 4, 0}, {12, 4, 1}}},
        {"unholster class 4 standing", kSeqUnholster, 4, 4, 0, 0, {{12, 4, 1}}},
        {"unholster class 5", kSeqUnholster, 5, 2, 0, 0, {{12, 5, 2}}},
        {"unholster class 1 kneeling", kSeqUnholster, 1, 2, 0, 0, {{12, 1, 2}}},
        {"unholster empty-handed, prone", kSeqUnholster, -1, 1, 0, 0, {{12, 0, 3}}},
        {"aim class 2, even", kSeqAim, 2, 2, 0, 0, {{14, 2, 2}}},
        {"aim class 2, odd", kSeqAim, 2, 2, 3, 0, {{50, 0, 2}}},
        {"aim class 3 waits first", kSeqAim, 3, 4, 0, 15, {{14, 3, 2}}},
        {"aim class 4", kSeqAim, 4, 1, 0, 0, {{14, 4, 1}}},
        {"aim class 5", kSeqAim, 5, 2, 0, 0, {{14, 5, 2}}},
        {"aim class 6 prone", kSeqAim, 6, 1, 0, 0, {{14, 6, 3}}},
        {"fire class 2, odd", kSeqFire, 2, 4, 1, 0, {{20, 0, 1}}},
        {"fire class 2, even", kSeqFire, 2, 4, 0, 0, {{13, 2, 1}}},
        {"fire class 3 standing", kSeqFire, 3, 4, 0, 15, {{13, 3, 2}, {5, 3, 0}}},
        {"fire class 3 kneeling", kSeqFire, 3, 2, 0, 15, {{13, 3, 2}}},
        {"fire class 3 prone", kSeqFire, 3, 1, 0, 15, {{13, 3, 2}, {8, 3, 0}}},
        {"fire class 4 kneeling", kSeqFire, 4, 2, 0, 0, {{13, 4, 1}, {4, 4, 0}}},
        {"fire class 4 prone", kSeqFire, 4, 1, 0, 0, {{13, 4, 1}, {4, 4, 0}, {8, 4, 0}}},
        {"fire class 4 standing", kSeqFire, 4, 4, 0, 0, {{13, 4, 1}}},
        {"fire class 5", kSeqFire, 5, 2, 0, 0, {{12, 5, 2}}},
        {"fire class 1", kSeqFire, 1, 4, 0, 0, {{13, 1, 1}}},
        {"idle class 1", kSeqIdle, 1, 4, 0, 0, {{15, 0, 0}, {16, 0, 0}, {17, 0, 0}}},
        {"idle class 3", kSeqIdle, 3, 4, 0, 0, {{10, 3, 0}}},
        {"idle empty-handed", kSeqIdle, -1, 4, 0, 0, {{10, 0, 0}}},
        {"no idle kneeling", kSeqIdle, 1, 2, 0, 0, {}},
        {"no idle prone", kSeqIdle, 3, 1, 0, 0, {}},
    };
    for (const auto& k : cases) {
        StartAgain();
        Armed(0, 10, 10, k.posture, k.wc);
        MissionTurnCount = k.turn;
        // No row expects -1, so a call that left wait unwritten would fail the check below.
        int16_t wait = -1;
        EXPECT_EQ(KeysOf(k.sequence, 0, &wait), k.keys) << k.what;
        EXPECT_EQ(wait, k.wait) << k.what;
    }
    // Class 2's choice also turns on the cell and the slot.
    StartAgain();
    // The last row left the turn at 0, so slot 3 on (10, 10) sums to 23, odd, and aims with {50,
    // 0, 1}.
    Armed(3, 10, 10, 4, 2);
    int16_t wait = 0;
    EXPECT_EQ(KeysOf(kSeqAim, 3, &wait), (Keys{{50, 0, 1}}));
    // One cell further along x the sum is 24, even, and the same soldier aims with {14, 2, 1}.
    Armed(3, 11, 10, 4, 2);
    EXPECT_EQ(KeysOf(kSeqAim, 3, &wait), (Keys{{14, 2, 1}}));
    // An effect slot, a slot outside the table or an unknown sequence has none.
    EXPECT_TRUE(KeysOf(kSeqFire, 45, &wait).empty());
    EXPECT_TRUE(KeysOf(kSeqFire, -1, &wait).empty());
    // Slot 3 still holds an armed soldier, so the unknown sequence number alone must empty the
    // list.
    EXPECT_TRUE(KeysOf(9, 3, &wait).empty());
}

// A player runs its whole key list and leaves the last key on the soldier. Firing class 4 prone
// has the keys {13, 4, 1}, {4, 4, 0}, {8, 4, 0}, so he ends with action 8, weapon 4 and mode 0.
// The engine object must be idle again by then.
TEST_F(AnimSequenceTest, PlayersEndOnTheirLastEntryIdle) {
    StartEngine();
    const struct {
        const char* what;
        void (*play)(int16_t);
        int16_t wc, posture;
        int32_t action, weapon, mode;
    } cases[] = {
        {"fire class 4 prone", AnimateFire, 4, 1, 8, 4, 0},
        {"fire class 1", AnimateFire, 1, 4, 13, 1, 1},
        {"unholster class 4 kneeling", AnimateUnholster, 4, 2, 12, 4, 1},
        {"aim class 5", AnimateAim, 5, 2, 14, 5, 2},
        {"idle class 1", AnimateIdle, 1, 4, 17, 0, 0},
    };
    for (const auto& k : cases) {
        StartAgain();
        StartEngine();
        // Far off the view and unseen: run through without drawing.
        Armed(0, 120, 95, k.posture, k.wc);
        g_TeamTable[ViewingSide].seenMask = 0;
        // A drift other than zero at the start shows that the player itself resets it to 0.0.
        MsnCharAt(0)->animDrift = 3.5;
        k.play(0);
        const MsnChar* c = MsnCharAt(0);
        EXPECT_EQ(c->animAction, k.action) << k.what;
        EXPECT_EQ(c->animWeapon, k.weapon) << k.what;
        EXPECT_EQ(c->animMode, k.mode) << k.what;
        EXPECT_EQ(c->animDrift, 0.0) << k.what;
        EXPECT_EQ(AnimEngineGetIdleState(0), 1) << k.what;
    }
    // A kneeling soldier does not fidget: his pose is left alone.
    Armed(1, 118, 95, 2, 1);
    // 77 is a marker that none of the idle keys use. Had the player run for this class 1 soldier,
    // the action would have become 17.
    MsnCharAt(1)->animAction = 77;
    AnimateIdle(1);
    EXPECT_EQ(MsnCharAt(1)->animAction, 77);
    EXPECT_EQ(AnimEngineGetIdleState(1), 1);
    // Effect slots and slots outside the table play nothing.
    for (int16_t slot : {int16_t(-1), int16_t(45), int16_t(70)}) {
        // No value is compared after these calls: the loop passes when they return for an effect
        // slot and for numbers below and above the table.
        AnimateFire(slot);
        AnimateUnholster(slot);
        AnimateAim(slot);
        AnimateIdle(slot);
    }
}

// The sprites come in blocks of 81, and the block number is the class. Sprite 80 is still class 0
// (key 8), 81 starts class 1 (key 6), 162 starts class 2 (key 7) and 323 ends class 3 (key 9); 324
// has no class and gives -1. In these rows a turret key is the vehicle key plus 60.
TEST_F(AnimSequenceTest, VehicleAndTurretKeysByClass) {
    const struct {
        int16_t sprite, inUse, vehicleKey, turretKey;
    } cases[] = {{0, 0, 8, 68},   {80, 0, 8, 68},   {81, 0, 6, 66}, {161, 0, 6, 66},
                 {162, 0, 7, 67}, {323, 0, 9, 69},  {324, 0, -1, -1}, {0, 1, -1, -1}};
    for (const auto& k : cases) {
        ClearVehicles();
        // Zero is the value that yields keys here: sprite 0 gives 8 and 68 with inUse 0, but -1
        // for both with inUse 1.
        g_Vehicles[2].inUse = k.inUse;
        g_Vehicles[2].cells[kVehicleCentre].sprite = k.sprite;
        EXPECT_EQ(VehicleAnimKey(2), k.vehicleKey) << k.sprite << " " << k.inUse;
        EXPECT_EQ(TurretAnimKey(2), k.turretKey) << k.sprite << " " << k.inUse;
    }
    EXPECT_EQ(VehicleAnimKey(-1), -1);
    EXPECT_EQ(TurretAnimKey(10), -1);
}

// The turn has no slot of its own: it plays in the slot of crew[0], soldier 4, so the results are
// read from slot 4. The later parts break one condition at a time and check which boxes appear.
TEST_F(AnimSequenceTest, AVehicleTurnPlaysOnItsFirstCrewMember) {
    StartEngine();
    Armed(4, 120, 95, 4, -1);
    Vehicle& v = g_Vehicles[1];
    v.inUse = 0;
    v.cells[kVehicleCentre].cell = PackCellIndex(120, 95, 0);
    v.cells[kVehicleCentre].sprite = 100;   // class 1
    v.crewCount = 1;
    v.crew[0] = 4;
    AnimateVehicle(1, 5, 1);
    EXPECT_EQ(AnimEngineGetIdleState(4), 1);
    const AnimSlot& s = AnimSlotTable[4];
    // The slot's box reaches one cell to each side of the centre (120, 95), with the larger corner
    // first: 121, 96 and then 119, 94.
    EXPECT_EQ(s.x1, 121);
    EXPECT_EQ(s.y1, 96);
    EXPECT_EQ(s.x2, 119);
    EXPECT_EQ(s.y2, 94);
    int32_t sx = 0, sy = 0;
    // The animation must stand on the centre cell itself, not on a corner of the box.
    CellToScreenUnzoomed(120, 95, 0, &sx, &sy);
    AnimTriple pos{};
    Sprite* sprite = nullptr;
    int32_t count = 1;
    AnimEngineGetAnim(4, &count, &sprite, nullptr, &pos);
    EXPECT_EQ(pos.x, sx);
    EXPECT_EQ(pos.y, sy);
    EXPECT_NE(sprite, nullptr);
    // A box here means some step failed, and its caption and text go into the test report.
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;

    // Without a cell: one box, nothing played.
    v.cells[kVehicleCentre].cell = -1;
    AnimateVehicle(1, 6, 0);
    // ASSERT and not EXPECT, because the next lines read entry 0 of the log.
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "The vehicle stands on no cell.");
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "Error");
    // Its crew member's frames gone: one box, and the turn ends.
    plat::ClearMessageBoxLog();
    v.cells[kVehicleCentre].cell = PackCellIndex(120, 95, 0);
    // This kills the object in the engine itself. KillCharAnim would also set the slot's animId to
    // -1.
    AnimEngineKillAnim(-1, 4);
    AnimateVehicle(1, 7, 1);
    // (The engine reports the dead object itself as well.)
    int ours = 0;
    // Counts by caption, since the engine's own report lies in the same log and its size would say
    // little.
    for (const auto& b : plat::MessageBoxLog()) ours += b.caption == "Animation Error";
    EXPECT_EQ(ours, 1);
    plat::ClearMessageBoxLog();
    // Without a crew: nothing at all.
    v.crewCount = 0;
    AnimateVehicle(1, 6, 0);
    AnimateVehicle(-3, 6, 0);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

// StepSlotFrame answers 0 when it drew nothing, and in these cases it shows no box either.
TEST_F(AnimSequenceTest, StepSlotFrameDrawsNothingItCannotFind) {
    StartEngine();
    PlaceSoldier(2, 120, 95, 0, 4, 3);
    // The engine object is moved, not the soldier: its position is what takes the frame out of
    // view.
    const AnimTriple far{-20000, -20000, 0};
    AnimEngineAnimObjSetPos(2, 1, &far);
    // Off the view, a killed slot, slots outside the table: nothing drawn.
    EXPECT_EQ(StepSlotFrame(2), 0);
    KillCharAnim(2);
    EXPECT_EQ(StepSlotFrame(2), 0);
    EXPECT_EQ(StepSlotFrame(-1), 0);
    EXPECT_EQ(StepSlotFrame(70), 0);
    // The largest int16_t, to try the range check at the end of its type.
    EXPECT_EQ(StepSlotFrame(32767), 0);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

}  // namespace
