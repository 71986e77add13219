// The tactical screen's keys, console, cheat dialog, popup choices and view
// helpers.
#include <cstring>

#include "combat/path.h"
#include "core/core.h"
#include "mission_fixture.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "support/dialog_user.h"

namespace missiontest {
namespace {

// Drives the tactical screen's keyboard handler, cheat dialog, popup translation and view helpers
// by setting the globals they read, calling them directly and checking the globals they write.
// Keys starts each test with soldier 3 of side 0 selected, because most orders land in that side's
// g_TeamTable entry and several are refused without a soldier. Popup builds on the same start,
// while the plain TEST cases need no fixture. Dialog answers have to be queued before the key that
// opens the dialog, since the key is handled to its end inside one call.
class Keys : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        Side(0, 1);
        PlaceSoldier(3, 0, 20, 20);
        g_TeamTable[0].soldier = 3;
    }
    // Clears the typed character, so that only the key code can cause what the test then sees;
    // Type does the reverse.
    void Key(uint8_t code) {
        g_TacticalKeyCode = code;
        g_TacticalInput.typed = 0;
        TacticalKeyboard();
    }
    void Type(char c) {
        g_TacticalKeyCode = 0;
        // The cast through uint8_t keeps a character above 127 positive where plain char is
        // signed.
        g_TacticalInput.typed = int16_t(uint8_t(c));
        TacticalKeyboard();
    }
    // The console with one scripted dialog answer (and a second for UNIFORM).
    void Console(bool ok, const std::string& text, std::vector<plat::DialogAnswer> more = {}) {
        // The answers are used up in order: the first goes to the console itself, the ones in more
        // to any dialog the keyword opens after it.
        std::vector<plat::DialogAnswer> answers{{ok, text}};
        answers.insert(answers.end(), more.begin(), more.end());
        plat::SetDialogScript(answers);
        Type('p');
    }
};

TEST_F(Keys, TheNumericPadTurnsTheSoldierAndPadFiveDoesNot) {
    // KC_PAD1 + n is pad key n + 1, and the directions run clockwise round the pad from 0 at the 8
    // key: 9 gives 1, 6 gives 2, 3 gives 3, and so on to 7 at the 7 key.
    const std::pair<uint8_t, int16_t> rows[] = {{KC_PAD1, 5},     {KC_PAD1 + 1, 4}, {KC_PAD1 + 2, 3},
                                                {KC_PAD1 + 3, 6}, {KC_PAD1 + 5, 2}, {KC_PAD1 + 6, 7},
                                                {KC_PAD1 + 7, 0}, {KC_PAD1 + 8, 1}};
    for (auto [key, direction] : rows) {
        // Without this reset the ACTION_TURN of the row before would let a dead key pass.
        g_TeamTable[0].action = 0;
        Key(key);
        EXPECT_EQ(g_TeamTable[0].action, ACTION_TURN) << int(key);
        EXPECT_EQ(g_TeamTable[0].direction, direction) << int(key);
        EXPECT_EQ(g_TacticalKeyCode, 0);
    }
    for (uint8_t key : {uint8_t(KC_PAD1 + 4), uint8_t(KC_PAD0), uint8_t(KC_ESC), uint8_t(KC_F1)}) {
        g_TeamTable[0].action = 0;
        Key(key);
        EXPECT_EQ(g_TeamTable[0].action, 0) << int(key);
    }
}

TEST_F(Keys, CharacterKeysChangeTheirSettings) {
    // The counts lean on the value g_TestEffect has when the test starts: twenty presses must end
    // on 52 and one more on 53.
    for (int n = 0; n < 20; ++n) Type('y');
    EXPECT_EQ(g_TestEffect, 52);
    Type('y');
    EXPECT_EQ(g_TestEffect, 53);
    // The key toggles, so the first press gives 0 only because the mode is on at the start.
    Type('c');
    EXPECT_EQ(g_CursorFollowMode, 0);
    Type('c');
    EXPECT_EQ(g_CursorFollowMode, 1);
    // The digit keys count levels from 1 and topLevel counts from 0, so 3 gives 2 and 7 gives 6.
    Type('3');
    EXPECT_EQ(g_ViewState.view.topLevel, 2);
    Type('7');
    EXPECT_EQ(g_ViewState.view.topLevel, 6);
    EXPECT_EQ(g_TacticalInput.typed, 0);
}

TEST_F(Keys, TheConsoleUnlocksInAnyCaseAndOnlyThenTakesKeywords) {
    Console(true, "debugon");
    EXPECT_EQ(g_DebugKeys, 0);   // locked
    Console(true, "OpenSesameFriend");
    EXPECT_EQ(g_ConsoleLocked, 0);
    Console(true, "debugon");
    EXPECT_EQ(g_DebugKeys, 1);
    Console(true, "DebugOff");
    EXPECT_EQ(g_DebugKeys, 0);
    Console(true, "endmap");
    EXPECT_EQ(g_PlayOnAfterVictory, 1);
    Console(true, "WatchAIOn");
    EXPECT_EQ(WatchComputerOn(), 1);
    Console(true, "WATCHAIOFF");
    EXPECT_EQ(WatchComputerOn(), 0);
}

TEST_F(Keys, CancellingTheConsoleRunsNothingNotEvenTheLastKeyword) {
    // Unlocks the console directly, so the test does not depend on the password.
    g_ConsoleLocked = 0;
    Console(true, "AP");
    EXPECT_EQ(g_TeamTable[0].action, ACTION_DEBUG_AP);
    g_TeamTable[0].action = 0;
    // The cancelled text repeats the last accepted keyword, so an order would show up whether the
    // code ran the text in the box or a remembered one.
    Console(false, "AP");
    EXPECT_EQ(g_TeamTable[0].action, 0);
    Console(true, "ammo");
    EXPECT_EQ(g_TeamTable[0].action, ACTION_DEBUG_AMMO);
}

TEST_F(Keys, UniformTakesItsNumberFromASecondDialog) {
    g_ConsoleLocked = 0;
    // The order takes its target from the map cursor, so three different values show that x, y and
    // level are not mixed up.
    g_ViewState.cursor.x = 12;
    g_ViewState.cursor.y = 13;
    g_ViewState.cursor.level = 1;
    Console(true, "uniform", {{false, "7"}});
    EXPECT_EQ(g_TeamTable[0].action, 0);   // the number was cancelled
    Console(true, "uniform", {{true, "7"}});
    EXPECT_EQ(g_TeamTable[0].action, ACTION_DEBUG_UNIFORM);
    EXPECT_EQ(g_TeamTable[0].number, 7);
    EXPECT_EQ(g_TeamTable[0].targetX, 12);
    EXPECT_EQ(g_TeamTable[0].targetY, 13);
    EXPECT_EQ(g_TeamTable[0].targetZ, 1);
}

TEST_F(Keys, DebugOrdersAreRefusedInANetworkGame) {
    g_ConsoleLocked = 0;
    // The same keyword gives ACTION_DEBUG_AP in the cancelling test above; the network mode is the
    // only thing that differs here.
    g_GameMode = kModeNetwork;
    Console(true, "AP");
    EXPECT_EQ(g_TeamTable[0].action, 0);
}

TEST(CheatCodes, TheFiveCodesInAnyCaseAndNothingElse) {
    // The last three rows must give 0: a missing final letter, a leading space and an empty text
    // show that the whole text has to match, with case alone ignored.
    const std::pair<const char*, int16_t> rows[] = {
        {"granite flowers", 1}, {"Hard As Moss", 2}, {"RED STONY BAY", 3}, {"falcon meadow", 4},
        {"paints most windows", 5}, {"granite flower", 0}, {" HARD AS MOSS", 0}, {"", 0},
    };
    for (auto [text, number] : rows) {
        // The strcpy below checks no length, so a row's text must stay under 64 characters.
        char buffer[64];
        std::strcpy(buffer, text);
        EXPECT_EQ(MatchCheatCode(buffer), number) << text;
    }
}

TEST_F(Keys, TheCheatDialogShowsItsBoxOnlyForACodeAndAlwaysStartsTheEventLog) {
    plat::ClearMessageBoxLog();
    plat::SetDialogScript({{true, "falcon meadow"}});
    ShowCheatDialog();
    EXPECT_EQ(g_CheatNumber, 4);
    EXPECT_EQ(g_EventLogOn, 1);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "Cheater!");
    // Switched off by hand, so the second call has to start the log again although its text is no
    // code.
    g_EventLogOn = 0;
    plat::SetDialogScript({{true, "open up"}});
    ShowCheatDialog();
    EXPECT_EQ(g_CheatNumber, 0);
    EXPECT_EQ(g_EventLogOn, 1);
    // The box log was not cleared in between, so a size still at 1 means that the second call
    // showed no box.
    EXPECT_EQ(plat::MessageBoxLog().size(), 1u);
    StopEventLog();
    EXPECT_EQ(g_EventLogOn, 0);
}

// The cheat-code dialog as a person uses it: p opens it with the edit
// control ready for typing; Escape leaves it as Cancel does, the code typed
// taken by nothing, and Enter takes the code as OK does.
TEST_F(Keys, EscapeCancelsTheCheatDialogAndEnterTakesTheCode) {
    plat::SetDialogsInteractiveForTests(true);
    const struct {
        int key;
        int16_t number;   // the cheat taken
        size_t boxes;     // "Cheater!" boxes shown
    } rows[] = {{plat::VK_ESCAPE, 0, 0}, {plat::VK_RETURN, 4, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        plat::ClearMessageBoxLog();
        g_CheatNumber = 0;
        bool stillOpen = false;
        testsupport::DialogUser user;
        user.Then([] { return testsupport::Visible("edit"); }, [&] {
            plat::InjectText("falcon meadow");
            testsupport::Press(row.key);
        });
        // A dialog the key did not close: the player gives up on it.
        user.Then([] { return testsupport::Visible("Cancel"); }, [&] {
            stillOpen = true;
            testsupport::Click("Cancel");
        });
        user.Install();
        Type('p');
        // The steps above hold references to row and stillOpen, so the frame callback is removed
        // before this round's variables go out of scope.
        plat::SetAfterEachDialogFrame(nullptr);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(g_CheatNumber, row.number);
        EXPECT_EQ(plat::MessageBoxLog().size(), row.boxes);
        EXPECT_EQ(g_TeamTable[0].action, 0);
    }
    plat::SetDialogsInteractiveForTests(false);
    StopEventLog();
}

TEST_F(Keys, ALongCheatTextKeepsItsTerminator) {
    plat::SetDialogScript({{true, std::string(400, 'x')}});
    ShowCheatDialog();
    // 400 characters go in and 255 stay, which leaves the 256th byte for the terminator.
    EXPECT_EQ(std::strlen(g_CheatText), 255u);
}

TEST_F(Keys, DebugKeysNeedASelectedSoldier) {
    // The debug keys are switched on, so the missing soldier is the only reason left for s and i
    // to do nothing.
    g_DebugKeys = 1;
    g_TeamTable[0].soldier = -1;
    plat::ClearMessageBoxLog();
    Type('s');
    Type('i');
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    EXPECT_TRUE(g_calls.empty());
}

// ---- The popup's choices -----------------------------------------------------------------------

class Popup : public Keys {
protected:
    // Returns the action code for a popup choice. A choice that is taken also resets the menu and
    // item to 0 and uses up the button release, so copies are passed and the release is set anew
    // on each call.
    int16_t Choose(int16_t menu, int16_t item) {
        CoreInput.leftReleased = 1;
        int16_t m = menu, i = item;
        const int16_t r = PopupSelectionToAction(0, 0, &m, &i);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(CoreInput.leftReleased, 0);
        return r;
    }
};

TEST_F(Popup, EachEntryGivesItsOrder) {
    struct Row {
        int16_t menu, item, code;
    };
    // A code of 0 means that the entry gives no order. The rows rely on the selected soldier: 3.1
    // gives 11 here but 0 in MoveModesNeedASoldier.
    const Row rows[] = {
        {0, 0, 100}, {1, 3, 0},   {2, 5, 4},   {2, 7, 5},   {2, 8, 39},  {2, 11, 8},  {2, 13, 55}, {2, 14, 57},
        {3, 1, 11},  {3, 2, 10},  {3, 3, 12},  {4, 1, 13},  {4, 2, 15},  {4, 3, 14},  {4, 4, 16},  {4, 5, 17},
        {4, 6, 18},  {4, 7, 19},  {4, 8, 20},  {4, 9, 0},   {5, 1, 21},  {5, 2, 22},  {5, 3, 24},  {5, 4, 25},
        {5, 5, 27},  {5, 6, 28},  {5, 7, 29},  {5, 8, 30},  {6, 1, 31},  {6, 2, 33},  {6, 3, 0},   {6, 4, 34},
        {7, 1, 0},
    };
    for (const Row& row : rows) EXPECT_EQ(Choose(row.menu, row.item), row.code) << row.menu << "." << row.item;
}

TEST_F(Popup, NothingHappensBeforeTheButtonIsReleased) {
    CoreInput.leftReleased = 0;
    // This is a choice that gives order 8 in the table above, so the 0 comes from the button
    // alone.
    int16_t m = 2, i = 11;
    EXPECT_EQ(PopupSelectionToAction(0, 0, &m, &i), 0);
}

TEST_F(Popup, NextSoldierIsRefusedInAReactionTurnAndWithoutOne) {
    for (MsnChar& c : g_MsnChar) c.acted = 1;
    EXPECT_EQ(Choose(2, 15), 0);   // nobody left who has not acted
    // Takes away the first reason for refusal, leaving the reaction turn as the one under test.
    for (MsnChar& c : g_MsnChar) c.acted = 0;
    g_TeamTable[0].reactionTurn = 1;
    EXPECT_EQ(Choose(2, 15), 0);
}

TEST_F(Popup, MoveModesNeedASoldier) {
    g_TeamTable[0].soldier = -1;
    EXPECT_EQ(Choose(3, 1), 0);
    EXPECT_EQ(Choose(2, 1), 0);   // no stance test without a soldier
}

// ---- View helpers ---------------------------------------------------------------------------------

TEST(ViewHelpers, CellsWithinRangeIsInclusiveOnEveryAxis) {
    struct Row {
        int16_t x1, y1, l1, x2, y2, l2, r, in;
    };
    // Each axis is compared on its own: (5, 5) to (2, 2) is in range 3, though the straight
    // distance is about 4.2. Levels count like x and y, and range 0 still takes in the cell
    // itself.
    const Row rows[] = {{5, 5, 0, 8, 5, 0, 3, 1}, {5, 5, 0, 9, 5, 0, 3, 0}, {5, 5, 0, 2, 2, 0, 3, 1},
                        {5, 5, 0, 5, 5, 4, 3, 0}, {5, 5, 1, 5, 5, 1, 0, 1}, {0, 0, 0, 0, 4, 0, 3, 0}};
    for (const Row& r : rows) EXPECT_EQ(CellsWithinRange(r.x1, r.y1, r.l1, r.x2, r.y2, r.l2, r.r), r.in);
}

TEST(ViewHelpers, MinimapFrameSpritesBySize) {
    struct Row {
        int16_t w, h, first;
    };
    // Both sides of the size matter: 100x90 gets frame 1 but the wider, lower 104x80 gets 3. One
    // pixel can change the frame, as 52x40 gives 7 and 53x40 gives 5.
    const Row rows[] = {{130, 100, 1}, {100, 90, 1}, {104, 80, 3}, {80, 60, 3}, {78, 60, 5},
                        {52, 40, 7},   {53, 40, 5},  {26, 20, 9},  {10, 10, 9}};
    for (const Row& r : rows) {
        int16_t first = 0, second = 0;
        MinimapFrameSprites(r.w, r.h, &first, &second);
        EXPECT_EQ(first, r.first) << r.w << "x" << r.h;
        EXPECT_EQ(second, r.first + 1);
    }
}

TEST_F(Keys, ALocalMessageIsShownOnlyToTheWatchingHuman) {
    EXPECT_EQ(ShowLocalMessage("x", 1, 1), 0);   // the recorder's answer
    g_TeamTable[0].control = kControlComputer;                     // a computer's turn
    // Empties the recorder after the message that was shown, so the last check covers only the two
    // refused ones.
    g_calls.clear();
    EXPECT_EQ(ShowLocalMessage("x", 1, 1), -1);
    g_TeamTable[0].control = kControlHuman;
    ViewingSide = 2;                                // another side watches
    EXPECT_EQ(ShowLocalMessage("x", 1, 1), -1);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Keys, TheViewingSideFollowsHumansAndComputersOnlyWhenWatched) {
    Side(4, 0);
    CurrentSide = 4;
    UpdateViewingSide();
    EXPECT_EQ(ViewingSide, 0);
    SetWatchComputer(1);
    UpdateViewingSide();
    EXPECT_EQ(ViewingSide, 4);
    // Watching goes off again first, so that side 6 is followed because it is human and not
    // because of the switch.
    SetWatchComputer(0);
    Side(6, 1);
    CurrentSide = 6;
    UpdateViewingSide();
    EXPECT_EQ(ViewingSide, 6);
}

TEST_F(Keys, CharacterQueriesSkipTheGoneAndNeedASelectedSoldier) {
    PlaceSoldier(7, 1, 25, 25);
    EXPECT_EQ(CharacterAtCell(25, 25, 0), 7);
    EXPECT_EQ(CharacterAtCell(26, 25, 0), -1);
    g_MsnChar[7].damage = 100;
    EXPECT_EQ(CharacterAtCell(25, 25, 0), -1);
    g_MsnChar[7].damage = 0;
    g_MsnChar[7].removed = 1;
    EXPECT_EQ(CharacterAtCell(25, 25, 0), -1);
    // The soldier on the cell is made findable again, so the last -1 can only come from side 0
    // having nobody selected.
    g_MsnChar[7].removed = 0;
    g_TeamTable[0].soldier = -1;
    EXPECT_EQ(CharacterAtCell(25, 25, 0), -1);
}

}  // namespace
}  // namespace missiontest

namespace missiontest {
namespace {

TEST_F(Keys, ThePathIsMarkedAsFarAsThePointsReach) {
    struct Row {
        uint8_t extra;
        int16_t marked;
    };
    // 12 points, three steps of cost 5: extras 0 and 1 reach two cells, 2 only one.
    const Row rows[] = {{0, 2}, {1, 2}, {2, 1}};
    // The extra is paid on every step and a sum equal to the points still counts: with extra 1 the
    // sums are 6 and 12, so two cells are marked; with extra 2 they are 7 and 14, so one is.
    for (const Row& row : rows) {
        PathNode pool[3];
        for (int n = 0; n < 3; ++n) {
            pool[n].x = uint8_t(30 + n);
            pool[n].y = 40;
            pool[n].level = 0;
            pool[n].terrain = 5;
            pool[n].turn = row.extra;
            // Each node links to the index of the next one, and -1 ends the path.
            pool[n].link = int16_t(n < 2 ? n + 1 : -1);
        }
        EXPECT_EQ(MarkPathCells(pool, 3, 12), row.marked) << int(row.extra);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(CellBit(int16_t(30 + n), 40, 0, CELL_PATH_SHOWN), n < row.marked ? 1 : 0) << n;
        // The next row uses the same three cells, so marks left here would spoil its count of
        // unmarked cells.
        ClearPathMarks();
        for (int n = 0; n < 3; ++n) EXPECT_EQ(CellBit(int16_t(30 + n), 40, 0, CELL_PATH_SHOWN), 0);
    }
}

// The marks are cleared from the display's own list, so another search in
// the shared pool between showing and clearing leaves no stray marks.
TEST_F(Keys, ClearingUsesTheCellsMarkedNotThePool) {
    PathNode pool[2];
    pool[0].x = 10, pool[0].y = 10, pool[0].terrain = 1, pool[0].link = 1;
    pool[1].x = 11, pool[1].y = 10, pool[1].terrain = 1, pool[1].link = -1;
    EXPECT_EQ(MarkPathCells(pool, 2, 40), 2);
    pool[0].x = 50, pool[1].x = 51;   // the pool reused
    ClearPathMarks();
    EXPECT_EQ(CellBit(10, 10, 0, CELL_PATH_SHOWN), 0);
    EXPECT_EQ(CellBit(11, 10, 0, CELL_PATH_SHOWN), 0);
}

}  // namespace
}  // namespace missiontest
