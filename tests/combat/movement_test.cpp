// Moves on a small map: steps paid one by one, each stop condition, doors
// met on the way, mines and burning ground, the worker's reaction checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat/mines.h"
#include "combat/movement.h"
#include "combat/path.h"
#include "combat/reactions.h"
#include "combat/sight.h"
#include "combat/stance.h"
#include "combat/stop_bits.h"
#include "core/core.h"
#include "core/worker.h"
#include "map/cells.h"
#include "map/characters.h"
#include "map/mine_settings.h"
#include "map/tokens.h"
#include "platform/platform.h"
#include "random_script.h"
#include "records/game_state.h"
#include "records/game_tables.h"
#include "records/items.h"
#include "records/net_slots.h"
#include "records/packed_cell.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "map/tiles.h"
#include "rules/item_rules.h"
#include "rules/mission.h"
#include "rules/rules.h"
#include "support/recorders.h"
#include "support/installs.h"

using namespace combattest;

namespace {

// Fixture for moves. Move writes the order into side 0's team record, since prim_MoveCharacter
// takes no arguments, and hands its result back. A result of 1 covers arrival but also stops by an
// enemy, a mine, fire or a button; -1 covers refusals, missing points, locked doors and blocked
// cells. The result alone does not say where he ended, hence ExpectAt.
class MovementTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        ClearAllItems();
        ClearInfoTokens();
    }
    // Soldier 0 of side 0 ordered to a cell; sight as at the start of the
    // turn (what is seen counts as noticed).
    int16_t Move(int16_t tx, int16_t ty) {
        TeamRecord& side = g_TeamTable[0];
        CurrentSide = 0;
        side.soldier = 0;
        side.targetX = tx, side.targetY = ty, side.targetZ = 0;
        RefreshSight();
        // The order counts: sight is refreshed first and then copied, so enemies in view at the
        // start do not stop the move as new ones. A stop for a sighting needs a bit that appears
        // during the move.
        side.noticedMask = side.seenMask;
        return prim_MoveCharacter();
    }
    void Give(int16_t s, int16_t def) {
        const int16_t item = CreateCarriedItem(s, 5, def);
        ASSERT_GE(item, 0);
        MsnCharAt(s)->mesh[3][0][0] = item;
    }
    static void ExpectAt(int16_t s, int16_t x, int16_t y, const char* name) {
        const MsnChar* c = MsnCharAt(s);
        EXPECT_EQ(c->cell[0], x) << name;
        EXPECT_EQ(c->cell[1], y) << name;
        if (c->damage >= 100) return;   // the dead leave the placement table
        int16_t px, py, pl;
        ASSERT_TRUE(GetRegCharCell(s, &px, &py, &pl)) << name;
        EXPECT_EQ(px, x) << name;
        EXPECT_EQ(py, y) << name;
    }
};

TEST_F(MovementTest, AWalkPaysEveryStepAndCarriesTheBody) {
    Soldier(0, 100, 85, 3, 0);
    EXPECT_EQ(Move(105, 85), 1);
    const MsnChar* c = MsnCharAt(0);
    ExpectAt(0, 105, 85, "walk");
    EXPECT_EQ(c->prevCell[0], 104);
    EXPECT_EQ(c->ap, 50 - 5 * 2);   // MOVECOST 1, walking
    EXPECT_EQ(c->turnMoveMode, 1);
    EXPECT_EQ(c->facing, 3);
    // His body stands in the new cell only.
    EXPECT_EQ(BlockingGrid->TestStopBit(3 * 105 + 1, 3 * 85 + 1, 2), 1);
    // Three grid squares make one cell and the + 1 picks the middle one, so cell 100 is tested at
    // 301 and cell 105 at 316. A body left behind at 301 would block later walkers.
    EXPECT_EQ(BlockingGrid->TestStopBit(3 * 100 + 1, 3 * 85 + 1, 2), 0);
    EXPECT_EQ(AnimSlotTable[0].inStep, 0);
    EXPECT_EQ(AnimEngineGetIdleState(0), 1);
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
}

TEST_F(MovementTest, StepCostsByMoveModeAndGround) {
    const struct {
        int16_t moveMode, posture, expected;
    } cases[] = {{0, 1, 3}, {1, 4, 2}, {2, 4, 1}, {7, 4, 2}};
    for (const auto& k : cases) {
        Soldier(0, 100, 85, 3, 0, false, k.posture);
        MsnCharAt(0)->moveMode = k.moveMode;
        EXPECT_EQ(MoveStepCost(0), k.expected) << k.moveMode;
        SetSoldierBodyCells(0, 0);
    }
    // The low four bits of values hold the MOVECOST. Set to 3 they make a walking step cost 3 * 2
    // = 6; the mask keeps the other bits as they were.
    g_TileAttributes[kFlat].values = uint16_t((g_TileAttributes[kFlat].values & ~15u) | 3u);
    Soldier(0, 100, 85, 3, 0);
    EXPECT_EQ(MoveStepCost(0), 6);
    // With point saving, exactly 6 points do not buy that step.
    MsnCharAt(0)->ap = 6;
    MsnCharAt(0)->pointSave = 1;
    EXPECT_EQ(Move(102, 85), -1);
    ExpectAt(0, 100, 85, "point saving");
    EXPECT_EQ(MsnCharAt(0)->ap, 6);
    EXPECT_TRUE(Said(139));
}

TEST_F(MovementTest, VerticalSpeedOfASlopeStep) {
    const struct {
        int16_t pc, pl, nc, nl, action;
        double speed;
    } cases[] = {
        {0, 2, 3, 2, 2, -3.0}, {0, 2, 3, 1, 2, 3.0},  {4, 1, 4, 2, 2, -6.0}, {4, 2, 4, 1, 2, 6.0},
        {4, 1, 0, 2, 2, -3.0}, {4, 2, 0, 2, 2, 3.0},  {0, 2, 0, 2, 2, 0.0},  {4, 2, 4, 2, 2, 0.0},
        {0, 2, 3, 2, 1, -1.5}, {4, 2, 4, 1, 3, 1.5},  {0, 1, 3, 2, 2, 0.0},
    };
    // A full level is worth 6 and half a level 3, negative going up: class 4 on level 1 to class 4
    // on level 2 gives -6, class 0 onto class 3 of the same level gives -3. Action 2 takes the
    // full figure, action 1 half of it (-1.5 for -3) and action 3 a quarter (1.5 for 6). These
    // values are exact in a double, so plain equality works.
    for (const auto& k : cases)
        EXPECT_EQ(StepVerticalSpeed(k.pc, k.pl, k.nc, k.nl, k.action), k.speed)
            << k.pc << " " << k.pl << " " << k.nc << " " << k.nl << " " << k.action;
}

TEST_F(MovementTest, StopConditions) {
    enum Setup { kShort, kExhausted, kReaction, kSeenAfterTurn, kMineOff, kMineFound, kFire, kButton };
    const struct {
        const char* name;
        Setup setup;
        int16_t tx, ty, result, endX, endY;
    } cases[] = {
        {"points short with point saving", kShort, 110, 85, -1, 102, 85},
        {"points run out", kExhausted, 110, 85, -1, 102, 85},
        {"an enemy reacts", kReaction, 110, 85, 1, 101, 85},
        {"an enemy comes into view after a turn", kSeenAfterTurn, 100, 80, 1, 100, 85},
        {"a mine goes off", kMineOff, 110, 85, 1, 103, 85},
        {"a detector finds the mine", kMineFound, 110, 85, 1, 103, 85},
        {"the soldier catches fire", kFire, 110, 85, 1, 103, 85},
        {"a mouse button during a step", kButton, 110, 85, 1, 101, 85},
    };
    for (const auto& k : cases) {
        // gtest has already called SetUp for the first case and calls TearDown after the last, so
        // only the later cases rebuild the world themselves.
        if (&k != &cases[0]) {
            TearDown();
            SetUp();
        }
        // Zeros make the chances in these cases come out. A roll of 0 counts as 1, which meets the
        // mine chance of 100; for fire, 1 + 5 for walking = 6 lies under the 98 of state 4.
        testsupport::ScriptRandom(std::vector<int32_t>(200, 0));
        Soldier(0, 100, 85, 3, 0);
        MsnChar* c = MsnCharAt(0);
        switch (k.setup) {
            case kShort:
                // Each step costs 2, so the 5 points go to 3 and then to 1, and point saving
                // refuses a third step.
                c->ap = 5, c->pointSave = 1;
                break;
            case kExhausted:
                // Without point saving a step may overdraw: 3 goes to 1, the next step still
                // starts and leaves -1, and only then does the move end.
                c->ap = 3;
                break;
            case kReaction:
                Soldier(20, 107, 85, 7, 1, true);
                break;
            case kSeenAfterTurn:
                // This enemy is behind a soldier facing 3 and so out of sight. Turning to 1 for
                // the target brings him into view before the first step, so the move ends in its
                // starting cell.
                Soldier(20, 96, 83, 7, 1, true);
                break;
            case kMineOff:
            case kMineFound:
                SetCellMine(103, 85, 0, 1);
                SetMineDetonationChance(100);
                if (k.setup == kMineFound) Give(0, 3);
                break;
            case kFire:
                // The whole column burns, so no path to x = 110 can go round it.
                for (int16_t y = kY0; y <= kY1; ++y) SetCellSmokeRaw(103, y, 0, 4);
                break;
            case kButton:
                CoreInput.leftPressed = 1;   // as a left press leaves it until the release
                break;
        }
        EXPECT_EQ(Move(k.tx, k.ty), k.result) << k.name;
        ExpectAt(0, k.endX, k.endY, k.name);
        switch (k.setup) {
            case kShort:
                EXPECT_TRUE(Said(139)) << k.name;
                EXPECT_EQ(c->ap, 1) << k.name;
                break;
            case kExhausted:
                EXPECT_EQ(c->ap, -1) << k.name;
                break;
            case kReaction:
                // The reaction hands the turn over: side 1 becomes current with soldier 20
                // selected and allowed to act, while the mover loses mayAct. Code that runs after
                // a move cannot assume that CurrentSide is still the mover's.
                EXPECT_EQ(CurrentSide, 1) << k.name;
                EXPECT_EQ(g_TeamTable[1].reactionTurn, 1) << k.name;
                EXPECT_EQ(g_TeamTable[1].soldier, 20) << k.name;
                EXPECT_EQ(MsnCharAt(20)->reactedTo[0], 1) << k.name;
                EXPECT_EQ(MsnCharAt(20)->mayAct, 1) << k.name;
                EXPECT_EQ(c->mayAct, 0) << k.name;
                // The reactor's side is not the one viewed at this machine,
                // so nobody here is told of the reaction.
                EXPECT_FALSE(Said(143)) << k.name;
                break;
            case kSeenAfterTurn:
                EXPECT_EQ(c->facing, 1) << k.name;
                EXPECT_EQ(g_TeamTable[0].noticedMask & (1ULL << 20), 1ULL << 20) << k.name;
                break;
            case kMineOff:
                EXPECT_GE(c->damage, 20) << k.name;
                EXPECT_LE(c->damage, 74) << k.name;
                EXPECT_EQ(c->hitAreas, 63) << k.name;
                EXPECT_EQ(IsCellMine(103, 85, 0), 0) << k.name;
                break;
            case kMineFound:
                EXPECT_EQ(c->damage, 0) << k.name;
                EXPECT_EQ(IsCellMineFound(103, 85, 0), 1) << k.name;
                EXPECT_EQ(IsCellMine(103, 85, 0), 1) << k.name;
                break;
            case kFire:
                EXPECT_GE(c->damage, 100) << k.name;
                break;
            case kButton:
                break;
        }
    }
}

TEST_F(MovementTest, ADiscoveredMineHarmsNobody) {
    SetCellMine(103, 85, 0, 1);
    SetCellMineFound(103, 85, 0, 1);
    // With the same chance an undiscovered mine at 103 stops the walk there, as StopConditions
    // shows; with the found mark set, the order is carried out to 105 unhurt.
    SetMineDetonationChance(100);
    Soldier(0, 100, 85, 3, 0);
    EXPECT_EQ(Move(105, 85), 1);
    ExpectAt(0, 105, 85, "discovered mine");
    EXPECT_EQ(MsnCharAt(0)->damage, 0);
}

TEST_F(MovementTest, ALockedDoorIsRememberedOnce) {
    // A wall along x = 103 with one door; the door's cell carries the lock.
    for (int16_t y = kY0; y <= kY1; ++y) PutTile(103, y, 0, 1, y == 85 ? kDoorLeft : kWallLeft);
    // The wall fills the whole column, so the door in row 85 is the one way through. He stops at
    // 102 because slot 1 of cell 103 is the edge between 102 and 103.
    SetCellBit(103, 85, 0, CELL_LOCKED_DOOR, 1);
    RebuildGrids();
    Soldier(0, 100, 85, 3, 0);
    EXPECT_EQ(Move(106, 85), -1);
    ExpectAt(0, 102, 85, "locked door");
    EXPECT_TRUE(Said(142));
    const int32_t packed = PackCellIndex(103, 85, 0);
    EXPECT_EQ(g_TeamTable[0].lockedDoors[0], packed);
    EXPECT_EQ(g_TeamTable[0].lockedDoors[1], -1);
    // Met again: still one entry.
    Move(106, 85);
    int listed = 0;
    for (int32_t d : g_TeamTable[0].lockedDoors) listed += d == packed;
    EXPECT_EQ(listed, 1);
}

TEST_F(MovementTest, RefusedMoves) {
    Soldier(0, 100, 85, 3, 0);
    MsnCharAt(0)->busy = 1;
    EXPECT_EQ(Move(105, 85), -1);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, Text(140));
    MsnCharAt(0)->busy = 0;
    // No path: a computer side tells its soldier.
    g_TeamTable[0].control = kControlComputer;
    // The target is the cell he already stands in, so there is no path to find and the order fails
    // with -1.
    EXPECT_EQ(Move(100, 85), -1);
    ASSERT_EQ(combattest::PostedEvents().size(), 1u);
    EXPECT_EQ(combattest::PostedEvents()[0].priority, 200u);
    EXPECT_EQ(combattest::PostedEvents()[0].state, 21);
    EXPECT_EQ(combattest::PostedEvents()[0].soldier, 0);
    MsnCharAt(0)->damage = 100;
    EXPECT_EQ(Move(105, 85), -1);
}

TEST_F(MovementTest, TheComputersSoldierStopsForANewEnemy) {
    g_TeamTable[0].control = kControlComputer;
    Soldier(0, 100, 85, 3, 0);
    // The sighting raised the new-enemy flag: the computer soldier stops after
    // the step, his top event coming back as an interrupt (priority 2 when
    // his queue is empty).
    struct QueuedLook final : HeadlessComputerOpponent {
        bool queued = false;
        // With nothing queued the call falls through to the headless opponent. Otherwise it
        // reports an event of priority 7 with 44 in params[1], a mark the test looks for again in
        // the interrupt.
        bool TakeCharacterEvent(AIEvent* out, int32_t soldier, int32_t mode) override {
            if (!queued) return HeadlessComputerOpponent::TakeCharacterEvent(out, soldier, mode);
            EXPECT_EQ(mode, 0);   // only a look
            *out = AIEvent{};
            out->priority = 7;
            out->state = 3;
            out->params[1] = 44;
            return true;
        }
    };
    QueuedLook& opponent = testsupport::InstallOwn<QueuedLook>(g_ComputerOpponentSeat);
    testsupport::RecordComputerOpponentCalls({"PostCharacterEvent"});   // in front of it, as the fixture had it
    const struct {
        bool queued;
        uint32_t priority;
    } cases[] = {{false, 2u}, {true, 8u}};
    for (const auto& k : cases) {
        Soldier(0, 100, 85, 3, 0);
        opponent.queued = k.queued;
        combattest::ClearActionLog();
        // No enemy stands on the map here, so the flag is raised by hand, and the move has to
        // clear it. The interrupt ranks one above the queued event, 7 + 1 = 8, and carries its
        // params[1] along.
        g_EnemyInSight = 1;
        EXPECT_EQ(Move(110, 85), 1);
        ExpectAt(0, 101, 85, "interrupt");
        ASSERT_EQ(combattest::PostedEvents().size(), 1u);
        EXPECT_EQ(combattest::PostedEvents()[0].state, 14);
        EXPECT_EQ(combattest::PostedEvents()[0].priority, k.priority);
        EXPECT_EQ(combattest::PostedEvents()[0].params[1], k.queued ? 44 : 0);
        EXPECT_EQ(g_EnemyInSight, 0);
        SetSoldierBodyCells(0, 0);
    }
}

TEST_F(MovementTest, NoteMoveModeReadsNoneAsMinusOne) {
    Soldier(0, 100, 85, 3, 0);
    MsnChar* c = MsnCharAt(0);
    const struct {
        uint8_t before;
        int16_t mode;
        uint8_t after;
    } cases[] = {{255, 0, 0}, {255, 2, 2}, {1, 0, 1}, {1, 2, 2}, {2, 1, 2}};
    // turnMoveMode keeps the highest mode of the turn, with 255 for none yet. Read as an unsigned
    // number, 255 would beat every mode and stay for good; read as -1 it loses even to mode 0. A
    // lower mode later on changes nothing: 2 followed by 1 stays 2.
    for (const auto& k : cases) {
        c->turnMoveMode = k.before;
        c->moveMode = k.mode;
        NoteMoveMode(0);
        EXPECT_EQ(c->turnMoveMode, k.after) << int(k.before) << " " << k.mode;
    }
    // A heavy weapon walks.
    c->moveMode = 2;
    EXPECT_EQ(CanStartMove(0), 1);
}

TEST_F(MovementTest, WallSlotOfAStep) {
    const struct {
        int16_t x, y, dir, ok, wx, wy, slot;
    } cases[] = {{100, 85, 1, 1, 100, 85, 2}, {100, 85, 3, 1, 101, 85, 1}, {100, 85, 5, 1, 100, 86, 2},
                 {100, 85, 7, 1, 100, 85, 1}, {100, 85, 2, 0, 0, 0, 0},    {129, 85, 3, 0, 0, 0, 0},
                 {100, 99, 5, 0, 0, 0, 0}};
    // A cell owns two of its edges: slot 2 towards smaller y and slot 1 towards smaller x.
    // Directions 1 and 7 therefore read the soldier's own cell, 3 and 5 the neighbour at x + 1 or
    // y + 1. The diagonal 2 is refused, and so are steps from x = 129 and y = 99 whose neighbour
    // would lie off the map.
    for (const auto& k : cases) {
        int16_t wx = 0, wy = 0, wl = 0, slot = 0;
        EXPECT_EQ(StepWallSlot(k.x, k.y, 0, k.dir, &wx, &wy, &wl, &slot), k.ok) << k.x << " " << k.dir;
        if (!k.ok) continue;
        EXPECT_EQ(wx, k.wx);
        EXPECT_EQ(wy, k.wy);
        EXPECT_EQ(wl, 0);
        EXPECT_EQ(slot, k.slot);
    }
    // Beside a sloped own cell the door is a level up.
    PutTile(100, 85, 0, 0, int16_t(kSlopeN + 1));   // class 2
    int16_t wx, wy, wl, slot;
    ASSERT_EQ(StepWallSlot(100, 85, 0, 1, &wx, &wy, &wl, &slot), 1);
    EXPECT_EQ(wl, 1);
    // ... but never above the top level.
    PutTile(100, 85, 6, 0, int16_t(kSlopeN + 1));
    EXPECT_EQ(StepWallSlot(100, 85, 6, 1, &wx, &wy, &wl, &slot), 0);
}

}  // namespace

namespace {

TEST_F(MovementTest, ABlockedNextCellEndsTheMoveWithTheMarksPutBack) {
    Soldier(0, 100, 85, 3, 0);
    // A friend on the way whose body the search did not see, and an enemy
    // behind the mover whom nobody of the side sees.
    Soldier(5, 103, 85, 3, 0);
    // Only the body is taken out of the blocking grid; soldier 5 still has his place in cell 103.
    // The search therefore leads straight through him, and he is met only on the way, after two
    // steps of 2 points each.
    SetSoldierBodyCells(5, 0);
    Soldier(20, 95, 85, 7, 1, true);
    EXPECT_EQ(Move(106, 85), -1);
    ExpectAt(0, 102, 85, "blocked");
    EXPECT_EQ(MsnCharAt(0)->ap, 50 - 2 * 2);
    // The unseen enemy is not drawn: his cell's mark was put back.
    EXPECT_EQ(g_TeamTable[0].seenMask & (1ULL << 20), 0u);
    // This mark is no test for a free cell: it reads 0 although soldier 20 stands there. Left set,
    // it would give him away to a side that does not see him.
    EXPECT_EQ(IsCellOccupied(95, 85, 0), 0);
}

TEST_F(MovementTest, NetworkStepsExchangeTheirResult) {
    g_GameMode = kModeNetwork;
    g_TurnState.turn = 3;
    const struct {
        const char* name;
        int16_t control;
        int32_t reply;
        int16_t endX;
        const char* sent;   // the last result sent, "" for none
    } cases[] = {
        {"this machine's side sends each result", 1, 0, 105, "NetSendStepResult:0"},
        {"another machine's side: a reply of 1 stops it", 2, 1, 101, ""},
        {"another machine's side: a reply of 0 goes on", 2, 0, 105, ""},
    };
    testsupport::RecordNetLinkCalls({"NetWaitStepResult"});
    for (const auto& k : cases) {
        testsupport::Calls().clear();
        // The reply has to be set before the move that asks for it. A stop by reply still returns
        // 1, so only the end cell, 101 against 105, shows it; the side played on another machine
        // sends no result of its own.
        testsupport::SetHookAnswer("NetWaitStepResult", k.reply);
        g_TeamTable[0].control = k.control;
        Soldier(0, 100, 85, 3, 0);
        EXPECT_EQ(Move(105, 85), 1) << k.name;
        ExpectAt(0, k.endX, 85, k.name);
        const std::vector<std::string> sent = testsupport::HookCalls("NetSendStepResult");
        EXPECT_EQ(sent.empty() ? std::string() : sent.back(), k.sent) << k.name;
        SetSoldierBodyCells(0, 0);
    }
    // A reaction in a network game is told in the chat line with the name
    // of the reacting side's player (a side is its player's slot), not the
    // mover's.
    g_TeamTable[0].control = kControlHuman;
    std::strcpy(g_NetPlayerSlot[0].name, "Mover");
    std::strcpy(g_NetPlayerSlot[1].name, "Anna");
    Soldier(0, 100, 85, 3, 0);
    Soldier(20, 106, 85, 7, 1, true);
    // Low rolls let the enemy react. The chat line then takes its turn number from the 3 set above
    // and its name from slot 1, the reacting side's number.
    testsupport::ScriptRandom({0, 0, 0, 0});
    testsupport::Calls().clear();
    EXPECT_EQ(Move(110, 85), 1);
    const std::vector<std::string> chat = testsupport::HookCalls("ChatLine");
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_NE(chat[0].find("Turn 3: Anna"), std::string::npos) << chat[0];
    EXPECT_EQ(chat[0].find("Mover"), std::string::npos) << chat[0];
}

}  // namespace

namespace {

TEST_F(MovementTest, AClosedDoorOnTheWayIsOpenedAndPaidFor) {
    // An open door: only its corner post stops anything; the closed one
    // turns into it.
    constexpr int16_t kDoorOpen = 26;
    TileAttribute& a = g_TileAttributes[kDoorOpen];
    a = g_TileAttributes[kDoorLeft];
    // The copy brought the closed door's blocking along, so both masks are replaced. Bits 0, 9 and
    // 18 lie nine apart: the same square of the 3 by 3 cell in three layers.
    a.stopMove = a.stopSight = 0x1u | (0x1u << 9) | (0x1u << 18);
    TileDefinition& open = g_TileDefinitions[1][kDoorOpen];
    open = g_TileDefinitions[1][kDoorLeft];
    open.attribute = kDoorOpen;
    open.type = 33;
    open.specialLink = kDoorLeft;
    g_TileDefinitions[1][kDoorLeft].specialLink = kDoorOpen;
    for (int16_t y = kY0; y <= kY1; ++y) PutTile(103, y, 0, 1, y == 85 ? kDoorLeft : kWallLeft);
    RebuildGrids();
    Soldier(0, 100, 85, 3, 0);
    EXPECT_EQ(Move(106, 85), 1);
    ExpectAt(0, 106, 85, "door");
    // Six walking steps cost 12 points and opening the door 4, so 34 of the 50 are left.
    EXPECT_EQ(MsnCharAt(0)->ap, 50 - 6 * 2 - 4);
    EXPECT_EQ(SlotIndex(CellSlotAt(103, 85, 0, 1)), kDoorOpen);
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
}

}  // namespace

namespace {

TEST_F(MovementTest, OddStepsShowTheirBoxesAndGoOn) {
    const struct {
        const char* name;
        int16_t posture, moveMode, captured, carrying;
        std::vector<std::string> boxes;
        int16_t action;
    } cases[] = {
        {"kneeling", 2, 1, 0, 0, {"Error in char height for animation queue"}, 1},
        {"a captive running", 4, 2, 1, 0, {Text(194)}, 33},
        {"a captive kneeling", 2, 1, 1, 0, {"Error in char height for animation queue", Text(195)}, 33},
        {"a carrier running", 4, 2, 0, 1, {Text(196)}, 47},
        {"a plain walker", 4, 0, 0, 0, {}, 1},
    };
    // The plain walker has to stay the last case: the check after the loop reads the gait he is
    // left with, 0 going in and 1 coming out.
    for (const auto& k : cases) {
        plat::ClearMessageBoxLog();
        Soldier(0, 100, 85, 3, 0, false, k.posture);
        MsnChar* c = MsnCharAt(0);
        c->moveMode = k.moveMode;
        c->captured = k.captured;
        SetCharacterLink(0, k.carrying ? 5 : -1);
        // The result is 0 for a step taken and also for the cell outside the map further down, so
        // only the position check tells the two apart.
        EXPECT_EQ(prim_StepCharacter(0, 101, 85, 0), 0) << k.name;
        ExpectAt(0, 101, 85, k.name);
        EXPECT_EQ(c->animAction, k.action) << k.name;
        const auto& log = plat::MessageBoxLog();
        ASSERT_EQ(log.size(), k.boxes.size()) << k.name;
        for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].text, k.boxes[i]) << k.name;
        SetCharacterLink(0, -1);
        SetSoldierBodyCells(0, 0);
    }
    // A standing soldier in no gait walks from now on.
    EXPECT_EQ(MsnCharAt(0)->moveMode, 1);
    // A cell outside the map is no step.
    EXPECT_EQ(prim_StepCharacter(0, 130, 85, 0), 0);
    ExpectAt(0, 101, 85, "outside");
}

}  // namespace
