// The loops that orders refused at no cost would close through the searches:
// each side turn still ends within a bounded number of orders.
#include <gtest/gtest.h>

#include <vector>

#include "combat/sight.h"
#include "records/action_code.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "search_fixture.h"

namespace aitest {
namespace {

class SearchLoops : public SearchTest {
protected:
    // Asks the side for orders that are then refused (nothing changes), as
    // a game turn would, until it ends its turn; the orders given.
    std::vector<int16_t> OrdersUntilTurnEnds(int limit, void (*afterOrder)(int16_t) = nullptr) {
        std::vector<int16_t> orders;
        for (int i = 0; i < limit; ++i) {
            RunAITurn(kSide);
            const int16_t code = TeamAt(kSide)->action;
            orders.push_back(code);
            if (code == ACTION_ENDTURN) break;
            if (afterOrder) afterOrder(code);
        }
        return orders;
    }
};

TEST_F(SearchLoops, MeleeWeaponInHandAgainstAnAdjacentEnemyFiresNothing) {
    AIUseRealCombatCalls();
    g_MsnChar[kS].heldItem = GiveItem(kS, kCatMelee, 0);
    PlaceSoldier(10, kEnemySide, 1, 21, 20);
    SightMatrix[kS][10] = 5;
    PostCharacterEvent(Event(100, kAIChooseTarget, kSide, kS));
    EXPECT_EQ(OrdersUntilTurnEnds(20), (std::vector<int16_t>{ACTION_ENDTURN}));
}

TEST_F(SearchLoops, HandToHandRefusedAcrossLevelsIsStoppedByTheWatchdog) {
    PlaceSoldier(10, kEnemySide, 1, 20, 20, 1);
    g_MsnChar[10].rank = 2;
    SightMatrix[kS][10] = 5;
    PostCharacterEvent(Event(100, kAIChooseTarget, kSide, kS));
    const std::vector<int16_t> orders = OrdersUntilTurnEnds(50);

    ASSERT_LE(orders.size(), 5u);
    EXPECT_EQ(orders.back(), ACTION_ENDTURN);
    EXPECT_EQ(orders.front(), ACTION_HAND_TO_HAND);
    EXPECT_EQ(g_AIStats.watchdogStops, 1);
}

// The move of a heavy-weapon assault soldier fails for want of a path (the
// move's own search), while the plan's search found one: the path-blocked
// state chooses the enemy again, the firing position sends him off again.
void Role5Blocked21(AIEvent e) {
    e.state = kAIChooseEnemy;
    PostCharacterEvent(e);
}
void Role5ChooseEnemy(AIEvent e) { AIState_ChooseEnemy(e, 5); }
void Role5Pursue(AIEvent e) { AIState_Pursue(e, 5); }
void Role5Move(AIEvent e) {
    TeamRecord* t = TeamAt(e.side);
    t->soldier = int16_t(e.soldier);
    t->targetX = int16_t(e.params[1]);
    t->targetY = int16_t(e.params[2]);
    t->targetZ = int16_t(e.params[3]);
    t->action = ACTION_MOVE;
}
constexpr int16_t kLoopSide = 3;
void MoveFails(int16_t code) {
    if (code != ACTION_MOVE) return;
    const int16_t mover = TeamAt(kLoopSide)->soldier;
    PostCharacterEvent(MakeAIEvent(200, 21, kLoopSide, mover));
}

TEST_F(SearchLoops, AssaultSoldierWhoseMoveHasNoPathIsStoppedByTheWatchdog) {
    static_assert(kLoopSide == kSide);
    g_AIHandlerOverrides[5][21] = Role5Blocked21;
    g_AIHandlerOverrides[5][22] = Role5ChooseEnemy;
    g_AIHandlerOverrides[5][19] = Role5Pursue;
    g_AIHandlerOverrides[5][11] = Role5Move;
    PlaceSoldier(10, kEnemySide, 1, 26, 20);
    SightMatrix[kS][10] = 5;
    g_fake.allReachable = true;
    g_fake.ratingAt[Cell{23, 20, 0}] = 50;
    PostCharacterEvent(Event(100, kAIChooseEnemy, kSide, kS));
    const std::vector<int16_t> orders = OrdersUntilTurnEnds(50, MoveFails);
    ASSERT_LE(orders.size(), 5u);
    EXPECT_EQ(orders.front(), ACTION_MOVE);
    EXPECT_EQ(orders.back(), ACTION_ENDTURN);
    EXPECT_EQ(g_AIStats.watchdogStops, 1);
}

}  // namespace
}  // namespace aitest
