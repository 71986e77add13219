// The soldier data of the sample root, read with start-up's loaders: the
// rows of every nation, the roster's squads in their record blocks, and
// statistics that put every soldier of the player's platoon in a skill band
// of 63 to 72 (first aid and the radio need more than 60 points).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/core.h"
#include "platform/platform.h"
#include "rules/platoon.h"
#include "soldier_data_fixture.h"
#include "sample_root.h"

namespace {

class SampleSoldierData : public soldierdata::SoldierDataTest {
protected:
    void SetUp() override {
        SoldierDataTest::SetUp();
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
    }
};

TEST_F(SampleSoldierData, LoadsWithTheRealLoaders) {
    ASSERT_EQ(ReadInStats((std::string(KEZ_SAMPLE_ROOT) + "/Data/Stats.txt").c_str()), 1);
    ASSERT_EQ(ReadRateStats(), 1);
    ASSERT_EQ(ReadSquadAvailability(), 1);
    ReadInEquipDefs((std::string(KEZ_SAMPLE_ROOT) + "/Data/equip.def").c_str());
    PLATOON_ResetRoster();
    ASSERT_EQ(ReadPlatoonData(), 1);
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];

    const int rows[kStatNations] = {9, 19, 3, 3, 7};
    for (int n = 0; n < kStatNations; ++n)
        for (int r = 0; r < kStatRows; ++r) {
            const StatRangeRecord& rec = g_StatRangeTable[n][r];
            EXPECT_EQ(rec.title[0] != 0, r < rows[n]) << n << " " << r;
            if (r >= rows[n]) continue;
            EXPECT_EQ(rec.nationBit, 1 << n);
            EXPECT_LE(rec.AG.high, 32);
            EXPECT_LE(rec.BS.high + rec.INT.high, 32);
        }
    // The weapons rating runs at an eighth of the statistics (it counts
    // twice into every hit chance), the throwing and fighting ratings one
    // for one.
    for (int s = 0; s < kRateSections; ++s)
        for (int e = 0; e < kRateEntries; ++e) {
            EXPECT_EQ(g_RateStatTable[s].A[e], s == 0 ? e / 8 : e);
            EXPECT_EQ(g_RateStatTable[s].B[e], s == 0 ? e / 8 : e);
        }
    for (int16_t stage : g_SquadAvailability) EXPECT_EQ(stage & 0xF0, 0xF0);

    // Eight squads of eight Americans, then the reinforcements; the last
    // twelve, civilian helpers and medics, are the non-player squad.
    const int16_t blocks[8] = {1, 3, 2, 4, 5, 8, 7, 6};
    std::set<int16_t> portraits;
    for (int r = 0; r < kRosterRecords; ++r) {
        const MsnChar& c = g_Platoon[r];
        SCOPED_TRACE(r);
        EXPECT_NE(c.name[0], 0);
        const int16_t squad = r < 64 ? blocks[r / 8] : r < 72 ? 10 : r < 77 ? 11 : 12;
        EXPECT_EQ(c.squad, squad);
        if (r < 72 || r >= 85) {
            EXPECT_EQ(c.nationBit, 1);
        }
        if (r < 64) {
            EXPECT_GE(c.spriteType, 0);
            EXPECT_LE(c.spriteType, 7);
        }
        // A face of his own, none of the ones the map's soldiers without a
        // portrait show by their slot (slot + 1).
        EXPECT_GT(c.portrait, kMissionSlots);
        EXPECT_TRUE(portraits.insert(c.portrait).second) << c.portrait;
        EXPECT_EQ(c.ENC, 32);
        EXPECT_EQ(c.medic != 0, r >= 85);
        EXPECT_EQ(c.awards[0], -1);
    }

    // Every soldier but the civilians carries a first-aid kit; the squad
    // leaders the radio.
    int16_t radio = -1, firstAid = -1;
    for (int16_t m = 0; m < GetMasterCount(); ++m) {
        int16_t category = -1, index = -1;
        GetMasterListEntry(m, &category, &index);
        if (category == 5 && index == 0) radio = m;
        if (category == 5 && index == 2) firstAid = m;
    }
    for (int16_t r = 0; r < kRosterRecords; ++r) {
        EXPECT_EQ(PLATOON_CountItemOf(r, firstAid), r >= 77 && r < 85 ? 0 : r >= 85 ? 2 : 1) << r;
        EXPECT_EQ(PLATOON_CountItemOf(r, radio), r < 64 && r % 8 == 0 ? 1 : 0) << r;
        EXPECT_LE(PLATOON_GetMeshLoad(r), g_Platoon[r].ENC) << r;
    }

    testsupport::SeedRandom(17);
    EXPECT_EQ(PLATOON_RollAllStats(), 89);
    for (int r = 0; r < kRosterRecords; ++r) {
        const int16_t band = PLATOON_GetSkillBand(int16_t(r));
        if (r < 77 || r >= 85) {
            EXPECT_GE(band, 63) << r;
        }
        EXPECT_GE(band, 54) << r;
        EXPECT_LE(band, 72) << r;
        EXPECT_GE(PLATOON_GetWeaponRating(int16_t(r)), 2) << r;
        EXPECT_LE(PLATOON_GetWeaponRating(int16_t(r)), 16) << r;
    }
}

}  // namespace
