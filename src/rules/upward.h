// What the game data and rules reach above them, as four interfaces: combat
// (the grids, sight and animations the soldiers' bodies live in), the
// computer opponent (its soldiers' events and member lists), the network
// link (the mission start's seed, barriers and state passing, a step's
// result) and the game's flow (its dialogs, the load's view, the turn loop).
// The tactical screen they reach is in rules/tactical_screen.h. The game installs combat's,
// the opponent's, the network's and its own; the scenario builder installs
// its own game flow and keeps the headless rest (no animation restart, no
// sight, no sounds, a lone host); tests install recorders.
//
// The sight matrix the rules read lives here too; combat computes it.
#pragma once
#include <cstdint>

#include "core/seat.h"
#include "records/soldier.h"

// Row = viewer, column = target: 0 not seen, else the clarity 1..15 of the
// lowest body sub-level seen. All 0 (nobody sees anybody) until combat
// computes it.
extern int16_t SightMatrix[40][40];

// ---- Combat ----------------------------------------------------------------
class IRulesCombat {
public:
    // Restarts soldier n's animation from his record.
    virtual void ModifyCharAnim(int16_t n) = 0;
    // Sets (on 1) or clears one sub-cell of the blocking grid, and the
    // grids rebuilt whole.
    virtual void SB_SetStopBit(int16_t sx, int16_t sy, int16_t sz, int16_t on) = 0;
    virtual void SB_RebuildGrid() = 0;
    virtual void VisRebuildGrid() = 0;
    // Marks the cells a soldier sees around him, and the sight matrix
    // computed again.
    virtual void VisMarkViewAround(int16_t x, int16_t y, int16_t level, int16_t facing, int16_t range) = 0;
    virtual void RefreshSightMatrix() = 0;
    // 1 while the soldier's animation slot plays a step.
    virtual int16_t IsSoldierInStep(int16_t slot) = 0;
    // Redraws the view under a soldier's animation slot.
    virtual void RedrawAnimSlotArea(int16_t slot, int16_t blit) = 0;
    virtual void KillSoldier(int16_t slot) = 0;
    // After a map or saved game is loaded: bounds the sub-cell grids to the
    // playable area.
    virtual void SetStopGridBounds(int16_t x0, int16_t x1, int16_t y0, int16_t y1) = 0;

protected:
    ~IRulesCombat() = default;
};

class HeadlessRulesCombat : public IRulesCombat {
public:
    void ModifyCharAnim(int16_t) override {}
    void SB_SetStopBit(int16_t, int16_t, int16_t, int16_t) override {}
    void SB_RebuildGrid() override {}
    void VisRebuildGrid() override {}
    void VisMarkViewAround(int16_t, int16_t, int16_t, int16_t, int16_t) override {}
    void RefreshSightMatrix() override {}
    int16_t IsSoldierInStep(int16_t) override { return 0; }
    void RedrawAnimSlotArea(int16_t, int16_t) override {}
    void KillSoldier(int16_t) override {}
    void SetStopGridBounds(int16_t, int16_t, int16_t, int16_t) override {}
};

extern ImplSeat<IRulesCombat> g_RulesCombatSeat;
inline IRulesCombat& RulesCombat() { return g_RulesCombatSeat.Get(); }

// ---- The computer opponent -------------------------------------------------
class IComputerOpponent {
public:
    // Events told to its soldiers, taken back by soldier and mode (true:
    // one was taken).
    virtual int32_t PostCharacterEvent(AIEvent event) = 0;
    virtual bool TakeCharacterEvent(AIEvent* out, int32_t soldier, int32_t mode) = 0;
    // Its member lists.
    virtual void AIAddSideMember(int32_t side, int32_t soldier) = 0;
    virtual void AIBuildSideMembers(int32_t side) = 0;
    virtual void AIRemoveSideMember(int32_t side, int32_t soldier) = 0;
    // It stops aiming at a soldier.
    virtual void AIForgetTarget(int16_t slot) = 0;

protected:
    ~IComputerOpponent() = default;
};

// Posts nothing, finds no event, keeps no list.
class HeadlessComputerOpponent : public IComputerOpponent {
public:
    int32_t PostCharacterEvent(AIEvent) override { return 0; }
    bool TakeCharacterEvent(AIEvent*, int32_t, int32_t) override { return false; }
    void AIAddSideMember(int32_t, int32_t) override {}
    void AIBuildSideMembers(int32_t) override {}
    void AIRemoveSideMember(int32_t, int32_t) override {}
    void AIForgetTarget(int16_t) override {}
};

extern ImplSeat<IComputerOpponent> g_ComputerOpponentSeat;
inline IComputerOpponent& ComputerOpponent() { return g_ComputerOpponentSeat.Get(); }

// ---- The network link ------------------------------------------------------
class INetLink {
public:
    // The host sends the common seed: 1 sent (or nothing to send), 0 failed.
    virtual int16_t NetBroadcastSeed() = 0;
    virtual void NetBarrier() = 0;
    // After the first barrier: 1 when this machine has the common seed (the
    // host always); 0 when a joiner has none, which has then left the
    // network game after its box.
    virtual int16_t NetSeedArrived() = 0;
    // Takes the records the players up to that slot hand round, each
    // player's all or none.
    virtual void NetWaitStatePassed(int16_t slot) = 0;
    // Hands this machine's records round and takes those of the players
    // after it: 1 when every machine holds the same mission; 0 when they do
    // not, and the network game has ended after its box.
    virtual int16_t NetPassMissionState() = 0;
    // A step's result: sent by the machine owning the current side, awaited
    // by every other.
    virtual void NetSendStepResult(int32_t value) = 0;
    virtual int32_t NetWaitStepResult() = 0;

protected:
    ~INetLink() = default;
};

// A lone host.
class HeadlessNetLink : public INetLink {
public:
    int16_t NetBroadcastSeed() override { return 1; }
    void NetBarrier() override {}
    int16_t NetSeedArrived() override { return 1; }
    void NetWaitStatePassed(int16_t) override {}
    int16_t NetPassMissionState() override { return 1; }
    // (nothing arrives)
    void NetSendStepResult(int32_t) override {}
    int32_t NetWaitStepResult() override { return 0; }
};

extern ImplSeat<INetLink> g_NetLinkSeat;
inline INetLink& NetLink() { return g_NetLinkSeat.Get(); }

// ---- The game's flow -------------------------------------------------------
class IGameFlow {
public:
    // The in-game message dialog.
    virtual int16_t ShowGameDialog(const char* text, int16_t type, int16_t tactical) = 0;
    // The two-choice dialog with a text; the answer.
    virtual int16_t RunDialog1(int16_t a, int16_t b, int16_t c, const char* text) = 0;
    // After a load: fits the view to the program's window.
    virtual void FitViewAfterLoad() = 0;
    // 1: a map or saved game whose mission text cannot be read whole is
    // refused (the game: a mission is never played without its title,
    // briefing and objectives). 0: it is opened without its texts after the
    // message (the builder, where the designer can write them again).
    virtual int16_t MissionTextRequired() = 0;
    // Mission start: the vehicles' guns loaded, the turn loop's resume flag
    // cleared.
    virtual void LoadVehicleGuns() = 0;
    virtual void ClearTurnLoopResume() = 0;
    // After another soldier was selected: the view redrawn without copying;
    // with the control panel shown, the view on his level and centred on
    // him beside the panel, the frame presented, the view, cursor and panel
    // redrawn; last the view copied to the screen.
    virtual void ShowSelectedSoldier(int16_t slot) = 0;

protected:
    ~IGameFlow() = default;
};

// Nothing done, nothing shown or answered; mission texts not required.
class HeadlessGameFlow : public IGameFlow {
public:
    int16_t ShowGameDialog(const char*, int16_t, int16_t) override { return 0; }
    int16_t RunDialog1(int16_t, int16_t, int16_t, const char*) override { return 0; }
    void FitViewAfterLoad() override {}
    int16_t MissionTextRequired() override { return 0; }
    void LoadVehicleGuns() override {}
    void ClearTurnLoopResume() override {}
    void ShowSelectedSoldier(int16_t) override {}
};

extern ImplSeat<IGameFlow> g_GameFlowSeat;
inline IGameFlow& GameFlow() { return g_GameFlowSeat.Get(); }

// Sight matrix entry (viewer, target); 0 for a slot outside 0..39.
int16_t RulesSight(int16_t viewer, int16_t target);
// The in-game message dialog of the game's flow.
int16_t RulesShowGameDialog(const char* text, int16_t type, int16_t tactical);
// The in-game message dialog only on the machine whose person plays the
// current side (the current side is the viewing side and human); 0 and
// nothing shown otherwise.
int16_t RulesShowLocalMessage(const char* text, int16_t type, int16_t tactical);
// An event for the computer opponent's state queue of the soldier (of the
// side), its first parameter given, the others 0; nothing without a queue.
void RulesPostAIEvent(uint32_t priority, int32_t state, int16_t side, int32_t soldier, int32_t param = 0);
