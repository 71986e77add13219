// The benchmark program's versions of the hook routines the core calls.
#include "core/hooks.h"

int32_t GameWindowCreated() { return 1; }
int32_t GameMessageFilter(plat::Wnd, uint32_t, uintptr_t, intptr_t, int32_t*, intptr_t*) { return 0; }
int32_t GamePauseFilter() { return 0; }
int32_t GameDisplayModeChanged(int32_t) { return 1; }
void RunGame() {}
void GameShutdown() {}
