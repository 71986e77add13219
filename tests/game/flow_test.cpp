// Start-up order, the loading screen and the outer game-state loop, with
// every outside routine replaced by a recorder through the step table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/texts.h"
#include "core/types.h"
#include "display/display.h"
#include "display/ports.h"
#include "game/flow_steps.h"
#include "step_doubles.h"
#include "game/frontend.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "core/shell.h"
#include "net/install.h"
#include "net/net.h"
#include "records/item_codec.h"
#include "records/items.h"
#include "net/qndplay.h"
#include "platform/net.h"
#include "rules/mapfiles.h"
#include "rules/rules.h"
#include "rules/upward.h"
#include "platform/platform.h"
#include "startup/options.h"
#include "support/fixture.h"
#include "support/installs.h"
#include "support/net_doubles.h"
#include "support/sample_root.h"
#include "support/test_support.h"
#include "support/recorders.h"

namespace {

using testsupport::Record;

// The doubles read these variables when they are called, not when they are installed, so a test
// may set them after SetUp and still steer the next call. SetUp puts them back to the values given
// here.
int16_t g_missionResult = 0;            // what the mission returns
int16_t g_menuResult = 2;               // what the in-game menu returns
int16_t g_failingStep = 0;              // 1..4: that global sprite set is missing
// 1024 x 768 is a size start-up accepts; the large-desktop test raises it to 1280 x 1024 to make
// start-up stop.
int g_desktopWidth = 1024, g_desktopHeight = 768;
int32_t g_soundHandle = 5;
// 1 lets the pass go on to the turn loop; the failed set-up test uses -1.
int16_t g_startResult = 1;              // what the custom and network set-ups return

// The variadic generic lambda takes whatever arguments the field's signature passes and drops
// them, so one macro fits steps of different shapes. The log entry is the field's own name, and a
// local called s must be in scope.
#define REC_V(field) s.field = [](auto...) { Record(#field); }
// The value is pasted into the lambda's body as an expression, so it is evaluated again at each
// call. That is how g_failingStep != 1 or g_missionResult follows a change made after
// installation.
#define REC_R(field, type, value) s.field = [](auto...) -> type { Record(#field); return type(value); }

// The order of the assignments here means nothing: the log gets its order from the code under test
// as it calls the steps. A test that wants a real routine must put it in the table after this has
// run, or its choice is overwritten.
void InstallRecorders() {
    FlowDoubles& s = g_FlowDoubles;
    REC_R(GetTime, uint32_t, 12345);
    REC_R(LoadLocalisationTexts, int16_t, 1);
    REC_V(LoadNetworkTexts);
    REC_R(LoadCycleText, int16_t, 1);
    REC_R(CS_InitSoundEngine, int32_t, 0);
    REC_R(CS_CloseSoundEngine, int32_t, 1);
    REC_R(LoadOptions, int16_t, 1);
    // Written by hand because the result goes back through the two pointers, which the macros
    // would leave unwritten.
    s.GetDesktopSize = [](int* w, int* h) {
        Record("GetDesktopSize");
        *w = g_desktopWidth;
        *h = g_desktopHeight;
    };
    REC_R(PlayStartupMovies, int16_t, 0);
    REC_R(AnimEngineCreate, int32_t, 1);
    REC_R(AnimEngineOpenSprites, int32_t, 1);
    REC_R(AnimEngineSetDrawEnabled, int32_t, 1);
    REC_R(AnimEngineSetPause, int32_t, 1);
    REC_V(CreateCharAnims);
    REC_R(SetColorCycling, int16_t, 1);
    REC_V(SetFileFilter);
    REC_R(LoadPalettePicture, int16_t, 1);
    REC_V(NameTableNoOp);
    REC_V(SetScrollSpeed);
    REC_V(SetMinimapScale);
    REC_V(SetMinimapOrigin);
    REC_R(ReadInEquipDefs, int16_t, 1);
    REC_V(LoadMinimapColours);
    REC_V(LoadMasterDefs);
    REC_R(LoadOcclusionList, int16_t, 1);
    REC_R(LoadVoiceAssignments, int32_t, 1);
    REC_V(SetDrawModeNormal);
    REC_R(ReadSquadAvailability, int16_t, 1);
    REC_R(LoadAdministration, int16_t, 1);
    REC_R(ReadInStats, int16_t, 1);
    REC_R(Target_ReadInDmgAreas, int16_t, 1);
    REC_V(BuildFadeColourMask);
    REC_R(ReadRateStats, int16_t, 1);
    REC_V(StartLightCycle);
    REC_V(BuildDarkPalettes);
    REC_R(CreateVisibility, int16_t, 1);
    REC_R(StopBitsCreate, int16_t, 1);
    REC_R(CreateHitTable, int16_t, 1);
    REC_V(InitMeshLocationSizes);
    REC_V(ManFlag_InitAll);
    REC_R(ManFlag_Set, int16_t, 1);
    REC_R(ManFlag_Create, int16_t, 1);
    // The four sprite loaders return 0 when g_failingStep holds their number and 1 otherwise. With
    // 0 in it no loader fails; with 3 the portraits and weapons load and the pop-up menu set
    // fails.
    REC_R(LoadPortraitSprites, int16_t, g_failingStep != 1);
    REC_R(LoadWeaponSprites, int16_t, g_failingStep != 2);
    REC_R(LoadPopMenuSprites, int16_t, g_failingStep != 3);
    REC_R(LoadInterfaceSprites, int16_t, g_failingStep != 4);
    REC_V(PLATOON_ResetRoster);
    REC_V(PoolClearAll);
    REC_R(ReadPlatoonData, int16_t, 1);
    REC_V(WorkerSetCreateFlags);
    REC_R(WorkerCreate, int32_t, 1);
    REC_R(WorkerSetPriority, int32_t, 1);
    REC_V(MenuSetHoverMode);
    // Logs the sound's id and its repeat argument, so the loading sound shows up as
    // "PlaySoundAtVolume:621,-1". The handle returned is what the loading screen has to stop
    // later.
    s.PlaySoundAtVolume = [](int32_t id, int32_t, int32_t repeat, int32_t) -> int32_t {
        Record("PlaySoundAtVolume:" + std::to_string(id) + "," + std::to_string(repeat));
        return g_soundHandle;
    };
    REC_R(CS_KillPlayingSound, int32_t, 1);
    REC_V(StopMissionTheme);
    REC_V(StopScreenMusic);
    // Besides logging, this double must store the state, because the code under test and later
    // checks work with the global and not with the log.
    s.SetSpecialMissionState = [](int32_t state) {
        Record("SetSpecialMissionState:" + std::to_string(state));
        g_SpecialMissionState = state;
    };
    // The front end doubles choose no mission, so a pass that starts in shell state 0 with mode -1
    // ends with the same state and mode.
    REC_V(ResetFrontEnd);
    REC_V(RunFrontEnd);
    REC_V(ClearScreenStack);
    // The screen code goes into the log because the restart rows differ by it: 15 for a custom
    // mission, 13 with special mission state 1 or 2, 18 for a regular one.
    s.PushScreen = [](int16_t code) { Record("PushScreen:" + std::to_string(code)); };
    REC_R(MissionTurnLoop, int16_t, g_missionResult);
    REC_R(SaveLoadScreen, int16_t, 0);
    // Stands for the in-game menu. For a load (58) it also changes the mode, as the pass must then
    // keep that mode as the saved one: the load row starts with saved mode 3 and expects 2.
    s.RunScreenLoop = []() -> int16_t {
        Record("RunScreenLoop");
        if (g_menuResult == 58) g_GameMode = kModeCustom;   // the load sets the loaded game's mode
        return g_menuResult;
    };
    REC_V(RefreshMissionView);
    REC_R(PLATOON_FindNthSelected, int16_t, -1);
    REC_R(TransferPlatoonToMsnChar, int16_t, 1);
    REC_R(RestartMission, int16_t, 1);
    REC_R(StartMission, int16_t, g_startResult);
    REC_R(StartMultiplayerMission, int16_t, g_startResult);
    REC_V(AssignAllVoices);
    REC_V(PlayMissionTheme);
    REC_V(AIInitMission);
    REC_V(ClearSoldierByteFlags);
    REC_V(SelectDarkPalette);
    REC_V(EvacuateSoldiers);
    // Soldiers other than number 0 get the same 25 points without a log entry. One entry for the
    // whole loop keeps the expected call strings short and unbroken.
    s.ADMIN_AddBonusPoints = [](int16_t n) -> int16_t {
        if (n == 0) Record("ADMIN_AddBonusPoints");   // once for the 40 soldiers
        return 25;
    };
    REC_V(DebriefCampaignSquad);
    REC_V(ClearRosterWounds);
    // Logged for soldier 0 alone, for the same reason as the bonus points: the row for stage 3
    // expects a single entry straight after the dialog.
    s.TransferMsnCharToPlatoon = [](int16_t n) -> int16_t {
        if (n == 0) Record("TransferMsnCharToPlatoon");
        return 1;
    };
    // Dialogs are logged with their text, as in "ShowGameDialog:Mission accomplished.:0:1", and
    // are answered with 1, so no test waits for a player.
    s.ShowGameDialog = testsupport::RecordDialog;
    testsupport::AnswerDialogs(1);
    // The screens log the stage as it stands at the moment of the call, which shows whether they
    // ran before or after the stage moved on. Winning stage 14 logs RunTheaterScreen:14 although
    // the pass ends on stage 15.
    s.RunTheaterScreen = [] { Record("RunTheaterScreen:" + std::to_string(g_CampaignStage)); };
    s.RunGraveyardScreen = [] { Record("RunGraveyardScreen:" + std::to_string(g_CampaignStage)); };
    REC_V(RunDeathScreen);
    s.ShowAdminScreen = [](int16_t, int16_t, int16_t) { Record("ShowAdminScreen:" + std::to_string(g_CampaignStage)); };
}

// Gives each test a 640 x 480 display, a folder with the two sample files, reset game globals and
// a step table full of recorders. Tests that loop over cases call StartAgain first and set their
// own values after it, since the resets here would undo them.
class FlowTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        ASSERT_EQ(DisplayOpenForTests(640, 480), 1);
        ASSERT_TRUE(testsupport::CopySampleFiles(dir.path() + "/tarrow", {"Pic/loadpica.PCX", "Data/KEZ.TXT"}));
        // The text loaders of start-up are replaced by recorders, so the text list has to be read
        // here for the tests that compare dialog texts.
        ASSERT_EQ(LoadTextList(dir.path() + "/tarrow/Data/KEZ.TXT"), 1);
        g_missionResult = 0;
        g_menuResult = 2;
        g_failingStep = 0;
        g_desktopWidth = 1024;
        g_desktopHeight = 768;
        g_soundHandle = 5;
        g_startResult = 1;
        // The default options must leave sound effects on: the loading screen tests expect the
        // sound without asking for it, and one test switches it off.
        GameOptions = GameOptionsBlock{};
        g_GameMode = kModeNone;
        g_SavedGameMode = kModeNone;
        g_CampaignStage = 0;
        g_SpecialMissionState = 0;
        g_MissionWon = 0;
        // Also replaces a double that an earlier test swapped for the real routine. The log is
        // emptied after this, so calls made during the set-up do not count.
        InstallRecorders();
        testsupport::Calls().clear();
    }
    void TearDown() override {
        FreshTest::TearDown();
    }
};

// The whole log is compared as one string, so a step added, dropped or moved fails the test. The
// loading screen opens after the movies, with the two stops and sound 621, and closes with the
// second SetColorCycling and CS_KillPlayingSound, just before MenuSetHoverMode. A new start-up
// step needs both a recorder and its place in this string.
TEST_F(FlowTest, StartUpRunsItsStepsInOrder) {
    EXPECT_EQ(RunStartupSequence(), 1);
    EXPECT_EQ(testsupport::JoinedCalls(),
              "GetTime,LoadLocalisationTexts,LoadNetworkTexts,LoadCycleText,CS_InitSoundEngine,CS_CloseSoundEngine,"
              "LoadOptions,GetDesktopSize,PlayStartupMovies,"
              "StopMissionTheme,StopScreenMusic,PlaySoundAtVolume:621,-1,"
              "AnimEngineCreate,AnimEngineOpenSprites,AnimEngineSetDrawEnabled,AnimEngineSetPause,CreateCharAnims,"
              "SetColorCycling,SetFileFilter,LoadPalettePicture,NameTableNoOp,SetScrollSpeed,SetMinimapScale,"
              "SetMinimapOrigin,ReadInEquipDefs,LoadMinimapColours,LoadMasterDefs,LoadOcclusionList,"
              "LoadVoiceAssignments,SetDrawModeNormal,ReadSquadAvailability,LoadAdministration,ReadInStats,"
              "Target_ReadInDmgAreas,BuildFadeColourMask,ReadRateStats,StartLightCycle,BuildDarkPalettes,"
              "CreateVisibility,StopBitsCreate,CreateHitTable,InitMeshLocationSizes,ManFlag_InitAll,ManFlag_Set,"
              "ManFlag_Create,LoadPortraitSprites,LoadWeaponSprites,LoadPopMenuSprites,LoadInterfaceSprites,"
              "PLATOON_ResetRoster,PoolClearAll,ReadPlatoonData,WorkerSetCreateFlags,WorkerCreate,"
              "WorkerSetPriority,SetColorCycling,CS_KillPlayingSound,MenuSetHoverMode");
    // Start-up closes the loading screen itself; left open, the next BeginLoadingScreen would
    // count as nested and return 0.
    EXPECT_EQ(IsLoadingScreenShown(), 0);
}

// A new process's item table is all zeros: start-up leaves every record
// free, so the records a network game relays pass the peers' checks.
TEST_F(FlowTest, StartUpLeavesEveryItemRecordFree) {
    std::memset(g_ItemTable, 0, sizeof g_ItemTable);
    ASSERT_EQ(RunStartupSequence(), 1);
    int used = 0, refused = 0;
    for (const ItemInstance& it : g_ItemTable) {
        // A location kind of 0 or more means the record is in use, so a zeroed record counts as
        // used. A free record holds a negative kind, which start-up has to write.
        used += it.locKind >= 0 ? 1 : 0;
        refused += ItemRecordValid(it) ? 0 : 1;
    }
    EXPECT_EQ(used, 0);
    EXPECT_EQ(refused, 0);
}

TEST_F(FlowTest, ALargeDesktopEndsStartUpBeforeAnyMovie) {
    g_desktopWidth = 1280;
    g_desktopHeight = 1024;
    EXPECT_EQ(RunStartupSequence(), 0);
    // Code 0 and not kExitFatal: a desktop of the wrong size ends the program without counting as
    // a fatal error. The last call logged shows that neither the movies nor the loading screen
    // followed.
    EXPECT_EQ(CoreExitCode(), 0);
    EXPECT_EQ(testsupport::Calls().back(), "GetDesktopSize");
}

TEST_F(FlowTest, AMissingGlobalSpriteSetEndsStartUpWithTheFatalCode) {
    for (int16_t failing = 1; failing <= 4; ++failing) {
        SCOPED_TRACE(failing);
        StartAgain();
        g_failingStep = failing;
        // Cleared for each pass, so the fatal code checked below comes from this run and not from
        // the one before.
        CoreSetExitCode(0);
        EXPECT_EQ(RunStartupSequence(), 0);
        EXPECT_EQ(CoreExitCode(), kExitFatal);
        // Indexed by the failing step, which counts from 1, hence the empty first name. The
        // failing loader must be the last call: with step 2, LoadWeaponSprites ends the log and
        // the pop-up menu set is not tried.
        const char* names[] = {"", "LoadPortraitSprites", "LoadWeaponSprites", "LoadPopMenuSprites",
                               "LoadInterfaceSprites"};
        EXPECT_EQ(testsupport::Calls().back(), names[failing]);
    }
}

TEST_F(FlowTest, TheRealStartUpEndsWithTheFatalCodeWhenThePortraitsAreMissing) {
    g_FlowDoubles.LoadPortraitSprites = LoadPortraitSprites;   // the real loader; no file
    // Unlike RunStartupSequence, which returns 0, GameStartup ends the process, so it runs in a
    // child process and its exit code is checked. The empty pattern accepts whatever the child
    // prints.
    EXPECT_EXIT(GameStartup(), ::testing::ExitedWithCode(kExitFatal), "");
}

// One sound is started and one is stopped, however the calls nest or repeat. A second end still
// returns 1 but adds nothing to the log.
TEST_F(FlowTest, TheLoadingScreenIsABracket) {
    EXPECT_EQ(BeginLoadingScreen(), 1);
    EXPECT_EQ(BeginLoadingScreen(), 0);   // nested: ignored, no second sound
    EXPECT_EQ(EndLoadingScreen(), 1);
    EXPECT_EQ(EndLoadingScreen(), 1);
    EXPECT_EQ(testsupport::JoinedCalls(),
              "StopMissionTheme,StopScreenMusic,PlaySoundAtVolume:621,-1,SetColorCycling,"
              "CS_KillPlayingSound");
}

// With effects off the theme and the screen music are not stopped either, and there is no sound to
// kill at the end. What remains is the SetColorCycling call made on closing.
TEST_F(FlowTest, TheLoadingSoundPlaysOnlyWithEffectsOn) {
    GameOptions.soundEffects = 0;
    EXPECT_EQ(BeginLoadingScreen(), 1);
    EXPECT_EQ(EndLoadingScreen(), 1);
    EXPECT_EQ(testsupport::JoinedCalls(), "SetColorCycling");
}

TEST_F(FlowTest, TheLoadingPictureIsCentredOnTheDisplay) {
    // Runs once with the fade and once without it; the skip has to be asked for before the screen
    // opens. Both ways must end with the picture presented.
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        if (skip) SkipLoadingFade();
        ASSERT_EQ(BeginLoadingScreen(), 1);
        const std::vector<uint8_t>& frame = plat::PresentedFrame();
        ASSERT_EQ(frame.size(), size_t(640 * 480));
        // The frame has one byte per pixel, and a pixel other than 0 counts as lit. Of the 307200
        // pixels more than 153600 must be lit.
        int lit = 0;
        for (uint8_t p : frame) lit += p != 0;
        EXPECT_GT(lit, 640 * 480 / 2);
        // Without this the second pass would open a nested loading screen, get 0 and stop at the
        // assertion.
        EndLoadingScreen();
    }
}

// The outer loop: one pass from a state, with the mission's and the
// in-game menu's results scripted.
struct ShellCase {
    const char* name;
    // The state before the pass. The rows use shell state 0 for the front end, 1 for the next
    // campaign mission, 2 for a mission and 3 for a restart. Modes are 1 campaign, 2 custom, 3
    // scenario, 6 resumed and 7 network, with -1 for none; saved is the mode a resumed mission
    // goes back to.
    int16_t shell, mode, saved, stage;
    // 0 is no special mission, 1 is one on offer and 2 is the stage's own mission after it.
    int32_t special;
    // In a custom mission a loss is 256 plus the side's bit, so 272 is 256 + 16, the Italians
    // losing. In the campaign 257 is a defeat, while 258, the Germans losing, is a win. 7 asks for
    // a save, 98 for a restart and 99 for the in-game menu.
    int16_t missionResult, menuResult;
    // The same four globals after the pass. Rows that resume or save expect mode 6, with the real
    // mode kept in the saved one.
    int16_t wantShell, wantMode, wantSaved, wantStage;
    const char* wantCalls;   // a part of the recorded calls, in order
};

// The menu result differs from 2 only in rows whose mission result is 99. In the row for stage 4
// after the special mission, the screens log stage 3 while the pass ends on 4, so the stage shown
// and the stage stored must be checked apart. A row's call string is searched for as one unbroken
// piece: a new call between two listed ones breaks the match, while a cut-off name such as
// "PLATOON" still matches.
const ShellCase kShellCases[] = {
    {"front end, no mission chosen", 0, -1, -1, 0, 0, 0, 2, 0, -1, -1, 0,
     "SetSpecialMissionState:0,StopMissionTheme,ResetFrontEnd,RunFrontEnd"},
    {"front end, a mode outside the table", 0, 4, -1, 0, 0, 0, 2, 0, 4, -1, 0, "RunFrontEnd"},
    {"campaign stage 14 won ends the game", 2, 1, 1, 14, 0, 1, 2, 0, -1, -1, 15,
     "ShowGameDialog:Mission accomplished.:0:1,SetSpecialMissionState:0,RunTheaterScreen:14,RunGraveyardScreen:14,"
     "DebriefCampaignSquad,ShowAdminScreen:14,ClearRosterWounds,PLATOON_ResetRoster,PoolClearAll,ReadPlatoonData"},
    {"campaign stage 2 won: next mission", 2, 1, 1, 2, 0, 1, 2, 1, 1, 1, 3, "RunTheaterScreen:2"},
    {"campaign stage 3 won: soldiers back, no screens", 2, 1, 1, 3, 0, 258, 2, 1, 1, 1, 4,
     "EvacuateSoldiers,ADMIN_AddBonusPoints,ShowGameDialog:Mission accomplished.:0:1,TransferMsnCharToPlatoon"},
    {"campaign stage 4 won after the special mission", 2, 1, 1, 4, 1, 4, 2, 1, 1, 1, 4,
     "RunTheaterScreen:3,RunGraveyardScreen:3,DebriefCampaignSquad,ShowAdminScreen:3,ClearRosterWounds"},
    {"campaign stage 10 won without the special mission", 2, 1, 1, 10, 0, 1, 2, 1, 1, 1, 11,
     "RunTheaterScreen:10,RunGraveyardScreen:10,DebriefCampaignSquad,ShowAdminScreen:10,SetSpecialMissionState:0"},
    {"campaign lost", 2, 1, 1, 5, 0, 257, 2, 0, -1, -1, 5,
     "ShowGameDialog:The mission has failed.:0:1,RunDeathScreen,DebriefCampaignSquad,PLATOON_ResetRoster"},
    {"campaign quit mid-mission (result 0): next campaign screen", 2, 1, 1, 5, 0, 0, 2, 1, 1, 1, 5,
     "DebriefCampaignSquad"},
    {"campaign result outside the table: game over", 2, 1, 1, 5, 0, 33, 2, 0, -1, -1, 5, "PLATOON_ResetRoster"},
    {"network game: always game over", 2, 7, 7, 0, 0, 1, 2, 0, -1, -1, 0,
     "MissionTurnLoop,StopMissionTheme,SelectDarkPalette,PLATOON_ResetRoster"},
    {"custom mission won by the Germans", 2, 2, 2, 0, 0, 2, 2, 0, -1, -1, 0,
     "ShowGameDialog:Green Side wins the mission.:0:1"},
    {"custom mission lost by the Italians", 2, 2, 2, 0, 0, 272, 2, 0, -1, -1, 0, "ShowGameDialog:Yellow Side loses the mission.:0:1"},
    {"custom mission result without a nation", 2, 2, 2, 0, 0, 3, 2, 0, -1, -1, 0, "DebriefCampaignSquad,PLATOON"},
    {"single scenario won: front end", 2, 3, 3, 0, 0, 1, 2, 0, 3, 3, 1, "RestartMission"},
    {"save from the tactical screen", 2, 1, 1, 5, 0, 7, 2, 2, 6, 1, 5, "SaveLoadScreen"},
    {"in-game menu resume", 2, 3, 3, 0, 0, 99, 2, 2, 6, 3, 0, "RunScreenLoop"},
    {"in-game menu quit", 2, 3, 3, 0, 0, 99, 0, 0, 6, 3, 0, "RunScreenLoop,SelectDarkPalette"},
    {"in-game menu restart", 2, 3, 3, 0, 0, 99, 60, 3, 6, 3, 0, "RunScreenLoop,SelectDarkPalette"},
    {"in-game menu load", 2, 3, 3, 0, 0, 99, 58, 58, 6, 2, 0, "RunScreenLoop,RefreshMissionView"},
    {"resumed mission runs in its saved mode", 2, 6, 3, 0, 0, 1, 2, 0, 3, 3, 1,
     "MissionTurnLoop,StopMissionTheme,SelectDarkPalette,EvacuateSoldiers"},
    {"next campaign mission", 1, 1, 1, 6, 0, 1, 2, 1, 1, 1, 7, "ClearScreenStack,PushScreen:18,RunFrontEnd"},
    {"restart a custom mission", 3, 6, 2, 0, 0, 98, 2, 0, -1, -1, 0, "ClearScreenStack,PushScreen:15,RunFrontEnd"},
    {"restart with the special mission on offer", 3, 6, 1, 4, 1, 98, 2, 0, -1, -1, 4, "PushScreen:13"},
    {"restart the stage's own mission after its special mission", 3, 6, 1, 4, 2, 98, 2, 0, -1, -1, 4, "PushScreen:13"},
    {"restart a regular mission", 3, 6, 1, 4, 0, 98, 2, 0, -1, -1, 4, "PushScreen:18"},
};

// Each row gets a fresh fixture, one call of GameShellPass and a check of the four globals and the
// log. The globals are set after StartAgain, which would otherwise reset them.
TEST_F(FlowTest, OnePassOfTheOuterLoop) {
    for (const ShellCase& c : kShellCases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        g_ShellState = c.shell;
        g_GameMode = c.mode;
        g_SavedGameMode = c.saved;
        g_CampaignStage = c.stage;
        g_SpecialMissionState = c.special;
        g_missionResult = c.missionResult;
        g_menuResult = c.menuResult;
        GameShellPass();
        EXPECT_EQ(g_ShellState, c.wantShell);
        EXPECT_EQ(g_GameMode, c.wantMode);
        EXPECT_EQ(g_SavedGameMode, c.wantSaved);
        EXPECT_EQ(g_CampaignStage, c.wantStage);
        const std::string calls = testsupport::JoinedCalls();
        EXPECT_NE(calls.find(c.wantCalls), std::string::npos) << calls;
        // Back into the mission, its darkness stays.
        if (c.menuResult == 2 || c.menuResult == 58) {
            // Quitting (0) and restarting (60) do leave the mission, and their rows require this
            // very pair of calls.
            EXPECT_EQ(calls.find("RunScreenLoop,SelectDarkPalette"), std::string::npos) << calls;
        }
    }
}

// A custom map that does not load, or a network game with too few start
// groups or without the host's seed: no turn loop, the front end again.
// A campaign or scenario mission whose map did not load is not set up or
// played on whatever map the engine holds: the front end again.
TEST_F(FlowTest, ACampaignMissionWithoutItsMapIsNotPlayed) {
    for (const int16_t mode : {kModeCampaign, kModeScenario}) {
        SCOPED_TRACE(mode);
        StartAgain();
        // Set after StartAgain and before the pass, which has to notice the missing map before it
        // sets up any soldier.
        g_MissionMapLoaded = 0;
        g_ShellState = 2;
        g_GameMode = g_SavedGameMode = mode;
        GameShellPass();
        const std::string calls = testsupport::JoinedCalls();
        for (const char* never : {"RestartMission", "TransferPlatoonToMsnChar", "MissionTurnLoop", "AIInitMission"})
            EXPECT_EQ(calls.find(never), std::string::npos) << never << " in " << calls;
        // The pass gives up early, yet it must still close the loading screen on its way out.
        EXPECT_EQ(IsLoadingScreenShown(), 0);
        EXPECT_EQ(g_ShellState, 0);
        EXPECT_EQ(g_GameMode, kModeNone);
    }
    // The resets in FlowTest's SetUp do not name this flag, so it is put back here for the tests
    // that run later in the same process.
    g_MissionMapLoaded = 1;
}

TEST_F(FlowTest, AMissionThatCouldNotBeSetUpIsNotPlayed) {
    struct Case {
        int16_t mode;
        const char* setUp;
    } const cases[] = {{kModeCustom, "StartMission"}, {kModeNetwork, "StartMultiplayerMission"}};
    // The two modes go through different set-up routines but share g_startResult, so one value
    // makes either of them fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setUp);
        StartAgain();
        g_startResult = -1;
        g_ShellState = 2;
        g_GameMode = g_SavedGameMode = c.mode;
        GameShellPass();
        const std::string calls = testsupport::JoinedCalls();
        // The set-up must have been tried; without this check a pass that did nothing at all would
        // satisfy the checks below.
        EXPECT_NE(calls.find(c.setUp), std::string::npos) << calls;
        for (const char* never : {"MissionTurnLoop", "AssignAllVoices", "PlayMissionTheme", "AIInitMission"})
            EXPECT_EQ(calls.find(never), std::string::npos) << never << " in " << calls;
        EXPECT_EQ(IsLoadingScreenShown(), 0);
        EXPECT_EQ(g_ShellState, 0);
        EXPECT_EQ(g_GameMode, kModeNone);
        EXPECT_EQ(g_SavedGameMode, kModeNone);
    }
}

// A joiner past the first barrier without the seed closes the network
// ("Net Seed Error"); the mission's own first barrier would then wait for a
// host that can no longer answer. The pass ends, back at the front end.
TEST_F(FlowTest, AJoinerWithoutTheSeedGoesBackToTheFrontEnd) {
    // Runs in a child process because a barrier that waits for ever could not be left otherwise:
    // the alarm kills the child, which is then no exit with code 0. The child exits with 0 at the
    // front end and 3 elsewhere. The pattern also wants the "Net Seed Error" box printed before
    // "front end", so reaching the front end for another reason fails too.
    EXPECT_EXIT(
        {
            alarm(30);   // a wait that never ends fails the test
            g_FlowDoubles.StartMultiplayerMission = StartMultiplayerMission;
            g_FlowDoubles.MissionTurnLoop = MissionTurnLoop;
            for (int32_t slot = 0; slot < 2; ++slot) {
                // Two players, with ids 2 and 3. The own slot is 1, so this machine is the second
                // player and not the one in slot 0.
                g_NetPlayerSlot[slot].state = kSlotOccupied;
                g_NetPlayerSlot[slot].playerId = slot + 2;
            }
            g_NetOwnSlot = 1;
            g_NetGameState.netGame = g_NetGameState.netMission = 1;
            g_MissionText.startCounts[0] = g_MissionText.startCounts[1] = 4;
            // The network's own answers for a joiner, which sends no seed
            // and waits for one; only the host's arrival at the barrier is
            // the test's, as no host runs.
            testsupport::InstallOwn<SessionNetLink>(g_NetLinkSeat);
            testsupport::RecordNetLinkCalls({"NetBarrier"});
            g_ShellState = 2;
            g_GameMode = g_SavedGameMode = kModeNetwork;
            GameShellPass();
            for (const plat::BoxRecord& b : plat::MessageBoxLog()) std::fprintf(stderr, "box %s\n", b.text.c_str());
            const bool back = g_ShellState == 0 && g_GameMode == kModeNone;
            std::fprintf(stderr, "%s\n", back ? "front end" : "elsewhere");
            std::fflush(stderr);
            _exit(back ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "box Net Seed Error\n(.|\n)*front end");
}

// A network game opened from the connection screen is still open when the
// program ends: shutdown closes it.
TEST_F(FlowTest, ShutdownClosesAnOpenNetworkGame) {
    // A child process keeps the shutdown away from the other tests. The scripted connection hosts
    // a session on the loopback network and turns SessionHost's 0 for success into the 1 expected
    // of a connection. Both flags must hold for exit code 0, so a game that never opened cannot
    // pass as one that was closed.
    EXPECT_EXIT(
        {
            plat::NetSetLoopbackOnly(true);
            testsupport::ScriptedConnection().connect = [](ConnectionSetup*) { return SessionHost("Game", "Anna", 0) == 0 ? 1 : 0; };
            const bool opened = QNNetSpy() != 0 && g_NetGameOpen == 1 && QNDPlaySession() != nullptr;
            Program().GameShutdown();
            const bool closed = g_NetGameOpen == 0 && QNDPlaySession() == nullptr;
            std::fprintf(stderr, "opened %d closed %d\n", int(opened), int(closed));
            std::fflush(stderr);
            _exit(opened && closed ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "opened 1 closed 1");
}

TEST_F(FlowTest, ACampaignSuccessSetsMissionWonAndALoadedMissionKeepsTheRawResult) {
    g_GameMode = kModeCampaign;
    g_CampaignStage = 1;
    // Called directly, without a pass of the outer loop, to check the action returned and the flag
    // for a plain campaign win.
    EXPECT_EQ(EndMission(1), ACTION_NEXTMSN);
    EXPECT_EQ(g_MissionWon, 1);
    // A resumed mission takes its real mode from the saved one, here the campaign. Result 7 is the
    // request to save.
    g_GameMode = kModeResume;
    g_SavedGameMode = kModeCampaign;
    g_missionResult = 7;
    g_ShellState = 2;
    GameShellPass();
    // The flag then holds 7 and not 0 or 1, so code that reads it after a resumed mission must not
    // expect a plain yes or no.
    EXPECT_EQ(g_MissionWon, 7);
}

}  // namespace
