// Shared set-up of the rules tests on mission records: the records and the
// map's placements at their start state, combat's animation restarts
// recorded as "ModifyCharAnim:<slot>".
#pragma once
#include <string>

#include "fixture.h"
#include "map/cells.h"
#include "random_script.h"
#include "records/items.h"
#include "records/mission.h"
#include "records/refusal.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/upward.h"
#include "sight_fake.h"
#include "support/recorders.h"
#include "support/test_support.h"

namespace rulestest {

// Combat is not linked here: its animation restarts are recorded as
// "ModifyCharAnim:<slot>", and the tests set the sight matrix it computes.
inline void RecordAnimationRestarts() { testsupport::RecordRulesCombatCalls({"ModifyCharAnim"}); }

class MissionRulesTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        RecordAnimationRestarts();
        testsupport::SeedRandom(1);
    }
};

}  // namespace rulestest
