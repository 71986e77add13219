// The front end, the mission, the screens and the marker flags as the outer
// loop reaches them.
#pragma once
#include <cstdint>

struct Port;

// Marker flags over the map.
void ManFlag_InitAll();
void ManFlag_Set(int16_t flag, int16_t a, int16_t b, int16_t c);
int16_t ManFlag_Create(const char* sprites, const char* font, Port* port, int16_t a, int16_t b, int16_t c, int16_t d);
void ManFlag_Free(int32_t flag);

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
int16_t SaveLoadScreen(int16_t a, int16_t b, int16_t c);
int16_t RunScreenLoop();   // the in-game menu: 0 quit, 2 resume, 58 loaded, 60 restart
void RunTheaterScreen();
void RunGraveyardScreen();
void RunDeathScreen();
void ShowAdminScreen(int16_t a, int16_t b, int16_t c);
void DebriefCampaignSquad();
void ClearRosterWounds();

// Screen codes the outer loop pushes.
constexpr int16_t kScreenNextMissionChoice = 13;
constexpr int16_t kScreenCustomStart = 15;
constexpr int16_t kScreenMissionStart = 18;
