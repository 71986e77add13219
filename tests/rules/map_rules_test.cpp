// The per-turn map rules: daylight by the hour, captives released without a
// guard, watch zones of computer objective soldiers, objective soldiers
// joining the player, and the byte flags of a full turn.
#include <cstring>
#include <string>
#include <vector>

#include "display/palette.h"
#include "map/characters.h"
#include "map/engine_reset.h"
#include "map/map.h"
#include "map/tokens.h"
#include "records/game_state.h"
#include "records/game_tables.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/map_rules.h"
#include "rules/rules.h"
#include "rules_fixture.h"
#include "support/dialog_log.h"
#include "sight_fake.h"
#include "startup/options.h"

namespace {

using testsupport::Calls;
using testsupport::JoinedCalls;
using testsupport::Record;

constexpr int16_t kUS = 1, kDE = 2, kNeutral = 4, kFR = 8, kIT = 16;
// The allied masks the uniforms are told apart by: the Allies with the
// neutrals, the Axis with the neutrals.
constexpr int16_t kAllies = kUS | kNeutral | kFR, kAxis = kDE | kNeutral | kIT;

class MapRulesTest : public rulestest::MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        g_GameFlowBlock.gameMode = 2;   // a custom mission's block, as the loaders take it
        testsupport::ClearSight();
        g_GameMode = 1;
        testsupport::RecordRulesCombatCalls({"RefreshSightMatrix"});
        testsupport::RecordComputerOpponentCalls({"PostCharacterEvent", "AIRemoveSideMember"});
        testsupport::SetHookAnswer("PostCharacterEvent", 1);
        testsupport::RecordRulesDialogs(1);
        Calls().clear();
    }
    void TearDown() override {
        testsupport::ClearSight();
        MissionRulesTest::TearDown();
    }
    // Soldier n of a side and nation, standing on (x, y, level).
    static void Put(int16_t n, int16_t side, int16_t nation, int16_t x, int16_t y, int16_t level = 0) {
        MsnChar& c = g_MsnChar[n];
        c.team = side;
        c.nationBit = nation;
        c.alliedMask = (nation & (kUS | kFR)) ? kAllies : (nation & (kDE | kIT)) ? kAxis : nation;
        c.spriteType = (nation & (kUS | kFR)) ? 0 : (nation & (kDE | kIT)) ? 8 : 15;
        c.damage = 0;
        c.captured = 0;
        c.removed = 0;
        c.busy = 0;
        c.mayAct = 1;
        c.cell[0] = x;
        c.cell[1] = y;
        c.cell[2] = level;
        ASSERT_EQ(1, PlaceCharacterAtCell(n, x, y, level));
    }
    // A case from a fresh start: soldiers, sides, placements and sight
    // empty, no calls recorded.
    void NextCase() {
        StartAgain();
        ResetAllMsnChars();
        ClearCharacterPlacements();
    }
    static void Side(int16_t side, int16_t control) {
        g_TeamTable[side].inPlay = 1;
        g_TeamTable[side].control = control;
    }
    // Object t: a soldier objective of kind 1 on slot, open, of a range.
    static void SoldierObject(int16_t t, int16_t slot, int16_t range, int16_t kind = 1) {
        g_InfoTokens[t].tokenCell = 0;
        ASSERT_GE(SetInfoTokenLocation(t, kTokenModeCharacter, slot), 0);
        SetInfoTokenRange(t, range);
        SetInfoTokenCondition(t, kind);
        SetInfoTokenMet(t, 0);
    }
};

TEST_F(MapRulesTest, DarknessFollowsTheHourAndTheSwitch) {
    const int16_t expect[26] = {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
    for (int16_t h = 0; h < 26; ++h) {
        g_MissionRecord.hourNow = h;
        GameOptions.toggle1 = 1;
        SetDaylightByTime();
        EXPECT_EQ(expect[h], DarknessLevel) << "hour " << h;
        GameOptions.toggle1 = 0;
        SetDaylightByTime();
        EXPECT_EQ(0, DarknessLevel) << "switched off at hour " << h;
    }
    EXPECT_EQ(0, DarknessForHour(-1));
    EXPECT_EQ(0, DarknessForHour(INT16_MAX));
}

// The options are applied at start-up before any map (and so before the
// dark palettes) exists: the level is kept, the palette left alone.
TEST_F(MapRulesTest, NoDarkPaletteBeforeAMapIsSetUp) {
    ASSERT_NE(1, IsEngineReady());
    PalEntry saved[256];
    std::memcpy(saved, GamePalette, sizeof saved);
    for (int i = 0; i < 256; ++i) GamePalette[i] = PalEntry{uint8_t(i), 7, uint8_t(255 - i), 1};
    GameOptions.toggle1 = 1;
    g_MissionRecord.hourNow = 1;
    PlayAmbientByTime();
    EXPECT_EQ(11, DarknessLevel);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(i, GamePalette[i].red);
        EXPECT_EQ(7, GamePalette[i].green);
    }
    std::memcpy(GamePalette, saved, sizeof saved);
}

// Captives: who keeps him captured, by a table of guards; a released
// captive's animation restarts and sight is recomputed first.
TEST_F(MapRulesTest, CaptivesWithoutAFitGuardAreReleased) {
    struct Case {
        const char* what;
        int16_t guardNation, guardDamage, guardCaptured, guardRemoved, guardSees;
        bool network, guardPlaced, released;
    } cases[] = {
        {"fit enemy far away, unseen", kDE, 0, 0, 0, 0, false, true, false},
        {"no guard at all", kDE, 0, 0, 0, 0, false, false, true},
        {"guard out of action", kDE, 80, 0, 0, 1, false, true, true},
        {"guard wounded but fit", kDE, 79, 0, 0, 1, false, true, false},
        {"guard captured himself", kDE, 0, 1, 0, 1, false, true, true},
        {"guard left the map", kDE, 0, 0, 1, 1, false, true, true},
        {"an ally is no guard", kFR, 0, 0, 0, 1, false, true, true},
        {"network: unseen guard", kDE, 0, 0, 0, 0, true, true, true},
        {"network: seeing guard", kDE, 0, 0, 0, 1, true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ResetAllMsnChars();
        ClearCharacterPlacements();
        testsupport::ClearSight();
        Calls().clear();
        Put(3, 0, kUS, 10, 10);
        g_MsnChar[3].captured = 1;
        if (k.guardPlaced) {
            Put(7, 1, k.guardNation, 120, 90);
            g_MsnChar[7].damage = k.guardDamage;
            g_MsnChar[7].captured = k.guardCaptured;
            g_MsnChar[7].removed = k.guardRemoved;
            testsupport::SetSight(7, 3, k.guardSees);
        }
        g_GameMode = k.network ? 7 : 1;
        EXPECT_EQ(1, ReleaseUnguardedCaptives());
        EXPECT_EQ(k.released ? 0 : 1, g_MsnChar[3].captured);
        EXPECT_EQ(k.released ? "RefreshSightMatrix,ModifyCharAnim:3" : "RefreshSightMatrix", JoinedCalls());
    }
}

TEST_F(MapRulesTest, ReleasedCaptivesAreOnlyPresentOnes) {
    Put(3, 0, kUS, 10, 10);
    Put(4, 0, kUS, 11, 10);
    g_MsnChar[3].captured = 1;
    g_MsnChar[3].damage = 100;   // dead: stays as he is
    g_MsnChar[4].captured = 1;
    ReleaseUnguardedCaptives();
    EXPECT_EQ(1, g_MsnChar[3].captured);
    EXPECT_EQ(0, g_MsnChar[4].captured);
    EXPECT_EQ("RefreshSightMatrix,ModifyCharAnim:4", JoinedCalls());
}

// Watch zones: a computer objective soldier alerts computer soldiers who
// take him for an enemy within the objective's range (at least 1), and no
// one else.
TEST_F(MapRulesTest, WatchZonesAlertOnlyComputerEnemiesInRange) {
    Side(0, 0);
    Side(1, 0);
    Side(2, 1);
    Put(0, 0, kUS, 20, 20);   // the objective soldier of a computer side
    SoldierObject(0, 0, 3);
    Put(1, 1, kDE, 23, 17, 0);    // computer enemy at the range's corner
    Put(2, 1, kDE, 24, 20, 0);    // one cell too far
    Put(3, 2, kDE, 21, 20, 0);    // a human enemy: not told
    Put(4, 0, kUS, 21, 21, 0);    // his own side: not an enemy
    Put(5, 1, kDE, 20, 20, 3);    // three levels up: still in range
    Put(6, 1, kDE, 20, 20, 4);    // four levels up: out
    CheckAIWatchZones();
    EXPECT_EQ("PostCharacterEvent:300,17,1,0,1,0,0,0,0,0,PostCharacterEvent:300,17,1,0,5,0,0,0,0,0", JoinedCalls());

    // A done objective, another kind or a soldier who cannot act: silence.
    const struct {
        const char* what;
        void (*change)();
    } quiet[] = {
        {"done", [] { SetInfoTokenMet(0, 1); }},
        {"kind 2", [] { SetInfoTokenCondition(0, 2); }},
        {"busy", [] { g_MsnChar[0].busy = 1; }},
        {"human objective soldier", [] { g_TeamTable[0].control = kControlHuman; }},
        {"a cell objective", [] { SetInfoTokenLocation(0, kTokenModeCell, 0); }},
    };
    for (const auto& q : quiet) {
        SCOPED_TRACE(q.what);
        SoldierObject(0, 0, 3);
        g_MsnChar[0].busy = 0;
        g_TeamTable[0].control = kControlComputer;
        q.change();
        Calls().clear();
        CheckAIWatchZones();
        EXPECT_EQ("", JoinedCalls());
    }
    // Range 0 counts as 1.
    SoldierObject(0, 0, 0);
    Calls().clear();
    CheckAIWatchZones();
    EXPECT_EQ("", JoinedCalls());
    Put(1, 1, kDE, 21, 19, 0);
    CheckAIWatchZones();
    EXPECT_EQ("PostCharacterEvent:300,17,1,0,1,0,0,0,0,0", JoinedCalls());
}

// Objective soldiers joining the player on a move: the player nation's
// hostile nations never join, the flag gates the rule, and the first
// qualifying soldier decides the side.
TEST_F(MapRulesTest, ObjectSoldiersJoinTheFirstQualifyingPlayerSoldier) {
    struct Case {
        const char* what;
        int16_t playerNation, objectNation;
        int32_t present;
        bool joins;
    } cases[] = {
        {"neutral joins the Americans", 0, kNeutral, 1, true},
        {"a French ally joins", 0, kFR, 1, true},
        {"a German never joins the Americans", 0, kDE, 1, false},
        {"an Italian never joins the Americans", 0, kIT, 1, false},
        {"an American never joins the Germans", 1, kUS, 1, false},
        {"an Italian joins the Germans", 1, kIT, 1, true},
        {"neutral player: anyone joins", 2, kDE, 1, true},
        {"without the player nation present nobody joins", 0, kNeutral, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NextCase();
        g_MissionRecord.playerNation = k.playerNation;
        const int16_t player = NationToBit(k.playerNation);
        g_PlayerNationPresent = k.present;
        Side(0, 1);   // the player's side acts
        Side(1, 0);
        Side(2, 1);
        CurrentSide = ViewingSide = 0;
        Put(9, 1, k.objectNation, 30, 30);
        SoldierObject(4, 9, 2);
        Put(2, 2, player, 32, 31);   // in range, but does not see him
        Put(5, 0, player, 31, 31);   // in range and sees him
        Put(7, 0, player, 29, 30);   // qualifies too, but comes later
        testsupport::SetSight(5, 9, 1);
        testsupport::SetSight(7, 9, 1);
        CheckObjectTriggersOnMove();
        const MsnChar& c = g_MsnChar[9];
        if (k.joins) {
            EXPECT_EQ(0, c.team);
            EXPECT_EQ(player, c.nationBit);
            EXPECT_EQ(g_MsnChar[5].alliedMask, c.alliedMask);
            for (int16_t s = 0; s < 3; ++s) EXPECT_EQ(1, g_TeamTable[s].identified[9]) << s;
            EXPECT_EQ("AIRemoveSideMember:1,9,ShowGameDialog::0:1", JoinedCalls());
        } else {
            EXPECT_EQ(1, c.team);
            EXPECT_EQ(k.objectNation, c.nationBit);
            EXPECT_EQ("", JoinedCalls());
        }
    }
}

TEST_F(MapRulesTest, TriggersStayQuietOutsideAHumanTurnOrAwayFromTheViewer) {
    g_MissionRecord.playerNation = 0;
    g_PlayerNationPresent = 1;
    Side(0, 1);
    Side(1, 0);
    Put(9, 1, kNeutral, 30, 30);
    SoldierObject(0, 9, 2);
    Put(5, 0, kUS, 31, 31);
    testsupport::SetSight(5, 9, 1);

    g_GameMode = 7;   // a network game: no triggers
    CheckObjectTriggersOnMove();
    EXPECT_EQ(1, g_MsnChar[9].team);
    g_GameMode = 1;
    CurrentSide = 1;   // a computer side moved
    CheckObjectTriggersOnMove();
    EXPECT_EQ(1, g_MsnChar[9].team);
    // The player's soldier is on another machine's view: he joins, but the
    // text shows only where the current side is the viewing side.
    CurrentSide = 0;
    ViewingSide = 1;
    CheckObjectTriggersOnMove();
    EXPECT_EQ(0, g_MsnChar[9].team);
    EXPECT_EQ("AIRemoveSideMember:1,9", JoinedCalls());
}

TEST_F(MapRulesTest, JoinPlayerSideRequirements) {
    struct Case {
        const char* what;
        void (*change)();
        bool joins;
    } cases[] = {
        {"all met", [] {}, true},
        {"not seen", [] { testsupport::SetSight(5, 9, 0); }, false},
        {"other level", [] { g_MsnChar[5].cell[2] = 1; }, false},
        {"out of range", [] { g_MsnChar[5].cell[0] = 33; }, false},
        {"not of the nation mask", [] { g_MsnChar[5].nationBit = kFR; }, false},
        {"a computer side", [] { g_TeamTable[0].control = kControlComputer; }, false},
        {"in a vehicle", [] { SetCharacterPlacementType(5, kPlacementInVehicle); }, false},
        {"free slot", [] { SetCharacterPlacementType(5, kPlacementFree); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        NextCase();
        Side(0, 1);
        Side(1, 2);   // a human elsewhere: he keeps no member list here
        Put(9, 1, kNeutral, 30, 30);
        Put(5, 0, kUS, 32, 28);
        testsupport::SetSight(5, 9, 1);
        k.change();
        EXPECT_EQ(k.joins ? 1 : 0, JoinPlayerSide(9, kUS, 2));
        EXPECT_EQ(k.joins ? 0 : 1, g_MsnChar[9].team);
        EXPECT_EQ("", JoinedCalls());
    }
    EXPECT_EQ(0, JoinPlayerSide(-1, kUS, 2));
    EXPECT_EQ(0, JoinPlayerSide(40, kUS, 2));
}

TEST_F(MapRulesTest, PlayerHasActiveSoldier) {
    g_MissionRecord.playerNation = 1;   // German
    Side(0, 1);
    Side(1, 0);
    EXPECT_EQ(0, PlayerHasActiveSoldier());
    Put(4, 1, kDE, 5, 5);   // a German of a computer side
    EXPECT_EQ(0, PlayerHasActiveSoldier());
    Put(6, 0, kDE, 6, 5);
    g_MsnChar[6].damage = 85;
    EXPECT_EQ(0, PlayerHasActiveSoldier());
    g_MsnChar[6].removed = 1;   // he left the map: he counts
    EXPECT_EQ(1, PlayerHasActiveSoldier());
    g_MsnChar[6].captured = 1;
    EXPECT_EQ(0, PlayerHasActiveSoldier());
}

TEST_F(MapRulesTest, StepsAndByteFlags) {
    const int16_t dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    for (int16_t d = -1; d <= 8; ++d) {
        int16_t x = 10, y = 20;
        StepInDirection(d, &x, &y);
        const bool valid = d >= 0 && d <= 7;
        EXPECT_EQ(valid ? 10 + dx[d] : 10, x) << d;
        EXPECT_EQ(valid ? 20 + dy[d] : 20, y) << d;
    }
    for (int i = 0; i < kMissionSlots; ++i) {
        g_SoldierFlags[i] = uint8_t(i + 1);
        g_SoldierFlagsBackup[i] = uint8_t(100 + i);
    }
    RestoreSoldierByteFlags();
    for (int i = 0; i < kMissionSlots; ++i) {
        EXPECT_EQ(100 + i, g_SoldierFlags[i]);
        EXPECT_EQ(0, g_SoldierFlagsBackup[i]);
    }
    g_SoldierFlagsBackup[3] = 9;
    ClearSoldierByteFlags();
    for (int i = 0; i < kMissionSlots; ++i) EXPECT_EQ(0, g_SoldierFlags[i] | g_SoldierFlagsBackup[i]);
}

}  // namespace
