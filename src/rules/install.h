// The rules' implementations of the interfaces the layers below them own.
// The map engine's: which soldiers stand in a cell, a soldier's defaults by
// class and his facing, a firearm's fire mode, the items laid on and taken
// off a cell, and a saved game's hour (both programs install it). The
// options': the day/night switch taken up. The message dialog's: what lies
// on a soldier's cell and what he carries. The game and the tests that need
// them install them.
#pragma once
#include "map/upward.h"
#include "menu/game_dialog.h"
#include "startup/options.h"

class RulesOnMap : public IMapRules {
public:
    void InitSoldierByClass(int16_t n, int16_t classCode) override;
    void SetSoldierFacing(int16_t n, int16_t facing) override;
    uint32_t GetCellOccupantFlags(int16_t x, int16_t y, int16_t level, int16_t* soldier) override;
    int16_t FirearmFireMode(int16_t def, int16_t current) override;
    int16_t DropItemIntoCanister(int16_t category, int16_t definition, int16_t x, int16_t y, int16_t level) override;
    void TakeItemFromCell(int16_t category, int16_t definition, int16_t x, int16_t y, int16_t level) override;
    void RemoveCellItems(int16_t x, int16_t y, int16_t level) override;
    void PlayAmbientByTime() override;
};

class RulesDaylight final : public IDaylight {
public:
    void ApplyDaylight() override;
};

class RulesSoldierItems final : public ISoldierItems {
public:
    int16_t GroundItemCount(int16_t soldier) override;
    bool GroundItem(int16_t soldier, int16_t n, GameDialogItem* out) override;
    int16_t CarriedItemCount(int16_t soldier) override;
    bool CarriedItem(int16_t soldier, int16_t n, GameDialogItem* out) override;
};
