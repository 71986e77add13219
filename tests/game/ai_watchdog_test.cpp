// The loops of the computer's plans that the real primitives close: an
// order refused at no cost and with no event makes the plan give the same
// order again. Each side turn must still end within a few orders; the
// soldier is stopped for the turn and his side goes on.
#include <string>

#include "ai/ai.h"
#include "ai_soak_fixture.h"
#include "combat/sight.h"
#include "game/mission.h"
#include "map/cells.h"
#include "map/characters.h"
#include "records/action_code.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "rules/mesh.h"
#include "rules/predicates.h"

namespace aisoak {
namespace {

constexpr int16_t kEnemy = 0;   // the squad's first soldier

struct Loop {
    static inline int16_t target = -1;
    static inline int16_t goal[3] = {-1, -1, -1};
};

// What the target choice does when the enemy qualifies: attack him next.
void AttackTheTarget(AIEvent e) {
    const MsnChar& t = g_MsnChar[Loop::target];
    e.state = kAIAttack;
    e.priority += 1;
    e.params[0] = Loop::target;
    for (int i = 0; i < 3; ++i) e.params[1 + i] = t.cell[i];
    PostCharacterEvent(e);
}

// What the enemy choice and the firing position do when the full search
// finds a way: pursue him, then move to the position.
void PursueTheTarget(AIEvent e) {
    e.state = kAIPursue;
    e.params[0] = Loop::target;
    PostCharacterEvent(e);
}
void MoveToThePosition(AIEvent e) {
    MsnChar* c = MsnCharAt(e.soldier);
    for (int i = 0; i < 3; ++i) c->aiGoal[i] = e.params[1 + i] = Loop::goal[i];
    c->aiTarget = Loop::target;
    e.state = kAIMoveToGoal;
    e.priority += 1;
    PostCharacterEvent(e);
}

class AIWatchdog : public AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        ASSERT_TRUE(StartAIMission("Maps/AIRange.MAP", 1));
        Loop::target = kEnemy;
    }
    // The soldier alone on his side's list, standing at the cell.
    int16_t Alone(int16_t soldier, int16_t x, int16_t y, int16_t level) {
        MsnChar* c = MsnCharAt(soldier);
        const int16_t side = c->team;
        TeamRecord* t = TeamAt(side);
        while (t->memberCount > 0) AIRemoveSideMember(side, t->members[0].soldier);
        AIAddSideMember(side, soldier);
        Move(soldier, x, y, level);
        AIResetSoldierGoal(soldier);
        return side;
    }
    static void Move(int16_t n, int16_t x, int16_t y, int16_t level) {
        MsnChar* c = MsnCharAt(n);
        SetCellOccupied(c->cell[0], c->cell[1], c->cell[2], 0);
        PlaceCharacterAtCell(n, x, y, level);
        SetCellOccupied(x, y, level, 1);
        c->cell[0] = x;
        c->cell[1] = y;
        c->cell[2] = level;
        RefreshSightMatrix();
    }
    static int16_t ItemOfCategory(int16_t soldier, int16_t category) {
        for (int16_t n = 1; n <= CountCarriedItems(soldier); ++n) {
            const int16_t item = GetNthCarriedItem(soldier, n);
            if (GetItemCategory(item) == category) return item;
        }
        return -1;
    }
    // The side's turn from the entry posted: orders given until it ends.
    static int PlaySideTurn(int16_t side, int16_t soldier, int32_t state) {
        CurrentSide = side;
        AIClearEvents(soldier);
        PostCharacterEvent(MakeAIEvent(150, state, side, soldier));
        int orders = 0;
        for (; orders < 100; ++orders) {
            RunAITurn(side);
            if (g_TeamTable[side].action == ACTION_ENDTURN) break;
            ExecuteAction();
            CurrentSide = side;
        }
        return orders;
    }
};

TEST_F(AIWatchdog, AKnifeInHandAgainstAnAdjacentEnemy) {
    const int16_t s = GermanOfRole(0);   // the follower, with his knife
    ASSERT_GE(s, 0);
    const int16_t side = Alone(s, 65, 52, 0);
    g_MsnChar[s].heldItem = ItemOfCategory(s, kCatMelee);
    ASSERT_GE(g_MsnChar[s].heldItem, 0);
    g_AIHandlerOverrides[g_MsnChar[s].aiType][15] = AttackTheTarget;
    const int16_t ap = g_MsnChar[s].ap;
    const int orders = PlaySideTurn(side, s, 15);
    EXPECT_EQ(orders, kAINoProgressLimit);
    EXPECT_EQ(g_AIStats.watchdogStops, 1);
    EXPECT_EQ(g_MsnChar[s].ap, ap) << "the refused shots cost nothing";
    EXPECT_TRUE(IsSoldierAlive(kEnemy));
}

TEST_F(AIWatchdog, HandToHandRefusedAcrossLevels) {
    // The enemy upstairs in the house, right above him.
    const int16_t s = GermanOfRole(1);
    ASSERT_GE(s, 0);
    const int16_t side = Alone(s, 60, 44, 0);
    Move(kEnemy, 60, 44, 1);
    g_MsnChar[s].heldItem = -1;
    g_AIHandlerOverrides[g_MsnChar[s].aiType][15] = AttackTheTarget;
    const int orders = PlaySideTurn(side, s, 15);
    EXPECT_EQ(orders, kAINoProgressLimit);
    EXPECT_EQ(g_AIStats.watchdogStops, 1);
    EXPECT_TRUE(IsSoldierAlive(kEnemy));
}

TEST_F(AIWatchdog, AHeavyWeaponAssaultSoldierWhoseMoveFindsNoPath) {
    // The machine gunner as an assault soldier: his moves take the simple
    // search, which finds no way up to the house's upper floor.
    const int16_t s = GermanOfRole(3);
    ASSERT_GE(s, 0);
    const int16_t side = Alone(s, 66, 48, 0);
    g_MsnChar[s].aiType = 5;
    g_MsnChar[s].heldItem = ItemOfCategory(s, kCatFirearms);
    ASSERT_GE(g_MsnChar[s].heldItem, 0);
    Loop::goal[0] = 60, Loop::goal[1] = 44, Loop::goal[2] = 1;
    g_AIHandlerOverrides[5][22] = PursueTheTarget;
    g_AIHandlerOverrides[5][19] = MoveToThePosition;
    const int orders = PlaySideTurn(side, s, 21);
    EXPECT_EQ(orders, kAINoProgressLimit);
    EXPECT_EQ(g_AIStats.watchdogStops, 1);
    EXPECT_EQ(g_MsnChar[s].cell[0], 66);
}

}  // namespace
}  // namespace aisoak
