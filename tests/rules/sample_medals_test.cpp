// The sample administration tables give medals for deeds. Every soldier of a
// mission ends it with the same 25 bonus points whatever he did, so a points
// medal has to come from the points he earned himself.
#include <gtest/gtest.h>

#include <vector>

#include "core/chance.h"
#include "mission_fixture.h"
#include "records/soldier.h"
#include "rules/admin.h"

namespace {

using missiontest::MissionTest;

bool HoldsPointsMedal(const MsnChar& c) {
    for (int16_t a : c.awards)
        if (a >= 0 && a <= 3) return true;
    return false;
}

// Mission 1 as the game loads it, ended as the game flow ends it: the
// soldier who put the officer out of action has a fair chance of a points
// medal, and no more than a chance; a soldier who did nothing, alive or
// fallen, gets none (the fallen one's wound award is his wounds', not his
// points').
TEST_F(MissionTest, SampleMedalsGoToTheSoldierWhoPutAnEnemyOutOfAction) {
    ASSERT_EQ(LoadAdministration(), 1);
    ASSERT_EQ(LoadSample("Msn_G/Kasserin.MAP"), 1);
    std::vector<int16_t> squad;
    int16_t officer = -1;
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        if (!IsPlacementSlotUsed(s)) continue;
        if (g_MsnChar[s].nationBit == 1) squad.push_back(s);
        else officer = s;
    }
    ASSERT_GE(squad.size(), 3u);
    ASSERT_GE(officer, 0);
    const int16_t doer = squad[0], idle = squad[1], fallen = squad[2];
    g_MsnChar[fallen].damage = 100;
    ASSERT_GT(ADMIN_PointsForDisabling(doer, officer, 90), 0);
    for (int16_t s = 0; s < kMissionSlots; ++s) ADMIN_AddBonusPoints(s);

    constexpr int kRolls = 200;
    int medals[3] = {};
    const int16_t who[3] = {doer, idle, fallen};
    for (uint32_t seed = 1; seed <= kRolls; ++seed)
        for (int k = 0; k < 3; ++k) {
            MsnChar& c = g_MsnChar[who[k]];
            for (int16_t& a : c.awards) a = -1;
            CrtSrand(seed);
            ADMIN_AwardMedals(who[k]);
            medals[k] += HoldsPointsMedal(c);
        }
    EXPECT_GT(medals[0], kRolls / 5) << "the soldier who put the officer out of action";
    EXPECT_LT(medals[0], kRolls * 4 / 5) << "the soldier who put the officer out of action";
    EXPECT_EQ(medals[1], 0) << "a soldier who did nothing";
    EXPECT_EQ(medals[2], 0) << "a soldier who fell without firing";
}

}  // namespace
