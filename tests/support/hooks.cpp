// Test versions of the hook routines: they record their calls.
#include "core/core.h"
#include "core/hooks.h"
#include "test_support.h"

using testsupport::Record;

int32_t GameWindowCreated() {
    Record("GameWindowCreated");
    return 1;
}

int32_t GameMessageFilter(plat::Wnd, uint32_t msg, uintptr_t, intptr_t, int32_t* useDefault, intptr_t* result) {
    if (msg == plat::WM_KEYUP && !testsupport::Hooks().keyUpsReachTheWindow) {
        // Both programs consume key releases in their pre-filters.
        *useDefault = 0;
        *result = 0;
        return 1;
    }
    return testsupport::Hooks().messageFilterResult;
}

int32_t GamePauseFilter() {
    Record("GamePauseFilter");
    return 0;
}

int32_t GameDisplayModeChanged(int32_t mode) {
    Record("GameDisplayModeChanged:" + std::to_string(mode));
    return 1;
}

void RunGame() {
    Record("RunGame");
    if (testsupport::Hooks().runGamePumpsUntilQuit) {
        for (;;) CorePumpMessage();
    }
    for (int i = 0; i < testsupport::Hooks().runGamePasses; ++i) CorePumpMessage();
}

void GameShutdown() { Record("GameShutdown"); }
