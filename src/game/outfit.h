// The outfitting screen ("exchange.mnu"): one roster soldier's kit before a
// mission, his eight mesh locations as grids, the load gauge and the stock
// list of equipment pool 1 in three tabs. The front end opens it per
// soldier and runs it a frame at a time (game/screens.h holds the calls it
// makes: OpenOutfitScreen, OutfitScreenFrame, CloseOutfitScreen,
// SetOutfitButtonsEnabled, OutfitItemHeld).
#pragma once
#include <cstdint>

struct Port;

// The screen's state, for tests.
struct OutfitState {
    int16_t soldier = -1;       // roster record
    int16_t held = -1;          // master-list index on the pointer, -1 none
    // Where the held item was lifted from: a mesh location (and the origin
    // cell), or -1 for the stock.
    int16_t fromLocation = -1, fromColumn = -1, fromRow = -1;
    int16_t gaugeRedraw = 1;
    int16_t menu = 0, item = 0;   // the frame's clicked pair
    int16_t delay = 15;           // auto-repeat delay in countdown ticks
    bool open = false;
};
const OutfitState& OutfitCurrent();
void OutfitResetForTests();

// The stock list fillers: every list but the chat's emptied, then one row
// per stocked item with a mesh footprint, in the tab's order. 1, or 0 as
// soon as a removal or an append fails. The second word is not read.
int16_t OutfitListWeapons(int16_t key, int16_t unused, int16_t base);
int16_t OutfitListExplosives(int16_t key, int16_t unused, int16_t base);
int16_t OutfitListEquipment(int16_t key, int16_t unused, int16_t base);
// Lists nothing on the screen uses, with the bare item name as row text and
// the count in text column 0: the weapons grouping followed by every item
// that is neither firearm nor ammunition; every stocked item in master
// order (a footprint not needed); every item with a footprint, each with
// the count given.
int16_t OutfitListWeaponsPlain(int16_t key, int16_t unused, int16_t base);
int16_t OutfitListAllPooled(int16_t key, int16_t unused, int16_t base);
int16_t OutfitListAllFixed(int16_t key, int16_t count, int16_t base);

// Menu 1 centred on the screen and menus 2 to 17 moved by its position;
// 0 when menu 1 is not loaded.
int16_t OutfitCenterLayout();

// The roster soldier's gauge from its menu; 0 when the menu's sprite
// cannot be read.
int16_t DrawLoadGauge(int16_t soldier, int16_t menu, Port* draw, Port* present);

// One mesh location shown from the roster record; 0 for a menu that is no
// mesh menu.
int16_t OutfitDrawMeshLocation(int16_t menu, int16_t soldier, int16_t location);
void OutfitDrawAllMeshes(int16_t soldier);

// The countdown clock of the stock list's auto-repeat.
constexpr int kOutfitRepeatClock = 4;
