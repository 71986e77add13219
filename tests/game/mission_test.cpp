// The turn loop and the order dispatch: which primitive each code runs with
// which arguments, the refusals, reaction turns, suspension, the end of a
// game turn and the side order over a whole mission.
#include <cstdio>
#include <cstring>

#include "mission_fixture.h"
#include "platform/platform.h"
#include "rules/turns.h"

namespace missiontest {
namespace {

// Checks how the mission turns an order in a side's record into a call of a game primitive, and
// how whole missions run side after side. The Dispatch tests fill side 0's record, run one code
// through ExecuteAction and compare its result, the recorded calls and the soldier's fields. The
// tests of EndRound work on the clock and the soldiers' turn marks directly. The WholeMission
// tests run MissionTurnLoop itself, with computer and player turns both fed from one script of
// orders and the mission's end set by a countdown. They share the global tables, so SetUp must put
// these in order before a test changes them.
class Dispatch : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        Side(0, 1);
        PlaceSoldier(3, 0, 20, 20);
        PlaceSoldier(5, 0, 21, 20);
        // Apart from level and number, both 1, the order's values differ from one another, so
        // swapped arguments show in the recorded text: Explode(3,2,4) can only be soldier 3,
        // explosive 2, fuse 4.
        TeamRecord& t = g_TeamTable[0];
        t.soldier = 3;
        t.targetX = 10;
        t.targetY = 11;
        t.targetZ = 1;
        t.targetSoldier = 5;
        t.direction = 6;
        t.explosive = 2;
        t.fuse = 4;
        t.number = 1;
    }
    // Clears the recorded calls first, so a check after Run sees that one order's calls and
    // nothing of earlier ones. The record and the soldiers are not reset, so their changes carry
    // over to the next Run.
    int16_t Run(int16_t code) {
        g_calls.clear();
        g_TeamTable[0].action = code;
        return ExecuteAction();
    }
};

// An empty call list means that no primitive was recorded; the order may still have changed a
// soldier or a record.
struct DispatchRow {
    int16_t code;
    int16_t result;
    std::vector<std::string> calls;
};

// The rows run in turn on one set-up. Codes 10 to 12 and 40 are left to tests of their own,
// because their effect is on the soldiers' fields and not in a recorded call. Codes -1, 101 and
// 32000 lie outside the named range and must give 0 and no call, like an order that does nothing.
TEST_F(Dispatch, EveryCodeRunsItsPrimitiveWithTheRecordsArguments) {
    const std::vector<DispatchRow> rows = {
        {0, 0, {}},
        {1, 0, {"ChangeStance(3,4)"}},
        {2, 0, {"ChangeStance(3,2)"}},
        {3, 0, {"ChangeStance(3,1)"}},
        {6, 0, {}},
        {7, 7, {}},
        {8, 1, {}},
        {9, 0, {"MoveCharacter()"}},
        {14, 0, {"Load(3)"}},
        {15, 0, {"Unload(3)"}},
        {16, 0, {"Unjam(3)"}},
        {17, 0, {"FirstAid(3,5)"}},
        {18, 0, {"Look(3)"}},
        {19, 0, {"UseDoor(3)"}},
        {20, 0, {"CutWire(3)"}},
        {21, 0, {"UseItem(3)"}},
        {22, 0, {"ManToMan(3,5)"}},
        {23, 0, {"UseItem(3)"}},
        {24, 0, {"Explode(3,2,4)"}},
        {25, 0, {"PickUp(3,5)"}},
        {26, 0, {"DropOff(3,10,11,1)"}},
        {27, 0, {}},
        {28, 0, {"UseMachine(3)"}},
        {29, 0, {"Motivate(3)"}},
        {30, 0, {"Surrender(3)", "SelectNextSoldier(1)"}},
        {31, 0, {"SecureTank(3,2)"}},
        {32, 0, {"EnterTank(3,10,11,1)"}},
        {33, 0, {"ExitTank(3,10,11,1)"}},
        {34, 0, {"LoadTank(3)"}},
        {35, 0, {}},
        {36, 0, {}},
        {37, 0, {"TurnCharacter(3,6)"}},
        {38, 0, {}},
        {39, 0, {}},
        {41, 0, {"CallSupport(41,0,10,11,1)"}},
        {44, 0, {"CallSupport(44,0,10,11,1)"}},
        {47, 0, {"CallSupport(47,0,10,11,1)"}},
        {48, 0, {"InitiateSupport(0)"}},
        {54, 0, {"InitiateSupport(0)"}},
        {55, 0, {}},
        {56, 0, {}},
        {57, 0, {"ShowGameDialog(4,1)"}},
        {58, 0, {}},
        {59, 0, {"ChangeWeapon(0)"}},
        {60, 0, {}},
        {61, 0, {"FireGun(3,10,11,1)"}},
        {62, 0, {"FireTank(3,10,11,1)"}},
        {63, 0, {"HandToHand(3,5)"}},
        {64, 0, {"Collapse(3)"}},
        {65, 0, {"ResetStandAnim(3)"}},
        {66, 0, {"ToggleFireMode(3)"}},
        {67, 0, {}},
        {79, 0, {}},
        {80, 0, {"DebugAP()"}},
        {81, 0, {"DebugAmmo()"}},
        {82, 0, {"DebugUniform()"}},
        {83, 0, {}},
        {96, 0, {}},
        {97, 0, {}},
        {98, 0, {}},
        {99, 99, {}},
        {100, 0, {}},
        {-1, 0, {}},
        {101, 0, {}},
        {32000, 0, {}},
    };
    for (const DispatchRow& row : rows) {
        EXPECT_EQ(Run(row.code), row.result) << "code " << row.code;
        EXPECT_EQ(g_calls, row.calls) << "code " << row.code;
    }
}

TEST_F(Dispatch, SwitchesAndMoveModesChangeTheSoldierOnly) {
    Run(ACTION_AIMSHOT);
    EXPECT_EQ(g_MsnChar[3].aimShot, 1);
    Run(ACTION_AIMSHOT);
    EXPECT_EQ(g_MsnChar[3].aimShot, 0);
    Run(ACTION_PNTSAVE);
    EXPECT_EQ(g_MsnChar[3].pointSave, 1);
    // The move modes count down as the codes go up: 10 sets 2, 11 sets 1 and 12 sets 0.
    for (auto [code, mode] : {std::pair{10, 2}, {11, 1}, {12, 0}}) {
        Run(int16_t(code));
        EXPECT_EQ(g_MsnChar[3].moveMode, mode) << code;
    }
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Dispatch, TurnInsideAVehicleTurnsTheVehicle) {
    SetCharacterPlacementType(3, kPlacementInVehicle);
    // For a soldier inside a vehicle the placement's cell holds the vehicle's number, so the turn
    // goes to vehicle 2 with the record's direction 6, and TurnCharacter is not called.
    SetCharacterCell(3, 2);
    EXPECT_EQ(Run(ACTION_TURN), 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"TurnVehicle(2,6)"});
}

TEST_F(Dispatch, AGrenadeNotCarriedIsNotThrown) {
    EXPECT_EQ(Run(ACTION_GRENADE), 0);
    EXPECT_TRUE(g_calls.empty());
}

// The result and the call are checked apart, because a code such as 8 or 99 returns its own result
// without running any primitive.
struct RefusalRow {
    int16_t damage;     // -999: no soldier selected
    int16_t code;
    int16_t result;
    bool runs;
};

// The limit is a damage of 80: at 79 a stance order still runs, at 80 it is refused. Code 64 runs
// at 80 but needs a selected soldier, while the support codes 48 and 50 work for the side and run
// without a fit one. Codes 7, 8 and 99 keep their results in either case, so a side with nobody
// able to act can still end its turn or leave the loop.
TEST_F(Dispatch, AnOutOfActionOrMissingSoldierRunsOnlyTheTurnCodes) {
    const RefusalRow rows[] = {
        {80, 1, 0, false},    {80, 61, 0, false},   {80, 64, 0, true},    {80, 48, 0, true},
        {100, 8, 1, false},   {100, 7, 7, false},   {100, 99, 99, false}, {79, 1, 0, true},
        {-999, 1, 0, false},  {-999, 64, 0, false}, {-999, 8, 1, false},  {-999, 7, 7, false},
        {-999, 50, 0, true},  {-999, 40, 0, false}, {-999, 99, 99, false},
    };
    for (const RefusalRow& row : rows) {
        if (row.damage == -999) {
            g_TeamTable[0].soldier = -1;
        } else {
            // The selection is put back each time, so that a row with damage does not depend on
            // whether a row without a soldier came before it.
            g_TeamTable[0].soldier = 3;
            g_MsnChar[3].damage = row.damage;
        }
        EXPECT_EQ(Run(row.code), row.result) << row.damage << " / " << row.code;
        EXPECT_EQ(!g_calls.empty(), row.runs) << row.damage << " / " << row.code;
    }
}

TEST_F(Dispatch, NegativeDamageIsReportedResetAndTheOrderRuns) {
    // The log of message boxes is emptied first, so that the count below holds only the warning
    // this order raises.
    plat::ClearMessageBoxLog();
    g_MsnChar[3].damage = -5;
    Run(ACTION_LOOK);
    EXPECT_EQ(g_MsnChar[3].damage, 0);
    int warnings = 0;
    for (const plat::BoxRecord& box : plat::MessageBoxLog()) warnings += box.caption == "Warning";
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"Look(3)"});
}

// Being busy blocks the move alone; the same soldier may still look.
TEST_F(Dispatch, ABusySoldierIsNotMoved) {
    g_MsnChar[3].busy = 1;
    EXPECT_EQ(Run(ACTION_MOVE), 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(Run(ACTION_LOOK), 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"Look(3)"});
}

// Each row spoils one field that its code reads, with a value outside the range, such as column
// 130, level 7 or direction 8. The order must then end with 0 before any primitive gets the value.
TEST_F(Dispatch, FieldsThatNameNothingMakeNoOrder) {
    struct Row {
        int16_t code;
        void (*spoil)(TeamRecord&);
    };
    const Row rows[] = {
        {ACTION_FIRE_GUN, [](TeamRecord& t) { t.targetX = 130; }},
        {ACTION_DROPOFF, [](TeamRecord& t) { t.targetZ = 7; }},
        {ACTION_CALL_AIR_1, [](TeamRecord& t) { t.targetY = -1; }},
        {ACTION_TURN, [](TeamRecord& t) { t.direction = 8; }},
        {ACTION_FIRSTAID, [](TeamRecord& t) { t.targetSoldier = 40; }},
        {ACTION_HAND_TO_HAND, [](TeamRecord& t) { t.targetSoldier = -2; }},
        {ACTION_INITIATE_MEDIC, [](TeamRecord& t) { t.number = 40; }},
        {ACTION_LOOK, [](TeamRecord& t) { t.soldier = 40; }},
    };
    for (const Row& row : rows) {
        // A fresh set-up for each row undoes the field spoiled by the row before; otherwise a
        // later order could be refused for the wrong reason.
        SetUp();
        row.spoil(g_TeamTable[0]);
        EXPECT_EQ(Run(row.code), 0) << row.code;
        EXPECT_TRUE(g_calls.empty()) << row.code;
    }
}

TEST_F(Dispatch, EndTurnInAReactionTurnHandsTheTurnBack) {
    g_TeamTable[0].reactionTurn = 1;
    // Cleared for all soldiers beforehand, so that the ones found afterwards prove that ending the
    // reaction turn gave everybody leave to act again.
    for (MsnChar& c : g_MsnChar) c.mayAct = 0;
    EXPECT_EQ(Run(ACTION_ENDTURN), 2);
    EXPECT_EQ(g_TeamTable[0].reactionTurn, 0);
    for (const MsnChar& c : g_MsnChar) EXPECT_EQ(c.mayAct, 1);
    // The first call cleared the reaction mark, so the same code now ends an ordinary turn and
    // returns 1 instead of 2.
    EXPECT_EQ(Run(ACTION_ENDTURN), 1);
}

TEST_F(Dispatch, LeavingTheMapTakesTheSoldierAndHisCarriedManOff) {
    // The link makes soldier 5 the man carried by soldier 3; he must leave the map with his
    // carrier though the order names only soldier 3.
    g_CharacterPlacements[3].link = 5;
    EXPECT_EQ(Run(ACTION_LEAVE_MAP), 0);
    EXPECT_EQ(g_MsnChar[3].removed, 1);
    EXPECT_EQ(g_MsnChar[5].removed, 1);
    EXPECT_EQ(GetCharacterPlacementType(3), kPlacementDead);
    EXPECT_EQ(GetCharacterPlacementType(5), kPlacementDead);
    EXPECT_EQ(IsCellOccupied(20, 20, 0), 0);
    EXPECT_EQ(g_TeamTable[0].soldier, -1);   // nobody of the side is left on the map
}

TEST_F(Dispatch, ActionPointsSpentMarkTheSoldierAsActed) {
    // This double spends 5 points as a real look might. The dispatch marks the soldier by the
    // points lost and not by the code: the aim switch costs nothing and leaves him unmarked.
    g_StepDoubles.Look = [](int16_t s) -> int16_t {
        g_MsnChar[s].ap = int16_t(g_MsnChar[s].ap - 5);
        return 1;
    };
    Run(ACTION_AIMSHOT);
    EXPECT_EQ(g_MsnChar[3].acted, 0);
    Run(ACTION_LOOK);
    EXPECT_EQ(g_MsnChar[3].acted, 1);
}

// Having a name and having an effect are separate matters: 64, 66 and 82 run primitives in the
// dispatch table above, yet are named as undocumented. The caller supplies the buffer; the longest
// name here takes 22 bytes with its terminator.
TEST(ActionNames, NamesAndTheUndocumentedCodes) {
    const std::pair<int16_t, const char*> rows[] = {
        {0, "ACTION_NONE"},          {8, "ACTION_ENDTURN"},     {40, "ACTION_LEAVE_MAP"},
        {54, "ACTION_INITIATE_MEDIC"}, {63, "ACTION_HAND_TO_HAND"}, {64, "UNDOC ACTION"},
        {66, "UNDOC ACTION"},        {82, "UNDOC ACTION"},      {96, "UNDOC ACTION"},
        {97, "ACTION_NEXTMSN"},      {99, "ACTION_GAMEMENU"},   {100, "ACTION_EXIT_POPUP"},
        {101, "UNDOC ACTION"},       {-1, "UNDOC ACTION"},      {-32768, "UNDOC ACTION"},
    };
    for (auto [code, name] : rows) {
        char buffer[32];
        ActionName(code, buffer);
        EXPECT_STREQ(buffer, name) << code;
    }
}

TEST_F(Dispatch, TheActionLogNamesFireModeAndWritesBothStreams) {
    std::FILE* a = std::tmpfile();
    std::FILE* b = std::tmpfile();
    ASSERT_TRUE(a && b);
    LogAction(ACTION_TOGGLE_TOF);   // closed: nothing
    g_ActionLogFile = a;
    g_ActionLogFile2 = b;
    g_MsnChar[3].ap = 17;
    LogAction(ACTION_TOGGLE_TOF);
    // With no soldier selected and a code without a name, the line holds the name text alone,
    // without the fields for position and target.
    g_TeamTable[0].soldier = -1;
    LogAction(-4);
    // The log is detached before the streams are read and closed, so no later order can write to a
    // closed file.
    g_ActionLogFile = g_ActionLogFile2 = nullptr;
    for (std::FILE* f : {a, b}) {
        // A stream that was written must be repositioned before it is read, and the text starts at
        // the beginning.
        std::rewind(f);
        char text[256] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, f);
        text[n] = 0;
        EXPECT_STREQ(text,
                     "ACTION_TOGGLE_TOF : play=0 char=3 ap= 17 X=20 Y=20 Z=0 dX=10 dY=11 dZ=1\n"
                     "UNDOC ACTION\n");
        std::fclose(f);
    }
}

// ---- The end of a game turn ---------------------------------------------------------

TEST_F(MissionTest, TheClockGainsAnHourAfter121TurnsAndWrapsAfter24) {
    g_MissionRecord.hourNow = 5;
    g_MissionRecord.minutesNow = 0;
    // Each round adds half a minute, so 120 rounds bring the minutes to exactly 60 with the hour
    // unchanged. Only the next round finds the full 60, raises the hour and sets the minutes to 0
    // without adding its own half.
    for (int n = 0; n < 120; ++n) EndRound();
    EXPECT_EQ(g_MissionRecord.hourNow, 5);
    EXPECT_FLOAT_EQ(g_MissionRecord.minutesNow, 60.0f);
    EndRound();
    EXPECT_EQ(g_MissionRecord.hourNow, 6);
    EXPECT_FLOAT_EQ(g_MissionRecord.minutesNow, 0.0f);
    // The hours run from 1 to 24, so the one after 24 is 1 and not 0.
    g_MissionRecord.hourNow = 24;
    g_MissionRecord.minutesNow = 60.0f;
    EndRound();
    EXPECT_EQ(g_MissionRecord.hourNow, 1);
}

// The starting values all differ from the expected ones, and the marks are checked over the whole
// table, including soldiers who were never placed. The value 255 stands apart from the move modes
// 0 to 2.
TEST_F(MissionTest, EndRoundRenewsEverySoldiersTurnMarks) {
    CurrentSide = 7;
    g_GameTurnCounter = 3;
    for (MsnChar& c : g_MsnChar) {
        c.acted = 1;
        c.aiTurns = 4;
        c.turnMoveMode = 2;
    }
    EndRound();
    EXPECT_EQ(CurrentSide, 0);
    EXPECT_EQ(g_GameTurnCounter, 4);
    for (const MsnChar& c : g_MsnChar) {
        EXPECT_EQ(c.acted, 0);
        EXPECT_EQ(c.aiTurns, 5);
        EXPECT_EQ(c.turnMoveMode, 255);
    }
}

// ---- Whole missions -------------------------------------------------------------------------

// The sides' orders, scripted: each side's turn gives the orders queued for
// it, then ends the turn.
inline std::vector<std::pair<int16_t, int16_t>> g_script;   // (side, code)
// A side is added when it ends a turn, not for each order, and the end of a reaction turn counts
// as well.
inline std::vector<int16_t> g_turnsTaken;
// The checks for the mission's end still to come, counting the one that ends it.
inline int g_roundsLeft = 0;
// What the last check returns: 1 ends the mission plainly, -1 ends it as lost and adds 256 to the
// loop's result.
inline int16_t g_missionEnd = 1;

// Gives one order per call: the first one queued for this side, passing over those of other sides.
// Once none is left it orders the end of the turn, so a script that runs dry cannot keep a side
// playing.
void GiveOrder(int32_t side) {
    TeamRecord& t = g_TeamTable[side];
    for (auto it = g_script.begin(); it != g_script.end(); ++it) {
        if (it->first != side) continue;
        t.action = it->second;
        // Erasing makes the iterator invalid, so the function returns at once instead of going on
        // with the loop.
        g_script.erase(it);
        return;
    }
    t.action = ACTION_ENDTURN;
    g_turnsTaken.push_back(int16_t(side));
}

class WholeMission : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        // The script and the counters are globals that outlive a test, so they are emptied here.
        g_script.clear();
        g_turnsTaken.clear();
        g_roundsLeft = 2;
        g_missionEnd = 1;
        g_StepDoubles.RunAITurn = [](int32_t side) { GiveOrder(side); };
        g_StepDoubles.TacticalInputLoop = []() -> int16_t {
            GiveOrder(CurrentSide);
            return 0;
        };
        // Counts down before it compares: with 3 rounds set, the first two checks return 0 and the
        // third returns the mission's end.
        g_StepDoubles.CheckMissionEnd = []() -> int16_t { return --g_roundsLeft > 0 ? 0 : g_missionEnd; };
    }
};

TEST_F(WholeMission, SidesTakeTurnsInSideOrderUntilTheMissionEnds) {
    Side(0, 1);
    Side(2, 0);
    Side(5, 0);
    PlaceSoldier(0, 0, 10, 10);
    PlaceSoldier(1, 2, 30, 30);
    PlaceSoldier(2, 5, 40, 40);
    g_MissionRecord.playerNation = 1;
    g_roundsLeft = 3;
    EXPECT_EQ(MissionTurnLoop(), NationToBit(1));
    // Sides 1, 3 and 4 are not in play and leave no gap: three rounds of the sides 0, 2 and 5 make
    // nine turns.
    EXPECT_EQ(g_turnsTaken, (std::vector<int16_t>{0, 2, 5, 0, 2, 5, 0, 2, 5}));
    EXPECT_EQ(g_GameTurnCounter, 3);
}

TEST_F(WholeMission, ALostMissionAddsTheLostFlagAndASideWithoutSoldiersIsSkipped) {
    Side(0, 1);
    Side(1, 0);   // in play, but nobody of it on the map
    PlaceSoldier(0, 0, 10, 10);
    g_missionEnd = -1;
    EXPECT_EQ(MissionTurnLoop(), int16_t(NationToBit(0) + 256));
    EXPECT_EQ(g_turnsTaken, (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(g_TeamTable[1].inPlay, 0);
}

TEST_F(WholeMission, SuspendingKeepsTheSideAndItsActionPoints) {
    Side(0, 1);
    Side(1, 0);
    PlaceSoldier(0, 0, 10, 10);
    PlaceSoldier(1, 1, 30, 30);
    // Side 0 has no order queued and simply ends its turn, so the loop is suspended in the middle
    // of the round, with side 1 to move.
    g_script = {{1, ACTION_GAMEMENU}};
    EXPECT_EQ(MissionTurnLoop(), ACTION_GAMEMENU);
    EXPECT_EQ(CurrentSide, 1);
    EXPECT_EQ(g_MissionResumeFlag, 1);
    g_MsnChar[1].ap = 3;
    // The suspension came before the round's end, so the next check is this round's own and closes
    // the mission. Side 0 appears only once in the list of turns, because the loop resumes at side
    // 1.
    g_roundsLeft = 1;
    EXPECT_EQ(MissionTurnLoop(), NationToBit(0));
    EXPECT_EQ(g_turnsTaken, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(g_MsnChar[1].ap, 3);   // the resumed turn kept its points
}

// A reaction: side 0's order makes side 1 react; side 1's reaction turn
// refuses the game menu, ends with 2 and side 0 goes on.
TEST_F(WholeMission, AReactionTurnRunsTheReactingSideAndHandsBack) {
    Side(0, 1);
    Side(1, 0);
    PlaceSoldier(0, 0, 10, 10);
    PlaceSoldier(1, 1, 30, 30);
    // Stands in for a look that provokes a reaction: it hands the turn to side 1 by changing
    // CurrentSide, the reaction mark and the selected soldier, and the loop has to pick up this
    // change after the order.
    g_StepDoubles.Look = [](int16_t) -> int16_t {
        CurrentSide = 1;
        g_TeamTable[1].reactionTurn = 1;
        g_TeamTable[1].soldier = 1;
        return 1;
    };
    // Were the game menu accepted in the reaction turn, the loop would return its code instead of
    // the nation's bit. Both of side 1's orders are used up before it ends the reaction.
    g_script = {{0, ACTION_LOOK}, {1, ACTION_GAMEMENU}, {1, ACTION_SAVEGAME}};
    g_roundsLeft = 1;
    EXPECT_EQ(MissionTurnLoop(), NationToBit(0));
    // Side 1 ended its reaction turn (2), side 0 its own turn, then side 1.
    EXPECT_EQ(g_turnsTaken, (std::vector<int16_t>{1, 0, 1}));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "Chat(600,5,249,0)"), g_calls.end());
}

TEST_F(WholeMission, FortySidesPlayUntilTheMissionEnds) {
    for (int16_t side = 0; side < kSides; ++side) {
        Side(side, side == 0 ? 1 : 0);
        PlaceSoldier(side, side, int16_t(10 + side), 20);
        // Each side gets two orders, all spent in the first round; in the four rounds after it the
        // sides only end their turns.
        g_script.push_back({side, ACTION_LOOK});
        g_script.push_back({side, ACTION_STAND});
    }
    g_roundsLeft = 5;
    g_missionEnd = -1;
    EXPECT_EQ(MissionTurnLoop(), int16_t(NationToBit(0) + 256));
    EXPECT_EQ(g_turnsTaken.size(), 5u * kSides);
    for (size_t n = 0; n < g_turnsTaken.size(); ++n) EXPECT_EQ(g_turnsTaken[n], int16_t(n % kSides));
    EXPECT_EQ(g_GameTurnCounter, 5);
    EXPECT_TRUE(g_script.empty());
}

// A due support request whose call is of no known kind (a damaged saved
// game's queue) is asked for once, then dropped: the side's turn goes on
// instead of asking for it again for ever.
TEST_F(WholeMission, ADueRequestOfNoKnownCallIsDroppedOnce) {
    Side(0, 1);
    PlaceSoldier(0, 0, 10, 10);
    SetSupportRequest(3, SupportRequest{1, 99, 10, 11, 0, 0, 0});
    SetSupportRequest(4, SupportRequest{1, 99, 12, 13, 0, 2, 0});   // due in two turns
    // The sixth field is the wait in turns. Four rounds are enough for this request to come due
    // and be dropped before the mission ends.
    g_roundsLeft = 4;
    EXPECT_EQ(MissionTurnLoop(), NationToBit(0));
    EXPECT_EQ(g_turnsTaken, (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(GetSupportRequest(3).active, 0);
    EXPECT_EQ(GetSupportRequest(4).active, 0);
    // A result of -1 means that no request is due.
    EXPECT_EQ(FindDueSupport(0), -1);
}

}  // namespace
}  // namespace missiontest
