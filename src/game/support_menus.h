// The small modal menus the popup of orders opens for an order that needs a
// further choice (support request, grenade, demolition charge), the screen
// that covers the map while a computer side moves, and the ambient sound
// renewed after a side's turn. ShowHiddenMovement, RunSupportMenu,
// RunGrenadeMenu, RunChargeMenu and ResumeAmbientSound are declared with the
// turn loop's other outside calls in game/mission.h; which grenades a
// soldier may throw is the rules' (rules/grenade_rules.h).
#pragma once
#include <cstdint>

#include "game/mission.h"
#include "rules/grenade_rules.h"

// ---- Support request ("Support.mnu", menu 2) -------------------------------------------
// Shows the support types the selected soldier's nation has left (chance
// and count above 0); 0 when there is no selected soldier or nothing to call.
int16_t FillSupportChoices(int16_t menu);
// The attack buttons of the chosen type (item 9's sprite - 18).
void SetupSupportCounts(int16_t menu);
void SelectSupportType(int16_t menu, int16_t type);
// Left and right clicks on menu 2: 0 while the menu stays, else the result
// (-1 cancelled, 1..6 the choice). The reported menu and item are cleared.
int16_t SupportMenuClick(int16_t x, int16_t y, int16_t* menu, int16_t* item);
int16_t SupportMenuRightClick(int16_t x, int16_t y, int16_t* menu, int16_t* item);

// ---- Grenades ("GrndMenu.mnu", menu 2) ---------------------------------------------------
// Fills list `menu` with the selected soldier's grenades: one row per
// grenade (mode 1) or per kind with its count (mode 0). The first row is
// chosen. 0 when the list cannot be filled or there is no grenade (with
// its box).
int16_t FillGrenadeList(int16_t menu, int16_t firstIcon);
int16_t GrenadeMenuClick(int16_t x, int16_t y, int16_t* menu, int16_t* item);
int16_t GrenadeListMode();
// Dormant: a flag while the left button is held.
int16_t GrenadeMenuHover();

// ---- Demolition charges ("StchMenu.mnu", menu 2) ---------------------------------------------
int16_t SetupChargeChoices(int16_t menu, int16_t option);
int16_t ChargeMenuClick(int16_t x, int16_t y, int16_t* menu, int16_t* item);
int16_t ChargeTimer();

// ---- Hidden movement ("Hidden.mnu") -------------------------------------------------------
int16_t RunHiddenMovementScreen(int16_t mode);
// Dormant: clears any click.
int16_t HiddenScreenClick(int16_t x, int16_t y, int16_t* menu, int16_t* item);
// The squad grids no screen uses yet: the mission's able soldiers (damage
// below 80) or those down, a row each in lists 2 to 12, at most 8 rows; the
// number of rows filled.
constexpr int16_t kGridRows = 8;
constexpr int16_t kGridColour = 246;
int16_t SetGridCellText(int16_t key, const char* text);
int16_t FillSquadGridAble();
int16_t FillSquadGridDown();

// Program-start state: grenade list mode 1, charge timer 1.
void ResetSupportMenusForTests();
