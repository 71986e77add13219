/*
 * Fills one shared table of function pointers with the real routines for startup, missions,
 * screens and sound, so that a caller going through the table can be given replacements. The
 * filling runs once during static initialisation and again as a registered test reset. It only
 * stores addresses and calls none of the routines, so the order of the assignments does not
 * matter. Initialisers in other source files may run before the filling and must not count on the
 * table.
 */
#include "game/flow_steps.h"

#include "ai/ai.h"
#include "anim/anim.h"
#include "combat/combat.h"
#include "core/core.h"
#include "core/filedialog.h"
#include "core/texts.h"
#include "core/worker.h"
#include "display/cycle.h"
#include "display/pcx.h"
#include "game/gameflow.h"
#include "game/screens.h"
#include "map/map.h"
#include "map/tiles.h"
#include "menu/menu.h"
#include "net/net.h"
#include "platform/platform.h"
#include "rules/map_rules.h"
#include "rules/rules.h"
#include "sound/sound.h"
#include "sprite/sprite_sets.h"
#include "startup/options.h"

// Has to stay defined above g_installed: within one source file initialisation follows the order
// of definition, so the table exists before it is filled.
GameFlowSteps g_GameFlowSteps;

namespace {
// These two wrappers give the table plain functions that return nothing, whatever the wrapped
// routine returns.
void SetFilter(const char* text, int16_t mode) { SetFileFilter(text, mode); }
void SetSoundVolume(int32_t handle, int32_t volume) { CS_SetSoundVolume(handle, volume); }
}  // namespace

// A field added to the table needs a line here too; without it the field gets no routine at the
// start, and a test's replacement would outlive the reset.
void ResetGameFlowSteps() {
    GameFlowSteps& s = g_GameFlowSteps;
    s.GetTime = CoreGetTime;
    s.LoadTextList = LoadTextList;
    s.LoadNetworkTexts = LoadNetworkTexts;
    s.LoadCycleText = LoadCycleText;
    s.CS_InitSoundEngine = CS_InitSoundEngine;
    s.CS_CloseSoundEngine = CS_CloseSoundEngine;
    s.LoadOptions = LoadOptions;
    s.GetDesktopSize = plat::GetDesktopSize;
    s.PlayStartupMovies = PlayStartupMovies;
    s.AnimEngineCreate = AnimEngineCreate;
    s.AnimEngineOpenSprites = AnimEngineOpenSprites;
    s.AnimEngineSetDrawEnabled = AnimEngineSetDrawEnabled;
    s.AnimEngineSetPause = AnimEngineSetPause;
    s.CreateCharAnims = CreateCharAnims;
    s.SetColorCycling = SetColorCycling;
    s.SetFileFilter = SetFilter;
    s.LoadPalettePicture = LoadPcxToPort;
    s.NameTableNoOp = NameTableNoOp;
    s.SetScrollSpeed = SetScrollSpeed;
    s.SetMinimapScale = SetMinimapScale;
    s.SetMinimapOrigin = SetMinimapOrigin;
    s.ReadInEquipDefs = ReadInEquipDefs;
    s.LoadMinimapColours = LoadMinimapColours;
    s.LoadMasterDefs = LoadMasterDefs;
    s.LoadOcclusionList = LoadOcclusionList;
    s.LoadVoiceAssignments = LoadVoiceAssignments;
    s.SetDrawModeNormal = SetDrawModeNormal;
    s.ReadSquadAvailability = ReadSquadAvailability;
    s.LoadAdministration = LoadAdministration;
    s.ReadInStats = ReadInStats;
    s.Target_ReadInDmgAreas = Target_ReadInDmgAreas;
    s.BuildFadeColourMask = BuildFadeColourMask;
    s.ReadRateStats = ReadRateStats;
    s.StartLightCycle = StartLightCycle;
    s.BuildDarkPalettes = BuildDarkPalettes;
    s.CreateVisibility = CreateVisibility;
    s.StopBitsCreate = StopBitsCreate;
    s.CreateHitTable = CreateHitTable;
    s.InitMeshLocationSizes = InitMeshLocationSizes;
    s.ManFlag_InitAll = ManFlag_InitAll;
    s.ManFlag_Set = ManFlag_Set;
    s.ManFlag_Create = ManFlag_Create;
    s.LoadPortraitSprites = LoadPortraitSprites;
    s.LoadWeaponSprites = LoadWeaponSprites;
    s.LoadPopMenuSprites = LoadPopMenuSprites;
    s.LoadInterfaceSprites = LoadInterfaceSprites;
    s.PLATOON_ResetRoster = PLATOON_ResetRoster;
    s.PoolClearAll = PoolClearAll;
    s.ReadPlatoonData = ReadPlatoonData;
    s.WorkerSetCreateFlags = WorkerSetCreateFlags;
    s.WorkerCreate = WorkerCreate;
    s.WorkerSetPriority = WorkerSetPriority;
    s.MenuSetHoverMode = MenuSetHoverMode;
    s.CS_PlaySound = CS_PlaySound;
    s.CS_SetSoundVolume = SetSoundVolume;
    s.CS_KillPlayingSound = CS_KillPlayingSound;
    s.StopMissionTheme = StopMissionTheme;
    s.StopScreenMusic = StopScreenMusic;
    // Does not just store its argument: at stages 4, 10 and 13, passing 0 while the state is above
    // 0 stores 2. At stage 4 with state 1, a 0 gives 2; at stage 5 it gives 0.
    s.SetSpecialMissionState = SetSpecialMissionState;
    // Leaves kScreenBegin as the sole stack entry. RunFrontEnd needs something on the stack, since
    // it runs no screen when the count is 0.
    s.ResetFrontEnd = ResetFrontEnd;
    // Calls PopScreen, StopScreenMusic and its other helpers directly, so replacing their table
    // entries does not change what happens inside it.
    s.RunFrontEnd = RunFrontEnd;
    s.ClearScreenStack = ClearScreenStack;
    s.PushScreen = PushScreen;
    s.MissionTurnLoop = MissionTurnLoop;
    s.SaveLoadScreen = SaveLoadScreen;
    s.RunScreenLoop = RunScreenLoop;
    s.RefreshMissionView = RefreshMissionView;
    s.PLATOON_FindNthSelected = PLATOON_FindNthSelected;
    s.TransferPlatoonToMsnChar = TransferPlatoonToMsnChar;
    s.RestartMission = RestartMission;
    s.StartMission = StartMission;
    s.StartMultiplayerMission = StartMultiplayerMission;
    s.AssignAllVoices = AssignAllVoices;
    s.PlayMissionTheme = PlayMissionTheme;
    s.AIInitMission = AIInitMission;
    s.ClearSoldierByteFlags = ClearSoldierByteFlags;
    s.SelectDarkPalette = SelectDarkPalette;
    s.EvacuateSoldiers = EvacuateSoldiers;
    s.ADMIN_AddBonusPoints = ADMIN_AddBonusPoints;
    s.DebriefCampaignSquad = DebriefCampaignSquad;
    s.ClearRosterWounds = ClearRosterWounds;
    s.TransferMsnCharToPlatoon = TransferMsnCharToPlatoon;
    s.ShowGameDialog = ShowGameDialog;
    s.RunTheaterScreen = RunTheaterScreen;
    s.RunGraveyardScreen = RunGraveyardScreen;
    s.RunDeathScreen = RunDeathScreen;
    s.ShowAdminScreen = ShowAdminScreen;
}

namespace {
// The table holds the real routines from the start.
const bool g_installed = (ResetGameFlowSteps(), true);
}  // namespace
// Puts back every entry assigned above, so a routine replaced by one test does not carry over into
// the next.
KEZ_REGISTER_TEST_RESET(g_gameFlowStepsResetRegistered, Game, &ResetGameFlowSteps);
