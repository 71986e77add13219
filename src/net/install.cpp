#include "net/install.h"

#include "net/net.h"
#include "records/game_state.h"

// The host (own slot 0) sends the seed; the others receive it.
int16_t SessionNetLink::NetBroadcastSeed() { return int16_t(g_NetOwnSlot != 0 || ::NetBroadcastSeed() != 0); }

void SessionNetLink::NetBarrier() { ::NetBarrier(); }

int16_t SessionNetLink::NetSeedArrived() {
    if (g_NetOwnSlot != 0 && !NetCheckSeedReceived()) return 0;
    NetForgetSeed();   // the next mission brings its own
    return 1;
}

void SessionNetLink::NetWaitStatePassed(int16_t slot) { ::NetWaitStatePassed(slot); }
int16_t SessionNetLink::NetPassMissionState() { return int16_t(::NetPassMissionState()); }

// The mover's machine tells every other the step's result (remote event 11);
// the others wait for the mover's own.
void SessionNetLink::NetSendStepResult(int32_t value) { NetSendEventAll(11, value, 0, 0, 0, 0); }
int32_t SessionNetLink::NetWaitStepResult() { return NetWaitReplyInLoop(); }
