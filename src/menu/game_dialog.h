// The game's modal message box: a menu screen of its own ("gendial.mnu")
// that shows a text in a scrolling list, offers up to three buttons and
// answers which one was pressed. Rules, combat and the screens call it; what
// it needs above the menus comes through SoldierItems() and DialogHost(),
// which the game installs; the scenario builder keeps the headless ones (no
// items, no view to settle). The selected soldier whose items it lists it
// reads from the records.
#pragma once
#include <cstdint>

#include "core/seat.h"

// One item the dialog may list: its category (1 firearms, 2 explosives, 3
// melee, 4 ammunition, 5 equipment), its definition index, the mesh cells it
// covers and its name.
struct GameDialogItem {
    int16_t category = -1;
    int16_t definition = -1;
    int16_t area = 0;
    char name[128] = {};
};

// What lies on a soldier's cell and what he carries, as the dialog lists
// them (the rules answer). Items on the cell are n from 0 below the count,
// carried ones n from 1 to the count; false for an n without an item.
// Headless: no items.
class ISoldierItems {
public:
    virtual int16_t GroundItemCount(int16_t soldier) = 0;
    virtual bool GroundItem(int16_t soldier, int16_t n, GameDialogItem* out) = 0;
    virtual int16_t CarriedItemCount(int16_t soldier) = 0;
    virtual bool CarriedItem(int16_t soldier, int16_t n, GameDialogItem* out) = 0;

protected:
    ~ISoldierItems() = default;
};

class HeadlessSoldierItems : public ISoldierItems {
public:
    int16_t GroundItemCount(int16_t) override { return 0; }
    bool GroundItem(int16_t, int16_t, GameDialogItem*) override { return false; }
    int16_t CarriedItemCount(int16_t) override { return 0; }
    bool CarriedItem(int16_t, int16_t, GameDialogItem*) override { return false; }
};

extern ImplSeat<ISoldierItems> g_SoldierItemsSeat;
inline ISoldierItems& SoldierItems() { return g_SoldierItemsSeat.Get(); }

// The game the dialog is shown in (the game implements it). Headless:
// nothing done.
class IDialogHost {
public:
    // Over the tactical screen: before, the soldiers' in-motion flags are
    // cleared, the side's sight recomputed and the view redrawn; after, the
    // map view is redrawn and the control panel loaded again when it was.
    virtual void SettleTacticalView() = 0;
    virtual void RestoreTacticalView() = 0;
    // The weapons encyclopedia at a definition and category.
    virtual void RunWeaponsEncyclopedia(int16_t definition, int16_t category) = 0;
    // Applies and acknowledges network packets (each pass of a network game).
    virtual void NetReceivePacket() = 0;

protected:
    ~IDialogHost() = default;
};

class HeadlessDialogHost : public IDialogHost {
public:
    void SettleTacticalView() override {}
    void RestoreTacticalView() override {}
    void RunWeaponsEncyclopedia(int16_t, int16_t) override {}
    void NetReceivePacket() override {}
};

extern ImplSeat<IDialogHost> g_DialogHostSeat;
inline IDialogHost& DialogHost() { return g_DialogHostSeat.Get(); }

// 1 (button 13), 2 (button 14) or -1 (button 15). Type 1: buttons 13 and
// 15; 2: 13 and 14; 3: no button (Esc, Enter or a click answers -1); 4:
// button 13 and the selected soldier's items; any other: button 13.
int16_t ShowGameDialog(const char* text, int16_t type, int16_t tactical);
void GameDialogBuild(const char* text, int16_t type, int16_t tactical);
int16_t GameDialogOnClick(int16_t* pressedMenu, int16_t* pressedItem);
void GameDialogOnHeld(int16_t pressedMenu, int16_t pressedItem);
void GameDialogUpdateArrows();
void GameDialogListGroundItems(int16_t menu, int16_t category, int16_t soldier);
void GameDialogListCarriedItems(int16_t menu, int16_t category, int16_t soldier);

// The dialog's state and implementations back to the start (tests).
void GameDialogResetForTests();
