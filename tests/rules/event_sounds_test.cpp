// Event sounds: the footstep, item and vehicle tables and what each play
// routine starts, at which priority and volume, and when it stays silent.
#include <set>
#include <string>
#include <tuple>

#include "records/action_code.h"
#include "records/game_state.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/event_sounds.h"
#include "rules_fixture.h"
#include "sample_root.h"
#include "sound_watch.h"
#include "startup/options.h"

namespace {

using testsupport::TakeStartedSoundsText;


class EventSoundsTest : public rulestest::MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        g_GameMode = 1;
        ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
    }
    void TearDown() override {
        MissionRulesTest::TearDown();
    }
};

// Every footstep number of the bank's range appears: runs and walks once
// each, the third gait's sounds once except the shared 637; rows in the
// order of the ground types (9 to 12 after 13 and 14 in the bank).
TEST_F(EventSoundsTest, FootstepTableCoversTheBankRange) {
    std::multiset<int16_t> seen;
    for (int16_t type = 0; type <= 14; ++type)
        for (int16_t gait = 1; gait <= 3; ++gait)
            for (int16_t foot = 1; foot <= 2; ++foot) {
                const int16_t n = FootstepSoundNumber(type, foot, gait);
                if (gait == 3) {
                    EXPECT_EQ(n, FootstepSoundNumber(type, int16_t(3 - foot), gait)) << type;
                    if (foot == 2) continue;
                }
                if (type == 14 && gait == 3) {
                    EXPECT_EQ(-1, n);
                    continue;
                }
                EXPECT_GE(n, 629) << type << " " << foot << " " << gait;
                EXPECT_LE(n, 701) << type << " " << foot << " " << gait;
                seen.insert(n);
            }
    for (int16_t n = 629; n <= 701; ++n) EXPECT_EQ(n == 637 ? 2u : 1u, seen.count(n)) << n;
    const struct {
        int16_t type, foot, gait, sound;
    } spots[] = {{0, 1, 1, 642}, {0, 2, 2, 673}, {8, 2, 1, 659}, {9, 1, 1, 664}, {12, 2, 2, 701},
                 {13, 1, 1, 660}, {13, 1, 3, 637}, {14, 2, 2, 693}, {12, 1, 3, 641}};
    for (const auto& s : spots) EXPECT_EQ(s.sound, FootstepSoundNumber(s.type, s.foot, s.gait)) << s.type;
    // Outside the table: no sound.
    for (auto [type, foot, gait] : {std::tuple{-1, 1, 1}, {15, 1, 1}, {0, 0, 1}, {0, 3, 1}, {0, 1, 0}, {0, 1, 4}})
        EXPECT_EQ(-1, FootstepSoundNumber(int16_t(type), int16_t(foot), int16_t(gait)));
}

TEST_F(EventSoundsTest, FootstepsPlayAtSixTenthsOfTheEffectsVolume) {
    const struct {
        int32_t effects, volume;
        int16_t type, foot, gait;
        int16_t result;
        const char* calls;
    } cases[] = {
        {1, 80, 0, 1, 1, 1, "642,6,1@48"},
        {1, 55, 13, 2, 2, 1, "691,6,1@33"},
        {1, 80, 14, 1, 3, 0, ""},    // the silent third gait
        {1, 80, -1, 1, 1, 0, ""},    // an empty ground slot
        {1, 80, 200, 1, 1, 0, ""},   // a byte from a tile definition
        {0, 80, 0, 1, 1, 0, ""},     // effects off
    };
    for (const auto& k : cases) {
        GameOptions.soundEffects = k.effects;
        GameOptions.effectsVolume = k.volume;
        EXPECT_EQ(k.result, PlayCharacterEventSound(k.type, k.foot, k.gait)) << k.type;
        EXPECT_EQ(k.calls, TakeStartedSoundsText()) << k.type;
    }
}

TEST_F(EventSoundsTest, ItemSoundsFollowTheCategoryTable) {
    ASSERT_EQ(1, ReadInEquipDefs((testsupport::SampleRoot() + "/Data/equip.def").c_str()));
    for (int16_t cat = 1; cat <= 5; ++cat) {
        const EquipDef* d = EquipDefAt(cat, 0);
        ASSERT_NE(nullptr, d);
        const int16_t expect[6][5] = {
            {},
            {d->SNS, d->SNA, d->SNP, -1, -1},
            {-1, -1, d->SNP, d->SNEX, -1},
            {-1, -1, d->SNP, -1, d->SNS},
            {-1, -1, d->SNP, -1, -1},
            {-1, -1, d->SNP, -1, -1},
        };
        for (int16_t event = 1; event <= 5; ++event)
            EXPECT_EQ(expect[cat][event - 1], ItemSoundNumber(0, cat, event)) << cat << " " << event;
        EXPECT_EQ(-1, ItemSoundNumber(0, cat, 0));
        EXPECT_EQ(-1, ItemSoundNumber(0, cat, 6));
        EXPECT_EQ(-1, ItemSoundNumber(EquipDefCount(cat), cat, 3));   // past the category's last
        EXPECT_EQ(-1, ItemSoundNumber(-1, cat, 3));
    }
    EXPECT_EQ(-1, ItemSoundNumber(0, 0, 3));
    EXPECT_EQ(-1, ItemSoundNumber(0, 6, 3));

    GameOptions.effectsVolume = 70;
    const int16_t pick = EquipDefAt(kCatAmmo, 0)->SNP;
    EXPECT_EQ(1, PlayItemSound(0, kCatAmmo, 3));
    EXPECT_EQ(std::to_string(pick) + ",1,1@70", TakeStartedSoundsText());
    EXPECT_EQ(-1, PlayItemSound(0, kCatAmmo, 1));
    EXPECT_EQ("", TakeStartedSoundsText());
    GameOptions.soundEffects = 0;
    EXPECT_EQ(1, PlayItemSound(0, kCatAmmo, 1));   // effects off: 1 at once
    EXPECT_EQ("", TakeStartedSoundsText());
}

TEST_F(EventSoundsTest, VehicleAndInterfaceSounds) {
    const struct {
        int16_t code, sound;
    } vehicles[] = {{ACTION_SECURE_TNK, 92}, {ACTION_ENTER_TNK, 95}, {ACTION_EXIT_TNK, 94},
                    {ACTION_LOAD_TNK, 101}, {ACTION_TURN_TNK, 100}, {ACTION_FIRE_TNK, -1}, {ACTION_NONE, -1}};
    for (const auto& v : vehicles) {
        EXPECT_EQ(v.sound, VehicleSoundNumber(v.code));
        EXPECT_EQ(v.sound < 0 ? 0 : 1, PlayPlayerSideSound(v.code));
        EXPECT_EQ(v.sound < 0 ? "" : std::to_string(v.sound) + ",6,1@80", TakeStartedSoundsText());
    }
    // A sound the bank does not hold starts nothing and is no failure.
    EXPECT_EQ(1, PlayUiSound(999));
    EXPECT_EQ("", TakeStartedSoundsText());

    // Who plays: effects off silences both; in a network game only the
    // machine of the acting player plays.
    const struct {
        const char* what;
        int16_t mode, control;
        int32_t effects;
        int16_t result;
        bool plays;
    } gates[] = {
        {"effects off", 1, 1, 0, 0, false},
        {"network, own side", 7, 1, 1, 1, true},
        {"network, computer side", 7, 0, 1, 1, true},
        {"network, another player's side", 7, 2, 1, 1, false},
        {"another player's side with effects off", 7, 2, 0, 1, false},
    };
    for (const auto& g : gates) {
        SCOPED_TRACE(g.what);
        g_GameMode = g.mode;
        CurrentSide = 3;
        g_TeamTable[3].control = g.control;
        GameOptions.soundEffects = g.effects;
        EXPECT_EQ(g.result, PlayUiSound(17));
        EXPECT_EQ(g.result, PlayPlayerSideSound(ACTION_ENTER_TNK));
        EXPECT_EQ(g.plays ? "17,6,1@80,95,6,1@80" : "", TakeStartedSoundsText());
    }
}

}  // namespace
