// What the game data and rules ask of the layers above them, or of what
// differs between the programs. The game fills the table in RunGame; the
// scenario builder leaves it empty, which gives its behaviour (no animation
// restart); tests install recorders. A null entry does nothing.
#pragma once
#include <cstdint>

struct RulesHookTable {
    // Restarts soldier n's animation from his record.
    void (*ModifyCharAnim)(int16_t n) = nullptr;
    // After a map or saved game is loaded: bounds the sub-cell grids to the
    // playable area (the game only).
    void (*SetStopGridBounds)(int16_t x0, int16_t x1, int16_t y0, int16_t y1) = nullptr;
    // After a load: fits the view to the program's window; null fits it to
    // the display mode's size.
    void (*FitViewAfterLoad)() = nullptr;
    // The campaign mission being played (game flow); null: none.
    int16_t (*CampaignMissionNumber)() = nullptr;
    // The game mode (7: a network game); null: a single-player game.
    int16_t (*GameMode)() = nullptr;
};

extern RulesHookTable RulesHooks;
