/*
 * Defines the game-in-progress state that other layers share, and registers a test reset restoring
 * its starting values.
 */
#include "records/game_state.h"

#include "platform/platform.h"

int16_t g_GameMode = kModeNone;
int16_t g_DifficultyLevel = 1;
int16_t g_CampaignStage = 0;
int32_t g_NetGameOpen = 0;
int32_t g_NetOwnSlot = 0;
int16_t g_PanelState = 0;
int16_t g_ScreenTrack = 0;

namespace {
// Repeats the initialisers above, so a changed starting value must change here too.
void ResetGameStateForTests() {
    g_GameMode = kModeNone;
    g_DifficultyLevel = 1;
    g_CampaignStage = 0;
    g_NetGameOpen = 0;
    g_NetOwnSlot = 0;
    g_PanelState = 0;
    g_ScreenTrack = 0;
}
}  // namespace
KEZ_REGISTER_TEST_RESET(g_gameStateResetRegistered, Records, &ResetGameStateForTests);
