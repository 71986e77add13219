// What the game data and rules ask of the layers above them, or of what
// differs between the programs. The game fills the table in RunGame; the
// scenario builder leaves it empty, which gives its behaviour (no animation
// restart); tests install recorders. A null entry does nothing.
#pragma once
#include <cstdint>

struct RulesHookTable {
    // Restarts soldier n's animation from his record.
    void (*ModifyCharAnim)(int16_t n) = nullptr;
};

extern RulesHookTable RulesHooks;
