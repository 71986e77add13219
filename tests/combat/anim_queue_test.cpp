// Playing the queue with the fake clock: pacing, single steps, the missing
// frame and the view shake; on the real clock, what the pump waits for while
// the queue and a walk play. Frames are placed off the view or drawn into
// the map port alone, so nothing needs a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "combat/anim_slots.h"
#include "combat_fixture.h"
#include "core/core.h"
#include "core/types.h"
#include "display/ports.h"
#include "platform/platform.h"
#include "platform/wait_source.h"
#include "map/view.h"
#include "map/characters.h"
#include "map/cells.h"
#include "rules/equipment.h"
#include "rules/event_sounds.h"
#include "sound_watch.h"
#include "rules/upward.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sample_root.h"
#include "support/pass_clock.h"
#include "support/recorders.h"

using namespace combattest;

namespace {

int g_pumps = 0;

class AnimQueueTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        plat::ClearMessageBoxLog();
        const std::string root = KEZ_SAMPLE_ROOT;
        g_StartDirectory = root.substr(0, root.size() - 7);
        ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
        ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
        AnimEngineSetDrawEnabled(0);
        AnimEngineSetPause(0);
        CreateCharAnims();
        plat::UseFakeClock(true, 5000);
        g_pumps = 0;
        testsupport::AdvanceClockEachPass(1, [] { ++g_pumps; });
        g_AnimPacing = 100;
        AnimQueue[0] = -1;
    }
    void TearDown() override {
        testsupport::StopClockEachPass();
        plat::UseFakeClock(false);
        g_AnimPacing = 0;
        g_StartDirectory.clear();
        CombatTest::TearDown();
    }
    // An explosion far off the view.
    void QueueBlast(int16_t slot) { AnimQueueAdd(slot, 23, 64, 0, 1, 0, 1, -20000, -20000, 1, 1, 0, 1, 1, 0); }
};

TEST_F(AnimQueueTest, EmptyQueueLeavesTheClip) {
    ClipRect = Rect16{3, 4, 5, 6};
    RunAnimQueue(0);
    RunAnimQueue(1);
    EXPECT_EQ(ClipRect.left, 3);
    EXPECT_EQ(ClipRect.bottom, 6);
    EXPECT_EQ(g_pumps, 0);
}

TEST_F(AnimQueueTest, SingleRunMakesExactlyOneStepAfterWaiting) {
    QueueBlast(41);
    const int32_t first = AnimEngineGetCurrFrame(41);
    ASSERT_EQ(StepAnimQueue(), 1);   // sets the next step time
    EXPECT_EQ(AnimEngineGetCurrFrame(41), first + 1);
    EXPECT_EQ(StepAnimQueue(), 2);   // not yet time
    const uint32_t before = plat::GetTime();
    RunAnimQueue(1);
    EXPECT_EQ(AnimEngineGetCurrFrame(41), first + 2);
    // It waited the step interval through the pump.
    EXPECT_GE(plat::GetTime() - before, 99u);
    EXPECT_GT(g_pumps, 90);
}

TEST_F(AnimQueueTest, WholeRunEndsWithEverySlotIdle) {
    QueueBlast(41);
    QueueBlast(42);
    RunAnimQueue(0);
    EXPECT_EQ(AnimEngineGetIdleState(41), 1);
    EXPECT_EQ(AnimEngineGetIdleState(42), 1);
    EXPECT_EQ(AnimQueueLength(), 2);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

TEST_F(AnimQueueTest, AMissingFrameIsReportedOnceAndEndsTheSlot) {
    QueueBlast(41);
    QueueBlast(42);
    AnimEngineKillAnim(-1, 42);   // its frames are gone
    RunAnimQueue(0);
    int boxes = 0;
    for (const plat::BoxRecord& b : plat::MessageBoxLog()) boxes += b.caption == "Animation Error";
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(AnimQueueLength(), 1);
    EXPECT_EQ(AnimQueue[0], 41);
    EXPECT_EQ(AnimEngineGetIdleState(41), 1);
}

TEST_F(AnimQueueTest, ShakeStaysInItsRange) {
    testsupport::RecordTacticalViewCalls({"ScrollView"});
    testsupport::Calls().clear();
    for (int i = 0; i < 4000; ++i) ShakeView(16, 32);
    int minX = 99, maxX = -99, minY = 99, maxY = -99;
    for (const std::string& scroll : testsupport::HookCalls("ScrollView")) {
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(scroll.c_str(), "ScrollView:%d,%d", &x, &y), 2) << scroll;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    EXPECT_EQ(minX, -15);
    EXPECT_EQ(maxX, 16);
    EXPECT_EQ(minY, -31);
    EXPECT_EQ(maxY, 32);
    // After a queue step with the shake on.
    testsupport::Calls().clear();
    SetViewShake(1);
    QueueBlast(41);
    StepAnimQueue();
    EXPECT_EQ(testsupport::CountHookCalls("ScrollView"), 1);
}

// The waits the pump's passes ask for on the real clock: the platform's
// wait source hears of each before the usual wait follows.
std::vector<uint32_t> g_waits;
bool NoteWait(uint32_t maxMs, int) {
    g_waits.push_back(maxMs);
    return false;
}

// On the real clock the queue's wait for its step and a seen soldier's walk
// keep the pump to their own pacing: no pass sleeps to the clock's next tick
// meanwhile, and the passes of frames off the view do not wait at all.
TEST_F(AnimQueueTest, OnTheRealClockThePumpWaitsOnlyForTheAnimationsPacing) {
    testsupport::StopClockEachPass();
    plat::UseFakeClock(false);
    g_AnimPacing = 10;
    plat::SetWaitSource(NoteWait);
    g_waits.clear();
    QueueBlast(41);
    const int32_t first = AnimEngineGetCurrFrame(41);
    ASSERT_EQ(StepAnimQueue(), 1);   // the next step is 10 ms away
    RunAnimQueue(1);
    EXPECT_EQ(AnimEngineGetCurrFrame(41), first + 2);
    for (uint32_t w : g_waits) EXPECT_LE(w, 10u) << "the queue's step waited past its time";

    // He walks from (119, 95) to (120, 95), his frames drawn where his
    // object starts: at the view's corner, or at his cell far off the view.
    int32_t offX = 0, offY = 0;
    CellToScreenUnzoomed(119, 95, 0, &offX, &offY);
    const struct {
        const char* what;
        AnimTriple start;
        bool paced;
    } cases[] = {{"in the view", {200, 300, 0}, true}, {"off the view", {offX, offY, 0}, false}};
    for (const auto& k : cases) {
        g_waits.clear();
        PlaceSoldier(0, 120, 95, 0, 4, 3);
        MsnCharAt(0)->prevCell[0] = 119;
        MsnCharAt(0)->prevCell[1] = 95;
        MsnCharAt(0)->team = ViewingSide;
        g_TeamTable[ViewingSide].seenMask = 1u;
        AnimEngineAnimObjSetPos(0, 1, &k.start);
        SetCharAnim(0, 1, 0, 3, 0, 1);
        AnimEngineSetIdleState(0, 0, 0);
        EXPECT_EQ(AnimateCharacter(0, 0), 0) << k.what;
        EXPECT_EQ(AnimEngineGetIdleState(0), 1) << k.what;
        if (!k.paced) {
            EXPECT_EQ(g_waits.size(), 0u) << k.what << ": an unpaced frame waited";
        }
        for (uint32_t w : g_waits) EXPECT_LE(w, 10u) << k.what << ": a frame waited past its time";
    }
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
}

int g_sounds = 0;

TEST_F(AnimQueueTest, HiddenAndOffViewWalksEndUnpacedInTheirFinalPose) {
    struct Case {
        const char* name;
        bool seen;
    } cases[] = {{"unseen", false}, {"seen, off the view", true}};
    for (const Case& k : cases) {
        PlaceSoldier(0, 120, 95, 0, 4, 3);
        MsnCharAt(0)->prevCell[0] = 119;
        MsnCharAt(0)->prevCell[1] = 95;
        g_TeamTable[ViewingSide].seenMask = k.seen ? 1u : 0u;
        // Of the viewing side, so the view is not centred on him.
        MsnCharAt(0)->team = ViewingSide;
        SetCharAnim(0, 1, 0, 3, 0, 1);
        AnimEngineSetIdleState(0, 0, 0);
        const uint32_t before = plat::GetTime();
        EXPECT_EQ(AnimateCharacter(0, 0), 0) << k.name;
        EXPECT_EQ(AnimEngineGetIdleState(0), 1) << k.name;
        // No frame waited for its time.
        EXPECT_LT(plat::GetTime() - before, 100u) << k.name;
        int32_t sx = 0, sy = 0;
        GetCharacterScreenPos(0, &sx, &sy);
        AnimTriple pos{};
        Sprite* sprite = nullptr;
        int32_t count = 1;
        AnimEngineGetAnim(0, &count, &sprite, nullptr, &pos);
        EXPECT_EQ(pos.x, sx) << k.name;
        EXPECT_EQ(pos.y, sy) << k.name;
    }
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
}

TEST_F(AnimQueueTest, BlastCellsPlayNineSlotsAndNineSounds) {
    g_sounds = 0;
    // The explosion sound is the sample explosive definition 3's, started
    // once per cell; the sample gives it none of the bank's, so it is given
    // one the engine plays.
    ASSERT_EQ(ReadInEquipDefs((std::string(KEZ_SAMPLE_ROOT) + "/Data/equip.def").c_str()), 1);
    ASSERT_NE(EquipDefAt(2, 3), nullptr);
    const_cast<EquipDef*>(EquipDefAt(2, 3))->SNEX = 61;
    ASSERT_EQ(ItemSoundNumber(3, 2, 4), 61);
    ASSERT_TRUE(testsupport::StartWatchedSoundEngine());
    AnimateBlastCells(120, 95, 0);
    for (const testsupport::StartedSound& s : testsupport::TakeStartedSounds())
        if (s.id == ItemSoundNumber(3, 2, 4)) ++g_sounds;
    EXPECT_EQ(g_sounds, 9);
    EXPECT_EQ(AnimQueueLength(), 9);
    for (int s = 40; s < 49; ++s) EXPECT_GE(AnimSlotTable[s].drawKey, CellDrawKey(119, 94, 0)) << s;
    // Offset (1, -1) takes the cell east of the centre for its range.
    EXPECT_EQ(AnimSlotTable[41].x1, 121);
    EXPECT_EQ(AnimSlotTable[41].y1, 95);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

TEST_F(AnimQueueTest, HitsFlinchOrBringHimDown) {
    const struct {
        const char* name;
        int16_t posture, busy, damage, hitFrom;
        int32_t action;
        int16_t postureAfter;
    } cases[] = {
        {"standing, light hit", 4, 0, 10, 3, 46, 4},
        {"standing, badly hurt, hit from the front", 4, 0, 85, 3, 40, 1},
        {"standing, badly hurt, hit from a neighbour", 4, 0, 85, 4, 40, 1},
        {"kneeling, hit from behind", 2, 0, 85, 7, 39, 1},
        {"machine gun set up", 2, 1, 10, 0, 39, 1},
        {"already prone", 1, 0, 10, 3, 40, 1},
    };
    for (const auto& k : cases) {
        StartAgain();
        PlaceSoldier(2, 120, 95, 0, k.posture, 3);
        MsnChar* c = MsnCharAt(2);
        c->busy = k.busy;
        c->damage = k.damage;
        c->heldItem = 7;
        SetCellOccupied(120, 95, 0, 1);
        AnimateHitReaction(2, k.hitFrom, 5);
        EXPECT_EQ(c->animAction, k.action) << k.name;
        EXPECT_EQ(c->posture, k.postureAfter) << k.name;
        EXPECT_EQ(c->busy, 0) << k.name;
        EXPECT_EQ(c->heldItem, k.postureAfter == 1 ? -1 : 7) << k.name;
        EXPECT_EQ(AnimQueue[0], 2) << k.name;
        EXPECT_EQ(IsCellOccupied(120, 95, 0), 0) << k.name;
        for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << k.name << ": " << b.caption << ": " << b.text;
    }
}

TEST_F(AnimQueueTest, FallenPoseIsQueuedIdleWithoutPlaying) {
    PlaceSoldier(2, 120, 95, 0, 4, 3);
    ShowFallenPose(2);
    EXPECT_EQ(MsnCharAt(2)->animAction, 38);
    EXPECT_EQ(AnimEngineGetIdleState(2), 1);
    EXPECT_EQ(AnimQueueLength(), 1);
    EXPECT_EQ(g_pumps, 0);
    AnimateFall(3);   // not on the map: queued, falls, ends prone
    EXPECT_EQ(MsnCharAt(3)->posture, 1);
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
}

TEST_F(AnimQueueTest, IdlePoseFollowsPostureAndLoad) {
    const struct {
        const char* name;
        int16_t posture, busy, damage, carries;
        int32_t action, mode;
        int16_t postureAfter;
    } cases[] = {
        {"standing", 4, 0, 0, 0, 5, 0, 4},          {"standing, carrying", 4, 0, 0, 1, 48, 0, 4},
        {"kneeling", 2, 0, 0, 0, 4, 0, 2},          {"kneeling at his gun", 2, 1, 0, 0, 12, 2, 2},
        {"prone", 1, 0, 0, 0, 8, 0, 1},             {"standing, badly hurt", 4, 1, 85, 0, 8, 0, 1},
    };
    for (const auto& k : cases) {
        PlaceSoldier(2, 120, 95, 0, k.posture, 3);
        PlaceSoldier(5, 118, 95, 0, 4, 3);
        MsnChar* c = MsnCharAt(2);
        c->busy = k.busy;
        c->damage = k.damage;
        SetCharacterLink(2, k.carries ? 5 : -1);
        ModifyCharAnim(2);
        EXPECT_EQ(c->animAction, k.action) << k.name;
        EXPECT_EQ(c->animMode, k.mode) << k.name;
        EXPECT_EQ(c->posture, k.postureAfter) << k.name;
        EXPECT_EQ(AnimEngineGetIdleState(2), 1) << k.name;
    }
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
}

TEST_F(AnimQueueTest, AnimationEndOfAnUnseenSoldierRunsToHisPose) {
    PlaceSoldier(2, 120, 95, 0, 4, 3);
    g_TeamTable[ViewingSide].seenMask = 0;
    SetCharAnim(2, 1, 0, 3, 0, 1);
    AnimEngineSetIdleState(2, 0, 0);
    ShowCharAnimEnd(2);
    EXPECT_EQ(AnimEngineGetIdleState(2), 1);
    EXPECT_EQ(g_pumps, 0);
    // Seen but off the view: nothing drawn, nothing advanced.
    g_TeamTable[ViewingSide].seenMask = 1u << 2;
    const int32_t frame = AnimEngineGetCurrFrame(2);
    ShowCharAnimEnd(2);
    EXPECT_EQ(AnimEngineGetCurrFrame(2), frame);
    for (const auto& b : plat::MessageBoxLog()) ADD_FAILURE() << b.caption << ": " << b.text;
}

}  // namespace
