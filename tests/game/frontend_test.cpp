// The front end's own rules: the screen stack, the special-mission state,
// the squad rules, the kit copy, the map steps and the option switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "menu/menu.h"
#include "net/net.h"
#include "platform/platform.h"
#include "records/pools.h"
#include "records/soldier.h"
#include "records/roster.h"
#include "rules/platoon.h"
#include "rules/rules.h"
#include "rules/stats.h"
#include "sprite/sprite.h"
#include "startup/options.h"
#include "support/fixture.h"

namespace {

class FrontEnd : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        for (int16_t r = 0; r < kRosterRecords; ++r) *PlatoonAt(r) = MsnChar{};
        g_NetGameState = NetGameState{};
        g_GameMode = kModeNone;
        g_CampaignStage = 0;
        g_SpecialMissionState = 0;
        g_MissionWon = 0;
        g_ShellState = 0;
    }
    void TearDown() override {
        for (int16_t r = 0; r < kRosterRecords; ++r) *PlatoonAt(r) = MsnChar{};
        g_NetGameState = NetGameState{};
        g_GameMode = kModeNone;
        FreshTest::TearDown();
    }
};

std::vector<int16_t> Stack() {
    return std::vector<int16_t>(g_ScreenStack.entries, g_ScreenStack.entries + kScreenStackSize);
}

TEST_F(FrontEnd, StackDropsTheOldestButKeepsCountingAndPopsBackToEmpty) {
    for (int16_t c = 1; c <= 11; ++c) PushScreen(c);
    EXPECT_EQ(g_ScreenStack.count, 11);
    EXPECT_EQ(Stack(), (std::vector<int16_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(PopScreen(), 11);
    EXPECT_EQ(Stack(), (std::vector<int16_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 0}));
    for (int k = 0; k < 9; ++k) PopScreen();
    // The eleventh count has no entry left: a 0 is on top with count 1.
    EXPECT_EQ(g_ScreenStack.count, 1);
    EXPECT_EQ(TopScreen(), 0);
    ResetFrontEnd();
    EXPECT_EQ(g_ScreenStack.count, 1);
    EXPECT_EQ(TopScreen(), kScreenBegin);
}

// Codes without a screen are popped, so the dispatcher ends instead of
// spinning; a stack deeper than ten ends too.
TEST_F(FrontEnd, CodesWithoutAScreenArePoppedAndTheLoopEnds) {
    ClearScreenStack();
    for (int16_t c : {2, 7, 10, 20, 0, 3, 99, 2, 7, 10, 20, 3}) PushScreen(c);
    RunFrontEnd();
    EXPECT_EQ(g_ScreenStack.count, 0);
}

TEST_F(FrontEnd, SpecialMissionStateOnlyStaysUsedUpAtTheSpecialStages) {
    struct Case {
        int16_t stage;
        int32_t before, value, after;
    } cases[] = {
        {4, 1, 0, 2}, {10, 2, 0, 2}, {13, 1, 0, 2}, {4, 0, 0, 0}, {4, 1, 1, 1},
        {3, 1, 0, 0}, {0, 2, 0, 0}, {10, 0, 1, 1}, {13, 2, 1, 1},
    };
    for (const Case& c : cases) {
        g_CampaignStage = c.stage;
        g_SpecialMissionState = c.before;
        SetSpecialMissionState(c.value);
        EXPECT_EQ(g_SpecialMissionState, c.after) << c.stage << " " << c.before << " " << c.value;
    }
}

TEST_F(FrontEnd, SquadRulesAvailabilityLimitAndRemoval) {
    PlatoonAt(3)->damage = 100;
    for (int16_t status : {3, 4, 5}) {
        PlatoonAt(4)->rosterWord = status;
        EXPECT_EQ(SquadButtonState(4), 2) << status;
    }
    PlatoonAt(4)->rosterWord = 2;
    EXPECT_EQ(SquadButtonState(3), 2);
    EXPECT_EQ(SquadButtonState(4), 0);
    EXPECT_EQ(SquadButtonState(-1), 2);
    EXPECT_EQ(SquadButtonState(89), 2);

    for (int16_t r = 10; r < 20; ++r) SquadAppend(r);
    EXPECT_EQ(g_MissionSquad.count, kSquadMax);
    EXPECT_EQ(PlatoonAt(18)->selected, 0);
    EXPECT_EQ(SquadAppend(10), 0);
    // The last member moves into the hole; the pending flags stay put.
    g_MissionSquad.outfitPending[1] = 0;
    SquadRemoveAt(1);
    EXPECT_EQ(g_MissionSquad.count, 7);
    EXPECT_EQ(g_MissionSquad.members[1], 17);
    EXPECT_EQ(g_MissionSquad.outfitPending[1], 0);
}

TEST_F(FrontEnd, MembersFromFlagsNeverExceedEight) {
    for (int16_t r = 0; r < 32; r += 2) PlatoonAt(r)->selected = 1;
    SquadCollectFromFlags();
    EXPECT_EQ(g_MissionSquad.count, 8);
    EXPECT_EQ(g_MissionSquad.members[7], 14);
    // Collecting again does not append twice.
    SquadCollectFromFlags();
    EXPECT_EQ(g_MissionSquad.count, 8);
}

TEST_F(FrontEnd, NetworkSquadLimitIsClampedToEight) {
    EXPECT_EQ(SquadLimit(), 8);
    g_NetGameState.netGame = 1;
    // The stand-in mission text has no start lists: no soldier may go.
    EXPECT_EQ(SquadLimit(), 0);
    g_NetOwnSlot = 7;
    EXPECT_EQ(SquadLimit(), 0);
}

TEST_F(FrontEnd, PresetSquadsTakeTheirBlocksAndClearTheRest) {
    PlatoonAt(70)->selected = 1;
    SelectPresetSquad(6);
    EXPECT_EQ(g_MissionSquad.count, 8);
    EXPECT_EQ(g_MissionSquad.members[0], 56);
    EXPECT_EQ(g_MissionSquad.members[7], 63);
    EXPECT_EQ(PlatoonAt(70)->selected, 0);
    EXPECT_EQ(PlatoonAt(60)->selected, 1);
    g_MissionSquad.count = 3;
    SelectPresetSquad(9);
    EXPECT_EQ(g_MissionSquad.count, 3);
}

TEST_F(FrontEnd, BlocksAreGreyedByTheStageAvailability) {
    // Bits 0xA0 open the first group of blocks (records 0-7, 16-23), 0x50
    // the second; only the low byte of a stage's entry counts.
    const struct {
        int16_t entry;
        bool firstGreyed, secondGreyed;
    } cases[] = {{0xFF, false, false}, {0xA0, false, true}, {0x50, true, false},
                 {0x20, true, true},   {0x7F00, true, true}, {0x01F0, false, false}};
    for (const auto& c : cases) {
        g_SquadAvailability[3] = c.entry;
        for (int16_t r : {0, 7, 16, 23}) EXPECT_EQ(SquadBlockGreyed(3, r), c.firstGreyed) << c.entry << " " << r;
        for (int16_t r : {8, 15, 24, 31}) EXPECT_EQ(SquadBlockGreyed(3, r), c.secondGreyed) << c.entry << " " << r;
    }
    EXPECT_TRUE(SquadBlockGreyed(15, 0));   // no such stage: nothing offered
}

// What the squad screen shows and a click acts on: a greyed soldier is out
// of reach unless he is already chosen; an unavailable one stays so.
TEST_F(FrontEnd, GreyedSoldiersAreOutOfReachUnlessChosen) {
    g_SquadAvailability[3] = 0x50;   // records 0-7 greyed, 8-15 open
    PlatoonAt(1)->selected = 1;
    PlatoonAt(9)->selected = 1;
    PlatoonAt(2)->damage = 100;
    PlatoonAt(10)->damage = 100;
    const struct {
        int16_t record, state;
    } cases[] = {{0, 2}, {1, 1}, {2, 2}, {8, 0}, {9, 1}, {10, 2}, {89, 2}};
    for (const auto& c : cases) EXPECT_EQ(SquadChoiceState(3, c.record), c.state) << c.record;
}

TEST_F(FrontEnd, KitCopyRoundTripsMeshesAndTheOutfittingStock) {
    SelectPresetSquad(1);
    PlatoonAt(2)->mesh[0][1][5] = 42;
    PlatoonAt(7)->mesh[7][3][0] = -7;
    PoolClearAll();
    ASSERT_EQ(PoolAdd(1, 1, 5), 1);
    BackupSquadKit();
    PlatoonAt(2)->mesh[0][1][5] = 0;
    PlatoonAt(7)->mesh[7][3][0] = 0;
    PoolRemove(1, 1, 5);
    PoolAdd(1, 2, 6);
    RestoreSquadKit();
    EXPECT_EQ(PlatoonAt(2)->mesh[0][1][5], 42);
    EXPECT_EQ(PlatoonAt(7)->mesh[7][3][0], -7);
    EXPECT_EQ(PoolGetCount(1, 1, 5), 1);
    EXPECT_EQ(PoolGetCount(1, 2, 6), 0);
}

// Before stage 4, 10 or 13 after a won mission the special map comes first,
// without squad choice; the mission-start step sends a won special stage
// straight on.
TEST_F(FrontEnd, SpecialStagesGoStraightToTheirMission) {
    g_GameMode = kModeCampaign;
    for (int16_t stage : {4, 10, 13}) {
        ClearScreenStack();
        g_CampaignStage = stage;
        g_SpecialMissionState = 0;
        g_MissionWon = 1;
        StartMissionScreen();
        EXPECT_EQ(TopScreen(), kScreenNextMission);
        ChooseNextMission();
        EXPECT_EQ(TopScreen(), kScreenStartMission) << stage;
        EXPECT_EQ(g_SpecialMissionState, 1);
    }
    EXPECT_STREQ(CampaignMapName(16), "Special1.Map");
    EXPECT_STREQ(CampaignMapName(19), "");
    EXPECT_EQ(StageBriefingMovie(0), "CAP1.SMK");
    EXPECT_EQ(StageBriefingMovie(14), "CAP15.SMK");
    EXPECT_EQ(StageBriefingMovie(15), "");
}

// A restart at a special stage plays the special mission again first,
// straight to the mission start, with the kit last backed up: a restart of
// the special mission itself (state 1) with the kit the squad had when it
// was chosen; a restart of the stage's own mission after it (state 2) with
// the kit that mission's outfitting closed with, which the front end backs
// up as every outfitting closes.
TEST_F(FrontEnd, ARestartAfterTheSpecialMissionPlaysItAgainWithTheKitRestored) {
    g_GameMode = kModeCampaign;
    SelectPresetSquad(1);
    for (int16_t stage : {4, 10, 13}) {
        SCOPED_TRACE(stage);
        g_CampaignStage = stage;
        g_ShellState = 0;
        g_SpecialMissionState = 0;
        g_MissionWon = 1;
        PlatoonAt(2)->mesh[0][1][5] = 42;
        ClearScreenStack();
        ChooseNextMission();
        ASSERT_EQ(TopScreen(), kScreenStartMission);
        ASSERT_EQ(g_SpecialMissionState, 1);
        // The special mission restarted: the kit it was chosen with.
        PlatoonAt(2)->mesh[0][1][5] = 5;
        g_ShellState = 3;
        ClearScreenStack();
        ChooseNextMission();
        EXPECT_EQ(TopScreen(), kScreenStartMission);
        EXPECT_EQ(PlatoonAt(2)->mesh[0][1][5], 42);
        // The special mission over, the stage's own chosen (the squad menu
        // and the outfitting follow) and outfitted: the outfitting's kit is
        // backed up as it closes, and the mission spends some of it.
        g_ShellState = 0;
        SetSpecialMissionState(0);
        ASSERT_EQ(g_SpecialMissionState, 2);
        PlatoonAt(2)->mesh[0][1][5] = 7;
        BackupSquadKit();
        PlatoonAt(2)->mesh[0][1][5] = 3;
        g_ShellState = 3;
        ClearScreenStack();
        ChooseNextMission();
        EXPECT_EQ(TopScreen(), kScreenStartMission);
        EXPECT_EQ(g_SpecialMissionState, 1);
        EXPECT_EQ(PlatoonAt(2)->mesh[0][1][5], 7);
    }
}

// A lobby map name with a path in it is refused: text 264, the begin menu.
TEST_F(FrontEnd, NetworkMapNamesWithPathsAreRefused) {
    for (const char* name : {"../secret.map", "a/b.map", "c:\\x.map", "missing.map"}) {
        ClearScreenStack();
        PushScreen(kScreenNextMission);
        g_GameMode = kModeNone;
        g_NetGameState = NetGameState{};
        g_NetGameState.netGame = 1;
        std::snprintf(g_NetGameState.mapName, sizeof g_NetGameState.mapName, "%s", name);
        plat::ClearMessageBoxLog();
        EXPECT_EQ(ChooseNextMission(), 0);
        EXPECT_EQ(g_GameMode, kModeNetwork);
        EXPECT_EQ(Stack()[0], kScreenBegin) << name;
        EXPECT_EQ(g_ScreenStack.count, 1);
        ASSERT_FALSE(plat::MessageBoxLog().empty());
        EXPECT_EQ(plat::MessageBoxLog().back().caption, "***");
    }
}

TEST_F(FrontEnd, MusicOffStartsNoTrack) {
    GameOptions.music = 0;
    PlayScreenMusic(1);
    EXPECT_EQ(g_ScreenTrack, 0);
    GameOptions.music = 1;
    PlayScreenMusic(4);   // keeps what plays (nothing)
    EXPECT_EQ(g_ScreenTrack, 0);
}

// The option screens' switches on the generated settings and audio files.
class OptionSwitches : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        ASSERT_EQ(DisplayOpenForTests(640, 480), 1);
        InitSpriteTables();
        MenuUseProfile(MenuProfileKind::Game);
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
    }
    void TearDown() override {
        FrontEnd::TearDown();
    }
};

TEST_F(OptionSwitches, LookAndValueOfEverySwitch) {
    struct Case {
        const char* file;
        int16_t menu, item, offLook;
    } cases[] = {{"settings.mnu", 2, 1, -1}, {"settings.mnu", 2, 15, -1}, {"audio.mnu", 3, 1, 1},
                 {"audio.mnu", 3, 9, 1},     {"audio.mnu", 4, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.item));
        ASSERT_EQ(MenuLoad(c.file), 1);
        ASSERT_EQ(MenuBuildDrawStack(), 1);
        int16_t base = 0, tick = 0, sprite = 0;
        MenuGetAttr(c.menu, c.item, kAttrSprite2, &base);
        ShowSwitch(c.menu, c.item, 0, c.offLook);
        MenuGetAttr(c.menu, c.item, kAttrSprite, &sprite);
        MenuGetAttr(c.menu, int16_t(c.item + 1), kAttrEnabled, &tick);
        EXPECT_EQ(sprite, base + c.offLook);
        EXPECT_EQ(tick, 0);
        EXPECT_EQ(SwitchValue(c.menu, c.item), 0);
        FlipSwitch(c.menu, c.item, c.offLook);
        MenuGetAttr(c.menu, c.item, kAttrSprite, &sprite);
        MenuGetAttr(c.menu, int16_t(c.item + 1), kAttrEnabled, &tick);
        EXPECT_EQ(sprite, -1);
        EXPECT_EQ(tick, 1);
        EXPECT_EQ(SwitchValue(c.menu, c.item), 1);
        MenuUnload();
    }
}

}  // namespace
