// The hit chance of every firearm of the sample data root, as the game's own
// routines compute it, against the rule worked out here apart from them: a
// private at the middle of his statistics' ranges, trained on the weapon in
// his hands, fires across open ground at a soldier 2, 5, 10, 20 and 30 cells
// off, himself standing, kneeling and prone, at a standing and at a prone
// target. Each round's chance and the estimate the cursor shows (and the
// computer's soldiers choose their targets by) are compared.
//
// KEZ_HIT_CHANCE_TABLE=1 prints the table: one row per firearm and range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "combat/attack_choice.h"
#include "combat/firing.h"
#include "combat/hit_areas.h"
#include "map/characters.h"
#include "records/items.h"
#include "records/soldier.h"
#include "rules/equipment.h"
#include "rules/predicates.h"
#include "rules/stats.h"
#include "sample_root.h"

namespace {

using combattest::ActionTest;
using combattest::kX0;
using combattest::kY0;

constexpr int16_t kShooter = 0, kTarget = 1;
constexpr int16_t kX = kX0 + 2, kY = kY0 + 10;
constexpr int16_t kRanges[] = {2, 5, 10, 20, 30};
constexpr int16_t kPostures[] = {kPostureStanding, kPostureKneeling, kPostureProne};
// The training bonus of a soldier's own weapon class is drawn from 5 to 10.
constexpr int16_t kTrainingBonus = 7;

// The rule for one round: 65, less 1.5 a cell of range, twice the sight
// factor, three times the weapon's accuracy (a fifth of it in a burst mode)
// and the stance bonus; never below 0. Across open ground the line of sight
// is clear (its value 1), so the sight factor is 14/15 of the rating.
int RuleRoundChance(double cells, int rating, int acc, int mode, int posture) {
    const int a = int(std::trunc((15.0 - 1.0) / 15.0 * rating));
    const int b = mode == 1 ? acc : int(std::trunc(acc * 0.2));
    const int bonus = posture == kPostureProne ? 25 : posture == kPostureKneeling ? 15 : 0;
    return std::max(0, int(std::trunc(65.0 - 1.5 * cells + 2.0 * a + 3.0 * b + bonus)));
}

// The rule for the estimate: the mean chance of the zones the shooter may
// hit (every trace across open ground reaches the target), and from it the
// mean, over the burst sizes the weapon fires, of hitting with one round
// at least; a mean chance of 100 or more always hits.
int RuleEstimate(const std::vector<int>& zoneChances, int low, int high) {
    float sum = 0.0f;
    for (int c : zoneChances) sum += float(c) * (1.0f / float(zoneChances.size()));
    const float p = std::min(sum * 0.01f, 1.0f);
    float total = 0.0f;
    for (int k = low; k <= high; ++k) {
        float miss = 1.0f;
        for (int j = 0; j < k; ++j) miss *= 1.0f - p;
        total += 1.0f - miss;
    }
    return int(std::trunc(100.0f * total / float(high - low + 1)));
}

class HitChanceTable : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        const std::string data = std::string(KEZ_SAMPLE_ROOT) + "/Data/";
        ReadInEquipDefs((data + "equip.def").c_str());
        ASSERT_EQ(ReadInStats((data + "Stats.txt").c_str()), 1);
        ASSERT_EQ(ReadRateStats(), 1);
        ClearAllItems();
    }

    // The shooter: an American private, each statistic at the middle of
    // his rank's range, trained on the weapon's class.
    void Shooter(int16_t posture, int16_t wc) {
        Soldier(kShooter, kX, kY, 3, 0, false, posture);
        MsnChar& c = g_MsnChar[kShooter];
        const StatRangeRecord& r = StatRecordFor(0, 0);
        c.rank = 0;
        c.BS = int16_t((r.BS.low + r.BS.high) / 2);
        c.INT = int16_t((r.INT.low + r.INT.high) / 2);
        c.AG = int16_t((r.AG.low + r.AG.high) / 2);
        c.BSINT = int16_t(c.BS + c.INT);
        c.PT = kTrainingBonus;
        c.ST = 1;
        c.primaryClass = wc;
        c.secondaryClass = 0;
        c.penalty = c.woundPenalty = 0;
        c.aimShot = 0;
        // A machine gun fires only set up.
        c.busy = wc == 5 ? 1 : 0;
    }
    // The rating by the rule: both columns of the weapons table, less
    // nothing (he is unhurt), and his training bonus.
    static int RuleRating(const MsnChar& c) {
        return g_RateStatTable[0].A[std::max(c.AG - 1, 0)] + g_RateStatTable[0].B[std::max(c.BSINT - 1, 0)] + c.PT;
    }
    static int16_t Arm(int16_t def) {
        const int16_t item = combattest::CarryNewItem(kShooter, kCatFirearms, def);
        SetItemFireMode(item, GetFirearmTOF(def));
        SetItemRounds(item, 99);
        g_MsnChar[kShooter].heldItem = item;
        return item;
    }
};

TEST_F(HitChanceTable, EverySampleFirearmAtEveryRangeAndStance) {
    const bool print = std::getenv("KEZ_HIT_CHANCE_TABLE") != nullptr;
    if (print) {
        std::printf("HITTABLE firearm | mode ACC ROF | cells | per round, game/rule, at a standing / prone target: "
                    "shooter standing, kneeling, prone | cursor estimate, game/rule: standing, kneeling, prone\n");
    }
    const int16_t count = EquipDefCount(kCatFirearms);
    ASSERT_GT(count, 30);
    int compared = 0;
    for (int16_t def = 0; def < count; ++def) {
        char name[256] = {};
        GetItemName(kCatFirearms, def, name, sizeof name);
        const int16_t wc = GetFirearmWC(def), mode = GetFirearmTOF(def), acc = GetFirearmACC(def);
        // The flame throwers and the missile launchers fire by rules of
        // their own; their round's chance is shown, never used.
        const bool bullets = wc != 6 && def != 35 && def != 36;
        for (int16_t range : kRanges) {
            std::string perRound[2], estimate;
            for (int16_t targetPosture : {kPostureStanding, kPostureProne}) {
                std::string shown;
                for (int16_t posture : kPostures) {
                    // Both out of the blocking grid before they are placed in
                    // their new postures.
                    SetSoldierBodyCells(kShooter, 0);
                    SetSoldierBodyCells(kTarget, 0);
                    ClearAllItems();
                    Shooter(posture, wc);
                    Arm(def);
                    Soldier(kTarget, int16_t(kX + range), kY, 7, 1, true, targetPosture);
                    const MsnChar& s = g_MsnChar[kShooter];
                    const int rating = RuleRating(s);
                    ASSERT_EQ(GetSoldierWeaponRating(kShooter), rating) << name;
                    // Each aim zone of the target: the aim point of his cell,
                    // raised by his posture less the zone.
                    int gameLow = 1000, gameHigh = -1, ruleLow = 1000, ruleHigh = -1;
                    std::vector<int> listed;
                    for (int16_t zone = 1; zone <= targetPosture; ++zone) {
                        const Point3 aim{int16_t((kX + range) * 3 + 1), int16_t(kY * 3 + 1),
                                         int16_t(1 + targetPosture - zone)};
                        const int game = Target_GetHitChance(kShooter, aim);
                        const double dz = aim.z / 3;
                        const int rule = RuleRoundChance(std::sqrt(double(range) * range + dz * dz), rating, acc, mode,
                                                         posture);
                        EXPECT_EQ(game, rule) << name << " at " << range << " posture " << posture << " zone " << zone;
                        gameLow = std::min(gameLow, game);
                        gameHigh = std::max(gameHigh, game);
                        ruleLow = std::min(ruleLow, rule);
                        ruleHigh = std::max(ruleHigh, rule);
                        ++compared;
                    }
                    // The zones the estimate takes: 0 keeps the cell's own aim
                    // point, the others raise it as a shot does.
                    for (int16_t z = 0; z < targetPosture; ++z) {
                        const int16_t aimZ = int16_t(z == 0 ? 1 : 1 + targetPosture - z);
                        const double dz = aimZ / 3;
                        listed.push_back(RuleRoundChance(std::sqrt(double(range) * range + dz * dz), rating, acc, mode,
                                                         posture));
                    }
                    const auto span = [](int low, int high) {
                        return low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
                    };
                    shown += (shown.empty() ? "" : " ") + span(gameLow, gameHigh) + "/" + span(ruleLow, ruleHigh);
                    if (targetPosture == kPostureStanding && bullets) {
                        const int low = mode == 0 || mode == 2 ? GetFirearmROFLow(def) : 1;
                        const int high = mode == 0 || mode == 2 ? GetFirearmROFHigh(def) : 1;
                        const int game = Target_CheckLineOfFire(kShooter, int16_t(kX + range), kY, 0);
                        const int rule = RuleEstimate(listed, low, high);
                        EXPECT_EQ(game, rule) << name << " estimate at " << range << " posture " << posture;
                        estimate += (estimate.empty() ? "" : " ") + std::to_string(game) + "/" + std::to_string(rule);
                    }
                }
                perRound[targetPosture == kPostureStanding ? 0 : 1] = shown;
            }
            if (print) {
                std::printf("HITTABLE %s | %d %d %d-%d | %d | %s / %s | %s\n", name, mode, acc, GetFirearmROFLow(def),
                            GetFirearmROFHigh(def), range, perRound[0].c_str(), perRound[1].c_str(),
                            bullets ? estimate.c_str() : "(not used)");
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

}  // namespace
