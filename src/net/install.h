// The network link as the rules' mission start and combat's steps reach it:
// the common seed (the host sends it, the others receive it), the barriers,
// each player's mission state passed on in turn, and a step's result. The
// game and the tests that play a network mission start install it.
#pragma once
#include "rules/upward.h"

class SessionNetLink : public INetLink {
public:
    int16_t NetBroadcastSeed() override;
    void NetBarrier() override;
    int16_t NetSeedArrived() override;
    void NetWaitStatePassed(int16_t slot) override;
    int16_t NetPassMissionState() override;
    void NetSendStepResult(int32_t value) override;
    int32_t NetWaitStepResult() override;
};
