// Stand-ins for the scenario builder until it is built: its window pumps
// until it is closed.
#include "builder/builder.h"
#include "core/core.h"
#include "menu/menu.h"
#include "records/soldier.h"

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

// The builder places soldiers as still images: no class defaults yet, and
// the facing goes into the record.
void BuilderInitSoldierByClass(int16_t, int16_t) {}

void BuilderSetSoldierFacing(int16_t n, int16_t facing) {
    if (MsnChar* c = MsnCharAt(n)) c->facing = facing;
}
