// What soldier actions and combat ask of the game flow above them. The game
// fills the table in RunGame; tests install recorders. Each entry starts as
// the neutral answer (nothing done, 0), which the game's start-up check
// names when the game left it so.
#pragma once
#include <cstdint>

struct CombatHookTable {
    // Centres the view on a cell that is off screen or under the control
    // panel: 1 when the view moved.
    int16_t (*EnsureCellVisible)(int16_t x, int16_t y, int16_t level) = [](int16_t, int16_t, int16_t) {
        return int16_t(0);
    };
    // Redraws the control panel's three weapon-mode icons.
    void (*RefreshPanelWeaponModes)() = [] {};
    // The control panel's action points, ammunition and weapon fields.
    void (*RefreshPanelActionPoints)() = [] {};
    void (*RefreshPanelAmmo)() = [] {};
    // Redraws the control panel's weapon picture after an exchange.
    void (*RefreshPanelWeapon)() = [] {};
    // Brings a map pixel position into the view when it is outside it.
    void (*EnsurePointVisible)(int32_t px, int32_t py) = [](int32_t, int32_t) {};
};
extern CombatHookTable CombatHooks;
