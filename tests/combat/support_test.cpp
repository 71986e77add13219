// Support calls filed in the queue and carried out when they fall due, over
// the stand-ins of the blast and strafing routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixture.h"
#include "combat/pending_calls.h"
#include "combat/prim_common.h"
#include "combat/support.h"
#include "random_script.h"
#include "records/action_code.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mission.h"
#include "rules/rules_hooks.h"
#include "rules/turns.h"
#include "startup/options.h"

using namespace combattest;

namespace {

std::vector<std::string> g_calls;
std::vector<int32_t> g_sounds;

class SupportTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        ResetMissionRecordsForTests();
        ClearSupportQueue();
        g_calls.clear();
        g_sounds.clear();
        CombatStandIns.record = [](const std::string& c) { g_calls.push_back(c); };
        GameOptions.soundEffects = 1;
        RulesHooks.PlaySound = [](int32_t sound, int32_t, int32_t) -> int32_t {
            g_sounds.push_back(sound);
            return 0;
        };
        Soldier(0, 100, 85, 3, 0);
        g_TeamTable[0].soldier = 0;
        nation = GetNationOfTeam(0);
        for (int16_t kind = 0; kind < 3; ++kind) SetSideSupport(nation, kind, 50, 5);
    }
    void TearDown() override {
        CombatStandIns = CombatStandInTable{};
        ClearSupportQueue();
        ResetMissionRecordsForTests();
        ActionTest::TearDown();
    }
    int16_t Attacks(int16_t kind) const {
        int16_t percent = 0, attacks = 0;
        GetSideSupport(nation, kind, &percent, &attacks);
        return attacks;
    }
    static std::vector<std::string> Calls(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& c : g_calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    static bool Heard(int32_t sound) {
        for (int32_t s : g_sounds)
            if (s == sound) return true;
        return false;
    }
    int16_t nation = 0;
};

TEST_F(SupportTest, CallsFileTheirRequestAndUseTheirSupport) {
    const struct {
        const char* name;
        int16_t code, x, y;
        std::vector<int32_t> draws;
        int16_t tx, ty, turns, artillery, mortar, air;
    } cases[] = {
        {"artillery 1 scatters", ACTION_CALL_ARTILLERY_1, 100, 80, {1, 2, 3}, 101, 82, 5, 4, 5, 5},
        {"artillery 2", ACTION_CALL_ARTILLERY_2, 100, 80, {0, 0, 0}, 100, 80, 2, 3, 5, 5},
        {"mortar 1", ACTION_CALL_MORTAR_1, 100, 80, {2, 0}, 102, 80, 2, 5, 4, 5},
        {"mortar 2", ACTION_CALL_MORTAR_2, 100, 80, {0, 1}, 100, 81, 2, 5, 3, 5},
        {"air 1 keeps the cell", ACTION_CALL_AIR_1, 100, 80, {2, 2}, 100, 80, 3, 5, 5, 4},
        {"air 2", ACTION_CALL_AIR_2, 100, 80, {}, 100, 80, 3, 5, 5, 3},
        {"medic", ACTION_CALL_MEDIC, 100, 80, {}, 100, 80, 0, 5, 5, 5},
        {"the corner clamps the scatter", ACTION_CALL_ARTILLERY_1, 129, 99, {2, 2, 0}, 129, 99, 2, 4, 5, 5},
        {"no ground: level 0", ACTION_CALL_MORTAR_1, 10, 10, {1, 1}, 11, 11, 2, 5, 4, 5},
    };
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        testsupport::ScriptRandom(k.draws);
        EXPECT_EQ(prim_CallSupport(k.code, 0, k.x, k.y, 3), 1) << k.name;
        const SupportRequest r = GetSupportRequest(0);
        EXPECT_EQ(r.active, 1) << k.name;
        EXPECT_EQ(r.code, k.code) << k.name;
        EXPECT_EQ(r.side, 0) << k.name;
        EXPECT_EQ(r.x, k.tx) << k.name;
        EXPECT_EQ(r.y, k.ty) << k.name;
        const bool scattered = k.code <= ACTION_CALL_MORTAR_2;
        EXPECT_EQ(r.level, scattered ? 0 : 3) << k.name;
        EXPECT_EQ(r.turnsLeft, k.turns) << k.name;
        EXPECT_EQ(MsnCharAt(0)->ap, 10) << k.name;
        EXPECT_EQ(Attacks(0), k.artillery) << k.name;
        EXPECT_EQ(Attacks(1), k.mortar) << k.name;
        EXPECT_EQ(Attacks(2), k.air) << k.name;
        EXPECT_TRUE(Heard(704)) << k.name;
    }
}

TEST_F(SupportTest, CallRefusalsCostNothing) {
    const struct {
        const char* name;
        int16_t ap, save, fullQueue, side;
        int16_t result, sound;
    } cases[] = {
        {"saving: 40 points", 40, 1, 0, 0, -1, -1},
        {"saving: 41 points", 41, 1, 0, 0, 1, 704},
        {"no points", 0, 0, 0, 0, -1, -1},
        {"queue full", 50, 0, 1, 0, 0, 706},
        {"bad side", 50, 0, 0, 99, -1, -1},
    };
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        MsnChar* c = MsnCharAt(0);
        c->ap = k.ap;
        c->pointSave = k.save;
        if (k.fullQueue)
            for (int16_t i = 0; i < 40; ++i) SetSupportRequest(i, SupportRequest{1, ACTION_CALL_MEDIC, 1, 1, 0, 5, 1});
        EXPECT_EQ(prim_CallSupport(ACTION_CALL_ARTILLERY_1, k.side, 100, 80, 0), k.result) << k.name;
        EXPECT_EQ(c->ap, k.result == 1 ? k.ap - 40 : k.ap) << k.name;
        EXPECT_EQ(Attacks(0), k.result == 1 ? 4 : 5) << k.name;
        if (k.sound >= 0) EXPECT_TRUE(Heard(k.sound)) << k.name;
        else EXPECT_TRUE(g_sounds.empty()) << k.name;
        if (!k.fullQueue) EXPECT_EQ(GetSupportRequest(0).active, k.result == 1 ? 1 : 0) << k.name;
    }
    EXPECT_EQ(prim_CallSupport(40, 0, 100, 80, 0), -1);
    EXPECT_EQ(prim_CallSupport(48, 0, 100, 80, 0), -1);
}

TEST_F(SupportTest, ATwoSalvoArtilleryStrikeScattersItsSecondSalvo) {
    SetSupportRequest(7, SupportRequest{1, ACTION_CALL_ARTILLERY_2, 100, 80, 0, 0, 0});
    g_TeamTable[0].number = 7;
    // A soldier where the first salvo lands and one far away (where the
    // second lands also depends on the first blast's own draws).
    Soldier(21, 100, 80, 3, 1, true);
    Soldier(23, 125, 95, 3, 1, true);
    testsupport::ScriptRandom({1, 2});
    EXPECT_EQ(prim_InitiateSupport(0), 1);
    EXPECT_EQ(GetSupportRequest(7).active, 0);
    EXPECT_GT(MsnCharAt(21)->damage, 0);
    EXPECT_EQ(MsnCharAt(23)->damage, 0);
    EXPECT_TRUE(Heard(90));
}

TEST_F(SupportTest, AMortarSalvoUsesItsOwnBlast) {
    SetSupportRequest(0, SupportRequest{1, ACTION_CALL_MORTAR_1, 100, 80, 0, 0, 0});
    g_TeamTable[0].number = 0;
    Soldier(21, 100, 80, 3, 1, true);
    Soldier(23, 125, 95, 3, 1, true);
    EXPECT_EQ(prim_InitiateSupport(0), 1);
    EXPECT_GT(MsnCharAt(21)->damage, 0);
    EXPECT_EQ(MsnCharAt(23)->damage, 0);
    EXPECT_TRUE(Heard(150));
}

TEST_F(SupportTest, InitiationsThatDoNothing) {
    const struct {
        const char* name;
        int16_t number, active, code;
        int16_t result;
    } cases[] = {
        {"index below the queue", -1, 1, ACTION_CALL_MORTAR_1, 0},
        {"index past the queue", 40, 1, ACTION_CALL_MORTAR_1, 0},
        {"entry no longer active", 0, 0, ACTION_CALL_MORTAR_1, 0},
        {"a medic arrives quietly", 0, 1, ACTION_CALL_MEDIC, 1},
    };
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        SetSupportRequest(0, SupportRequest{k.active, k.code, 100, 80, 0, 0, 0});
        g_TeamTable[0].number = k.number;
        EXPECT_EQ(prim_InitiateSupport(0), k.result) << k.name;
        EXPECT_TRUE(Calls("Target_").empty()) << k.name;
        EXPECT_EQ(GetSupportRequest(0).active, k.number == 0 ? 0 : k.active) << k.name;
    }
    EXPECT_EQ(prim_InitiateSupport(99), 0);
}

TEST_F(SupportTest, AnAirStrikeFliesAtTheTargetChosenOnArrival) {
    SetSupportRequest(0, SupportRequest{1, ACTION_CALL_AIR_2, 10, 10, 0, 0, 0});
    g_TeamTable[0].number = 0;
    g_TeamTable[0].targetX = 100;
    g_TeamTable[0].targetY = 80;
    g_TeamTable[0].targetZ = 0;
    testsupport::ScriptRandom({0});   // kind B first: rows y and y + 1
    EXPECT_EQ(prim_InitiateSupport(0), 1);
    const auto lines = Calls("Target_StrafeLine");
    ASSERT_EQ(lines.size(), 40u);   // two passes of ten pairs
    // Kind B: the first pair starts 5 cells along +x on rows y and y + 1 and
    // climbs to level 6; fire direction 7, effect slots 40 and 41.
    EXPECT_EQ(lines[0], "Target_StrafeLine:335,241,20,315,241,0,1,13,7,9,40");
    EXPECT_EQ(lines[1], "Target_StrafeLine:335,244,20,315,244,0,1,13,7,9,41");
    // The last pair passes 4 cells back along -x on slots 58 and 59.
    EXPECT_EQ(lines[19], "Target_StrafeLine:308,244,20,288,244,0,1,13,7,9,59");
    // The second pass is kind A: column x, 5 cells along +y, fire direction 1.
    EXPECT_EQ(lines[20], "Target_StrafeLine:301,275,20,301,255,0,1,13,1,9,40");
}

TEST_F(SupportTest, StrafeLinesStartWhereTheDiagonalLeavesTheMap) {
    const struct {
        const char* name;
        int16_t x, y, z, direction;
        int16_t result;
        const char* call;
    } cases[] = {
        {"climbing along y meets the edge", 100, 97, 0, 5, 1, "Target_StrafeLine:301,299,8,301,291,0,1,13,1,9,44"},
        {"climbing along x meets level 6", 100, 80, 5, 3, 1, "Target_StrafeLine:305,241,20,300,241,15,1,13,7,9,44"},
        {"off the map", 130, 80, 0, 3, -1, nullptr},
        {"level 7", 100, 80, 7, 3, -1, nullptr},
        {"negative y", 100, -1, 0, 5, -1, nullptr},
    };
    for (const auto& k : cases) {
        g_calls.clear();
        EXPECT_EQ(StrafeRun(k.x, k.y, k.z, k.direction, 44), k.result) << k.name;
        const auto lines = Calls("Target_StrafeLine");
        if (k.call) {
            ASSERT_EQ(lines.size(), 1u) << k.name;
            EXPECT_EQ(lines[0], k.call) << k.name;
        } else {
            EXPECT_TRUE(lines.empty()) << k.name;
        }
    }
}

}  // namespace
