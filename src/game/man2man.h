// The man-to-man exchange screen ("M2MExchg.mnu"): during a mission
// soldier A trades items with soldier B beside him, or with the items lying
// on his own cell. The combat orders open it and run it a frame at a time;
// every change is repeated on the other machines of a network game.
#pragma once
#include <cstdint>

#include "game/personnel.h"   // kPersonnelMissionSlot

// 1 when the screen is shown (b = -1: the ground only), 0 when it could not
// be set up (the caller does not run it).
int16_t Man2Man_Open(int16_t a, int16_t b);
// One frame: 0 once the screen has closed, else 1.
int16_t Man2Man_Step();
// An item instance laid on a map cell as part of its canister; a new
// canister gets its flag and cell code (sent to the other machines).
void Man2Man_PlaceCanister(int32_t item, int32_t x, int32_t y, int32_t level);

// The mesh menus' columns and rows; any other menu: the "ERROR in
// GETMESHMENU" box, 0 returned and the outputs left as they are.
int16_t Man2Man_GetMeshMenu(int16_t menu, int16_t* columns, int16_t* rows);

// Menu 1 centred on the screen and menus 2 to 26 moved by its position;
// 0 when menu 1 is not loaded.
int16_t Man2Man_CenterLayout();

// Remote events go through this sender (NetSendEventAll unless a test
// records them), in a network game only.
using ExchangeEventSender = int32_t (*)(int32_t code, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
void Man2ManSetEventSender(ExchangeEventSender sender);

// The screen's state, for tests.
struct ExchangeState {
    int16_t a = -1, b = -1;
    int16_t heldMaster = -1, heldItem = -1;
    int16_t moved = 0;
    int16_t gaugeRedraw = 1;
    int16_t menu = 0, item = 0;
    int16_t delay = 5;
    int16_t panelState = 0;
    int16_t mode = 0;   // 1 soldier, 2 ground
    bool open = false;
};
const ExchangeState& Man2ManCurrent();
void Man2ManResetForTests();

// The countdown clock of the ground list's auto-repeat.
constexpr int kExchangeRepeatClock = 4;
