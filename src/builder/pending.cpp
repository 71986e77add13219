// Stand-ins for the scenario builder until it is built: its window pumps
// until it is closed.
#include "builder/builder.h"
#include "core/core.h"
#include "menu/menu.h"

int32_t BuilderWindowCreated() { return 1; }

int32_t BuilderMessageFilter(plat::Wnd, uint32_t msg, uintptr_t, intptr_t, int32_t* useDefault, intptr_t* result) {
    if (msg == plat::WM_KEYUP) {
        *useDefault = 0;
        *result = 0;
        return 1;
    }
    return 0;
}

int32_t BuilderDisplayModeChanged(int32_t) { return 1; }

void RefreshDisplay() {
    for (;;) CorePumpMessage();
}

void BuilderShutdown() { MenuUnload(); }
