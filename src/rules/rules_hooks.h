// What the game data and rules ask of the layers above them, or of what
// differs between the programs. The game fills the table in RunGame; the
// scenario builder leaves it empty, which gives its behaviour (no animation
// restart); tests install recorders. A null entry does nothing.
#pragma once
#include <cstdint>

#include "records/soldier.h"

struct RulesHookTable {
    // Restarts soldier n's animation from his record.
    void (*ModifyCharAnim)(int16_t n) = nullptr;
    // The computer opponent: events told to its soldiers, its member lists
    // (a null entry posts nothing and keeps no list).
    int32_t (*PostCharacterEvent)(AIEvent event) = nullptr;
    int32_t (*TakeCharacterEvent)(AIEvent* out, int32_t soldier, int32_t mode) = nullptr;
    void (*AIAddSideMember)(int32_t side, int32_t soldier) = nullptr;
    void (*AIBuildSideMembers)(int32_t side) = nullptr;
    void (*AIRemoveSideMember)(int32_t side, int32_t soldier) = nullptr;
    void (*AIForgetTarget)(int32_t soldier) = nullptr;
    // Its influence map, 130 x 100 x 7 values x-major (x * 700 + y * 7 +
    // level), whose low 16 bits the computer's path searches add to a step's
    // cost; null: no map (every step costs what a human's does).
    const int32_t* influenceMap = nullptr;
};

extern RulesHookTable RulesHooks;
