// Neutral versions of the routines that shared code calls by name. Each is a
// weak symbol: it does nothing and answers "nothing there", so a test, a
// benchmark, a fuzz target or a tool defines only the routines it cares about
// and links this for the rest. The two programs define every routine
// themselves and never link this file.
//
// Adding a routine that shared code calls by name: declare it where its
// callers see it, add its neutral version here, and give each program its own.
#include "core/program_routines.h"

#define KEZ_DEFAULT __attribute__((weak))

KEZ_DEFAULT int32_t GameWindowCreated() { return 1; }
KEZ_DEFAULT int32_t GameMessageFilter(plat::Wnd, uint32_t, uintptr_t, intptr_t, int32_t*, intptr_t*) { return 0; }
KEZ_DEFAULT int32_t GamePauseFilter() { return 0; }
KEZ_DEFAULT int32_t GameDisplayModeChanged(int32_t) { return 1; }
KEZ_DEFAULT void RunGame() {}
KEZ_DEFAULT void GameShutdown() {}

#include "map/renderer.h"
KEZ_DEFAULT void DrawCharacterAtCell(int16_t, int16_t, int16_t, int32_t, int32_t) {}
KEZ_DEFAULT void DrawNetPlayerMarker(int32_t, int32_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
KEZ_DEFAULT void DrawCursorShape() {}

#include "core/shell.h"
KEZ_DEFAULT IShell& ProgramShell() {
    static HeadlessShell shell;
    return shell;
}
