// The network link as the rules' mission start reaches it: the common seed
// (the host sends it, the others receive it), the barriers, and each
// player's mission state passed on in turn. The game and the tests that play
// a network mission start install it.
#pragma once
#include "rules/rules_hooks.h"

class SessionNetLink : public INetLink {
public:
    int16_t NetBroadcastSeed() override;
    void NetBarrier() override;
    int16_t NetSeedArrived() override;
    void NetWaitStatePassed(int16_t slot) override;
    int16_t NetPassMissionState() override;
};
