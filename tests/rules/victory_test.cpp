// The victory check as scenarios: who is left, the turn limit, the exit and
// destroy-the-enemy conditions, every kind of object with its outcome, the
// play-on question, and the network game's last player standing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "map/queries.h"
#include "mission_fixture.h"
#include "records/items.h"
#include "records/net_slots.h"
#include "records/packed_cell.h"
#include "rules/mission.h"

namespace {

using missiontest::MissionTest;

// Each test sets up a tiny mission in the global tables, calls CheckMissionEnd and reads the
// verdict from its return value, the play-on flag, the raised events and the recorded dialog
// calls. SetUp loads the text list first and then lets Reset build the two-soldier starting
// position. The helpers write the globals directly, so a test has to finish its changes before it
// runs the check.
class VictoryTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        std::string table;
        // Text i reads "T" plus its index, so a recorded dialog shows which text was used. Three
        // texts carry placeholders so that the inserted values can be checked too: 254 with 2
        // gives "T254 player 2".
        for (int i = 0; i < 300; ++i) {
            table += "T" + std::to_string(i);
            if (i == 117) table += " %d of %d";
            if (i == 254) table += " player %d";
            if (i == 237) table += " %s";
            table += "\n";
        }
        testsupport::WriteFile("kez.txt", table);
        ASSERT_EQ(LoadTextList("kez.txt"), 1);
        Reset();
    }
    // One soldier of each listed network side on the map, nobody else; the
    // recorded calls emptied.
    static void StandPlayers(const std::vector<int16_t>& teams) {
        ResetAllMsnChars();
        ClearCharacterPlacements();
        // The index in the list becomes the slot and the value the side, so {3, 3} is two soldiers
        // of side 3. The x of 10 + i gives them separate cells.
        for (size_t i = 0; i < teams.size(); ++i) {
            Place(int16_t(i), int16_t(10 + i), 10, 3);
            g_MsnChar[i].team = teams[i];
        }
        testsupport::Calls().clear();
    }
    // A player soldier (slot 0, American, human side 0) and an enemy (slot
    // 10, German, computer side 9) standing apart; the player's nation there.
    // Tile set 1 image 0 is a ruin (resists every blast), set 2 image 0 a
    // wall that can still be destroyed.
    static constexpr uint16_t kRuinSet = 1, kWallSet = 2;
    static void Reset() {
        // A tile definition holds just the number of an attribute record, so both the definition
        // and the record's resistance field have to be set for a tile to count as ruin or wall.
        g_TileDefinitions[kRuinSet][0].attribute = 5;
        g_TileAttributes[5].values = uint16_t(9 << TA_DR_SHIFT);
        g_TileDefinitions[kWallSet][0].attribute = 6;
        g_TileAttributes[6].values = uint16_t(3 << TA_DR_SHIFT);
        ResetAllMsnChars();
        ClearCharacterPlacements();
        ClearInfoTokens();
        InitMissionRecord();
        ClearReinforcementEvents();
        MissionTurnCount = 0;
        // The check itself raises this flag when the play-on question comes up, and a raised flag
        // suppresses the question, so it must go back to 0 here.
        g_PlayOnAfterVictory = 0;
        PlayerNationPresent() = 1;
        g_GameMode = 1;
        // Dialogs are answered with 1 unless a scenario changes it; at the play-on question that
        // means going home and yields a win.
        testsupport::AnswerDialogs(1);
        Soldier(0, 20, 20, 1, 13, 0, 1);
        Soldier(10, 40, 40, 2, 22, 9, 0);
        // Emptied last, so that calls recorded during the setup are not taken for calls of the
        // check.
        testsupport::Calls().clear();
    }
    // Also writes the side's entry in the team table, so a second soldier of the same side
    // replaces the control value for the whole side. The scenarios use control 1 for a human side,
    // 0 for the computer and 2 for a side played on another machine.
    static void Soldier(int16_t slot, int16_t x, int16_t y, int16_t nationBit, int16_t allied, int16_t team,
                        int16_t control) {
        Place(slot, x, y, nationBit == 1 ? 3 : 66);
        MsnChar& c = g_MsnChar[slot];
        c.nationBit = nationBit;
        c.alliedMask = allied;
        c.team = team;
        c.damage = 0;
        g_TeamTable[team].inPlay = 1;
        g_TeamTable[team].control = control;
    }
    // As the scenarios use them, kind 1 is capture, meet or carry, 2 destroy, 3 hold and 4 reach;
    // outcome 1 wins, 2 loses and 3 marks the object as required. The default range of 2 covers
    // cell 21,21 from the player's soldier at 20,20.
    static void Token(int16_t t, int16_t mode, int32_t location, int16_t kind, int16_t outcome, int16_t range = 2) {
        SetInfoTokenLocation(t, mode, location);
        SetInfoTokenCondition(t, kind);
        SetInfoTokenCause(t, outcome);
        SetInfoTokenRange(t, range);
    }
};

// A result of 1 is a win, -1 a loss and 0 means the mission goes on. The event depends on the kind
// of the object met: kind 1 raises event 1, kind 2 event 0, kind 3 event 2 and kind 4 event 4.
struct Scenario {
    const char* name;
    std::function<void()> setup;
    int16_t result;
    int32_t playOn;
    int16_t event;         // the reinforcement event raised, -1 none
    const char* dialog;    // a dialog shown, "" none
};

TEST_F(VictoryTest, Scenarios) {
    const int32_t cell2121 = PackCellIndex(21, 21, 0);
    const Scenario scenarios[] = {
        {"nobody of the player's left", [] { g_MsnChar[0].damage = 90; }, -1, 0, -1, ""},
        {"the player's soldier captured", [] { g_MsnChar[0].captured = 1; }, -1, 0, -1, ""},
        {"turn limit reached before any object",
         [&] {
             // Count 5 against limit 5 already ends the mission. The token would win at once, so
             // the loss without an event shows that the limit is tested before the objects.
             SetTurnLimit(5);
             MissionTurnCount = 5;
             Token(0, kTokenModeCell, cell2121, 4, 1);
         },
         -1, 0, -1, "T116"},
        {"turn limit reached, nobody of the nation placed",
         [] {
             SetTurnLimit(5);
             MissionTurnCount = 7;
             PlayerNationPresent() = 0;
         },
         -1, 0, -1, ""},
        {"nothing required: the play-on question, answered go home",
         [] {
             // Turn 5 of 6 is still inside the limit. With no object, exit or kill-all condition
             // set, nothing is left to do and the question is asked, text 227 filling the
             // placeholder of text 237.
             SetTurnLimit(6);
             MissionTurnCount = 5;
         },
         1, 1, -1, "T237 T227\nT236:1"},
        {"play on", [] { testsupport::AnswerDialogs(-1); }, 0, 1, -1, "T237"},
        {"any other answer goes on", [] { testsupport::AnswerDialogs(2); }, 0, 1, -1, "T237"},
        {"already playing on", [] { g_PlayOnAfterVictory = 1; }, 0, 1, -1, ""},
        {"nobody of the nation placed: won at once", [] { PlayerNationPresent() = 0; }, 1, 1, -1, ""},
        {"nobody placed, exit to make", [] {
             // Without the exit condition the absent nation would win at once, as in the scenario
             // before; a set exit condition holds that back.
             PlayerNationPresent() = 0;
             SetExitCondition(1);
         }, 0, 0, -1, ""},
        {"all left the map with an exit", [] {
             SetExitCondition(1);
             // The removed mark stands for having left the map. It makes a win here, while the
             // same mark loses when a required object is still open.
             g_MsnChar[0].removed = 1;
         }, 1, 0, -1, ""},
        {"exit: nobody left yet", [] { SetExitCondition(1); }, 0, 0, -1, ""},
        {"exit: one out, one still on the map",
         [] {
             SetExitCondition(1);
             g_MsnChar[0].removed = 1;
             Soldier(1, 22, 22, 1, 13, 0, 1);
         },
         0, 0, -1, ""},
        {"exit: a soldier of another machine does not count",
         [] {
             SetExitCondition(1);
             g_MsnChar[0].removed = 1;
             // Same position as the scenario before except for side 5 with control 2, so the
             // soldier still on the map no longer holds up the win.
             Soldier(1, 22, 22, 1, 13, 5, 2);
         },
         1, 0, -1, ""},
        {"enemies left to destroy", [] { SetKillAllCondition(1); }, 0, 0, -1, ""},
        {"every enemy destroyed", [] {
             // Destroying the last enemy does not win outright: the play-on question follows, and
             // the answer -1 keeps the mission running with the flag raised.
             SetKillAllCondition(1);
             g_MsnChar[10].damage = 100;
             testsupport::AnswerDialogs(-1);
         }, 0, 1, -1, "T237"},
        {"an object that wins", [&] { Token(0, kTokenModeCell, cell2121, 4, 1); }, 1, 0, 4, ""},
        {"an object that loses", [&] { Token(0, kTokenModeCell, cell2121, 4, 2); }, -1, 0, 4, ""},
        {"a losing object stops the scan",
         [&] {
             // Tokens are scanned from the lowest slot up, so the losing token 3 decides before
             // the winning token 5 is looked at.
             Token(3, kTokenModeCell, cell2121, 4, 2);
             Token(5, kTokenModeCell, cell2121, 4, 1);
         },
         -1, 0, 4, ""},
        {"required and not reached, someone is left",
         [] { Token(0, kTokenModeCell, PackCellIndex(60, 60, 0), 4, 3); }, 0, 0, -1, ""},
        {"required and not reached, everyone is gone",
         [] {
             // The nearest anyone stood to 60,60 was 40 cells away, and with the last soldier gone
             // nobody can reach it any more, so the open requirement becomes a loss.
             Token(0, kTokenModeCell, PackCellIndex(60, 60, 0), 4, 3);
             g_MsnChar[0].removed = 1;
         },
         -1, 0, -1, ""},
        {"required reached long ago",
         [] {
             Token(0, kTokenModeCell, PackCellIndex(60, 60, 0), 4, 3);
             // The stored reached flag stands in for presence: the soldier at 20,20 is far outside
             // the range, yet the object counts and raises event 4.
             SetInfoTokenReached(0, 1);
             PlayerNationPresent() = 0;
         },
         1, 1, 4, ""},
        {"hold: an enemy within range",
         [] {
             // The enemy at 40,40 is 19 cells from 21,21 on both axes, so range 30 takes him in
             // and the place is not held. The next scenario's range of 5 leaves him out and keeps
             // the player's soldier in.
             Token(0, kTokenModeCell, PackCellIndex(21, 21, 0), 3, 3, 30);
         },
         0, 0, -1, ""},
        {"hold: only the player within range",
         [] {
             Token(0, kTokenModeCell, PackCellIndex(21, 21, 0), 3, 3, 5);
             PlayerNationPresent() = 0;
         },
         1, 1, 2, ""},
        {"hold needs a human side while the nation is placed",
         [] {
             Token(0, kTokenModeCell, PackCellIndex(21, 21, 0), 3, 3, 5);
             // The soldier within range now belongs to a computer side, and the human one at 70,70
             // is far outside, so nobody who counts is holding the place.
             g_TeamTable[0].control = kControlComputer;
             Soldier(1, 70, 70, 1, 13, 5, 1);
         },
         0, 0, -1, ""},
        {"destroy a soldier: wounded past 80",
         [] {
             Token(0, kTokenModeCharacter, 10, 2, 3);
             g_MsnChar[10].damage = 85;
             PlayerNationPresent() = 0;
         },
         1, 1, 0, ""},
        {"destroy a soldier: still fit", [] { Token(0, kTokenModeCharacter, 10, 2, 3); }, 0, 0, -1, ""},
        {"capture an enemy", [] {
             Token(0, kTokenModeCharacter, 10, 1, 1);
             g_MsnChar[10].captured = 1;
         }, 1, 0, 1, ""},
        {"an enemy not captured", [] { Token(0, kTokenModeCharacter, 10, 1, 1); }, 1, 1, -1, "T237"},
        {"a friend of a human side", [] {
             // Nation bit 8 is contained in the mask 13 (1 + 4 + 8) that the player's soldiers
             // carry, which makes him a friend. His side is human, and the object is met although
             // he stands 30 cells away on both axes.
             Soldier(3, 50, 50, 8, 13, 3, 1);
             Token(0, kTokenModeCharacter, 3, 1, 1);
         }, 1, 0, 1, ""},
        {"a friend met without the nation placed", [] {
             PlayerNationPresent() = 0;
             // This friend's side is run by the computer. He stands two cells from the player's
             // soldier, within the default range, and outcome 2 turns the meeting into a loss.
             Soldier(3, 22, 20, 8, 13, 11, 0);
             Token(0, kTokenModeCharacter, 3, 1, 2);
         }, -1, 0, 1, ""},
        {"an item carried by the player's nation", [] {
             // The token's location is the item's index as returned on creation, so the item has
             // to exist before the token is set.
             const int16_t item = CreateCarriedItem(0, 5, 0);
             Token(0, kTokenModeItem, item, 1, 1);
         }, 1, 0, 1, ""},
        {"an item carried by the enemy", [] {
             const int16_t item = CreateCarriedItem(10, 5, 0);
             Token(0, kTokenModeItem, item, 1, 3);
         }, 0, 0, -1, ""},
        {"a destroyed object on a cell", [] {
             // The slot value joins the present bit with the tile set number. Set 1 has resistance
             // 9 and is taken as destroyed; the wall of the next scenario has 3 and still stands.
             g_MapCells[0][30][30].slot[3] = kSlotPresent | kRuinSet;
             Token(0, kTokenModeCell, PackCellIndex(30, 30, 0), 2, 1);
         }, 1, 0, 0, ""},
        {"an object on a cell still standing", [] {
             g_MapCells[0][30][30].slot[3] = kSlotPresent | kWallSet;
             Token(0, kTokenModeCell, PackCellIndex(30, 30, 0), 2, 1);
             testsupport::AnswerDialogs(-1);
         }, 0, 1, -1, "T237"},
        {"locations that name nobody are passed over", [] {
             // All three tokens would lose if they matched anything. Soldier slots end at 39, so
             // 50 and -7 name nobody, and the win shows that such locations are skipped without
             // stopping the scan.
             Token(0, kTokenModeCharacter, 50, 2, 2);
             Token(1, kTokenModeItem, 5000, 1, 2);
             Token(2, kTokenModeCharacter, -7, 2, 2);
             PlayerNationPresent() = 0;
         }, 1, 1, -1, ""},
        {"done objects are passed over", [&] {
             Token(0, kTokenModeCell, cell2121, 4, 2);
             // The token's cell lies within range and its outcome is a loss, so the met mark alone
             // keeps it from deciding the mission or raising event 4.
             SetInfoTokenMet(0, 1);
             PlayerNationPresent() = 0;
         }, 1, 1, -1, ""},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        StartAgain();
        s.setup();
        EXPECT_EQ(CheckMissionEnd(), s.result);
        EXPECT_EQ(g_PlayOnAfterVictory, s.playOn);
        // Checks all five events, so that one raised by mistake fails as well as one that is
        // missing.
        for (int16_t e = 0; e < 5; ++e) EXPECT_EQ(g_ReinforcementEvents[e], e == s.event ? 1 : 0) << e;
        const std::string calls = testsupport::JoinedCalls();
        // Searched for rather than compared whole, because other calls may be recorded around the
        // dialog.
        if (*s.dialog)
            EXPECT_NE(calls.find(std::string("Dialog:") + s.dialog), std::string::npos) << calls;
        else
            EXPECT_EQ(calls.find("Dialog:"), std::string::npos) << calls;
    }
}

TEST_F(VictoryTest, ObjectStatesAndDoneFlags) {
    // A soldier put out of action: fulfilled (state word) while wounded,
    // done once dead; a captured enemy fulfils his object every full turn.
    Token(0, kTokenModeCharacter, 10, 2, 3);
    Soldier(11, 44, 44, 2, 22, 9, 0);
    g_MsnChar[11].captured = 1;
    Token(1, kTokenModeCharacter, 11, 1, 3);
    // Damage 85 is past the threshold of 80 but short of death, so the object is fulfilled for now
    // without being closed for good.
    g_MsnChar[10].damage = 85;
    CheckMissionEnd();
    EXPECT_EQ(IsInfoTokenDone(0), 1);
    EXPECT_EQ(IsInfoTokenMet(0), 0);
    EXPECT_EQ(IsInfoTokenDone(1), 1);
    RunReinforcements();   // consumes and clears the states
    EXPECT_EQ(IsInfoTokenDone(0), 0);
    g_MsnChar[10].damage = 100;
    CheckMissionEnd();
    EXPECT_EQ(IsInfoTokenMet(0), 1);
    // A prisoner's object is not closed for good. Its state was cleared by RunReinforcements and
    // has been set again by the second check.
    EXPECT_EQ(IsInfoTokenMet(1), 0);
    EXPECT_EQ(IsInfoTokenDone(1), 1);
    // A reached flag stays reached when the soldier has gone away.
    Token(2, kTokenModeCell, PackCellIndex(60, 60, 0), 4, 3);
    SetInfoTokenReached(2, 1);
    // Just the soldier's own cell is changed. Clearing the states before the check makes sure that
    // the state tested below was set by this check from the reached flag.
    g_MsnChar[0].cell[0] = 70;
    RunReinforcements();
    CheckMissionEnd();
    EXPECT_EQ(IsInfoTokenDone(2), 1);
}

TEST_F(VictoryTest, ReportsOnlyWhileSwitchedOn) {
    Token(0, kTokenModeCell, PackCellIndex(60, 60, 0), 4, 3);
    plat::ClearMessageBoxLog();
    CheckMissionEnd();
    EXPECT_TRUE(Boxes().empty());
    // The same position is checked twice, so the boxes can come from nothing but the switch. It is
    // turned off again before the expectations, which keeps it from leaking into later tests.
    VictoryReport = 1;
    CheckMissionEnd();
    VictoryReport = 0;
    EXPECT_EQ(CountBoxes("T117 0 of 0"), 1);
    EXPECT_EQ(CountBoxes("T126"), 1);
}

// Mode 7 makes the check look for the last player with soldiers instead of objects. In the mask, 2
// stands for slot 1, 6 for slots 1 and 2, and 12 for slots 2 and 3, so sides 1, 2 and 3 with mask
// 6 leave player 3 as the winner.
TEST_F(VictoryTest, NetworkGameEndsWithTheLastPlayerStanding) {
    g_GameMode = 7;
    struct Case {
        std::vector<int16_t> teams;   // one soldier each
        int16_t left;                 // bit n: the player of slot n left the game
        int16_t result;
        const char* dialog;
    } cases[] = {{{}, 0, 1, "T255"},           {{0, 0}, 0, 1, "T254 player 0"}, {{1}, 0, 1, "T254 player 1"},
                 {{2}, 0, 1, "T254 player 2"}, {{3, 3}, 0, 1, "T254 player 3"}, {{0, 1}, 0, 0, ""},
                 {{1, 2, 3}, 0, 0, ""},
                 // A player who left has soldiers on the map but is out:
                 // never named, and the one who stays is the last.
                 {{1}, 2, 1, "T255"},          {{0, 1}, 2, 1, "T254 player 0"}, {{0, 1}, 1, 1, "T254 player 1"},
                 {{1, 2, 3}, 4, 0, ""},        {{1, 2, 3}, 6, 1, "T254 player 3"}, {{2, 3}, 12, 1, "T255"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teams.size() << " soldiers, left " << c.left);
        // Written for all slots in each case, so that a player who left in one case is back in the
        // next.
        for (int16_t s = 0; s < kNetSlots; ++s) g_NetPlayerSlot[s].leftInPlay = (c.left >> s) & 1;
        StandPlayers(c.teams);
        EXPECT_EQ(CheckMissionEnd(), c.result);
        const std::string calls = testsupport::JoinedCalls();
        if (*c.dialog)
            EXPECT_NE(calls.find(std::string("Dialog:") + c.dialog), std::string::npos) << calls;
        else
            EXPECT_EQ(calls, "");
    }
    ResetAllMsnChars();
    ClearCharacterPlacements();
    Place(0, 10, 10, 3);
    // Side 6 belongs to no network player. Its soldier brings up a warning box, and the game still
    // ends.
    g_MsnChar[0].team = 6;
    plat::ClearMessageBoxLog();
    EXPECT_EQ(CheckMissionEnd(), 1);
    EXPECT_EQ(CountBoxes("Warning: This Player shouldn't be in multiplayer game"), 1);
}

// With the sample data's own texts, the message that ends a network game
// tells the players who won, or that nobody did.
TEST_F(VictoryTest, TheSampleTextsOfANetworkGameEndSayWhoWon) {
    // Replaces the numbered list from SetUp, so the expected strings below are the sample's real
    // wording with the player number filled in.
    ASSERT_EQ(LoadTextList(missiontest::SampleRoot() + "/Data/KEZ.TXT"), 1);
    g_GameMode = 7;
    struct Case {
        std::vector<int16_t> teams;
        const char* dialog;
    } cases[] = {{{1}, "Dialog:Player 1 has won the game."},
                 {{0, 0}, "Dialog:Player 0 has won the game."},
                 {{}, "Dialog:No player has a soldier left: nobody wins the game."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        StandPlayers(c.teams);
        EXPECT_EQ(CheckMissionEnd(), 1);
        const std::string calls = testsupport::JoinedCalls();
        EXPECT_NE(calls.find(c.dialog), std::string::npos) << calls;
    }
}

}  // namespace
