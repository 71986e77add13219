// The routines of namespaces step (the turn loop's outside calls) and flow
// (start-up, the outer loop, the end of a mission) as the programs link
// them: each goes straight to its routine. This unit is a library of its
// own, so the game's test program can link recording versions in its place
// (tests/game/step_doubles.cpp).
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
#include "rules/map_rules.h"
#include "rules/rules.h"
#include "rules/turns.h"
#include "rules/victory.h"
#include "sound/ambient.h"
#include "sound/sound.h"
#include "sprite/sprite_sets.h"
#include "startup/options.h"

// Each body is a single direct call that passes its arguments on in the order received, and a
// result comes back unchanged, so no state, check or conversion of meaning lives here. The step
// half mostly leads to routines with a prim_ prefix, the flow half to global routines of the same
// name. Callers such as RunStartupSequence decide what a zero result means and keep the order the
// calls need. The qualified definitions compile only against declarations already made in the
// headers, so a changed signature has to be changed there too.
int16_t step::ChangeStance(int16_t s, int16_t stance) { return prim_ChangeStance(s, stance); }
int16_t step::MoveCharacter() { return prim_MoveCharacter(); }
int16_t step::ThrowGrenade(int16_t soldier, int16_t item, int16_t x, int16_t y, int16_t level) {
    return Target_ThrowGrenade(soldier, item, x, y, level);
}
int16_t step::Load(int16_t s) { return prim_Load(s); }
int16_t step::Unload(int16_t s) { return prim_Unload(s); }
int16_t step::Unjam(int16_t s) { return prim_Unjam(s); }
int16_t step::FirstAid(int16_t s, int16_t t) { return prim_FirstAid(s, t); }
int16_t step::Look(int16_t s) { return prim_Look(s); }
int16_t step::UseDoor(int16_t s) { return prim_UseDoor(s); }
int16_t step::CutWire(int16_t s) { return prim_CutWire(s); }
int16_t step::UseItem(int16_t s) { return prim_UseItem(s); }
int16_t step::ManToMan(int16_t s, int16_t t) { return prim_ManToMan(s, t); }
int16_t step::Explode(int16_t s, int16_t def, int16_t fuse) { return prim_Explode(s, def, fuse); }
int16_t step::PickUp(int16_t s, int16_t t) { return prim_PickUp(s, t); }
int16_t step::DropOff(int16_t s, int16_t x, int16_t y, int16_t z) { return prim_DropOff(s, x, y, z); }
int16_t step::UseMachine(int16_t s) { return prim_UseMachine(s); }
int16_t step::Motivate(int16_t s) { return prim_Motivate(s); }
void step::Surrender(int16_t s) { prim_Surrender(s); }
int16_t step::SecureTank(int16_t s, int16_t def) { return prim_SecureTank(s, def); }
int16_t step::EnterTank(int16_t s, int16_t x, int16_t y, int16_t z) { return prim_EnterTank(s, x, y, z); }
int16_t step::ExitTank(int16_t s, int16_t x, int16_t y, int16_t z) { return prim_ExitTank(s, x, y, z); }
int16_t step::LoadTank(int16_t s) { return prim_LoadTank(s); }
int16_t step::TurnVehicle(int16_t v, int16_t direction) { return prim_TurnVehicle(v, direction); }
int16_t step::TurnCharacter(int16_t s, int16_t direction) { return prim_TurnCharacter(s, direction); }
// All five parameters are int16_t, so two arguments swapped here would still compile; the order
// has to be kept by hand.
int16_t step::CallSupport(int16_t code, int16_t side, int16_t x, int16_t y, int16_t z) {
    return prim_CallSupport(code, side, x, y, z);
}
int16_t step::InitiateSupport(int16_t side) { return prim_InitiateSupport(side); }
// The argument is a side, as for InitiateSupport, not the s that the neighbouring calls take. Both
// are int16_t, so the compiler does not catch a mix-up.
void step::ChangeWeapon(int16_t side) { prim_ChangeWeapon(side); }
int16_t step::FireGun(int16_t s, int16_t x, int16_t y, int16_t z) { return prim_FireGun(s, x, y, z); }
int16_t step::FireTank(int16_t s, int16_t x, int16_t y, int16_t z) { return prim_FireTank(s, x, y, z); }
int16_t step::HandToHandCombat(int16_t s, int16_t t) { return prim_HandToHandCombat(s, t); }
int16_t step::Collapse(int16_t s) { return prim_Collapse(s); }
int16_t step::ResetStandAnim(int16_t s) { return prim_ResetStandAnim(s); }
int16_t step::ToggleFireMode(int16_t s) { return prim_ToggleFireMode(s); }
void step::DebugAP() { prim_DebugAP(); }
void step::DebugAmmo() { prim_DebugAmmo(); }
void step::DebugUniform() { prim_DebugUniform(); }
// The leading :: is needed wherever both names are equal. Inside this body a plain ShowGameDialog
// would find step::ShowGameDialog first, and the function would call itself without end.
int16_t step::ShowGameDialog(const char* text, int16_t type, int16_t tactical) {
    return ::ShowGameDialog(text, type, tactical);
}
void step::RunAITurn(int32_t side) { ::RunAITurn(side); }
int16_t step::TacticalInputLoop() { return ::TacticalInputLoop(); }
int16_t step::CheckMissionEnd() { return ::CheckMissionEnd(); }
int16_t step::HandleChatMacro(int16_t menu, int16_t rows, const char* text, int16_t value, int16_t value2) {
    return ::HandleChatMacro(menu, rows, text, value, value2);
}
void step::SelectNextSoldier(int16_t direction) { ::SelectNextSoldier(direction); }

// Start-up calls this first and seeds the game's random numbers with the result.
uint32_t flow::GetTime() { return CoreGetTime(); }
// The argument is not a file name: start-up passes a whole sentence about kez.txt that could not
// be loaded.
int16_t flow::LoadLocalisationTexts(const char* words) { return ::LoadLocalisationTexts(words); }
void flow::LoadNetworkTexts() { ::LoadNetworkTexts(); }
int16_t flow::LoadCycleText(const char* name) { return ::LoadCycleText(name); }
// Five int32_t values stand in a row, so their order matters. Start-up passes 150000, 7, 7, 64 and
// 10 for maxWave, cacheBuffers, channels, quality and queueLength. A zero result does not end the
// game: start-up calls CS_CloseSoundEngine and goes on.
int32_t flow::CS_InitSoundEngine(const char* bank, int32_t maxWave, int32_t cacheBuffers, int32_t channels,
                                 int32_t quality, int32_t queueLength, plat::Wnd window, int32_t kind) {
    return ::CS_InitSoundEngine(bank, maxWave, cacheBuffers, channels, quality, queueLength, window, kind);
}
int32_t flow::CS_CloseSoundEngine() { return ::CS_CloseSoundEngine(); }
// Start-up calls this before BeginLoadingScreen, which reads GameOptions to decide whether to play
// its sound and how loud.
int16_t flow::LoadOptions(const char* name) { return ::LoadOptions(name); }
// The size comes back through the two pointers. Start-up ends if either side is over its limit:
// 1024 x 768 goes on, while 1280 x 720 stops on the width alone.
void flow::GetDesktopSize(int* width, int* height) { plat::GetDesktopSize(width, height); }
// The result is 1 when the logo's playback returns non-zero, else whatever the opening's playback
// returns. Start-up does not look at it.
int16_t flow::PlayStartupMovies() { return ::PlayStartupMovies(); }
// Zero ends start-up with kExitFatal. The caller joins this and AnimEngineOpenSprites with ||, so
// the sprites are opened only after this has succeeded.
int32_t flow::AnimEngineCreate(const char* name) { return ::AnimEngineCreate(name); }
int32_t flow::AnimEngineOpenSprites(const char* name) { return ::AnimEngineOpenSprites(name); }
int32_t flow::AnimEngineSetDrawEnabled(int32_t flag) { return ::AnimEngineSetDrawEnabled(flag); }
int32_t flow::AnimEngineSetPause(int32_t flag) { return ::AnimEngineSetPause(flag); }
// There is no result to test. CreateAnimationSlots holds back the message boxes raised during this
// call and takes an empty list of them as success, so a failure that raises no box would go
// unnoticed there.
void flow::CreateCharAnims() { ::CreateCharAnims(); }
int16_t flow::SetColorCycling(int16_t on) { return ::SetColorCycling(on); }
void flow::SetFileFilter(const char* text, int16_t mode) { ::SetFileFilter(text, mode); }
// Here the names differ: the picture goes through LoadPcxToPort into the port given, PristinePort
// at start-up. The loading screen calls LoadPcxToPort directly, so its picture does not pass
// through here.
int16_t flow::LoadPalettePicture(const char* name, Port* port) { return LoadPcxToPort(name, port); }
void flow::NameTableNoOp() { ::NameTableNoOp(); }
void flow::SetScrollSpeed(int16_t speed) { ::SetScrollSpeed(speed); }
void flow::SetMinimapScale(int16_t scale) { ::SetMinimapScale(scale); }
void flow::SetMinimapOrigin(int16_t x, int16_t y) { ::SetMinimapOrigin(x, y); }
// Start-up gives this a full path built by DataFile, as it does for ReadInStats, whereas
// LoadCycleText and LoadOptions get a bare file name.
int16_t flow::ReadInEquipDefs(const char* path) { return ::ReadInEquipDefs(path); }
void flow::LoadMinimapColours() { ::LoadMinimapColours(); }
void flow::LoadMasterDefs() { ::LoadMasterDefs(); }
int16_t flow::LoadOcclusionList() { return ::LoadOcclusionList(); }
int32_t flow::LoadVoiceAssignments() { return ::LoadVoiceAssignments(); }
void flow::SetDrawModeNormal() { ::SetDrawModeNormal(); }
int16_t flow::ReadSquadAvailability() { return ::ReadSquadAvailability(); }
int16_t flow::LoadAdministration() { return ::LoadAdministration(); }
int16_t flow::ReadInStats(const char* path) { return ::ReadInStats(path); }
int16_t flow::Target_ReadInDmgAreas() { return ::Target_ReadInDmgAreas(); }
void flow::BuildFadeColourMask() { ::BuildFadeColourMask(); }
int16_t flow::ReadRateStats() { return ::ReadRateStats(); }
void flow::StartLightCycle() { ::StartLightCycle(); }
void flow::BuildDarkPalettes() { ::BuildDarkPalettes(); }
int16_t flow::CreateVisibility() { return ::CreateVisibility(); }
int16_t flow::StopBitsCreate() { return ::StopBitsCreate(); }
int16_t flow::CreateHitTable() { return ::CreateHitTable(); }
void flow::InitMeshLocationSizes() { ::InitMeshLocationSizes(); }
void flow::ManFlag_InitAll() { ::ManFlag_InitAll(); }
int16_t flow::ManFlag_Set(int16_t flag, int16_t code, int16_t sub, int16_t value) {
    return ::ManFlag_Set(flag, code, sub, value);
}
// Start-up calls ManFlag_InitAll, then ManFlag_Set for flag 0, then this for the same flag. Its
// last three arguments there, 0, 0 and 1, are flag, sprite and shareSprite; copyPort is null.
int16_t flow::ManFlag_Create(const char* spriteFile, const char* fontName, Port* drawPort, Port* copyPort,
                             int16_t flag, int16_t sprite, int16_t shareSprite) {
    return ::ManFlag_Create(spriteFile, fontName, drawPort, copyPort, flag, sprite, shareSprite);
}
// Start-up passes the address of this and the next three to LoadGlobalSet, so all four must keep
// the form int16_t (const char*). Zero from one of them sets kExitFatal, and the sets after it are
// not tried.
int16_t flow::LoadPortraitSprites(const char* path) { return ::LoadPortraitSprites(path); }
int16_t flow::LoadWeaponSprites(const char* path) { return ::LoadWeaponSprites(path); }
int16_t flow::LoadPopMenuSprites(const char* path) { return ::LoadPopMenuSprites(path); }
int16_t flow::LoadInterfaceSprites(const char* path) { return ::LoadInterfaceSprites(path); }
// ReloadRoster calls this, then PoolClearAll, then ReadPlatoonData, so that the old roster and
// pool are cleared before the new data is read.
void flow::PLATOON_ResetRoster() { ::PLATOON_ResetRoster(); }
void flow::PoolClearAll() { ::PoolClearAll(); }
// Zero makes ReloadRoster set kExitFatal and return 0, which ends start-up or, through
// ReloadRosterOrEnd, the game.
int16_t flow::ReadPlatoonData() { return ::ReadPlatoonData(); }
// The flags are not an argument of WorkerCreate, so they must be set before it. Start-up sets
// CREATE_SUSPENDED this way, because the sight worker has to wait until the move step resumes it.
void flow::WorkerSetCreateFlags(uint32_t flags) { ::WorkerSetCreateFlags(flags); }
int32_t flow::WorkerCreate(WorkerThread* record, void (*callback)(WorkerThread*), intptr_t userValue,
                           uint32_t interval) {
    return ::WorkerCreate(record, callback, userValue, interval);
}
int32_t flow::WorkerSetPriority(WorkerThread* record, int32_t priority) {
    return ::WorkerSetPriority(record, priority);
}
void flow::MenuSetHoverMode(int16_t mode) { ::MenuSetHoverMode(mode); }
// A result above zero is a handle, which the loading screen keeps for CS_KillPlayingSound. With
// zero or less it keeps 0 and later has nothing to stop.
int32_t flow::PlaySoundAtVolume(int32_t id, int32_t caller, int32_t repeat, int32_t volume) {
    return ::PlaySoundAtVolume(id, caller, repeat, volume);
}
// EndLoadingScreen calls this only for a handle above zero and then clears its copy, so the same
// handle is not stopped twice.
int32_t flow::CS_KillPlayingSound(int32_t handle) { return ::CS_KillPlayingSound(handle); }
// BeginLoadingScreen calls this and StopScreenMusic before it starts its own sound, and only when
// sound effects are on.
void flow::StopMissionTheme() { ::StopMissionTheme(); }
void flow::StopScreenMusic() { ::StopScreenMusic(); }
void flow::SetSpecialMissionState(int32_t state) { ::SetSpecialMissionState(state); }
void flow::ResetFrontEnd() { ::ResetFrontEnd(); }
// The call is direct, so the caller goes on only after the front end has returned; the same holds
// for the loops and screens below.
void flow::RunFrontEnd() { ::RunFrontEnd(); }
void flow::ClearScreenStack() { ::ClearScreenStack(); }
void flow::PushScreen(int16_t code) { ::PushScreen(code); }
int16_t flow::MissionTurnLoop() { return ::MissionTurnLoop(); }
int16_t flow::SaveLoadScreen(int16_t a, int16_t b, int16_t c) { return ::SaveLoadScreen(a, b, c); }
int16_t flow::RunScreenLoop() { return ::RunScreenLoop(); }
void flow::RefreshMissionView() { ::RefreshMissionView(); }
int16_t flow::PLATOON_FindNthSelected(int16_t n) { return ::PLATOON_FindNthSelected(n); }
int16_t flow::TransferPlatoonToMsnChar(int16_t index) { return ::TransferPlatoonToMsnChar(index); }
int16_t flow::RestartMission() { return ::RestartMission(); }
int16_t flow::StartMission(const char* map) { return ::StartMission(map); }
int16_t flow::StartMultiplayerMission() { return ::StartMultiplayerMission(); }
void flow::AssignAllVoices() { ::AssignAllVoices(); }
void flow::PlayMissionTheme() { ::PlayMissionTheme(); }
void flow::AIInitMission() { ::AIInitMission(); }
void flow::ClearSoldierByteFlags() { ::ClearSoldierByteFlags(); }
void flow::SelectDarkPalette(int16_t n) { ::SelectDarkPalette(n); }
void flow::EvacuateSoldiers() { ::EvacuateSoldiers(); }
int16_t flow::ADMIN_AddBonusPoints(int16_t soldier) { return ::ADMIN_AddBonusPoints(soldier); }
void flow::DebriefCampaignSquad() { ::DebriefCampaignSquad(); }
void flow::ClearRosterWounds() { ::ClearRosterWounds(); }
int16_t flow::TransferMsnCharToPlatoon(int16_t slot) { return ::TransferMsnCharToPlatoon(slot); }
// This reaches the same global routine as step::ShowGameDialog. A recording version put in place
// of one does not catch calls made through the other.
int16_t flow::ShowGameDialog(const char* text, int16_t type, int16_t flag) {
    return ::ShowGameDialog(text, type, flag);
}
void flow::RunTheaterScreen() { ::RunTheaterScreen(); }
void flow::RunGraveyardScreen() { ::RunGraveyardScreen(); }
void flow::RunDeathScreen() { ::RunDeathScreen(); }
// The three values share one type and pass through in order, so a swap would compile unnoticed, as
// in SaveLoadScreen.
void flow::ShowAdminScreen(int16_t a, int16_t b, int16_t c) { ::ShowAdminScreen(a, b, c); }
