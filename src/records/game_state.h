// What several layers read of the game in progress: the game mode, the
// difficulty level, the campaign mission, whether a network game is open,
// this machine's player slot in it, the control panel's state and the front
// end's music. Game flow and the network set them; the sound, the options,
// the game dialog, the map engine, the rules and combat read them here. (A saved game keeps its own copies in the game-flow block.)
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
// The tactical screen's control panel: 0 no tactical menus, 1 loaded but
// slid out, 2 shown.
extern int16_t g_PanelState;
// The music playing under the front-end screen shown (0: none): its volume
// follows the options.
extern int16_t g_ScreenTrack;
