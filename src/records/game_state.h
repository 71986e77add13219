// What several layers read of the game in progress: the game mode, the
// difficulty level, the campaign mission, whether a network game is open and
// this machine's player slot in it. Game flow and the network set them; the
// sound, the options, the game dialog, the map engine and the rules read them
// here. (A saved game keeps its own copies in the game-flow block.)
#pragma once
#include <cstdint>

constexpr int16_t kModeNone = -1;
constexpr int16_t kModeCampaign = 1;
constexpr int16_t kModeCustom = 2;
constexpr int16_t kModeScenario = 3;
constexpr int16_t kModeResume = 6;
constexpr int16_t kModeNetwork = 7;

extern int16_t g_GameMode;          // one of the modes above
extern int16_t g_DifficultyLevel;   // 1 to 4
extern int16_t g_CampaignStage;     // the campaign mission being played, from 0
extern int32_t g_NetGameOpen;       // a network game is open
extern int32_t g_NetOwnSlot;        // this machine's player slot 0..3 in a network game
