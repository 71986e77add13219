// Computer against computer: the "AIRange" map with every side in
// play computer-controlled, fifty game turns through the real turn loop for
// each of ten seeds. Each side's turn ends within a bounded number of
// orders, no queue grows past 19 entries, the member lists name only
// soldiers of their side, each once, and the sides do more than patrol:
// they trace shots at the enemies they see and attack.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai.h"
#include "ai_soak_fixture.h"
#include "menu/menu.h"
#include "platform/platform.h"
#include "support/menu_points.h"
#include "support/pass_clock.h"
#include "combat/path_display.h"
#include "combat/sight.h"
#include "combat/stop_bits.h"
#include "game/mission.h"
#include "step_doubles.h"
#include "records/items.h"
#include "rules/mesh.h"
#include "records/team.h"
#include "map/cells.h"
#include "map/characters.h"
#include "rules/predicates.h"
#include "rules/victory.h"

namespace aisoak {
namespace {

constexpr int kTurns = 50;
// Far above any turn of the sample mission (some 25 soldiers with up to
// 60 points each, every order costing at least one): a side that gets
// near it is stuck, not busy.
constexpr int kOrderBound = 2000;

struct Soak {
    static inline int turnsLeft = 0;
    static inline int orders = 0;        // of the side turn under way
    static inline int worstTurn = 0;
    static inline int sideTurns = 0;
    static inline std::string fault;
    static inline int attacks = 0;       // fire, vehicle fire, hand-to-hand and grenade orders
};

bool IsAttack(int16_t code) {
    return code == aiorder::kFireGun || code == aiorder::kFireTank || code == aiorder::kHandToHand ||
           code == aiorder::kGrenade;
}

void CheckInvariants(const char* when) {
    for (int16_t s = 0; s < kMissionSlots; ++s) {
        const int32_t n = g_MsnChar[s].aiEventCount;
        if ((n < 0 || n > 19) && Soak::fault.empty())
            Soak::fault = std::string(when) + ": soldier " + std::to_string(s) + " queue " + std::to_string(n);
    }
    for (int16_t side = 0; side < kSides; ++side) {
        const TeamRecord& t = g_TeamTable[side];
        if (t.memberCount < 0 || t.memberCount > kSideMembers) {
            if (Soak::fault.empty()) Soak::fault = std::string(when) + ": side " + std::to_string(side) + " count";
            continue;
        }
        std::set<int32_t> seen;
        for (int32_t i = 0; i < t.memberCount; ++i) {
            const SideMember& m = t.members[i];
            const bool ok = m.soldier >= 0 && m.soldier < kMissionSlots && seen.insert(m.soldier).second &&
                            g_MsnChar[m.soldier].team == side && (m.active == 0 || m.active == 1) &&
                            m.priority == (g_MsnChar[m.soldier].aiType == 0 ? 5 : 6);
            if (!ok && Soak::fault.empty())
                Soak::fault = std::string(when) + ": side " + std::to_string(side) + " member " + std::to_string(i);
        }
    }
}

class AISoak : public AIWorld, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(AISoak, FiftyTurnsOfComputerAgainstComputer) {
    ASSERT_TRUE(StartAIMission("Maps/AIRange.MAP", GetParam()));
    int computerSides = 0;
    for (const TeamRecord& t : g_TeamTable) computerSides += t.inPlay && t.control == kControlComputer;
    ASSERT_GE(computerSides, 2);

    Soak::turnsLeft = kTurns;
    Soak::orders = Soak::worstTurn = Soak::sideTurns = Soak::attacks = 0;
    Soak::fault.clear();
    g_StepDoubles.RunAITurn = [](int32_t side) {
        RunAITurn(side);
        ++Soak::orders;
        Soak::attacks += IsAttack(g_TeamTable[side].action);
        if (Soak::orders > Soak::worstTurn) Soak::worstTurn = Soak::orders;
        if (Soak::orders >= kOrderBound) {
            // Stuck: end the side's turn so the test reports instead of hanging.
            if (Soak::fault.empty()) Soak::fault = "side " + std::to_string(side) + " never ended its turn";
            g_TeamTable[side].action = ACTION_ENDTURN;
        }
        if (g_TeamTable[side].action == ACTION_ENDTURN) {
            Soak::orders = 0;
            ++Soak::sideTurns;
        }
        CheckInvariants("after an order");
    };
    g_StepDoubles.TacticalInputLoop = []() -> int16_t {
        if (Soak::fault.empty()) Soak::fault = "a side was asked for a human's order";
        g_TeamTable[CurrentSide].action = ACTION_ENDTURN;
        return 0;
    };
    // The mission ends after the fiftieth game turn, whoever stands.
    g_StepDoubles.CheckMissionEnd = []() -> int16_t {
        CheckInvariants("end of a game turn");
        return --Soak::turnsLeft > 0 ? 0 : 1;
    };
    int16_t start[kMissionSlots][2];
    for (int16_t n = 0; n < kMissionSlots; ++n) start[n][0] = g_MsnChar[n].cell[0], start[n][1] = g_MsnChar[n].cell[1];
    MissionTurnLoop();
    int moved = 0;
    for (int16_t n = 0; n < kMissionSlots; ++n) {
        if (!IsPlacementSlotUsed(n)) continue;
        moved += start[n][0] != g_MsnChar[n].cell[0] || start[n][1] != g_MsnChar[n].cell[1];
    }
    // The patroller and the follower at least have gone somewhere.
    EXPECT_GE(moved, 2);
    EXPECT_EQ(Soak::turnsLeft, 0);
    EXPECT_EQ(Soak::fault, "");
    EXPECT_EQ(g_AIStats.passCapStops, 0);
    EXPECT_GE(Soak::sideTurns, kTurns * 1);
    EXPECT_LT(Soak::worstTurn, kOrderBound);
    EXPECT_GT(g_AIStats.orders, int64_t(Soak::sideTurns));   // more than turn ends
    // The sides close in and fight: the fire decision traced shots at the
    // enemies in view, and attacks were ordered.
    EXPECT_GT(g_AIStats.traces, 0);
    EXPECT_GT(Soak::attacks, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AISoak, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u));

}  // namespace
}  // namespace aisoak

namespace aisoak {
namespace {

// The range as the game sets it up: a computer soldier of every role with
// the kit his plan uses, the medic beside a comrade, and one more who cannot
// take a step.
TEST_F(AIWorld, TheRangeHoldsEveryRoleWithItsKit) {
    auto carries = [](int16_t s, int16_t category, int16_t def) {
        for (int16_t n = 1; n <= CountCarriedItems(s); ++n) {
            const int16_t item = GetNthCarriedItem(s, n);
            if (GetItemCategory(item) == category && (def < 0 || GetItemDefIndex(item) == def)) return true;
        }
        return false;
    };
    auto beside = [](const MsnChar& a, const MsnChar& b, int reach) {
        return std::abs(a.cell[0] - b.cell[0]) <= reach && std::abs(a.cell[1] - b.cell[1]) <= reach;
    };
    for (const char* map : {"Maps/AIRange.MAP"}) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(StartAIMission(map, 1));
        int16_t byRole[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        for (int16_t s = 0; s < kMissionSlots; ++s) {
            const MsnChar& c = g_MsnChar[s];
            if (!IsSoldierAlive(s) || c.nationBit != 2 || c.aiType < 0 || c.aiType > 7) continue;
            if (byRole[c.aiType] < 0) byRole[c.aiType] = s;
            EXPECT_TRUE(carries(s, 1, -1) || c.aiType == 4) << s;   // armed, the medic with his pistol
        }
        for (int16_t role = 0; role < 8; ++role) ASSERT_GE(byRole[role], 0) << "role " << role;
        EXPECT_TRUE(carries(byRole[3], 1, 30)) << "a machine gun that is set up before it fires";
        EXPECT_TRUE(carries(byRole[4], 5, 2)) << "first-aid kits";
        bool grenades = false, leader = false, comrade = false;
        const MsnChar& f = g_MsnChar[byRole[0]];
        const MsnChar& medic = g_MsnChar[byRole[4]];
        for (int16_t s = 0; s < kMissionSlots; ++s) {
            const MsnChar& c = g_MsnChar[s];
            if (!IsSoldierAlive(s) || c.team != f.team) continue;
            grenades = grenades || (c.aiType == 5 && carries(s, 2, -1));
            // The follower has an assault soldier within 25 cells.
            leader = leader || ((c.aiType == 5 || c.aiType == 7) && beside(c, f, 17));
            comrade = comrade || (s != byRole[4] && beside(c, medic, 1));
        }
        EXPECT_TRUE(grenades) << "an assault soldier with grenades";
        EXPECT_TRUE(leader);
        EXPECT_TRUE(comrade) << "a comrade beside the medic";
        if (std::string(map) != "Maps/AIRange.MAP") continue;
        // The boxed-in soldier: a crate on all eight sides of him, and no
        // neighbouring cell can be reached.
        int16_t boxed = -1;
        for (int16_t s = 0; s < kMissionSlots && boxed < 0; ++s) {
            if (!IsSoldierAlive(s)) continue;
            int crates = 0;
            for (int16_t dy = -1; dy <= 1; ++dy)
                for (int16_t dx = -1; dx <= 1; ++dx)
                    crates += (dx || dy) && SlotPresent(CellSlotAt(g_MsnChar[s].cell[0] + dx, g_MsnChar[s].cell[1] + dy, 0, 3));
            if (crates == 8) boxed = s;
        }
        ASSERT_GE(boxed, 0) << "no soldier boxed in";
        const MsnChar& b = g_MsnChar[boxed];
        for (int16_t dy = -1; dy <= 1; ++dy)
            for (int16_t dx = -1; dx <= 1; ++dx)
                if (dx || dy) {
                    EXPECT_LT(FindPathForCharacter(boxed, int16_t(b.cell[0] + dx), int16_t(b.cell[1] + dy), 0), 0);
                }
    }
}

}  // namespace
}  // namespace aisoak

namespace aisoak {
namespace {

// Every sample mission a player can start, played by a player who ends
// every turn and every reaction at once, the computer's real turns against
// him. His squad starts out of the Germans' sight, so nobody of his falls
// and the mission goes on through its first game turns (the squad leader's
// fall would lose it); and the computer's side is not idle meanwhile: in
// every campaign mission some German walks, turns or fires in those turns.
struct Opening {
    static inline int turnsLeft = 0;
    static inline int16_t firstEnd = 0;   // the first game turn whose check ended the mission
    static inline int turn = 0;
};

// The waiting player still answers what the game asks him: a message over
// the map (the announcement of his own soldier's reaction) gets a press and
// release of its button through the event queue, once the input before has
// been taken.
void AnswerMessagesOverTheMap() {
    if (std::string(g_MenuTable[1].name) != "Message") return;
    plat::Msg pending;
    if (plat::PeekMessage(&pending, 0, 1, UINT32_MAX, false)) return;
    int x = 0, y = 0;
    if (!testsupport::MenuItemCentre(2, 13, &x, &y)) return;
    plat::InjectMouseMove(x, y);
    plat::InjectMouseButton(1, true, x, y, 1);
    plat::InjectMouseButton(1, false, x, y, 1);
}

std::vector<std::pair<std::string, int16_t>> PlayableMissions() {
    const char* const campaign[] = {"Kasserin", "Maltese",  "Messina",  "Cassino",  "Anzio",    "Normandy",
                                    "Compound", "AlliedHQ", "Cherbourg", "Paris",   "Vineyard", "Airfield",
                                    "Rhine",    "Dresden",  "Mansion",  "Special1", "Special2", "Special3"};
    const char* const custom[] = {"Ambush",  "Bridgehead", "Crossroads", "Depot", "Farmhouse", "Hilltop",
                                  "Orchard", "Outpost",    "Quarry",     "Ridge", "Village"};
    std::vector<std::pair<std::string, int16_t>> out;
    for (const char* m : campaign) out.push_back({std::string("Msn_G/") + m + ".MAP", kModeCampaign});
    for (int k = 0; k < 15; ++k) out.push_back({std::string("Single_G/") + campaign[k] + ".MAP", kModeScenario});
    for (const char* m : custom) out.push_back({std::string("Custom_G/") + m + ".MAP", kModeCustom});
    return out;
}

// Every place the squad starts on in a campaign stage, scenario or custom
// mission has a way out of the yard around it once the comrades before him
// have gone: a cell six or more steps away that the path search reaches (a
// place on a slope inside the walls once boxed a soldier in for the whole
// mission). The soldiers leave one after another, each taken off the map
// once he has his way out.
TEST_F(AIWorld, EverySquadPlaceHasAWayOut) {
    const auto wayOut = [](int16_t s) {
        const MsnChar& c = g_MsnChar[s];
        for (int16_t dy = -6; dy <= 6; ++dy)
            for (int16_t dx = -6; dx <= 6; ++dx)
                if (std::max(std::abs(dx), std::abs(dy)) == 6 &&
                    FindPathForCharacter(s, int16_t(c.cell[0] + dx), int16_t(c.cell[1] + dy), c.cell[2]) >= 0)
                    return true;
        return false;
    };
    for (const auto& [map, mode] : PlayableMissions()) {
        SCOPED_TRACE(map);
        ASSERT_TRUE(mode == kModeCustom ? StartAIMission(map, 1, true) : StartSquadMission(map, mode, 1, 8));
        std::vector<int16_t> inside;
        for (int16_t s = 0; s < kMissionSlots; ++s)
            if (IsSoldierAlive(s) && g_MsnChar[s].playerControlled) inside.push_back(s);
        EXPECT_FALSE(inside.empty());
        for (bool left = true; left && !inside.empty();) {
            left = false;
            for (size_t i = 0; i < inside.size(); ++i) {
                if (!wayOut(inside[i])) continue;
                const MsnChar& c = g_MsnChar[inside[i]];
                SetCellOccupied(c.cell[0], c.cell[1], c.cell[2], 0);
                RemoveCharacterFromMap(inside[i]);
                SB_RebuildGrid();
                inside.erase(inside.begin() + std::ptrdiff_t(i));
                left = true;
                break;
            }
        }
        for (int16_t s : inside)
            ADD_FAILURE() << "soldier " << s << " at " << g_MsnChar[s].cell[0] << "," << g_MsnChar[s].cell[1] << " has no way out";
    }
}

// The squad starts in its walled yard out of every German's sight, and
// sees none of them: on every campaign stage and scenario, as the mission
// begins, nobody of either side sees one of the other (a gap in a yard's
// wall once let a grenadier and the soldiers behind it shoot at each
// other before anyone had moved).
TEST_F(AIWorld, NobodySeesTheOtherSideAsTheSquadsMissionBegins) {
    for (const auto& [map, mode] : PlayableMissions()) {
        if (mode == kModeCustom) continue;
        SCOPED_TRACE(map);
        ASSERT_TRUE(StartSquadMission(map, mode, 1, 8));
        RefreshSightMatrix();
        for (int16_t a = 0; a < kMissionSlots; ++a)
            for (int16_t b = 0; b < kMissionSlots; ++b) {
                if (!IsSoldierAlive(a) || !IsSoldierAlive(b) || !g_MsnChar[a].playerControlled == !g_MsnChar[b].playerControlled)
                    continue;
                EXPECT_EQ(SightMatrix[a][b], 0) << a << " at " << g_MsnChar[a].cell[0] << "," << g_MsnChar[a].cell[1]
                                                << " sees " << b << " at " << g_MsnChar[b].cell[0] << ","
                                                << g_MsnChar[b].cell[1];
            }
    }
}

TEST_F(AIWorld, SampleMissionsGoOnAndTheComputerActsWhileThePlayerWaits) {
    testsupport::AdvanceClockEachPass(1, AnswerMessagesOverTheMap);
    for (const auto& [map, mode] : PlayableMissions()) {
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE(map + " seed " + std::to_string(seed));
            // A custom mission is played by the map's own soldiers; a
            // campaign stage or scenario by the four soldiers the squad
            // choice offers first.
            ASSERT_TRUE(mode == kModeCustom ? StartAIMission(map, seed, true) : StartSquadMission(map, mode, seed, 4));
            ASSERT_TRUE(IsSoldierAlive(0));
            ASSERT_TRUE(g_MsnChar[0].playerControlled);
            Opening::turnsLeft = 3;
            Opening::firstEnd = 0;
            Opening::turn = 0;
            g_StepDoubles.RunAITurn = [](int32_t side) { RunAITurn(side); };
            g_StepDoubles.TacticalInputLoop = []() -> int16_t {
                g_TeamTable[CurrentSide].action = ACTION_ENDTURN;
                return 0;
            };
            g_StepDoubles.CheckMissionEnd = []() -> int16_t {
                ++Opening::turn;
                const int16_t end = CheckMissionEnd();
                if (end != 0 && Opening::firstEnd == 0) Opening::firstEnd = int16_t(Opening::turn * (end < 0 ? -1 : 1));
                return end != 0 || --Opening::turnsLeft <= 0 ? int16_t(1) : int16_t(0);
            };
            struct Pose {
                int16_t x, y, l, facing;
            };
            std::vector<std::pair<int16_t, Pose>> germans;
            // A German whose role takes him about (a follower, a patroller,
            // an assault soldier, a hunter); guards, hiders, gunners and
            // medics keep their places while nobody comes near.
            bool mover = false;
            for (int16_t s = 0; s < kMissionSlots; ++s)
                if (IsPlacementSlotUsed(s) && !g_MsnChar[s].playerControlled) {
                    germans.push_back({s, {g_MsnChar[s].cell[0], g_MsnChar[s].cell[1], g_MsnChar[s].cell[2],
                                           g_MsnChar[s].facing}});
                    const int16_t role = g_MsnChar[s].aiType;
                    mover = mover || role == 0 || role == 1 || role == 5 || role == 7;
                }
            MissionTurnLoop();
            EXPECT_EQ(Opening::firstEnd, 0) << "ended in game turn " << Opening::firstEnd << " (negative: lost)";
            bool acted = false;
            for (const auto& [s, was] : germans) {
                const MsnChar& c = g_MsnChar[s];
                acted = acted || c.cell[0] != was.x || c.cell[1] != was.y || c.cell[2] != was.l || c.facing != was.facing;
            }
            if (mode == kModeCampaign && mover) {
                EXPECT_TRUE(acted) << "no German walked or turned";
            }
            for (int16_t s = 0; s < kMissionSlots; ++s) {
                if (IsPlacementSlotUsed(s) && g_MsnChar[s].playerControlled) {
                    EXPECT_LT(g_MsnChar[s].damage, 80) << "soldier " << s;
                }
            }
        }
    }
}

}  // namespace
}  // namespace aisoak
