// The tactical input loop driven as a player drives it: mouse messages and
// typed characters posted pass by pass on a fake clock.
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/commands.h"
#include "core/core.h"
#include "combat/primitives.h"
#include "combat/sight.h"
#include "core/shell.h"
#include "core/texts.h"
#include "game/tactical_redraw.h"
#include "game/wiring.h"
#include "map/cell_dialog.h"
#include "map/mine_settings.h"
#include "map/view.h"
#include "records/action_code.h"
#include "rules/predicates.h"
#include "rules/turns.h"
#include "support/sample_root.h"
#include "support/sdl_events.h"
#include "mission_fixture.h"
#include "tactical_fixture.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/window_overlay.h"
#include "startup/options.h"
#include "startup/startup.h"
#include "support/dialog_user.h"

namespace missiontest {
namespace {

struct Step {
    int pass;
    std::function<void()> act;
};
inline std::vector<Step> g_steps;
inline int g_pass = 0;
inline uint32_t g_msPerPass = 10;

// A player's steps that wait for what the screen shows: each acts on the
// first pass on which it is ready and the input of the one before is taken.
struct UserStep {
    std::function<bool()> ready;
    std::function<void()> act;
};
inline std::vector<UserStep> g_user;
inline size_t g_userNext = 0;

void Pass() {
    plat::AdvanceFakeTime(g_msPerPass);
    const int pass = g_pass++;
    for (const Step& s : g_steps)
        if (s.pass == pass) s.act();
    plat::Msg waiting;
    if (g_userNext < g_user.size() && !plat::PeekMessage(&waiting, 0, 1, UINT32_MAX, false) &&
        g_user[g_userNext].ready())
        g_user[g_userNext++].act();
    // A loop that never ends is a failure, not a hang.
    if (pass >= 2000 && pass % 100 == 0) {
        ADD_FAILURE() << "the frame did not return";
        plat::InjectText("q");
    }
}

class InputLoop : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        plat::UseFakeClock(true, 1000);
        g_steps.clear();
        g_user.clear();
        g_userNext = 0;
        g_pass = 0;
        g_msPerPass = 10;
        g_TestPumpPass = Pass;
        Side(0, 1);
        Side(1, 0);
        PlaceSoldier(3, 0, 20, 20);
        PlaceSoldier(4, 0, 22, 20);
        PlaceSoldier(7, 1, 24, 22);
        g_TeamTable[0].soldier = 3;
        g_CursorFollowMode = 0;
        SetZoomScale(1);
        CentreViewOnCell(22, 21, 0);
        DisableEdgeScroll();
    }
    void TearDown() override {
        g_TestPumpPass = nullptr;
        g_steps.clear();
        g_user.clear();
        plat::UseFakeClock(false, 0);
        MissionTest::TearDown();
    }
    // A screen point the cursor picks as that cell (level 0): the middle of
    // the points that pick it.
    static void CellPoint(int16_t x, int16_t y, int* px, int* py) {
        ASSERT_TRUE(tacticaltest::CellPoint(x, y, px, py)) << x << "," << y;
    }
    // A left click on a cell from pass `at` on, then a typed 'q' to end the frame.
    void ClickCell(int at, int16_t x, int16_t y, bool thenType = true) {
        int px = 0, py = 0;
        CellPoint(x, y, &px, &py);
        g_steps.push_back({at, [px, py] { plat::InjectMouseMove(px, py); }});
        g_steps.push_back({at + 2, [px, py] { plat::InjectMouseButton(1, true, px, py, 1); }});
        g_steps.push_back({at + 4, [px, py] { plat::InjectMouseButton(1, false, px, py, 1); }});
        if (thenType) g_steps.push_back({at + 200, [] { plat::InjectText("q"); }});
    }
    TeamRecord& T() { return g_TeamTable[0]; }
};

TEST_F(InputLoop, TheTestPointsPickTheirCells) {
    int px = 0, py = 0;
    CellPoint(26, 22, &px, &py);
    int16_t x = 0, y = 0;
    ViewToCell(px - g_ViewState.view.left + g_ViewState.view.originX, py - g_ViewState.view.top + g_ViewState.view.originY,
               &x, &y, 0);
    EXPECT_EQ(x, 26);
    EXPECT_EQ(y, 22);
}

TEST_F(InputLoop, ClickingAnOwnSoldierSelectsHimWithoutAnOrder) {
    ClickCell(0, 22, 20);
    TacticalFrame();
    EXPECT_EQ(T().soldier, 4);
    EXPECT_EQ(T().action, 0);
    EXPECT_EQ(T().targetSoldier, 4);
}

TEST_F(InputLoop, ClickingAnEmptyCellMovesThere) {
    ClickCell(0, 26, 22, false);
    TacticalFrame();
    EXPECT_EQ(T().action, ACTION_MOVE);
    EXPECT_EQ(T().targetX, 26);
    EXPECT_EQ(T().targetY, 22);
    EXPECT_EQ(T().targetSoldier, -1);
}

TEST_F(InputLoop, ClickingAnEnemyChoosesAnAttack) {
    ClickCell(0, 24, 22, false);
    TacticalFrame();
    EXPECT_EQ(T().action, Target_ChooseAttackAction());
    EXPECT_EQ(T().targetSoldier, 7);
}

TEST_F(InputLoop, ADragIsNoClick) {
    int ax = 0, ay = 0, bx = 0, by = 0;
    CellPoint(26, 22, &ax, &ay);
    CellPoint(27, 23, &bx, &by);
    g_steps = {{0, [=] { plat::InjectMouseMove(ax, ay); }},
               {2, [=] { plat::InjectMouseButton(1, true, ax, ay, 1); }},
               {4, [=] { plat::InjectMouseMove(bx, by); }},
               {6, [=] { plat::InjectMouseButton(1, false, bx, by, 1); }},
               {60, [] { plat::InjectText("q"); }}};
    TacticalFrame();
    while (g_TacticalInput.typed == 0) TacticalFrame();   // the drag returns once
    EXPECT_EQ(T().action, 0);
}

TEST_F(InputLoop, PendingOrdersTakeTheClickedTarget) {
    struct Row {
        int16_t pending, x, y, expected;
    };
    const Row rows[] = {
        {ACTION_PICKUP, 26, 22, ACTION_DROPOFF},        {ACTION_MAN_TO_MAN, 26, 22, ACTION_MAN_TO_CAN},
        {ACTION_MAN_TO_MAN, 24, 22, 0},                 {ACTION_MAN_TO_MAN, 22, 20, ACTION_MAN_TO_MAN},
        {ACTION_FIRSTAID, 26, 22, 0},                   {ACTION_FIRSTAID, 22, 20, ACTION_FIRSTAID},
        {ACTION_EXIT_TNK, 22, 20, 0},                   {ACTION_GRENADE, 26, 22, ACTION_GRENADE},
        {ACTION_CALL_MORTAR_1, 26, 22, ACTION_CALL_MORTAR_1},
    };
    for (const Row& row : rows) {
        g_steps.clear();
        g_pass = 0;
        plat::AdvanceFakeTime(2000);   // each click its own, never a double click
        T().action = row.pending;
        T().explosive = 2;
        ClickCell(0, row.x, row.y);
        TacticalFrame();
        EXPECT_EQ(T().action, row.expected) << row.pending << " at " << row.x << "," << row.y;
    }
}

TEST_F(InputLoop, ConfirmMoveNeedsASecondClickOnTheSameCell) {
    GameOptions.toggle3 = 1;
    ClickCell(0, 26, 22);
    TacticalFrame();
    EXPECT_EQ(T().action, 0);
    EXPECT_EQ(g_MoveClickCounter, 1);
    // Another cell: its path is shown and the counter starts again.
    g_steps.clear();
    g_pass = 0;
    ClickCell(0, 27, 22);
    TacticalFrame();
    EXPECT_EQ(T().action, 0);
    EXPECT_EQ(g_MoveClickCounter, 0);
    g_steps.clear();
    g_pass = 0;
    ClickCell(0, 27, 22);
    TacticalFrame();
    EXPECT_EQ(T().action, 0);
    g_steps.clear();
    g_pass = 0;
    ClickCell(0, 27, 22, false);
    TacticalFrame();
    EXPECT_EQ(T().action, ACTION_MOVE);
    EXPECT_EQ(g_MoveClickCounter, 0);
    GameOptions.toggle3 = 0;
}

// The path a first click shows is searched with every soldier taken off
// and put back on the map; the soldiers on the screen stay there, those of
// the side and the enemy it sees, while the player looks at the path.
TEST_F(InputLoop, ThePathShownBeforeAMoveLeavesTheSoldiersInSight) {
    GameOptions.toggle3 = 1;
    InstallTurnRules();
    // The side's two soldiers see each other and the enemy.
    const int16_t soldiers[][3] = {{3, 20, 20}, {4, 22, 20}, {7, 24, 22}};
    for (int16_t v : {3, 4})
        for (const auto& s : soldiers) SightMatrix[v][s[0]] = 1;
    CurrentSide = ViewingSide = 0;
    UpdateTeamVisibility(0);
    for (const auto& s : soldiers) ASSERT_EQ(IsCellOccupied(s[1], s[2], 0), 1) << "soldier " << s[0] << " is drawn";
    ClickCell(0, 26, 22);
    TacticalFrame();
    ASSERT_EQ(g_MoveClickCounter, 1);
    for (const auto& s : soldiers) EXPECT_EQ(IsCellOccupied(s[1], s[2], 0), 1) << "soldier " << s[0] << " is still drawn";
    // The second click on the cell moves him.
    g_steps.clear();
    g_pass = 0;
    ClickCell(0, 26, 22, false);
    TacticalFrame();
    EXPECT_EQ(T().action, ACTION_MOVE);
    GameOptions.toggle3 = 0;
}

TEST_F(InputLoop, AnOwnSoldierOnAnExitCellIsAskedToLeave) {
    SetCellBit(22, 20, 0, CELL_MSN_EXIT, 1);
    RecordGameDialogs(1);
    ClickCell(0, 22, 20, false);
    TacticalFrame();
    ASSERT_EQ(testsupport::ShownDialogs().size(), 1u);
    EXPECT_EQ(testsupport::ShownDialogs()[0].type, 1);
    EXPECT_EQ(T().action, ACTION_LEAVE_MAP);
    // On a computer side's turn nothing is asked and he stays.
    SetUp();
    SetCellBit(22, 20, 0, CELL_MSN_EXIT, 1);
    ViewingSide = 1;
    RecordGameDialogs(1);
    ClickCell(0, 22, 20);
    TacticalFrame();
    EXPECT_TRUE(testsupport::ShownDialogs().empty());
    EXPECT_EQ(T().action, 0);
}

TEST_F(InputLoop, AStillMouseGivesTheIdleOrderAfter21Seconds) {
    int px = 0, py = 0;
    CellPoint(22, 21, &px, &py);
    g_steps = {{0, [=] { plat::InjectMouseMove(px, py); }}};
    g_msPerPass = 500;
    TacticalFrame();
    EXPECT_EQ(T().action, ACTION_STAND_IDLE);
    EXPECT_GE(g_pass, 21000 / 500);
}

TEST_F(InputLoop, NoIdleOrderForAProneSoldierOrNearTheEdge) {
    struct Row {
        int16_t posture;
        int x, y;
    };
    const Row rows[] = {{1, 320, 240}, {4, 30, 240}, {4, 320, 460}};
    for (const Row& row : rows) {
        g_MsnChar[3].posture = row.posture;
        T().action = 0;
        g_pass = 0;
        g_msPerPass = 500;
        const int x = row.x, y = row.y;
        g_steps = {{0, [=] { plat::InjectMouseMove(x, y); }}, {100, [] { plat::InjectText("q"); }}};
        TacticalFrame();
        EXPECT_EQ(T().action, 0) << row.posture << " " << row.x << "," << row.y;
        EXPECT_EQ(g_TacticalInput.typed, 'q');
    }
}

TEST_F(InputLoop, TheLoopRunsTheKeyboardAndEndsWithTheOrder) {
    g_steps = {{2, [] { plat::InjectKey(0x68, 0x48, true); }}};   // numeric pad 8
    EXPECT_EQ(TacticalInputLoop(), 0);
    EXPECT_EQ(T().action, ACTION_TURN);
    EXPECT_EQ(T().direction, 0);
}

// The debug keys switched on at the keyword console, as a player does it.
void DebugKeysOn() {
    plat::SetDialogScript({{true, "OPENSESAMEFRIEND"}, {true, "DEBUGON"}});
    g_user.push_back({[] { return true; }, [] { plat::InjectText("p"); }});
    g_user.push_back({[] { return g_ConsoleLocked == 0; }, [] { plat::InjectText("p"); }});
}

// A click on a control of a modeless window once it is on the screen.
void ClickWhenShown(const std::string& name, std::function<bool()> before = [] { return true; }) {
    g_user.push_back({[name, before] { return before() && testsupport::Visible(name); },
                      [name] { testsupport::Click(name); }});
}

// With the debug keys on, "u" shows the cell inspector filled from the
// cursor cell; its buttons, pressed with the mouse, reach it through the
// game's window procedure: Set writes the cell, Refresh reads it again and
// Exit hides the window.
TEST_F(InputLoop, UShowsTheCursorCellInTheInspectorWhoseButtonsWork) {
    int px = 0, py = 0;
    CellPoint(24, 22, &px, &py);   // soldier 7 stands there
    g_steps = {{0, [=] { plat::InjectMouseMove(px, py); }},
               {3000, [] { plat::InjectKey(0x68, 0x48, true); }}};   // numeric pad 8 ends a stuck loop
    DebugKeysOn();
    CellInspectorDialog shown;
    g_user.push_back({[] { return g_DebugKeys == 1; }, [] { plat::InjectText("u"); }});
    g_user.push_back({[] { return testsupport::Visible("MineTok"); }, [&shown] { shown = g_CellInspector; }});
    ClickWhenShown("MineTok");
    ClickWhenShown("Set", [] { return g_CellInspector.check[kInspMine]; });
    ClickWhenShown("MineTok", [] { return IsCellMine(24, 22, 0) == 1; });
    ClickWhenShown("Refresh", [] { return !g_CellInspector.check[kInspMine]; });
    ClickWhenShown("Exit", [] { return g_CellInspector.check[kInspMine]; });
    g_user.push_back({[] { return !plat::IsModelessOpen(kCellInspectorWindow); },
                      [] { plat::InjectKey(0x68, 0x48, true); }});
    EXPECT_EQ(TacticalInputLoop(), 0);
    EXPECT_EQ(g_userNext, g_user.size()) << "the player was still waiting at step " << g_userNext;

    EXPECT_EQ(shown.text[kInspX], "24");
    EXPECT_EQ(shown.text[kInspY], "22");
    EXPECT_EQ(shown.text[kInspZ], "0");
    EXPECT_EQ(shown.text[kInspCellId], std::to_string(PackCellIndex(24, 22, 0)));
    EXPECT_TRUE(shown.check[kInspCharacter]);
    EXPECT_EQ(shown.text[kInspCharacterNo], "7");
    EXPECT_FALSE(shown.check[kInspMine]);
    EXPECT_EQ(IsCellMine(24, 22, 0), 1);
    EXPECT_FALSE(plat::IsModelessOpen(kCellInspectorWindow));
}

// Every command the game can post to its window reaches, through the
// game's window procedure, the routine meant for it: the keys of its
// accelerator table DisplayModeCommand (which forgets a selection anchor and
// does nothing more), the inspector's buttons and close box its procedure.
TEST_F(InputLoop, EveryCommandTheGameCanPostReachesItsRoutine) {
    g_AccelTable = &g_GameAccelerators;   // as start-up hands it to the pump
    g_steps = {{4000, [] { plat::InjectKey(0x68, 0x48, true); }}};
    std::vector<std::pair<uint16_t, std::string>> seen;
    const auto noteTaken = [&seen](uint32_t before) {
        const CommandTaken c = LastCommandTaken();
        seen.emplace_back(c.serial == before + 1 ? c.id : 0, c.routine);
    };
    uint32_t serial = 0;
    const auto taken = [&serial] { return LastCommandTaken().serial != serial; };
    for (const plat::Accel& a : g_GameAccelerators.entries) {
        g_user.push_back({[] { return true; }, [a, &serial] {
                              serial = LastCommandTaken().serial;
                              g_SelectionAnchorSet = 1;
                              plat::InjectKey(a.vk, 0, true);
                              plat::InjectKey(a.vk, 0, false);
                          }});
        g_user.push_back({taken, [&] {
                              noteTaken(serial);
                              EXPECT_EQ(g_SelectionAnchorSet, 0) << a.command;
                          }});
    }
    DebugKeysOn();
    g_user.push_back({[] { return g_DebugKeys == 1; }, [] { plat::InjectText("u"); }});
    std::vector<std::pair<std::string, uint16_t>> buttons;
    for (const CellInspectorButton& b : kCellInspectorButtons) buttons.emplace_back(b.label, uint16_t(b.id));
    buttons.emplace_back("DB:close", uint16_t(kInspClose));
    for (const auto& [label, id] : buttons) {
        // Exit and the close box hide the window: "u" brings it back.
        g_user.push_back({[] { return true; }, [] {
                              if (!plat::IsModelessOpen(kCellInspectorWindow)) plat::InjectText("u");
                          }});
        g_user.push_back({[label = label] { return testsupport::Visible(label); }, [label = label, &serial] {
                              serial = LastCommandTaken().serial;
                              testsupport::Click(label);
                          }});
        g_user.push_back({taken, [&] { noteTaken(serial); }});
    }
    g_user.push_back({[] { return true; }, [] { plat::InjectKey(0x68, 0x48, true); }});
    EXPECT_EQ(TacticalInputLoop(), 0);
    ASSERT_EQ(g_userNext, g_user.size()) << "the player was still waiting at step " << g_userNext;

    std::vector<std::pair<uint16_t, std::string>> expected;
    for (const plat::Accel& a : g_GameAccelerators.entries) expected.emplace_back(a.command, "DisplayModeCommand");
    for (const auto& [label, id] : buttons) expected.emplace_back(id, "CellInspectorDialogProc");
    EXPECT_EQ(seen, expected);
}

// A shifted key as a typist's keyboard or an input method sends it, all
// in one frame: Shift's press is a key code of its own, and the character
// the digit types after it is still the player's ('#' asks where the
// screen shot goes).
TEST_F(InputLoop, AShiftedKeyInTheFrameOfItsShiftKeepsItsCharacter) {
    plat::SetDialogScript({plat::DialogAnswer{false, ""}});
    g_steps = {{2,
                [] {
                    plat::InjectKey(plat::VK_SHIFT, 0x2A, true);
                    plat::InjectKey('3', 0x04, true);
                    plat::InjectText("#");
                    plat::InjectKey('3', 0x04, false);
                    plat::InjectKey(plat::VK_SHIFT, 0x2A, false);
                }},
               {200, [] { plat::InjectKey(0x68, 0x48, true); }}};   // numeric pad 8 ends the loop
    EXPECT_EQ(TacticalInputLoop(), 0);
    plat::DialogAnswer left;
    EXPECT_FALSE(plat::TakeDialogAnswer(&left)) << "the screen shot was never asked for";
    EXPECT_EQ(T().action, ACTION_TURN);
}

}  // namespace
}  // namespace missiontest

namespace missiontest {
namespace {

TEST_F(InputLoop, ADoubleClickGivesNoOrder) {
    int px = 0, py = 0;
    CellPoint(26, 22, &px, &py);
    g_steps = {{0, [=] { plat::InjectMouseMove(px, py); }},
               {2, [=] { plat::InjectMouseButton(1, true, px, py, 1); }},
               {4, [=] { plat::InjectMouseButton(1, false, px, py, 1); }},
               {6, [=] { plat::InjectMouseButton(1, true, px, py, 2); }},
               {8, [=] { plat::InjectMouseButton(1, false, px, py, 2); }},
               {200, [] { plat::InjectText("q"); }}};
    TacticalFrame();
    EXPECT_EQ(T().action, 0);
    EXPECT_EQ(CoreInput.doubleClick, 0);
    EXPECT_EQ(g_TacticalInput.typed, 'q');
}

}  // namespace
}  // namespace missiontest

namespace missiontest {
namespace {

// The support target: a press and a release on the same cell names it; a
// press dragged to another cell names nothing and the wait goes on.
TEST_F(InputLoop, ASupportTargetIsTheCellPressedAndReleasedOn) {
    const struct {
        const char* name;
        int16_t pressX, pressY, releaseX, releaseY;
        int16_t x, y;   // the target named
    } rows[] = {
        {"one click", 26, 22, 26, 22, 26, 22},
        {"a drag, then a click", 26, 22, 27, 23, 23, 21},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        g_steps.clear();
        g_pass = 0;
        plat::AdvanceFakeTime(2000);
        T().action = ACTION_CALL_MORTAR_1;
        T().targetX = T().targetY = -1;
        int ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
        CellPoint(r.pressX, r.pressY, &ax, &ay);
        CellPoint(r.releaseX, r.releaseY, &bx, &by);
        CellPoint(23, 21, &cx, &cy);
        g_steps = {{0, [=] { plat::InjectMouseMove(ax, ay); }},
                   {4, [=] { plat::InjectMouseButton(1, true, ax, ay, 1); }},
                   {8, [=] { plat::InjectMouseMove(bx, by); }},
                   {12, [=] { plat::InjectMouseButton(1, false, bx, by, 1); }},
                   {40, [=] { plat::InjectMouseMove(cx, cy); }},
                   {44, [=] { plat::InjectMouseButton(1, true, cx, cy, 1); }},
                   {48, [=] { plat::InjectMouseButton(1, false, cx, cy, 1); }}};
        PickSupportTarget();
        EXPECT_EQ(T().action, 1);
        EXPECT_EQ(T().targetX, r.x);
        EXPECT_EQ(T().targetY, r.y);
        EXPECT_EQ(T().targetZ, 0);
    }
}

// A support request that falls due: its arrival message from the text
// table, then, for the air strikes and the medic, the cell the player names
// (with the cursor shape of the call while he picks it); the side's order
// becomes the call's initiation with the request's number.
TEST_F(InputLoop, ADueSupportRequestBecomesItsInitiation) {
    ASSERT_EQ(LoadTextList(testsupport::SampleRoot() + "/Data/KEZ.TXT"), 1);
    static int16_t pickShape;
    RecordGameDialogs();
    const struct {
        int16_t call, text, shape, action;
    } rows[] = {
        {ACTION_CALL_ARTILLERY_1, 172, -1, ACTION_INITIATE_ARTILLERY_1},
        {ACTION_CALL_ARTILLERY_2, 173, -1, ACTION_INITIATE_ARTILLERY_2},
        {ACTION_CALL_MORTAR_1, 174, -1, ACTION_INITIATE_MORTAR_1},
        {ACTION_CALL_MORTAR_2, 175, -1, ACTION_INITIATE_MORTAR_2},
        {ACTION_CALL_AIR_1, 176, 2, ACTION_INITIATE_AIR_1},
        {ACTION_CALL_AIR_2, 177, 2, ACTION_INITIATE_AIR_2},
        {ACTION_CALL_MEDIC, 178, 3, ACTION_INITIATE_MEDIC},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.call);
        ClearSupportQueue();
        testsupport::ClearShownDialogs();
        g_steps.clear();
        g_pass = 0;
        pickShape = -1;
        plat::AdvanceFakeTime(2000);
        SetSupportRequest(5, SupportRequest{1, r.call, 30, 30, 0, 0, 0});
        T().action = 0;
        T().number = -1;
        T().targetX = T().targetY = -1;
        if (r.shape >= 0) {
            int px = 0, py = 0;
            CellPoint(26, 22, &px, &py);
            g_steps = {{0, [=] { plat::InjectMouseMove(px, py); }},
                       {2, [] { pickShape = GetCursorShape(); }},
                       {4, [=] { plat::InjectMouseButton(1, true, px, py, 1); }},
                       {8, [=] { plat::InjectMouseButton(1, false, px, py, 1); }}};
        }
        PrepareDueSupport(5);
        EXPECT_EQ(T().number, 5);
        EXPECT_EQ(T().action, r.action);
        EXPECT_EQ(GetCursorShape(), 0);
        ASSERT_EQ(testsupport::ShownDialogs().size(), 1u);
        EXPECT_EQ(testsupport::ShownDialogs()[0].text, GameText(r.text));
        EXPECT_EQ(testsupport::ShownDialogs()[0].text.rfind("(text ", 0), std::string::npos) << testsupport::ShownDialogs()[0].text;
        if (r.shape >= 0) {
            EXPECT_EQ(pickShape, r.shape);
            EXPECT_EQ(T().targetX, 26);
            EXPECT_EQ(T().targetY, 22);
        } else {
            EXPECT_EQ(T().targetX, -1);
        }
    }
    // A request of no known call: no message and no order.
    testsupport::ClearShownDialogs();
    SetSupportRequest(6, SupportRequest{1, ACTION_INITIATE_AIR_1, 30, 30, 0, 0, 0});
    T().action = ACTION_LOOK;
    PrepareDueSupport(6);
    EXPECT_EQ(T().action, ACTION_NONE);
    EXPECT_TRUE(testsupport::ShownDialogs().empty());
    ClearSupportQueue();
}

// At the start of a side's turn every request of that side that has fallen
// due is carried out, one order each, in queue order; requests still on
// their way and those of other sides wait.
TEST_F(InputLoop, DueSupportRunsForTheSideInTurnOnly) {
    static std::vector<std::pair<int16_t, int16_t>> initiated;   // request, order
    initiated.clear();
    g_StepDoubles.InitiateSupport = [](int16_t side) -> int16_t {
        const TeamRecord& t = g_TeamTable[side];
        initiated.push_back({t.number, t.action});
        // Carried out: the queue entry goes free, as the primitive leaves it.
        SetSupportRequest(t.number, SupportRequest{});
        return 1;
    };
    ClearSupportQueue();
    SetSupportRequest(2, SupportRequest{1, ACTION_CALL_MORTAR_2, 30, 30, 0, 0, 0});
    SetSupportRequest(3, SupportRequest{1, ACTION_CALL_ARTILLERY_1, 31, 30, 0, -1, 0});
    SetSupportRequest(4, SupportRequest{1, ACTION_CALL_ARTILLERY_2, 32, 30, 0, 2, 0});   // two turns away
    SetSupportRequest(6, SupportRequest{1, ACTION_CALL_MORTAR_1, 33, 30, 0, 0, 1});      // the other side's
    SetViewLevel(0);
    CurrentSide = 0;
    RunDueSupportActions();
    const std::vector<std::pair<int16_t, int16_t>> expected = {{2, ACTION_INITIATE_MORTAR_2},
                                                               {3, ACTION_INITIATE_ARTILLERY_1}};
    EXPECT_EQ(initiated, expected);
    EXPECT_EQ(GetViewLevel(), 6);
    EXPECT_EQ(GetSupportRequest(4).active, 1);
    EXPECT_EQ(GetSupportRequest(6).active, 1);
    EXPECT_EQ(FindDueSupport(0), -1);

    // Nothing due: no order at all, the view level stays.
    initiated.clear();
    SetViewLevel(0);
    RunDueSupportActions();
    EXPECT_TRUE(initiated.empty());
    EXPECT_EQ(GetViewLevel(), 0);
    ClearSupportQueue();
}

// The overview map shows a window of the wide picture that the pointer at
// an edge moves, never past either end; a click closes it and the view is
// centred on the map again.
TEST_F(InputLoop, TheOverviewMapScrollsWithinThePictureAndAClickClosesIt) {
    const auto& v = g_ViewState.view;
    const struct {
        const char* name;
        int edgeX;
        int32_t shownFrom;   // the picture's column at the view's left edge
    } rows[] = {
        {"right edge", v.left + v.width - 2, 1024 - v.width},
        {"left edge", v.left + 2, 0},
        {"middle", v.left + v.width / 2, (1024 - v.width) / 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        g_steps.clear();
        g_pass = 0;
        const int y = v.top + v.height / 2;
        static uint8_t shown[3];
        g_steps = {{0, [=] { plat::InjectMouseMove(r.edgeX, y); }},
                   {398, [] {
                        // What the overview shows just before the click.
                        const auto& view = g_ViewState.view;
                        const std::vector<uint8_t> frame = plat::PresentedFrame();
                        for (int k = 0; k < 3; ++k) {
                            const size_t at =
                                size_t(view.top) * 640 + size_t(view.left + (k == 0 ? 0 : k == 1 ? 4 : 100));
                            shown[k] = at < frame.size() ? frame[at] : 255;
                        }
                    }},
                   {400, [=] { plat::InjectMouseButton(1, true, r.edgeX, y, 1); }},
                   {404, [=] { plat::InjectMouseButton(1, false, r.edgeX, y, 1); }}};
        CentreViewOnCell(20, 20, 0);
        // A picture whose columns tell where they are, where the whole-map
        // picture is kept.
        for (int16_t y = 0; y < kOverviewHeight; ++y)
            for (int16_t x = 0; x < kOverviewWidth; ++x) PortPutPixel(&ScreenBufferPort, x, y, uint8_t(x / 4));
        plat::InjectMouseMove(r.edgeX, y);   // the pointer is there before it opens
        CorePumpMessage();
        EXPECT_EQ(ShowOverviewMap(), 1);
        plat::InjectMouseButton(1, false, r.edgeX, y, 1);
        for (int k = 0; k < 4; ++k) CorePumpMessage();
        const int32_t dxs[3] = {0, 4, 100};
        for (int k = 0; k < 3; ++k) EXPECT_EQ(shown[k], uint8_t((r.shownFrom + dxs[k]) / 4)) << dxs[k];
        int32_t cx = 0, cy = 0;
        CellToView(65, 50, 0, &cx, &cy);
        EXPECT_NEAR(cx, v.width / 2, 64);
        EXPECT_NEAR(cy, v.height / 2, 64);
    }
}

// The overview opened with m takes no keys, and the click that closes it is
// its own: neither a digit typed over it nor that click's release reaches
// the map behind it (the view shows the same cells before and after, so a
// release there would be a click on the cell pressed before it opened).
TEST_F(InputLoop, TheOverviewMapKeepsTheKeysAndTheClickMadeOverIt) {
    const auto& v = g_ViewState.view;
    CentreViewOnCell(65, 50, 0);
    const int16_t topLevel = v.topLevel;
    const int px = v.left + v.width / 2, py = v.top + v.height / 2;
    auto typeKey = [](int vk, uint8_t scan, const char* text) {
        plat::InjectKey(vk, scan, true);
        plat::InjectText(text);
        plat::InjectKey(vk, scan, false);
    };
    // A whole-map picture of one colour that the map never shows.
    static constexpr uint8_t kPicture = 201;
    for (int16_t y = 0; y < kOverviewHeight; ++y)
        for (int16_t x = 0; x < kOverviewWidth; ++x) PortPutPixel(&ScreenBufferPort, x, y, kPicture);
    bool shown = false;
    g_steps = {{0, [=] { plat::InjectMouseMove(px, py); }},
               {2, [=] { typeKey('M', 0x32, "m"); }},
               {40, [=] { typeKey('3', 0x04, "3"); }},
               {60, [&] {
                    const std::vector<uint8_t> frame = plat::PresentedFrame();
                    const size_t at = size_t(v.top + 4) * 640 + size_t(v.left + 4);
                    shown = at < frame.size() && frame[at] == kPicture;
                }},
               {80, [=] { plat::InjectMouseButton(1, true, px, py, 1); }},
               {84, [=] { plat::InjectMouseButton(1, false, px, py, 1); }},
               {300, [] { plat::InjectKey(0x68, 0x48, true); }}};   // numeric pad 8 ends the loop
    EXPECT_EQ(TacticalInputLoop(), 0);
    EXPECT_TRUE(shown) << "m did not open the overview";
    EXPECT_EQ(T().action, ACTION_TURN) << "the closing click gave an order";
    EXPECT_EQ(v.topLevel, topLevel) << "the digit typed over the overview changed the levels";
}

// The pointer resting in an edge zone while the view stands against the
// map's border: the view cannot move, so it is not drawn again every frame
// for the same picture; away from the border it scrolls.
TEST_F(InputLoop, AnEdgeScrollAgainstTheMapBorderLeavesThePictureAlone) {
    const auto& v = g_ViewState.view;
    EnableEdgeScroll();
    CentreViewOnCell(int16_t((g_MapBounds.x_min + g_MapBounds.x_max) / 2), int16_t(g_MapBounds.y_max - 1), 0);
    const int px = v.left + v.width / 2, py = v.top + v.height - 4;   // the bottom zone
    // Down to the border: the bottom zone's slowest step is refused there.
    while (ViewOriginCanMove(0, 1)) MoveViewOrigin(0, 1);
    plat::InjectMouseMove(px, py);   // the pointer is there before the frame starts
    CorePumpMessage();
    const int32_t originX = v.originX, originY = v.originY;
    const uint32_t redraws = ViewRedrawCount();
    g_steps = {{120, [] { plat::InjectText("q"); }}};
    TacticalFrame();
    EXPECT_EQ(v.originX, originX);
    EXPECT_EQ(v.originY, originY);
    EXPECT_EQ(ViewRedrawCount(), redraws) << "the view was drawn again";

    // The top zone scrolls away from the border as before.
    g_steps = {{0, [=] { plat::InjectMouseMove(px, v.top + 4); }}, {120, [] { plat::InjectText("q"); }}};
    g_pass = 0;
    g_TacticalInput.typed = 0;
    TacticalFrame();
    EXPECT_LT(v.originY, originY);
}

// The pointer rests in the top edge zone, so the view scrolls under it on
// every pass, and a quick click is made there: the press and its release
// come passes apart, on different pictures. The click is the cell the
// picture showed when the button went down, and gives the move there; the
// point picks other cells by the release. Were the release read against
// the view as it stands, the click would be a drag, and lost.
TEST_F(InputLoop, AClickWhileTheViewScrollsIsTheCellPressedOn) {
    const auto& v = g_ViewState.view;
    EnableEdgeScroll();
    // From the map's bottom, up.
    CentreViewOnCell(int16_t((g_MapBounds.x_min + g_MapBounds.x_max) / 2), int16_t(g_MapBounds.y_max - 1), 0);
    const int px = v.left + v.width / 3, py = v.top + 6;
    static int16_t pressed[2], released[2];
    static uint16_t presses;
    pressed[0] = pressed[1] = released[0] = released[1] = -1;
    presses = CoreInput.leftPresses;
    // The cell under the point in the picture shown as the window takes
    // each message: the view as it stands at the end of the pass.
    const auto under = [=](int16_t* cell) {
        const ViewBlock& now = g_ViewState.view;
        ViewToCell(px - now.left + now.originX, py - now.top + now.originY, &cell[0], &cell[1], 0);
    };
    g_steps = {{0, [=] { plat::InjectMouseMove(px, py); }},
               {20, [=] { plat::InjectMouseButton(1, true, px, py, 1); }},
               {21, [=] { if (CoreInput.leftPresses != presses) under(pressed); }},
               {23, [=] { plat::InjectMouseButton(1, false, px, py, 1); }},
               {24, [=] { under(released); }},
               {400, [] { plat::InjectText("q"); }}};
    TacticalFrame();
    ASSERT_NE(pressed[0], -1) << "the press was taken on the pass after it was made";
    EXPECT_TRUE(pressed[0] != released[0] || pressed[1] != released[1]) << "the view did not scroll under the click";
    EXPECT_EQ(T().action, ACTION_MOVE);
    EXPECT_EQ(T().targetX, pressed[0]);
    EXPECT_EQ(T().targetY, pressed[1]);
}

// A press made while the last order played out (a walk it stopped) and let
// go once orders are taken again gives no click: it was the order's.
TEST_F(InputLoop, APressMadeWhileAnOrderPlayedGivesNoClick) {
    int px = 0, py = 0;
    CellPoint(26, 22, &px, &py);
    plat::InjectMouseMove(px, py);
    plat::InjectMouseButton(1, true, px, py, 1);
    CorePumpMessage();
    CorePumpMessage();
    NoteOrderPlayedOut();
    g_steps = {{4, [=] { plat::InjectMouseButton(1, false, px, py, 1); }}, {60, [] { plat::InjectText("q"); }}};
    TacticalFrame();
    while (g_TacticalInput.typed == 0) TacticalFrame();
    EXPECT_EQ(T().action, 0);

    // The next click is a click of its own.
    ClickCell(0, 26, 22, false);
    g_pass = 0;
    g_TacticalInput.typed = 0;
    TacticalFrame();
    EXPECT_EQ(T().action, ACTION_MOVE);
    EXPECT_EQ(T().targetX, 26);
}

// The tactical screen in a window of the desktop, its events coming from the
// window system.
class InputLoopOnDesktop : public InputLoop {
protected:
    InputLoopOnDesktop() { onDesktop_ = true; }
};

// The pointer passes through the left edge zone on its way to another
// window, or the window goes out of sight with the pointer resting there:
// the view stays where it was until the pointer is back over the window.
TEST_F(InputLoopOnDesktop, TheViewStandsWhileThePointerIsAwayFromTheWindow) {
    if (!plat::WindowSystemActive()) GTEST_SKIP() << "no window under this video driver";
    const auto& v = g_ViewState.view;
    EnableEdgeScroll();
    const int px = v.left + 2, py = v.top + v.height / 2;   // the left zone, at its fastest
    struct Case {
        const char* name;
        SDL_WindowEventID away;
    } cases[] = {{"left the window", SDL_WINDOWEVENT_LEAVE}, {"minimised", SDL_WINDOWEVENT_MINIMIZED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SdlPointerTo(v.left + v.width / 2, py);   // in the middle, before the frame starts
        CorePumpMessage();
        CentreViewOnCell(22, 21, 0);
        const int32_t originX = v.originX, originY = v.originY;
        // Through the zone and away at once, as a quick hand moves.
        g_steps = {{0, [=] {
                        testsupport::SdlPointerTo(px, py);
                        testsupport::SdlWindowEvent(c.away);
                    }},
                   {120, [] { plat::InjectText("q"); }}};
        g_pass = 0;
        g_TacticalInput.typed = 0;
        TacticalFrame();
        EXPECT_EQ(v.originX, originX) << "the view ran off while the pointer was away";
        EXPECT_EQ(v.originY, originY);

        // Back over the window, still in the zone: it scrolls.
        g_steps = {{0, [=] {
                        testsupport::SdlWindowEvent(SDL_WINDOWEVENT_ENTER);
                        testsupport::SdlPointerTo(px, py + 1);
                    }},
                   {120, [] { plat::InjectText("q"); }}};
        g_pass = 0;
        g_TacticalInput.typed = 0;
        TacticalFrame();
        EXPECT_LT(v.originX, originX) << "the zone scrolls once the pointer is back";
    }
}

}  // namespace
}  // namespace missiontest
