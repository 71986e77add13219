// Game flow as the shared core and the game's routines called by name reach
// it: start-up, the outer game-state loop and the loading screen.
#pragma once
#include <cstdint>
#include "records/action_code.h"
#include "records/game_state.h"
#include "records/options_block.h"
#include <cstdio>

struct WorkerThread;

[[noreturn]] void GameStartup();
// Installs every implementation the game runs with in the libraries' seats
// (game/wiring.h; RunGame does it before start-up).
void InstallGameInterfaces();
// The start-up sequence up to the outer loop. 1: go on; 0: the program must
// end (the exit code is set: 0 for a desktop too large, kExitFatal for
// animation files, a global sprite set or a roster that cannot be read).
int16_t RunStartupSequence();
[[noreturn]] void GameShellLoop();
// The roster afresh from the platoon file, with the equipment pools
// cleared: at start-up, after a game and when a game is quit. 0 when the
// file could not be read (its report names it), with the exit code set:
// the program must end, as every new game is formed from the roster and
// its records would be blank.
int16_t ReloadRoster();
// ReloadRoster, and the end of the program when it fails.
void ReloadRosterOrEnd();
// One pass of the outer loop: the front end or a mission, then what its
// result leads to.
void GameShellPass();
void GameShellReset();   // shell state 0, special mission state 0

int16_t PlayNewMission();
int16_t PlayLoadedMission();
// 0 when the custom or network mission could not be set up.
int16_t PrepareMission();
int16_t EndMission(int16_t result);

// Makes the movie player and plays the logo, then (unless the user skipped
// the logo with a key or a click) the opening. 1: skipped.
int16_t PlayStartupMovies();

// The loading screen: a bracket around long loads; nested begins do nothing.
int16_t BeginLoadingScreen();   // 1, or 0 when already shown
int16_t EndLoadingScreen();     // 1
void SkipLoadingFade();         // the next begin shows the picture without fades
int16_t IsLoadingScreenShown();
void LoadingScreenResetForTests();

void StormEffectsTick();
void ShowCheatDialog();
void LogEventSelected(int32_t character);
void StopEventLog();

// Adds damage points to a soldier (saturating at 32767); a linked character
// is moved to his cell and killed.
void AddCharacterDamage(int16_t soldier, int16_t points);

// ---- State owned by game flow ---------------------------------------------------
// The game mode, the difficulty level, the campaign stage and the network
// flags live in records/game_state.h, where the layers below read them.
constexpr int16_t kCampaignStages = 15;


extern int32_t g_EventLogOn;
extern int16_t g_SavedGameMode;
extern int16_t g_ShellState;
extern int32_t g_SpecialMissionState;
extern int16_t g_MissionWon;
extern char g_CustomMapName[256];
extern int16_t g_StormEffectFlag;
extern std::FILE* g_ActionLogFile;
