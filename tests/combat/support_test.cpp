// Support calls filed in the queue and carried out when they fall due, over
// the real blast and strafing routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixture.h"
#include "combat/prim_common.h"
#include "combat/support.h"
#include "map/upward.h"
#include "random_script.h"
#include "records/action_code.h"
#include "records/mission.h"
#include "records/soldier.h"
#include "records/team.h"
#include "rules/mission.h"
#include "rules/upward.h"
#include "rules/turns.h"
#include "sound_watch.h"
#include "startup/options.h"
#include "rules/install.h"
#include "support/installs.h"

using namespace combattest;

namespace {

// Support goes through two stages here. prim_CallSupport files a request in the queue, charges the
// caller and lowers the side's attack count; prim_InitiateSupport later carries out the entry
// whose index stands in the team record's number field. The tests script the random draws to fix
// the scatter, then read the queue entry, the counts, the sounds started and the damage to
// soldiers near and far from the target. Table loops run TearDown and SetUp again for each case,
// because queue, counts and sounds carry over otherwise. The last test checks the strafing lines'
// geometry directly.
std::vector<int32_t> g_sounds;

// Every test starts with an empty queue, soldier 0 in team 0, and 50 percent and 5 attacks for
// each of the three support kinds of that team's nation.
class SupportTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        ClearSupportQueue();
        g_sounds.clear();
        GameOptions.soundEffects = 1;
        ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
        Soldier(0, 100, 85, 3, 0);
        g_TeamTable[0].soldier = 0;
        nation = GetNationOfTeam(0);
        // Kind 0 is artillery, 1 mortar and 2 air; the expected counts below are all measured from
        // this 5.
        for (int16_t kind = 0; kind < 3; ++kind) SetSideSupport(nation, kind, 50, 5);
        testsupport::InstallOwn<RulesOnMap>(g_MapRulesSeat);
    }
    void TearDown() override {
        GameOptions = GameOptionsBlock{};
        // The queue is emptied on the way out as well, so no request filed here is left for a
        // later test.
        ClearSupportQueue();
        ActionTest::TearDown();
    }
    int16_t Attacks(int16_t kind) const {
        int16_t percent = 0, attacks = 0;
        GetSideSupport(nation, kind, &percent, &attacks);
        return attacks;
    }
    // The sounds the engine started so far.
    static const std::vector<int32_t>& Sounds() {
        // Newly started sounds are added to those already gathered, so a test can ask for several
        // sounds in turn and still find the earlier ones.
        for (const testsupport::StartedSound& s : testsupport::TakeStartedSounds()) g_sounds.push_back(s.id);
        return g_sounds;
    }
    static bool Heard(int32_t sound) {
        for (int32_t s : Sounds())
            if (s == sound) return true;
        return false;
    }
    // Support counts are kept by nation, not by side, so the team's nation is looked up once in
    // SetUp.
    int16_t nation = 0;
};

TEST_F(SupportTest, CallsFileTheirRequestAndUseTheirSupport) {
    // Artillery uses three draws: x, y and extra turns, so {1, 2, 3} moves 100, 80 to 101, 82 and
    // makes the delay 2 + 3 = 5. Mortar scatters with two draws and has a fixed delay of 2. Air 1
    // gets draws of 2 only to show that its cell does not move. Codes ending in 2 use up two
    // attacks, and a medic uses none. At the corner, 129 + 2 and 99 + 2 are held at 129 and 99.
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
        // In an emptied queue the request lands in entry 0.
        const SupportRequest r = GetSupportRequest(0);
        EXPECT_EQ(r.active, 1) << k.name;
        EXPECT_EQ(r.code, k.code) << k.name;
        EXPECT_EQ(r.side, 0) << k.name;
        EXPECT_EQ(r.x, k.tx) << k.name;
        EXPECT_EQ(r.y, k.ty) << k.name;
        // This relies on the artillery and mortar codes coming before those for air and medic.
        // Scattered requests come out at level 0 in these cases although the call names 3; the
        // others keep the 3.
        const bool scattered = k.code <= ACTION_CALL_MORTAR_2;
        EXPECT_EQ(r.level, scattered ? 0 : 3) << k.name;
        EXPECT_EQ(r.turnsLeft, k.turns) << k.name;
        // The points left are the same for each code, so the price does not depend on the kind or
        // on the number of salvos.
        EXPECT_EQ(MsnCharAt(0)->ap, 10) << k.name;
        EXPECT_EQ(Attacks(0), k.artillery) << k.name;
        EXPECT_EQ(Attacks(1), k.mortar) << k.name;
        EXPECT_EQ(Attacks(2), k.air) << k.name;
        EXPECT_TRUE(Heard(704)) << k.name;
    }
}

// A call is not refused for want of attacks (the menus hide a spent type,
// but a peer's or the computer's order still comes through); the count
// stops at zero.
TEST_F(SupportTest, SupportCountsStopAtZero) {
    // Each row takes one or two attacks from what is left: 1 - 2 and 0 - 2 both end at 0 rather
    // than below, while 3 - 1 gives 2.
    const struct {
        const char* name;
        int16_t code, kind, left, after;
    } cases[] = {
        {"two salvos, one left", ACTION_CALL_ARTILLERY_2, 0, 1, 0},
        {"two mortar salvos, none left", ACTION_CALL_MORTAR_2, 1, 0, 0},
        {"one pass, none left", ACTION_CALL_AIR_1, 2, 0, 0},
        {"two passes, two left", ACTION_CALL_AIR_2, 2, 2, 0},
        {"one salvo, three left", ACTION_CALL_ARTILLERY_1, 0, 3, 2},
    };
    for (const auto& k : cases) {
        TearDown();
        SetUp();
        SetSideSupport(nation, k.kind, 50, k.left);
        testsupport::ScriptRandom({0, 0, 0});
        EXPECT_EQ(prim_CallSupport(k.code, 0, 100, 80, 3), 1) << k.name;
        EXPECT_EQ(Attacks(k.kind), k.after) << k.name;
        int16_t percent = 0, attacks = 0;
        GetSideSupport(nation, k.kind, &percent, &attacks);
        // Only the attack count may change; the percentage stored beside it stays.
        EXPECT_EQ(percent, 50) << k.name;
    }
}

TEST_F(SupportTest, CallRefusalsCostNothing) {
    // A call costs 40. With saving on, exactly 40 is refused and 41 passes, leaving 1. A full
    // queue returns 0 and plays 706, unlike the other refusals, which return -1 and stay silent.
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
        // All 40 entries are made active, so there is no free one to file into.
        if (k.fullQueue)
            for (int16_t i = 0; i < 40; ++i) SetSupportRequest(i, SupportRequest{1, ACTION_CALL_MEDIC, 1, 1, 0, 5, 1});
        EXPECT_EQ(prim_CallSupport(ACTION_CALL_ARTILLERY_1, k.side, 100, 80, 0), k.result) << k.name;
        EXPECT_EQ(c->ap, k.result == 1 ? k.ap - 40 : k.ap) << k.name;
        EXPECT_EQ(Attacks(0), k.result == 1 ? 4 : 5) << k.name;
        if (k.sound >= 0) {
            EXPECT_TRUE(Heard(k.sound)) << k.name;
        } else {
            EXPECT_TRUE(Sounds().empty()) << k.name;
        }
        // With a full queue, entry 0 is active from the filling itself and tells nothing about
        // this call.
        if (!k.fullQueue) {
            EXPECT_EQ(GetSupportRequest(0).active, k.result == 1 ? 1 : 0) << k.name;
        }
    }
    // The last case left 50 points, no saving and an empty queue, so only the code can be the
    // reason for these two refusals.
    EXPECT_EQ(prim_CallSupport(40, 0, 100, 80, 0), -1);
    EXPECT_EQ(prim_CallSupport(48, 0, 100, 80, 0), -1);
}

TEST_F(SupportTest, ATwoSalvoArtilleryStrikeScattersItsSecondSalvo) {
    SetSupportRequest(7, SupportRequest{1, ACTION_CALL_ARTILLERY_2, 100, 80, 0, 0, 0});
    // The number 7 must match the entry filled above, as this is how the initiation finds its
    // request.
    g_TeamTable[0].number = 7;
    // A soldier where the first salvo lands and one far away (where the
    // second lands also depends on the first blast's own draws).
    Soldier(21, 100, 80, 3, 1, true);
    Soldier(23, 125, 95, 3, 1, true);
    testsupport::ScriptRandom({1, 2});
    EXPECT_EQ(prim_InitiateSupport(0), 1);
    // An entry that has been carried out is freed, so it cannot fall due a second time.
    EXPECT_EQ(GetSupportRequest(7).active, 0);
    EXPECT_GT(MsnCharAt(21)->damage, 0);
    EXPECT_EQ(MsnCharAt(23)->damage, 0);
    // Sound 90 goes with the artillery blast; the mortar test below expects 150 instead, which
    // tells the two apart.
    EXPECT_TRUE(Heard(90));
}

TEST_F(SupportTest, AMortarSalvoUsesItsOwnBlast) {
    SetSupportRequest(0, SupportRequest{1, ACTION_CALL_MORTAR_1, 100, 80, 0, 0, 0});
    g_TeamTable[0].number = 0;
    Soldier(21, 100, 80, 3, 1, true);
    Soldier(23, 125, 95, 3, 1, true);
    EXPECT_EQ(prim_InitiateSupport(0), 1);
    EXPECT_GT(MsnCharAt(21)->damage, 0);
    // He stands 25 cells east and 15 south of the target, beyond the blast, so damage to him would
    // mean a wrong cell or too wide a reach.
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
        EXPECT_TRUE(Sounds().empty()) << k.name;
        // Only a valid index touches the entry: with -1 or 40 the request in entry 0 stays active,
        // while the medic's is cleared although nothing is heard.
        EXPECT_EQ(GetSupportRequest(0).active, k.number == 0 ? 0 : k.active) << k.name;
    }
    EXPECT_EQ(prim_InitiateSupport(99), 0);
}

TEST_F(SupportTest, AnAirStrikeHitsWhoStandsUnderItsLinesAndNobodyElse) {
    // Kind B first: pairs of lines along rows 80 and 81, ending 5 cells to
    // the east of the target down to 4 to the west.
    Soldier(1, 103, 80, 3, 1);   // under the third pair's first line
    Soldier(2, 120, 95, 3, 1);   // far from every line
    SetSupportRequest(0, SupportRequest{1, ACTION_CALL_AIR_1, 100, 80, 0, 0, 0});
    g_TeamTable[0].number = 0;
    g_TeamTable[0].targetX = 100;
    g_TeamTable[0].targetY = 80;
    g_TeamTable[0].targetZ = 0;
    // The scripted 0 is what makes kind B come first.
    testsupport::ScriptRandom({0});
    EXPECT_EQ(prim_InitiateSupport(0), 1);
    EXPECT_GT(MsnCharAt(1)->damage, 0);
    EXPECT_EQ(MsnCharAt(2)->damage, 0);
    EXPECT_EQ(GetSupportRequest(0).active, 0);
}

TEST_F(SupportTest, StrafeLinesStartWhereTheDiagonalLeavesTheMap) {
    // Ends are in thirds of a cell, and from is the high end. In the first case y starts at 97 * 3
    // = 291 and climbs one layer per step until 299, the last third of row 99, hence z 8. In the
    // second, level 5 starts at z 15 and only 5 steps remain to the top layer 20, so x goes from
    // 300 to 305. Fire points opposite to the direction: 5 gives 1, and 3 gives 7.
    const struct {
        const char* name;
        int16_t x, y, z, direction;
        bool onMap;
        Point3 from, to;
        int16_t fire;
    } cases[] = {
        {"climbing along y meets the edge", 100, 97, 0, 5, true, {301, 299, 8}, {301, 291, 0}, 1},
        {"climbing along x meets level 6", 100, 80, 5, 3, true, {305, 241, 20}, {300, 241, 15}, 7},
        {"a long climb along x", 105, 80, 0, 3, true, {335, 241, 20}, {315, 241, 0}, 7},
        {"off the map", 130, 80, 0, 3, false, {}, {}, 0},
        {"level 7", 100, 80, 7, 3, false, {}, {}, 0},
        {"negative y", 100, -1, 0, 5, false, {}, {}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        StrafeLineGeometry g{};
        ASSERT_EQ(StrafeLineEnds(k.x, k.y, k.z, k.direction, &g), k.onMap);
        // The run itself must agree with the geometry: 1 where a line exists and -1 where the
        // start is refused.
        EXPECT_EQ(StrafeRun(k.x, k.y, k.z, k.direction, 44), k.onMap ? 1 : -1);
        // A refused start has no ends to compare; the empty points in its row are only fillers.
        if (!k.onMap) continue;
        EXPECT_EQ(g.from.x, k.from.x);
        EXPECT_EQ(g.from.y, k.from.y);
        EXPECT_EQ(g.from.z, k.from.z);
        EXPECT_EQ(g.to.x, k.to.x);
        EXPECT_EQ(g.to.y, k.to.y);
        EXPECT_EQ(g.to.z, k.to.z);
        EXPECT_EQ(g.fire, k.fire);
    }
}

}  // namespace
