// What the game data and rules ask of the layers above them (combat, the
// computer opponent, game flow), or of what differs between the programs.
// The game fills the table in RunGame (combat, the computer opponent and the
// rules install their own entries); the scenario builder leaves it as it
// starts, which gives its behaviour (no animation restart, no sight, no
// sounds); tests install recorders. Each entry starts as the neutral answer
// (nothing done, "nothing there"), so the builder and the tools run the
// rules without combat; the game's start-up check names an entry it left so.
// The two entries marked optional stay null by design.
#pragma once
#include <cstdint>

#include "records/soldier.h"

struct RulesHookTable {
    // Restarts soldier n's animation from his record.
    void (*ModifyCharAnim)(int16_t n) = [](int16_t) {};
    // The sight matrix: 40 x 40 entries, viewer x 40 + target, 0 not seen,
    // else the clarity of the sight. Null: nobody sees anybody.
    const int16_t* sightMatrix = nullptr;
    // The computer opponent stops aiming at a soldier.
    void (*AIForgetTarget)(int16_t slot) = [](int16_t) {};
    // Sets (on 1) or clears one sub-cell of the blocking grid.
    void (*SB_SetStopBit)(int16_t sx, int16_t sy, int16_t sz, int16_t on) = [](int16_t, int16_t, int16_t, int16_t) {};
    // 1 while the soldier's animation slot plays a step.
    int16_t (*IsSoldierInStep)(int16_t slot) = [](int16_t) { return int16_t(0); };
    // Redraws the view under a soldier's animation slot.
    void (*RedrawAnimSlotArea)(int16_t slot, int16_t blit) = [](int16_t, int16_t) {};
    // Redraws the whole tactical view (and copies it to the screen with blit).
    void (*TacticalRefreshView)(int16_t blit) = [](int16_t) {};
    // The in-game message dialog; null: the menu system's own.
    int16_t (*ShowGameDialog)(const char* text, int16_t type, int16_t tactical) = nullptr;
    // The two-choice dialog with a text; the answer.
    int16_t (*RunDialog1)(int16_t a, int16_t b, int16_t c, const char* text) = [](int16_t, int16_t, int16_t, const char*) { return int16_t(0); };
    // The computer opponent: events told to its soldiers, its member lists
    // (the neutral answers post nothing, find no event and keep no list).
    int32_t (*PostCharacterEvent)(AIEvent event) = [](AIEvent) { return int32_t(0); };
    int32_t (*TakeCharacterEvent)(AIEvent* out, int32_t soldier, int32_t mode) = [](AIEvent*, int32_t, int32_t) { return int32_t(1); };
    void (*AIAddSideMember)(int32_t side, int32_t soldier) = [](int32_t, int32_t) {};
    void (*AIBuildSideMembers)(int32_t side) = [](int32_t) {};
    void (*AIRemoveSideMember)(int32_t side, int32_t soldier) = [](int32_t, int32_t) {};
    // After a map or saved game is loaded: bounds the sub-cell grids to the
    // playable area (the game only).
    void (*SetStopGridBounds)(int16_t x0, int16_t x1, int16_t y0, int16_t y1) = [](int16_t, int16_t, int16_t, int16_t) {};
    // After a load: fits the view to the program's window; null fits it to
    // the display mode's size.
    void (*FitViewAfterLoad)() = nullptr;
    // 1: a map or saved game whose mission text cannot be read whole is
    // refused (the game: a mission is never played without its title,
    // briefing and objectives). Neutral (0): it is opened without its texts
    // after the message (the builder, where the designer can write them again).
    int16_t (*MissionTextRequired)() = [] { return int16_t(0); };
    // Mission start, reinforcements and the victory check reach combat's
    // grids and sight, the game flow's state words and the network through
    // these (neutral: nothing done; the network entries answer as a lone host).
    void (*VisMarkViewAround)(int16_t x, int16_t y, int16_t level, int16_t facing, int16_t range) = [](int16_t, int16_t, int16_t, int16_t, int16_t) {};
    void (*RefreshSightMatrix)() = [] {};
    void (*VisRebuildGrid)() = [] {};
    void (*SB_RebuildGrid)() = [] {};
    void (*KillSoldier)(int16_t slot) = [](int16_t) {};
    void (*LoadVehicleGuns)() = [] {};
    void (*ClearTurnLoopResume)() = [] {};
    void (*RandomResetDrawCounts)() = [] {};
    // The host sends the common seed: 1 sent (or nothing to send), 0 failed.
    int16_t (*NetBroadcastSeed)() = [] { return int16_t(1); };
    void (*NetBarrier)() = [] {};
    // After the first barrier: 1 when this machine has the common seed (the
    // host always); 0 when a joiner has none, which has then left the network
    // game after its box (neutral: 1).
    int16_t (*NetSeedArrived)() = [] { return int16_t(1); };
    // Takes the records the players up to that slot hand round, each
    // player's all or none.
    void (*NetWaitStatePassed)(int16_t slot) = [](int16_t) {};
    // Hands this machine's records round and takes those of the players
    // after it: 1 when every machine holds the same mission; 0 when they do
    // not, and the network game has ended after its box (neutral: 1).
    int16_t (*NetPassMissionState)() = [] { return int16_t(1); };
    // After another soldier was selected: the view redrawn without copying;
    // with the control panel shown, the view on his level and centred on
    // him beside the panel, the frame presented, the view, cursor and panel
    // redrawn; last the view copied to the screen.
    void (*ShowSelectedSoldier)(int16_t slot) = [](int16_t) {};
};

extern RulesHookTable RulesHooks;

// Sight matrix entry (viewer, target) through the table; 0 without a
// matrix or for a slot outside 0..39.
int16_t RulesSight(int16_t viewer, int16_t target);
// The in-game message dialog through the table.
int16_t RulesShowGameDialog(const char* text, int16_t type, int16_t tactical);
// The in-game message dialog only on the machine whose person plays the
// current side (the current side is the viewing side and human); 0 and
// nothing shown otherwise.
int16_t RulesShowLocalMessage(const char* text, int16_t type, int16_t tactical);
// An event for the computer opponent's state queue of the soldier (of the
// side), its first parameter given, the others 0; nothing without a queue.
void RulesPostAIEvent(uint32_t priority, int32_t state, int16_t side, int32_t soldier, int32_t param = 0);
