// What soldier actions and combat ask of the game flow above them. The game
// fills the table in RunGame; tests install recorders. A null entry does
// nothing and answers 0.
#pragma once
#include <cstdint>

struct CombatHookTable {
    // Centres the view on a cell that is off screen or under the control
    // panel: 1 when the view moved.
    int16_t (*EnsureCellVisible)(int16_t x, int16_t y, int16_t level) = nullptr;
    // Redraws the control panel's three weapon-mode icons.
    void (*RefreshPanelWeaponModes)() = nullptr;
    // The control panel's action points, ammunition and weapon fields.
    void (*RefreshPanelActionPoints)() = nullptr;
    void (*RefreshPanelAmmo)() = nullptr;
    // Redraws the control panel's weapon picture after an exchange.
    void (*RefreshPanelWeapon)() = nullptr;
    // Brings a map pixel position into the view when it is outside it.
    void (*EnsurePointVisible)(int32_t px, int32_t py) = nullptr;
};
extern CombatHookTable CombatHooks;
