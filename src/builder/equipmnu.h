// The builder's equipment screen ("exchange.mnu"): one placed soldier's kit
// on his mission slot, edited with the mouse in the outfitting window. Its
// stock has no pool: every item with a mesh footprint is offered, each row
// starting at 550 that a take lowers and a return raises while the screen
// is open.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct EquipMenuState {
    bool open = false;
    int16_t soldier = -1;       // mission slot
    int16_t held = -1;          // master-list index on the pointer, -1 none
    int16_t tab = 1;            // 1 weapons, 2 explosives, 3 equipment
    int16_t menu = 0, item = 0; // the frame's clicked pair
    int16_t delay = 50;         // auto-repeat delay in countdown ticks
    bool gaugeRedraw = false;   // the first frame draws the load gauge again
    int16_t stock[500] = {};    // what each master-list entry has left
};
const EquipMenuState& EquipMenuCurrent();

// Loads the menu file and shows the soldier: 0 when the file or the slot
// is missing (nothing shown).
int16_t OpenEquipmentScreen(int16_t soldier);
// One frame: 1 when the user leaves (item 1 of menu 4, or the "Q" key).
int16_t EquipmentScreenFrame();
// A held item goes back to the stock; the menus are unloaded.
void CloseEquipmentScreen();
// The whole modal run; 0 when it could not open.
int16_t RunEquipmentScreen(int16_t soldier);

// What a click on a menu item does (also what the frame runs).
void EquipMenuLeftClick(int16_t menu, int16_t item);
void EquipMenuRightClick(int16_t menu, int16_t item);
// The stock list rows of a tab, for tests: master-list indexes in order.
int16_t EquipMenuRowMaster(int16_t row);

// Tests: what a user does, one action a frame (a click on a menu item, the
// "Q" key, a screen shot of the window, a look at the state); when the
// actions run out the user leaves. Mouse and Type hand the window system's
// input in (a click of button 1 or 3 at x, y of the builder's window: the
// pointer moves there, the button goes down and up; typed text); the next
// action waits until that input has been taken. Without actions and
// without anyone at the screen (no window system), the screen leaves at its
// first frame.
struct EquipMenuAction {
    enum Kind { Left, Right, Quit, Shot, Mouse, Type, Probe } kind = Left;
    int16_t menu = 0, item = 0;
    std::string path;                // Shot: the file; Type: the text
    int button = 1, x = 0, y = 0;    // Mouse
    std::function<void()> probe = nullptr;   // Probe
};
void SetEquipMenuScript(const std::vector<EquipMenuAction>& actions);

void ResetEquipMenuForTests();

constexpr int kEquipMenuRepeatClock = 4;
