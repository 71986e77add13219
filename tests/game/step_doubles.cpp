/*
 * Two tables of callable entries, g_StepDoubles and g_FlowDoubles, stand between the game's step::
 * and flow:: calls and the functions that do the work. Each starts out filled with the real
 * functions, so an untouched table gives the game's own behaviour. A test assigns its own function
 * to an entry, and the next call through the matching step:: or flow:: function reaches it. The
 * forwarders look the entry up at call time and keep no copy, so a swap works even in the middle
 * of a run. Reset functions registered with the test support put the real entries back, and two
 * helpers install swaps for the front end and the game dialog.
 */
#include "step_doubles.h"

#include "ai/ai.h"
#include "anim/anim.h"
#include "combat/ammo.h"
#include "combat/combat.h"
#include "combat/grenade.h"
#include "combat/items_doors.h"
#include "combat/movement.h"
#include "combat/stance.h"
#include "combat/support.h"
#include "combat/vehicles.h"
#include "combat/weapons.h"
#include "combat/wounds.h"
#include "core/core.h"
#include "core/filedialog.h"
#include "core/texts.h"
#include "core/worker.h"
#include "display/cycle.h"
#include "display/pcx.h"
#include "game/flow_steps.h"
#include "game/gameflow.h"
#include "game/mission.h"
#include "game/screens.h"
#include "map/map.h"
#include "map/tiles.h"
#include "menu/game_dialog.h"
#include "menu/menu.h"
#include "net/net.h"
#include "platform/platform.h"
#include "support/dialog_log.h"
#include "support/script_driver.h"
#include "support/test_support.h"
#include "rules/map_rules.h"
#include "rules/rules.h"
#include "rules/turns.h"
#include "rules/victory.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "sprite/sprite_sets.h"
#include "startup/options.h"

// Builds the table of real steps by value, without touching g_StepDoubles, so it can serve both
// the first filling and later resets. A new step needs three things that agree: a field in
// StepDoubles, a line here, and a step:: forwarder below.
StepDoubles RealSteps() {
    // The braces value-initialise the struct, so an entry forgotten in the list below does not
    // hold an indeterminate value. It would still have no real step behind it, and the fault would
    // show only when its forwarder is called.
    StepDoubles s{};
    s.ChangeStance = prim_ChangeStance;
    s.MoveCharacter = prim_MoveCharacter;
    // The entry's name follows the step:: function, not the function behind it: here they differ
    // by more than the prim_ prefix that most of this list carries.
    s.ThrowGrenade = Target_ThrowGrenade;
    s.Load = prim_Load;
    s.Unload = prim_Unload;
    s.Unjam = prim_Unjam;
    s.FirstAid = prim_FirstAid;
    s.Look = prim_Look;
    s.UseDoor = prim_UseDoor;
    s.CutWire = prim_CutWire;
    s.UseItem = prim_UseItem;
    s.ManToMan = prim_ManToMan;
    s.Explode = prim_Explode;
    s.PickUp = prim_PickUp;
    s.DropOff = prim_DropOff;
    s.UseMachine = prim_UseMachine;
    s.Motivate = prim_Motivate;
    s.Surrender = prim_Surrender;
    s.SecureTank = prim_SecureTank;
    s.EnterTank = prim_EnterTank;
    s.ExitTank = prim_ExitTank;
    s.LoadTank = prim_LoadTank;
    s.TurnVehicle = prim_TurnVehicle;
    s.TurnCharacter = prim_TurnCharacter;
    s.CallSupport = prim_CallSupport;
    s.InitiateSupport = prim_InitiateSupport;
    s.ChangeWeapon = prim_ChangeWeapon;
    s.FireGun = prim_FireGun;
    s.FireTank = prim_FireTank;
    s.HandToHandCombat = prim_HandToHandCombat;
    s.Collapse = prim_Collapse;
    s.ResetStandAnim = prim_ResetStandAnim;
    s.ToggleFireMode = prim_ToggleFireMode;
    s.DebugAP = prim_DebugAP;
    s.DebugAmmo = prim_DebugAmmo;
    s.DebugUniform = prim_DebugUniform;
    // The unqualified name is the global ShowGameDialog. Naming step::ShowGameDialog here would
    // store the forwarder in its own table, and the first call would recurse without end. The same
    // holds for the unprefixed names that follow.
    s.ShowGameDialog = ShowGameDialog;
    s.RunAITurn = RunAITurn;
    s.TacticalInputLoop = TacticalInputLoop;
    s.CheckMissionEnd = CheckMissionEnd;
    s.HandleChatMacro = HandleChatMacro;
    s.SelectNextSoldier = SelectNextSoldier;
    return s;
}

// Filled during static initialisation, so a static initialiser in another source file must not
// count on the entries being there yet. Tests write to this object directly; there is no setter.
StepDoubles g_StepDoubles = RealSteps();

// Assigns the whole struct, so swaps are undone together and a test need not remember which
// entries it changed. A swap made before this runs is lost, so install doubles after the reset,
// not before.
void ResetStepDoubles() { g_StepDoubles = RealSteps(); }
// Stands below the table on purpose: within one source file, initialisers run from top to bottom,
// so g_StepDoubles is filled before its reset is registered.
KEZ_REGISTER_TEST_RESET(g_stepDoublesResetRegistered, Game, &ResetStepDoubles);

// The step:: forwarders hand their arguments on in the same order and return the entry's result
// unchanged. A double therefore decides what the caller sees, and a double that should let the
// real work happen has to call the real function itself.
int16_t step::ChangeStance(int16_t s, int16_t stance) { return g_StepDoubles.ChangeStance(s, stance); }
// Takes no soldier, unlike its neighbours, so a double gets nothing from the call and has to read
// the game's shared state to learn who is moving.
int16_t step::MoveCharacter() { return g_StepDoubles.MoveCharacter(); }
int16_t step::ThrowGrenade(int16_t soldier, int16_t item, int16_t x, int16_t y, int16_t level) {
    return g_StepDoubles.ThrowGrenade(soldier, item, x, y, level);
}
int16_t step::Load(int16_t s) { return g_StepDoubles.Load(s); }
int16_t step::Unload(int16_t s) { return g_StepDoubles.Unload(s); }
int16_t step::Unjam(int16_t s) { return g_StepDoubles.Unjam(s); }
int16_t step::FirstAid(int16_t s, int16_t t) { return g_StepDoubles.FirstAid(s, t); }
int16_t step::Look(int16_t s) { return g_StepDoubles.Look(s); }
int16_t step::UseDoor(int16_t s) { return g_StepDoubles.UseDoor(s); }
int16_t step::CutWire(int16_t s) { return g_StepDoubles.CutWire(s); }
int16_t step::UseItem(int16_t s) { return g_StepDoubles.UseItem(s); }
int16_t step::ManToMan(int16_t s, int16_t t) { return g_StepDoubles.ManToMan(s, t); }
int16_t step::Explode(int16_t s, int16_t def, int16_t fuse) { return g_StepDoubles.Explode(s, def, fuse); }
int16_t step::PickUp(int16_t s, int16_t t) { return g_StepDoubles.PickUp(s, t); }
int16_t step::DropOff(int16_t s, int16_t x, int16_t y, int16_t z) { return g_StepDoubles.DropOff(s, x, y, z); }
int16_t step::UseMachine(int16_t s) { return g_StepDoubles.UseMachine(s); }
int16_t step::Motivate(int16_t s) { return g_StepDoubles.Motivate(s); }
// Returns nothing, so a double can show that it was called only through a side effect, such as a
// counter or a recorded line.
void step::Surrender(int16_t s) { g_StepDoubles.Surrender(s); }
int16_t step::SecureTank(int16_t s, int16_t def) { return g_StepDoubles.SecureTank(s, def); }
int16_t step::EnterTank(int16_t s, int16_t x, int16_t y, int16_t z) { return g_StepDoubles.EnterTank(s, x, y, z); }
int16_t step::ExitTank(int16_t s, int16_t x, int16_t y, int16_t z) { return g_StepDoubles.ExitTank(s, x, y, z); }
int16_t step::LoadTank(int16_t s) { return g_StepDoubles.LoadTank(s); }
int16_t step::TurnVehicle(int16_t v, int16_t direction) { return g_StepDoubles.TurnVehicle(v, direction); }
int16_t step::TurnCharacter(int16_t s, int16_t direction) { return g_StepDoubles.TurnCharacter(s, direction); }
int16_t step::CallSupport(int16_t code, int16_t side, int16_t x, int16_t y, int16_t z) {
    return g_StepDoubles.CallSupport(code, side, x, y, z);
}
int16_t step::InitiateSupport(int16_t side) { return g_StepDoubles.InitiateSupport(side); }
void step::ChangeWeapon(int16_t side) { g_StepDoubles.ChangeWeapon(side); }
int16_t step::FireGun(int16_t s, int16_t x, int16_t y, int16_t z) { return g_StepDoubles.FireGun(s, x, y, z); }
int16_t step::FireTank(int16_t s, int16_t x, int16_t y, int16_t z) { return g_StepDoubles.FireTank(s, x, y, z); }
int16_t step::HandToHandCombat(int16_t s, int16_t t) { return g_StepDoubles.HandToHandCombat(s, t); }
int16_t step::Collapse(int16_t s) { return g_StepDoubles.Collapse(s); }
int16_t step::ResetStandAnim(int16_t s) { return g_StepDoubles.ResetStandAnim(s); }
int16_t step::ToggleFireMode(int16_t s) { return g_StepDoubles.ToggleFireMode(s); }
void step::DebugAP() { g_StepDoubles.DebugAP(); }
void step::DebugAmmo() { g_StepDoubles.DebugAmmo(); }
void step::DebugUniform() { g_StepDoubles.DebugUniform(); }
// Reached only by calls made as step::ShowGameDialog. flow::ShowGameDialog reads the other table,
// so a double set here alone leaves those dialogs real.
int16_t step::ShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    return g_StepDoubles.ShowGameDialog(text, type, tactical);
}
void step::RunAITurn(int32_t side) { g_StepDoubles.RunAITurn(side); }
// A double here replaces the whole loop with one call, so a test can script a turn without feeding
// input. Whatever it returns is taken as the loop's own result.
int16_t step::TacticalInputLoop() { return g_StepDoubles.TacticalInputLoop(); }
int16_t step::CheckMissionEnd() { return g_StepDoubles.CheckMissionEnd(); }
int16_t step::HandleChatMacro(int16_t menu, int16_t rows, const char* text, int16_t value, int16_t value2) {
    return g_StepDoubles.HandleChatMacro(menu, rows, text, value, value2);
}
void step::SelectNextSoldier(int16_t direction) { g_StepDoubles.SelectNextSoldier(direction); }

// The counterpart of RealSteps for the flow:: calls. Besides filling the table, it is the way for
// a double to reach a real function after the entry in g_FlowDoubles has been overwritten.
FlowDoubles RealFlowSteps() {
    FlowDoubles s{};
    // The clock is an entry too, so a test can set the time that flow:: callers see without
    // changing what direct callers of CoreGetTime get.
    s.GetTime = CoreGetTime;
    s.LoadLocalisationTexts = LoadLocalisationTexts;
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
    s.SetFileFilter = SetFileFilter;
    // The entry is named for its use by the caller; the real function behind it is the general PCX
    // loader.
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
    s.PlaySoundAtVolume = PlaySoundAtVolume;
    s.CS_KillPlayingSound = CS_KillPlayingSound;
    s.StopMissionTheme = StopMissionTheme;
    s.StopScreenMusic = StopScreenMusic;
    s.SetSpecialMissionState = SetSpecialMissionState;
    s.ResetFrontEnd = ResetFrontEnd;
    s.RunFrontEnd = RunFrontEnd;
    s.ClearScreenStack = ClearScreenStack;
    s.PushScreen = PushScreen;
    s.MissionTurnLoop = MissionTurnLoop;
    s.SaveLoadScreen = SaveLoadScreen;
    s.RunScreenLoop = RunScreenLoop;
    s.RefreshMissionView = RefreshMissionView;
    s.PLATOON_FindNthSelected = PLATOON_FindNthSelected;
    // Wrapped in a lambda where the others are assigned by name: the call is resolved here with a
    // single int16_t argument, so the entry keeps the one-parameter form its forwarder uses. The
    // lambda captures nothing.
    s.TransferPlatoonToMsnChar = [](int16_t index) { return TransferPlatoonToMsnChar(index); };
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
    // The same real function as in RealSteps, held a second time. The two entries are independent,
    // which is why RecordGameDialogs sets both.
    s.ShowGameDialog = ShowGameDialog;
    s.RunTheaterScreen = RunTheaterScreen;
    s.RunGraveyardScreen = RunGraveyardScreen;
    s.RunDeathScreen = RunDeathScreen;
    s.ShowAdminScreen = ShowAdminScreen;
    return s;
}

FlowDoubles g_FlowDoubles = RealFlowSteps();

// Also removes the front-end double of EndRunAtSecondFrontEnd, though not its counter, which that
// function clears for itself.
void ResetFlowDoubles() { g_FlowDoubles = RealFlowSteps(); }
KEZ_REGISTER_TEST_RESET(g_flowDoublesResetRegistered, Game, &ResetFlowDoubles);

namespace {
// Kept outside the lambda that counts with it, so the lambda needs no capture and the count lasts
// from one call to the next.
int g_frontEndEntries = 0;
}

// Lets a test drive a run that would keep coming back to the front end: the first entry is real,
// the second ends the run. It overwrites any earlier RunFrontEnd double without calling it, and it
// lasts until ResetFlowDoubles.
void EndRunAtSecondFrontEnd() {
    // Without this a count left by an earlier test would make the first entry of the next run look
    // like a second one and end it at once.
    g_frontEndEntries = 0;
    g_FlowDoubles.RunFrontEnd = [] {
        // Counts before comparing. On the first entry the count goes from 0 to 1, which is not
        // above 1, so the front end runs. On the second it becomes 2, and the exit is asked for
        // with code 0 after a line is recorded for the test to check.
        if (++g_frontEndEntries > 1) {
            testsupport::Record("front end again");
            CoreExitWithCode(0);
        }
        // The mark comes before the real front end, since that call does not return until the
        // front end is done; a script waiting for the mark could otherwise not act inside it.
        testsupport::ScriptMark("frontend");
        // Takes the real function from a fresh table. Calling g_FlowDoubles.RunFrontEnd or
        // flow::RunFrontEnd here would enter this lambda again, count a second entry and end the
        // run too early.
        RealFlowSteps().RunFrontEnd();
    };
}

// Sends dialogs to the test log instead of the screen on three routes: the step table, the flow
// table and the rules' own hook. Leaving one out would let a real dialog open on that route. The
// answer goes only to the rules' hook; the two table entries get the plain recorder.
void RecordGameDialogs(int16_t answer) {
    g_StepDoubles.ShowGameDialog = testsupport::RecordDialog;
    g_FlowDoubles.ShowGameDialog = testsupport::RecordDialog;
    testsupport::RecordRulesDialogs(answer);
}

// The flow:: forwarders work as the step:: ones do, through g_FlowDoubles. Only calls written with
// flow:: pass here; a direct call to the global function of the same name skips the table and its
// doubles.
uint32_t flow::GetTime() { return g_FlowDoubles.GetTime(); }
int16_t flow::LoadLocalisationTexts(const char* words) { return g_FlowDoubles.LoadLocalisationTexts(words); }
void flow::LoadNetworkTexts() { g_FlowDoubles.LoadNetworkTexts(); }
int16_t flow::LoadCycleText(const char* name) { return g_FlowDoubles.LoadCycleText(name); }
int32_t flow::CS_InitSoundEngine(const char* bank, int32_t maxWave, int32_t cacheBuffers, int32_t channels,
                                 int32_t quality, int32_t queueLength, plat::Wnd window, int32_t kind) {
    return g_FlowDoubles.CS_InitSoundEngine(bank, maxWave, cacheBuffers, channels, quality, queueLength, window, kind);
}
int32_t flow::CS_CloseSoundEngine() { return g_FlowDoubles.CS_CloseSoundEngine(); }
int16_t flow::LoadOptions(const char* name) { return g_FlowDoubles.LoadOptions(name); }
// The result comes back through the two pointers, so a double has to write both; the forwarder
// sets no default for a double that leaves them alone.
void flow::GetDesktopSize(int* width, int* height) { g_FlowDoubles.GetDesktopSize(width, height); }
int16_t flow::PlayStartupMovies() { return g_FlowDoubles.PlayStartupMovies(); }
int32_t flow::AnimEngineCreate(const char* name) { return g_FlowDoubles.AnimEngineCreate(name); }
int32_t flow::AnimEngineOpenSprites(const char* name) { return g_FlowDoubles.AnimEngineOpenSprites(name); }
int32_t flow::AnimEngineSetDrawEnabled(int32_t flag) { return g_FlowDoubles.AnimEngineSetDrawEnabled(flag); }
int32_t flow::AnimEngineSetPause(int32_t flag) { return g_FlowDoubles.AnimEngineSetPause(flag); }
void flow::CreateCharAnims() { g_FlowDoubles.CreateCharAnims(); }
int16_t flow::SetColorCycling(int16_t on) { return g_FlowDoubles.SetColorCycling(on); }
void flow::SetFileFilter(const char* text, int16_t mode) { g_FlowDoubles.SetFileFilter(text, mode); }
int16_t flow::LoadPalettePicture(const char* name, Port* port) { return g_FlowDoubles.LoadPalettePicture(name, port); }
void flow::NameTableNoOp() { g_FlowDoubles.NameTableNoOp(); }
void flow::SetScrollSpeed(int16_t speed) { g_FlowDoubles.SetScrollSpeed(speed); }
void flow::SetMinimapScale(int16_t scale) { g_FlowDoubles.SetMinimapScale(scale); }
void flow::SetMinimapOrigin(int16_t x, int16_t y) { g_FlowDoubles.SetMinimapOrigin(x, y); }
int16_t flow::ReadInEquipDefs(const char* path) { return g_FlowDoubles.ReadInEquipDefs(path); }
void flow::LoadMinimapColours() { g_FlowDoubles.LoadMinimapColours(); }
void flow::LoadMasterDefs() { g_FlowDoubles.LoadMasterDefs(); }
int16_t flow::LoadOcclusionList() { return g_FlowDoubles.LoadOcclusionList(); }
int32_t flow::LoadVoiceAssignments() { return g_FlowDoubles.LoadVoiceAssignments(); }
void flow::SetDrawModeNormal() { g_FlowDoubles.SetDrawModeNormal(); }
int16_t flow::ReadSquadAvailability() { return g_FlowDoubles.ReadSquadAvailability(); }
int16_t flow::LoadAdministration() { return g_FlowDoubles.LoadAdministration(); }
int16_t flow::ReadInStats(const char* path) { return g_FlowDoubles.ReadInStats(path); }
int16_t flow::Target_ReadInDmgAreas() { return g_FlowDoubles.Target_ReadInDmgAreas(); }
void flow::BuildFadeColourMask() { g_FlowDoubles.BuildFadeColourMask(); }
int16_t flow::ReadRateStats() { return g_FlowDoubles.ReadRateStats(); }
void flow::StartLightCycle() { g_FlowDoubles.StartLightCycle(); }
void flow::BuildDarkPalettes() { g_FlowDoubles.BuildDarkPalettes(); }
int16_t flow::CreateVisibility() { return g_FlowDoubles.CreateVisibility(); }
int16_t flow::StopBitsCreate() { return g_FlowDoubles.StopBitsCreate(); }
int16_t flow::CreateHitTable() { return g_FlowDoubles.CreateHitTable(); }
void flow::InitMeshLocationSizes() { g_FlowDoubles.InitMeshLocationSizes(); }
void flow::ManFlag_InitAll() { g_FlowDoubles.ManFlag_InitAll(); }
int16_t flow::ManFlag_Set(int16_t flag, int16_t code, int16_t sub, int16_t value) {
    return g_FlowDoubles.ManFlag_Set(flag, code, sub, value);
}
int16_t flow::ManFlag_Create(const char* spriteFile, const char* fontName, Port* drawPort, Port* copyPort,
                             int16_t flag, int16_t sprite, int16_t shareSprite) {
    return g_FlowDoubles.ManFlag_Create(spriteFile, fontName, drawPort, copyPort, flag, sprite, shareSprite);
}
int16_t flow::LoadPortraitSprites(const char* path) { return g_FlowDoubles.LoadPortraitSprites(path); }
int16_t flow::LoadWeaponSprites(const char* path) { return g_FlowDoubles.LoadWeaponSprites(path); }
int16_t flow::LoadPopMenuSprites(const char* path) { return g_FlowDoubles.LoadPopMenuSprites(path); }
int16_t flow::LoadInterfaceSprites(const char* path) { return g_FlowDoubles.LoadInterfaceSprites(path); }
void flow::PLATOON_ResetRoster() { g_FlowDoubles.PLATOON_ResetRoster(); }
void flow::PoolClearAll() { g_FlowDoubles.PoolClearAll(); }
int16_t flow::ReadPlatoonData() { return g_FlowDoubles.ReadPlatoonData(); }
void flow::WorkerSetCreateFlags(uint32_t flags) { g_FlowDoubles.WorkerSetCreateFlags(flags); }
// The callback and its user value reach the double as given, so a test can keep them and run the
// callback by hand at a chosen moment instead of starting a thread.
int32_t flow::WorkerCreate(WorkerThread* record, void (*callback)(WorkerThread*), intptr_t userValue,
                           uint32_t interval) {
    return g_FlowDoubles.WorkerCreate(record, callback, userValue, interval);
}
int32_t flow::WorkerSetPriority(WorkerThread* record, int32_t priority) {
    return g_FlowDoubles.WorkerSetPriority(record, priority);
}
void flow::MenuSetHoverMode(int16_t mode) { g_FlowDoubles.MenuSetHoverMode(mode); }
int32_t flow::PlaySoundAtVolume(int32_t id, int32_t caller, int32_t repeat, int32_t volume) {
    return g_FlowDoubles.PlaySoundAtVolume(id, caller, repeat, volume);
}
int32_t flow::CS_KillPlayingSound(int32_t handle) { return g_FlowDoubles.CS_KillPlayingSound(handle); }
void flow::StopMissionTheme() { g_FlowDoubles.StopMissionTheme(); }
void flow::StopScreenMusic() { g_FlowDoubles.StopScreenMusic(); }
void flow::SetSpecialMissionState(int32_t state) { g_FlowDoubles.SetSpecialMissionState(state); }
void flow::ResetFrontEnd() { g_FlowDoubles.ResetFrontEnd(); }
// The call that EndRunAtSecondFrontEnd counts. The real front end started from inside its lambda
// is called directly, so it does not add to the count.
void flow::RunFrontEnd() { g_FlowDoubles.RunFrontEnd(); }
void flow::ClearScreenStack() { g_FlowDoubles.ClearScreenStack(); }
void flow::PushScreen(int16_t code) { g_FlowDoubles.PushScreen(code); }
int16_t flow::MissionTurnLoop() { return g_FlowDoubles.MissionTurnLoop(); }
int16_t flow::SaveLoadScreen(int16_t a, int16_t b, int16_t c) { return g_FlowDoubles.SaveLoadScreen(a, b, c); }
int16_t flow::RunScreenLoop() { return g_FlowDoubles.RunScreenLoop(); }
void flow::RefreshMissionView() { g_FlowDoubles.RefreshMissionView(); }
int16_t flow::PLATOON_FindNthSelected(int16_t n) { return g_FlowDoubles.PLATOON_FindNthSelected(n); }
int16_t flow::TransferPlatoonToMsnChar(int16_t index) { return g_FlowDoubles.TransferPlatoonToMsnChar(index); }
int16_t flow::RestartMission() { return g_FlowDoubles.RestartMission(); }
int16_t flow::StartMission(const char* map) { return g_FlowDoubles.StartMission(map); }
int16_t flow::StartMultiplayerMission() { return g_FlowDoubles.StartMultiplayerMission(); }
void flow::AssignAllVoices() { g_FlowDoubles.AssignAllVoices(); }
void flow::PlayMissionTheme() { g_FlowDoubles.PlayMissionTheme(); }
void flow::AIInitMission() { g_FlowDoubles.AIInitMission(); }
void flow::ClearSoldierByteFlags() { g_FlowDoubles.ClearSoldierByteFlags(); }
void flow::SelectDarkPalette(int16_t n) { g_FlowDoubles.SelectDarkPalette(n); }
void flow::EvacuateSoldiers() { g_FlowDoubles.EvacuateSoldiers(); }
int16_t flow::ADMIN_AddBonusPoints(int16_t soldier) { return g_FlowDoubles.ADMIN_AddBonusPoints(soldier); }
void flow::DebriefCampaignSquad() { g_FlowDoubles.DebriefCampaignSquad(); }
void flow::ClearRosterWounds() { g_FlowDoubles.ClearRosterWounds(); }
int16_t flow::TransferMsnCharToPlatoon(int16_t slot) { return g_FlowDoubles.TransferMsnCharToPlatoon(slot); }
// The third argument is called tactical in the step:: version, but both pass it in the same place
// to the same real function, so one recorder fits both tables.
int16_t flow::ShowGameDialog(const char* text, int16_t type, int16_t flag) {
    return g_FlowDoubles.ShowGameDialog(text, type, flag);
}
void flow::RunTheaterScreen() { g_FlowDoubles.RunTheaterScreen(); }
void flow::RunGraveyardScreen() { g_FlowDoubles.RunGraveyardScreen(); }
void flow::RunDeathScreen() { g_FlowDoubles.RunDeathScreen(); }
void flow::ShowAdminScreen(int16_t a, int16_t b, int16_t c) { g_FlowDoubles.ShowAdminScreen(a, b, c); }
