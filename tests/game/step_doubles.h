// The routines of namespaces step (the turn loop's outside calls) and flow
// (start-up, the outer loop, the end of a mission) as the game's test
// program links them, in place of game/steps.cpp: each runs its entry of
// g_StepDoubles or g_FlowDoubles, which hold the real routines after every
// reset; a test records, scripts or fails a call by setting its entry.
#pragma once
#include <cstdint>
#include <string>

#include "platform/messages.h"
#include "support/dialog_log.h"

struct Port;
struct WorkerThread;

struct StepDoubles {
    int16_t (*ChangeStance)(int16_t s, int16_t stance);
    int16_t (*MoveCharacter)();
    int16_t (*ThrowGrenade)(int16_t soldier, int16_t item, int16_t x, int16_t y, int16_t level);
    int16_t (*Load)(int16_t s);
    int16_t (*Unload)(int16_t s);
    int16_t (*Unjam)(int16_t s);
    int16_t (*FirstAid)(int16_t s, int16_t t);
    int16_t (*Look)(int16_t s);
    int16_t (*UseDoor)(int16_t s);
    int16_t (*CutWire)(int16_t s);
    int16_t (*UseItem)(int16_t s);
    int16_t (*ManToMan)(int16_t s, int16_t t);
    int16_t (*Explode)(int16_t s, int16_t def, int16_t fuse);
    int16_t (*PickUp)(int16_t s, int16_t t);
    int16_t (*DropOff)(int16_t s, int16_t x, int16_t y, int16_t z);
    int16_t (*UseMachine)(int16_t s);
    int16_t (*Motivate)(int16_t s);
    void (*Surrender)(int16_t s);
    int16_t (*SecureTank)(int16_t s, int16_t def);
    int16_t (*EnterTank)(int16_t s, int16_t x, int16_t y, int16_t z);
    int16_t (*ExitTank)(int16_t s, int16_t x, int16_t y, int16_t z);
    int16_t (*LoadTank)(int16_t s);
    int16_t (*TurnVehicle)(int16_t v, int16_t direction);
    int16_t (*TurnCharacter)(int16_t s, int16_t direction);
    int16_t (*CallSupport)(int16_t code, int16_t side, int16_t x, int16_t y, int16_t z);
    int16_t (*InitiateSupport)(int16_t side);
    void (*ChangeWeapon)(int16_t side);
    int16_t (*FireGun)(int16_t s, int16_t x, int16_t y, int16_t z);
    int16_t (*FireTank)(int16_t s, int16_t x, int16_t y, int16_t z);
    int16_t (*HandToHandCombat)(int16_t s, int16_t t);
    int16_t (*Collapse)(int16_t s);
    int16_t (*ResetStandAnim)(int16_t s);
    int16_t (*ToggleFireMode)(int16_t s);
    void (*DebugAP)();
    void (*DebugAmmo)();
    void (*DebugUniform)();
    int16_t (*ShowGameDialog)(const char* text, int16_t type, int16_t tactical);
    void (*RunAITurn)(int32_t side);
    int16_t (*TacticalInputLoop)();
    int16_t (*CheckMissionEnd)();
    int16_t (*HandleChatMacro)(int16_t menu, int16_t rows, const char* text, int16_t value, int16_t value2);
    void (*SelectNextSoldier)(int16_t direction);
};
extern StepDoubles g_StepDoubles;
// The real routines, as the programs call them.
StepDoubles RealSteps();
void ResetStepDoubles();

struct FlowDoubles {
    // start-up
    uint32_t (*GetTime)();
    int16_t (*LoadLocalisationTexts)(const char* words);
    void (*LoadNetworkTexts)();
    int16_t (*LoadCycleText)(const char* name);
    int32_t (*CS_InitSoundEngine)(const char* bank, int32_t maxWave, int32_t cacheBuffers, int32_t channels,
                                  int32_t quality, int32_t queueLength, plat::Wnd window, int32_t kind);
    int32_t (*CS_CloseSoundEngine)();
    int16_t (*LoadOptions)(const char* name);
    void (*GetDesktopSize)(int* width, int* height);
    int16_t (*PlayStartupMovies)();
    int32_t (*AnimEngineCreate)(const char* name);
    int32_t (*AnimEngineOpenSprites)(const char* name);
    int32_t (*AnimEngineSetDrawEnabled)(int32_t flag);
    int32_t (*AnimEngineSetPause)(int32_t flag);
    void (*CreateCharAnims)();
    int16_t (*SetColorCycling)(int16_t on);
    void (*SetFileFilter)(const char* text, int16_t mode);
    int16_t (*LoadPalettePicture)(const char* name, Port* port);
    void (*NameTableNoOp)();
    void (*SetScrollSpeed)(int16_t speed);
    void (*SetMinimapScale)(int16_t scale);
    void (*SetMinimapOrigin)(int16_t x, int16_t y);
    int16_t (*ReadInEquipDefs)(const char* path);
    void (*LoadMinimapColours)();
    void (*LoadMasterDefs)();
    int16_t (*LoadOcclusionList)();
    int32_t (*LoadVoiceAssignments)();
    void (*SetDrawModeNormal)();
    int16_t (*ReadSquadAvailability)();
    int16_t (*LoadAdministration)();
    int16_t (*ReadInStats)(const char* path);
    int16_t (*Target_ReadInDmgAreas)();
    void (*BuildFadeColourMask)();
    int16_t (*ReadRateStats)();
    void (*StartLightCycle)();
    void (*BuildDarkPalettes)();
    int16_t (*CreateVisibility)();
    int16_t (*StopBitsCreate)();
    int16_t (*CreateHitTable)();
    void (*InitMeshLocationSizes)();
    void (*ManFlag_InitAll)();
    int16_t (*ManFlag_Set)(int16_t flag, int16_t code, int16_t sub, int16_t value);
    int16_t (*ManFlag_Create)(const char* spriteFile, const char* fontName, Port* drawPort, Port* copyPort,
                              int16_t flag, int16_t sprite, int16_t shareSprite);
    int16_t (*LoadPortraitSprites)(const char* path);
    int16_t (*LoadWeaponSprites)(const char* path);
    int16_t (*LoadPopMenuSprites)(const char* path);
    int16_t (*LoadInterfaceSprites)(const char* path);
    void (*PLATOON_ResetRoster)();
    void (*PoolClearAll)();
    int16_t (*ReadPlatoonData)();
    void (*WorkerSetCreateFlags)(uint32_t flags);
    int32_t (*WorkerCreate)(WorkerThread* record, void (*callback)(WorkerThread*), intptr_t userValue,
                            uint32_t interval);
    int32_t (*WorkerSetPriority)(WorkerThread* record, int32_t priority);
    void (*MenuSetHoverMode)(int16_t mode);
    // loading screen
    int32_t (*PlaySoundAtVolume)(int32_t id, int32_t caller, int32_t repeat, int32_t volume);
    int32_t (*CS_KillPlayingSound)(int32_t handle);
    void (*StopMissionTheme)();
    void (*StopScreenMusic)();
    // outer loop
    void (*SetSpecialMissionState)(int32_t state);
    void (*ResetFrontEnd)();
    void (*RunFrontEnd)();
    void (*ClearScreenStack)();
    void (*PushScreen)(int16_t code);
    int16_t (*MissionTurnLoop)();
    int16_t (*SaveLoadScreen)(int16_t a, int16_t b, int16_t c);
    int16_t (*RunScreenLoop)();
    void (*RefreshMissionView)();
    // mission preparation
    int16_t (*PLATOON_FindNthSelected)(int16_t n);
    int16_t (*TransferPlatoonToMsnChar)(int16_t index);
    int16_t (*RestartMission)();
    int16_t (*StartMission)(const char* map);
    int16_t (*StartMultiplayerMission)();
    void (*AssignAllVoices)();
    void (*PlayMissionTheme)();
    void (*AIInitMission)();
    void (*ClearSoldierByteFlags)();
    // end of mission
    void (*SelectDarkPalette)(int16_t n);
    void (*EvacuateSoldiers)();
    int16_t (*ADMIN_AddBonusPoints)(int16_t soldier);
    void (*DebriefCampaignSquad)();
    void (*ClearRosterWounds)();
    int16_t (*TransferMsnCharToPlatoon)(int16_t slot);
    int16_t (*ShowGameDialog)(const char* text, int16_t type, int16_t flag);
    void (*RunTheaterScreen)();
    void (*RunGraveyardScreen)();
    void (*RunDeathScreen)();
    void (*ShowAdminScreen)(int16_t a, int16_t b, int16_t c);
};
extern FlowDoubles g_FlowDoubles;
FlowDoubles RealFlowSteps();
void ResetFlowDoubles();
// The front end's first entry is marked "frontend" for the script driver;
// a second one (the player back at the begin menu) records "front end
// again" and ends the run with code 0.
void EndRunAtSecondFrontEnd();

// Every message dialog the game shows (the turn loop's, the flow's and the
// rules') goes to the tests' recorder (support/dialog_log.h), which answers
// with `answer`.
void RecordGameDialogs(int16_t answer = 0);
