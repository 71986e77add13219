#include "net/install.h"

#include "core/hooks.h"
#include "menu/game_dialog.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "records/game_state.h"
#include "rules/rules_hooks.h"

void InstallNetInto(CoreHookTable& core) { core.NetPumpTick = QNDPlayPumpTick; }

void InstallNetInto(RulesHookTable& rules) {
    // The host (own slot 0) sends the seed; the others receive it.
    rules.NetBroadcastSeed = [] { return int16_t(g_NetOwnSlot != 0 || NetBroadcastSeed() != 0); };
    rules.NetBarrier = [] { NetBarrier(); };
    rules.NetSeedArrived = [] {
        if (g_NetOwnSlot != 0 && !NetCheckSeedReceived()) return int16_t(0);
        NetForgetSeed();   // the next mission brings its own
        return int16_t(1);
    };
    rules.NetWaitStatePassed = [](int16_t slot) { NetWaitStatePassed(slot); };
    rules.NetPassMissionState = [] { return int16_t(NetPassMissionState()); };
}

void InstallNetInto(GameDialogHookTable& dialog) {
    dialog.NetReceivePacket = [] { NetReceivePacket(); };
}
