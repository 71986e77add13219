// The computer opponent as the rules reach it: the soldiers' events it takes
// and the member lists it keeps. The game and the tests that run the
// opponent install it.
#pragma once
#include "rules/upward.h"

class AIOpponent final : public IComputerOpponent {
public:
    int32_t PostCharacterEvent(AIEvent event) override;
    bool TakeCharacterEvent(AIEvent* out, int32_t soldier, int32_t mode) override;
    void AIAddSideMember(int32_t side, int32_t soldier) override;
    void AIBuildSideMembers(int32_t side) override;
    void AIRemoveSideMember(int32_t side, int32_t soldier) override;
    void AIForgetTarget(int16_t slot) override;
};
