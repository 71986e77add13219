// The front end, the mission, the screens and the marker flags as the outer
// loop reaches them.
#pragma once
#include "game/manflag.h"
#include "net/lobby.h"   // RunNetLobby, NetLobbyStartGame
#include <cstdint>

struct Port;

// Marker flags over the map: game/manflag.h.

// The front end and its screen stack.
void RunFrontEnd();
void ResetFrontEnd();
void ClearScreenStack();
void PushScreen(int16_t code);
void SetSpecialMissionState(int32_t state);
void StopScreenMusic();
void PlayScreenMusic(int16_t track);

// A mission's turns; the result code.
int16_t MissionTurnLoop();

// Screens of the outer loop and the end of a mission.
// The save (isSave 1) or load screen: the slot number saved or loaded, -1
// back or failed, 0 nothing chosen (game/saveload.h).
int16_t SaveLoadScreen(int16_t capturePic, int16_t captureFirst, int16_t isSave);
int16_t RunScreenLoop();   // the in-game menu: 0 quit, 2 resume, 58 loaded, 60 restart
void RunTheaterScreen();
void RunGraveyardScreen();
void RunDeathScreen();
void ShowAdminScreen(int16_t a, int16_t b, int16_t c);
void DebriefCampaignSquad();
void ClearRosterWounds();

// 1 when the save folder holds a slot that loads (game/saveload.h).
int16_t HasSavedSlots();
// Screens of later work that the front end reaches.
int16_t ShowPersonnelRecord(int16_t record, int16_t mode);
// The outfitting screen (game/outfit.h).
int16_t OpenOutfitScreen(int16_t record);   // 0 when its menu cannot be loaded
void CloseOutfitScreen();
int16_t OutfitScreenFrame();                // a command, 0 none
void SetOutfitButtonsEnabled(int16_t on);
int16_t OutfitItemHeld();
// The loaded side keeps its action points when the turn loop resumes.
void SetMissionResumeFlag();

// Screen codes the outer loop pushes.
constexpr int16_t kScreenNextMissionChoice = 13;
constexpr int16_t kScreenCustomStart = 15;
constexpr int16_t kScreenMissionStart = 18;
