// The builder's versions of the hook routines that shared code calls by name.
#include "builder/builder.h"
#include "core/hooks.h"
#include "display/random.h"
#include "map/map_hooks.h"
#include "rules/rules.h"

// Passes the window, message, display-mode and shutdown hooks on to the builder's own routines,
// while RunGame fills MapHooks before it refreshes the display.
int32_t GameWindowCreated() { return BuilderWindowCreated(); }

int32_t GameMessageFilter(plat::Wnd w, uint32_t msg, uintptr_t wparam, intptr_t lparam, int32_t* useDefault,
                          intptr_t* result) {
    return BuilderMessageFilter(w, msg, wparam, lparam, useDefault, result);
}

int32_t GamePauseFilter() { return 0; }
int32_t GameDisplayModeChanged(int32_t mode) { return BuilderDisplayModeChanged(mode); }
void RunGame() {
    MapHooks.InitSoldierByClass = BuilderInitSoldierByClass;
    MapHooks.SetSoldierFacing = BuilderSetSoldierFacing;
    MapHooks.GetCellOccupantFlags = GetCellOccupantFlags;
    RefreshDisplay();
}
void GameShutdown() { BuilderShutdown(); }

// Zero or a negative range gives 0 without a call to RandomNextMain, so such a call uses up no
// random number.
int32_t Random(int32_t n) { return n > 0 ? RandomNextMain(n) : 0; }
void RandomSetTag(const char*) {}
