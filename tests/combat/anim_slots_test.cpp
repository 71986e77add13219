// The animation slots and the queue over the real engine and the sample
// animation files.
#include <gtest/gtest.h>

#include <string>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat_fixture.h"
#include "core/core.h"
#include "core/types.h"
#include "display/ports.h"
#include "map/cells.h"
#include "map/view.h"
#include "platform/platform.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sprite/sprite.h"
#include "sample_root.h"
#include "support/recorders.h"

using namespace combattest;

namespace {

// The fixture sets the start directory and clears the box log, but creates no engine. Some tests
// want the slots without one, and the others call StartEngine first.
class AnimSlotTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        plat::ClearMessageBoxLog();
        const std::string root = KEZ_SAMPLE_ROOT;
        g_StartDirectory = root.substr(0, root.size() - 7);
    }
    void TearDown() override {
        g_StartDirectory.clear();
        CombatTest::TearDown();
    }
    // Creates the engine and opens its sprites before CreateCharAnims fills the slots. Drawing
    // stays off, so the tests look at slot and engine state and not at pixels.
    void StartEngine() {
        ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
        ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
        AnimEngineSetDrawEnabled(0);
        AnimEngineSetPause(0);
        CreateCharAnims();
    }
};

// Slot s gets engine object s. The tests rely on this when they pass a slot number straight to an
// engine call such as AnimEngineGetIdleState.
TEST_F(AnimSlotTest, SlotsAreCreatedIdleWithTheirOwnNumbers) {
    StartEngine();
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    for (int32_t s = 0; s < kAnimSlots; ++s) {
        EXPECT_EQ(AnimSlotTable[s].animId, s);
        EXPECT_EQ(AnimEngineGetIdleState(s), 1) << s;
    }
    // Killing a slot removes one engine object and sets animId to -1. That mark makes the second
    // kill do nothing, so the object count drops once.
    KillCharAnim(5);
    EXPECT_EQ(AnimSlotTable[5].animId, -1);
    EXPECT_EQ(AnimEngineObjectCount(), kAnimSlots - 1);
    KillCharAnim(5);   // already gone: nothing more
    KillCharAnim(70);
    EXPECT_EQ(AnimEngineObjectCount(), kAnimSlots - 1);
}

// Each slot must be left at -1 when its object cannot be created, since later calls tell an empty
// slot by that value.
TEST_F(AnimSlotTest, WithoutAnEngineEverySlotReportsAndStaysEmpty) {
    CreateCharAnims();
    int ours = 0;
    for (const plat::BoxRecord& b : plat::MessageBoxLog()) ours += b.caption == "Animation Error";
    EXPECT_GT(ours, 0);   // the engine's own reports fill the log too
    for (const AnimSlot& s : AnimSlotTable) EXPECT_EQ(s.animId, -1);
    // Later requests on an empty slot change nothing.
    SetCharAnim(0, 1, 0, 3, 1, 1);
    // Action 1 was asked for, so a 0 here shows that the request ended before it wrote to the
    // soldier.
    EXPECT_EQ(MsnCharAt(0)->animAction, 0);
}

// Loops asked for are scaled by action before they reach the engine. In these rows action 1
// doubles them (3 gives 6), action 3 takes them four times (2 gives 8), and actions 2, 5 and 14
// keep them as they are.
TEST_F(AnimSlotTest, SameKeysRestartWithScaledLoops) {
    StartEngine();
    PlaceSoldier(0, 10, 10, 0, 4, 3);
    MsnChar* c = MsnCharAt(0);
    c->spriteType = 0;
    SetCharAnim(0, 1, 0, 3, 0, 1);
    EXPECT_EQ(c->animAction, 1);
    EXPECT_EQ(c->facing, 3);
    const struct {
        int16_t action, mode, loops;
        int32_t expected;
    } cases[] = {{1, 0, 1, 2}, {1, 0, 3, 6}, {3, 0, 2, 8}, {2, 0, 2, 2}, {14, 1, 1, 1}, {5, 0, 3, 3}};
    for (const auto& k : cases) {
        SetCharAnim(0, k.action, 0, 3, k.mode, 1);   // load the keys
        // The same action, weapon, facing and mode as the call before, so this one takes the
        // restart path with the row's loop count.
        SetCharAnim(0, k.action, 0, 3, k.mode, k.loops);
        EXPECT_EQ(AnimEngineGetNumLoops(0), k.expected) << k.action;
    }
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
    // The three results fit (facing + 4) mod 8 + 1: 0 gives 5, 4 wraps to 1, and 3 gives 8.
    EXPECT_EQ(AnimDirectionKey(0), 5);
    EXPECT_EQ(AnimDirectionKey(4), 1);
    EXPECT_EQ(AnimDirectionKey(3), 8);
}

// Six adds leave four entries: the second 45 is already queued and 99 is no slot.
TEST_F(AnimSlotTest, QueueTakesEachSlotOnceAndSortsStably) {
    StartEngine();
    // The queue ends at its first -1, so a -1 in entry 0 empties it.
    AnimQueue[0] = -1;
    AnimQueueAdd(45, 23, 64, 0, 1, 0, 1, 100, 100, 10, 12, 0, 10, 12, 0);
    AnimQueueAdd(41, 23, 64, 0, 1, 0, 1, 100, 100, 5, 5, 0, 5, 5, 0);
    AnimQueueAdd(43, 23, 64, 0, 1, 0, 1, 100, 100, 12, 10, 0, 12, 10, 0);
    AnimQueueAdd(42, 23, 64, 0, 1, 0, 1, 100, 100, 12, 10, 0, 12, 10, 0);
    AnimQueueAdd(45, 23, 64, 0, 1, 0, 1, 100, 100, 10, 12, 0, 10, 12, 0);
    AnimQueueAdd(99, 23, 64, 0, 1, 0, 1, 100, 100, 1, 1, 0, 1, 1, 0);
    ASSERT_EQ(AnimQueueLength(), 4);
    // Effects are always visible, and the key is y x 1040 + x x 8 + level.
    EXPECT_EQ(AnimSlotTable[45].visible, 1);
    EXPECT_EQ(AnimSlotTable[45].drawKey, 12 * 1040 + 80);
    // Only the new animation advanced: the others stay idle.
    EXPECT_EQ(AnimEngineGetIdleState(44), 1);
    SortAnimQueue();
    // The keys are 5240 for 41, 10496 for both 43 and 42, and 12560 for 45. On the tie 43 stays
    // ahead of 42 because it was added first, although its number is higher.
    const int32_t order[] = {41, 43, 42, 45, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(AnimQueue[i], order[i]) << i;
}

// One entry is kept for the closing -1, so the queue holds at most kAnimQueueEntries - 1 slots. An
// add to a full queue must leave both that mark and the last real entry alone.
TEST_F(AnimSlotTest, AFullQueueKeepsItsEndMark) {
    // Numbers from 200 up are no slots, so an overwritten entry would stand out.
    for (int i = 0; i < kAnimQueueEntries - 1; ++i) AnimQueue[i] = 200 + i;
    AnimQueue[kAnimQueueEntries - 1] = -1;
    AnimQueueAdd(41, 23, 64, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0);
    EXPECT_EQ(AnimQueue[kAnimQueueEntries - 1], -1);
    EXPECT_EQ(AnimQueue[kAnimQueueEntries - 2], 200 + kAnimQueueEntries - 2);
}

// An effect's kind decides how its two corners lie round the cell (10, 20, 3). Kind 55, for
// example, gives (10, 21, 3) and (11, 20, 4), so it spans two cells in x, y and level.
TEST_F(AnimSlotTest, EffectBoxesAndFollowSteps) {
    const struct {
        int16_t kind;
        int16_t box[6];
    } boxes[] = {
        {52, {11, 21, 3, 11, 21, 3}}, {53, {11, 21, 3, 11, 21, 4}}, {54, {10, 21, 3, 10, 20, 3}},
        {55, {10, 21, 3, 11, 20, 4}}, {60, {10, 21, 3, 11, 20, 4}}, {64, {10, 20, 3, 10, 20, 3}},
        {71, {10, 21, 3, 11, 20, 4}},
    };
    for (const auto& b : boxes) {
        int16_t v[6];
        int32_t sx = 0, sy = 0;
        ASSERT_EQ(GetEffectCellBox(b.kind, 10, 20, 3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &sx, &sy), 1);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], b.box[i]) << b.kind << " " << i;
    }
    // Kinds 51 and 72 lie just outside the range 52 to 71. They must answer 0 and leave the
    // outputs alone, which the -7 shows.
    int16_t v[6] = {-7, -7, -7, -7, -7, -7};
    int32_t sx = -7, sy = -7;
    EXPECT_EQ(GetEffectCellBox(51, 10, 20, 3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &sx, &sy), 0);
    EXPECT_EQ(GetEffectCellBox(72, 10, 20, 3, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &sx, &sy), 0);
    EXPECT_EQ(v[0], -7);

    PlaceSoldier(0, 10, 10, 0, 4, 1);
    const struct {
        int16_t facing, action;
        // Facing gives the direction and the action the size of the step. Facing 1 moves (4, -2)
        // with action 1, twice that with action 2 and half with action 3; facing 5 is the exact
        // opposite, (-4, 2).
        int32_t dx, dy;
    } steps[] = {{1, 1, 4, -2}, {1, 2, 8, -4}, {1, 3, 2, -1}, {2, 33, 8, 0}, {4, 47, 0, 4}, {7, 5, -64, -32},
                 {6, 3, -4, 0}, {5, 1, -4, 2}};
    for (const auto& s : steps) {
        MsnCharAt(0)->facing = s.facing;
        MsnCharAt(0)->animAction = s.action;
        int32_t dx = 0, dy = 0;
        GetFollowScrollStep(0, &dx, &dy);
        EXPECT_EQ(dx, s.dx) << s.facing << " " << s.action;
        EXPECT_EQ(dy, s.dy) << s.facing << " " << s.action;
    }
}

TEST_F(AnimSlotTest, AreaRedrawsOnlyInTheViewAndRestoreTheClip) {
    testsupport::RecordTacticalViewCalls({"RefreshView"});
    auto refreshes = [] { return testsupport::CountHookCalls("RefreshView"); };
    PlaceSoldier(0, 10, 10, 0, 4, 3);
    SetCellOccupied(10, 10, 0, 1);
    // Four different numbers, so a clip left changed by the redraw would show.
    ClipRect = Rect16{1, 2, 3, 4};
    // Calls recorded during the setup must not count towards the refreshes below.
    testsupport::Calls().clear();
    AnimSlotTable[0].rectX = 100, AnimSlotTable[0].rectY = 100, AnimSlotTable[0].rectW = 50, AnimSlotTable[0].rectH = 80;
    RedrawCharAnimArea(0, 0);
    EXPECT_EQ(refreshes(), 1);
    // The redraw also clears the occupied mark set above on the soldier's cell.
    EXPECT_EQ(IsCellOccupied(10, 10, 0), 0);
    EXPECT_EQ(g_ViewRefreshRequest, 0);
    RedrawAnimSlotArea(0, 1);
    EXPECT_EQ(refreshes(), 2);
    // The second argument ends up in g_ViewRefreshRequest: 0 after the first redraw, 1 after this
    // one.
    EXPECT_EQ(g_ViewRefreshRequest, 1);
    EXPECT_EQ(ClipRect.left, 1);
    EXPECT_EQ(ClipRect.bottom, 4);
    // Far off the view: nothing.
    AnimSlotTable[0].rectX = 30000;
    RedrawAnimSlotArea(0, 1);
    EXPECT_EQ(refreshes(), 2);
}

// A soldier on the move covers the cell he stands on, (10, 10), and the one before it, (9, 11).
// His position and draw key come from the previous cell: 11 x 1040 + 9 x 8 = 11512, against 10480
// for the current one.
TEST_F(AnimSlotTest, SoldierJoinsTheQueueOverHisTwoCells) {
    StartEngine();
    PlaceSoldier(3, 10, 10, 0, 4, 3);
    MsnChar* c = MsnCharAt(3);
    c->prevCell[0] = 9, c->prevCell[1] = 11, c->prevCell[2] = 0;
    AnimQueue[0] = 41;
    AnimQueue[1] = -1;
    for (const bool seen : {false, true}) {
        // Bit n of the mask stands for soldier n. Unseen he is still queued, but with visible at
        // 0.
        g_TeamTable[ViewingSide].seenMask = seen ? (1ull << 3) : 0;
        EXPECT_EQ(AnimQueueAddSoldier(3, 1), 1);
        const AnimSlot& s = AnimSlotTable[3];
        EXPECT_EQ(s.visible, seen ? 1 : 0);
        EXPECT_EQ(s.x1, 10);
        EXPECT_EQ(s.x2, 9);
        EXPECT_EQ(s.drawKey, CellDrawKey(9, 11, 0));
        EXPECT_EQ(AnimEngineGetIdleState(3), 0);
        // Placed on his previous cell.
        int32_t sx = 0, sy = 0;
        CellToScreenUnzoomed(9, 11, 0, &sx, &sy);
        AnimTriple pos{};
        Sprite* sprite = nullptr;
        int32_t count = 1;
        AnimEngineGetAnim(3, &count, &sprite, nullptr, &pos);
        EXPECT_EQ(pos.x, sx);
        EXPECT_EQ(pos.y, sy);
    }
    // Slot 41 was there first, and two adds of soldier 3 made one entry.
    EXPECT_EQ(AnimQueueLength(), 2);
    EXPECT_EQ(AnimQueueAddSoldier(40, 0), -1);   // not a soldier
    EXPECT_EQ(AnimQueueAddSoldier(-1, 0), -1);
}

}  // namespace
