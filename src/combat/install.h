// Combat's implementations of the interfaces through which the rules and the
// map engine reach it: the stop and visibility grids, the sight matrix, the
// soldiers' animation state and a soldier's death (the rules'); the grids
// after a cell changed, the soldiers redrawn around it and a destroyed
// vehicle (the map engine's). Both the game and the tests that run combat
// install them, so they run with the program's wiring.
#pragma once
#include "map/upward.h"
#include "rules/upward.h"

class CombatForRules : public IRulesCombat {
public:
    void ModifyCharAnim(int16_t n) override;
    void SB_SetStopBit(int16_t sx, int16_t sy, int16_t sz, int16_t on) override;
    void SB_RebuildGrid() override;
    void VisRebuildGrid() override;
    void VisMarkViewAround(int16_t x, int16_t y, int16_t level, int16_t facing, int16_t range) override;
    void RefreshSightMatrix() override;
    int16_t IsSoldierInStep(int16_t slot) override;
    void RedrawAnimSlotArea(int16_t slot, int16_t blit) override;
    void KillSoldier(int16_t slot) override;
    void SetStopGridBounds(int16_t x0, int16_t x1, int16_t y0, int16_t y1) override;
};

class CombatOnMap : public IMapCombat {
public:
    bool KeepsGrids() override { return true; }
    void RefreshBlockingCell(int16_t x, int16_t y, int16_t level) override;
    void RefreshVisibilityCell(int16_t x, int16_t y, int16_t level) override;
    uint32_t GetGridStopBlock(int16_t x, int16_t y, int16_t level, int16_t visible) override;
    void MarkCharsToRedraw() override;
    void RedrawMarkedChars() override;
    void RedrawCell(int16_t x, int16_t y, int16_t level) override;
    void KillObjectCrew(int16_t kind, int16_t vehicle) override;
    void AnimateBlastCells(int16_t x, int16_t y, int16_t level) override;
};
