// Game flow as the shared core and the game's hook routines reach it.
#pragma once
#include <cstdint>
#include <cstdio>

[[noreturn]] void GameStartup();
// Makes the movie player and plays the logo, then (unless the user skipped
// the logo with a key or a click) the opening. 1: skipped.
int16_t PlayStartupMovies();
void StormEffectsTick();
int32_t GetScreenMusicTrack();
void ManFlag_Free(int32_t flag);
void ShowCheatDialog();
void LogEventSelected(int32_t character);
void StopEventLog();
extern int32_t g_EventLogOn;
extern int16_t g_GameMode;
extern int16_t g_DifficultyLevel;
extern int32_t g_SettingsToggle4;
extern int16_t g_SettingsToggle8;
extern std::FILE* g_ActionLogFile;
extern std::FILE* g_RandomLogFile;
