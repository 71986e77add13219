// The game's modal message box: a menu screen of its own ("gendial.mnu")
// that shows a text in a scrolling list, offers up to three buttons and
// answers which one was pressed. Rules, combat and the screens call it; what
// it needs of the game comes through GameDialogHooks. The game fills every
// entry when it wires its hooks; the scenario builder fills none, and a null
// entry does nothing (no soldier, no items, no view to settle).
#pragma once
#include <cstdint>

// One item the dialog may list: its category (1 firearms, 2 explosives, 3
// melee, 4 ammunition, 5 equipment), its definition index, the mesh cells it
// covers and its name.
struct GameDialogItem {
    int16_t category = -1;
    int16_t definition = -1;
    int16_t area = 0;
    char name[128] = {};
};

struct GameDialogHookTable {
    // The current side's selected soldier, -1 when there is none.
    int16_t (*SelectedSoldier)() = nullptr;
    // Items on the soldier's cell (n from 0 below the count) and carried (n
    // from 1 to the count); false for an n without an item.
    int16_t (*GroundItemCount)(int16_t soldier) = nullptr;
    bool (*GroundItem)(int16_t soldier, int16_t n, GameDialogItem* out) = nullptr;
    int16_t (*CarriedItemCount)(int16_t soldier) = nullptr;
    bool (*CarriedItem)(int16_t soldier, int16_t n, GameDialogItem* out) = nullptr;
    // Over the tactical screen: before, the soldiers' in-motion flags are
    // cleared, the side's sight recomputed and the view redrawn; after, the
    // map view is redrawn and the control panel loaded again when it was.
    void (*SettleTacticalView)() = nullptr;
    void (*RestoreTacticalView)() = nullptr;
    // The weapons encyclopedia at a definition and category.
    void (*RunWeaponsEncyclopedia)(int16_t definition, int16_t category) = nullptr;
    // Applies and acknowledges network packets (each pass of a network game).
    void (*NetReceivePacket)() = nullptr;
};
extern GameDialogHookTable GameDialogHooks;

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

// The dialog's state and hook table back to the start (tests).
void GameDialogResetForTests();
