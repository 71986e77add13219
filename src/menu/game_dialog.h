// The game's modal message box: a menu screen of its own ("gendial.mnu")
// that shows a text in a scrolling list, offers up to three buttons and
// answers which one was pressed. Rules, combat and the screens call it; what
// it needs of the game comes through GameDialogHooks. The game fills every
// entry when it wires its hooks; the scenario builder fills none, and a null
// entry does nothing (no items, no view to settle). The selected soldier
// whose items it lists it reads from the records.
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

// What the in-game message dialog asks of the game above the menus. The
// game fills the table in RunGame; each entry starts as the neutral answer
// (no items, nothing done), which the game's start-up check
// names when the game left it so.
struct GameDialogHookTable {
    // Items on the soldier's cell (n from 0 below the count) and carried (n
    // from 1 to the count); false for an n without an item.
    int16_t (*GroundItemCount)(int16_t soldier) = [](int16_t) { return int16_t(0); };
    bool (*GroundItem)(int16_t soldier, int16_t n, GameDialogItem* out) = [](int16_t, int16_t, GameDialogItem*) { return false; };
    int16_t (*CarriedItemCount)(int16_t soldier) = [](int16_t) { return int16_t(0); };
    bool (*CarriedItem)(int16_t soldier, int16_t n, GameDialogItem* out) = [](int16_t, int16_t, GameDialogItem*) { return false; };
    // Over the tactical screen: before, the soldiers' in-motion flags are
    // cleared, the side's sight recomputed and the view redrawn; after, the
    // map view is redrawn and the control panel loaded again when it was.
    void (*SettleTacticalView)() = [] {};
    void (*RestoreTacticalView)() = [] {};
    // The weapons encyclopedia at a definition and category.
    void (*RunWeaponsEncyclopedia)(int16_t definition, int16_t category) = [](int16_t, int16_t) {};
    // Applies and acknowledges network packets (each pass of a network game).
    void (*NetReceivePacket)() = [] {};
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
