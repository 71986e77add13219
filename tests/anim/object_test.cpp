// Sequences and objects: passes, loops, the queue, idle and pause, the
// frames handed out, overlays.
#include "anim_fixture.h"
#include "core/log.h"
#include "sprite/sprite.h"

using namespace animtest;

namespace {

TIndex Objects() {
    TIndex x;
    auto set = [](int16_t first, int16_t idle, int16_t lf, std::vector<MovDelta> d, int32_t o1 = 0, int32_t o2 = 0,
                  int32_t o3 = 0) {
        // A set with n deltas has n - 1 moving frames, so idle is first + n - 1. Set 1 has 4
        // deltas, three moving sprites 2 to 4 and idle sprite 5.
        TSet s;
        s.first = first, s.idle = idle, s.loopFactor = lf, s.deltas = std::move(d);
        s.overlay[0] = o1, s.overlay[1] = o2, s.overlay[2] = o3;
        return s;
    };
    x.sets = {
        set(0, 1, 1, {{0, 0, 0}, {0, 0, 0}}),                                   // 0: creation
        set(2, 5, 1, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}}),             // 1: 4 deltas
        set(6, 6, 1, {{0, 0, 0}}),                                              // 2: 1 delta
        set(7, 9, 3, {{4, -2, 0}, {4, -2, 0}, {0, 0, 0}}),                      // 3: loop factor 3
        set(10, 11, 1, {{0, 0, 0}, {0, 0, 0}}, 0, 12, -1),                      // 4: overlays 0, 12, -1
        set(10, 11, 1, {{0, 0, 0}, {0, 0, 0}}, 12),                             // 5: overlay 12 ...
        set(0, 1, 1, {{0, 0, 0}, {0, 0, 0}}, 13),                               // 6: ... which names 13
        set(0, 1, 200, {{0, 0, 0}, {0, 0, 0}}),                                 // 7: loop factor 200
    };
    x.groups.resize(16);
    for (TGroup& g : x.groups) g.empty = true;
    // The first value of each entry is the key that the tests pass to Make, and the last is the
    // set. Make(4) therefore plays three frames, Make(7) one, Make(1) none, and Make(2) two frames
    // three times over.
    x.groups[1] = TGroup{{{7, 0, 1, 0, 0}, {4, 0, 1, 0, 1}, {1, 0, 1, 0, 2}, {2, 0, 1, 0, 3}, {3, 0, 1, 0, 4},
                         {8, 0, 1, 0, 5}, {9, 0, 1, 0, 7}},
                        0, false};
    // Overlays are looked up in the named group with the same keys as the main entry, so group 12
    // needs its own entries for 3 and 8. Its entry 8 uses set 6, which names group 13 in turn and
    // makes the chain that the overlay test follows.
    x.groups[12] = TGroup{{{3, 0, 1, 0, 0}, {8, 0, 1, 0, 6}}, 20, false};
    x.groups[13] = TGroup{{{8, 0, 1, 0, 0}}, 30, false};
    return x;
}

class ObjectTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        // Without drawing, passes advance sequences and positions but put nothing on a port, so
        // these tests need no display.
        AnimEngineSetDrawEnabled(0);
        Start(Objects());
    }
    // Adds an object in group 1 at x 100 and y 100. The engine owns it, so the returned pointer is
    // good until the object is killed.
    CAnimObj* Make(uint8_t a, int32_t* idOut = nullptr) {
        int32_t id = -1;
        EXPECT_EQ(AddOne(1, a, 0, 1, 0, &id), 1) << testing::PrintToString(Errors());
        if (idOut) *idOut = id;
        return AnimEngine()->ObjectOf(id);
    }
};

struct PassCase {
    uint8_t a;
    std::vector<std::pair<int32_t, int32_t>> passes;   // (result, current index) after each pass
};

TEST_F(ObjectTest, PassesPlayEveryMovingFrameThenGoIdle) {
    // Update returns 1 while a frame plays and 2 when the object is idle. Entry 4 shows frames 0,
    // 1 and 2, then goes idle with the index left at 2. Entry 1 has no moving frame, so it is idle
    // at once and its index never leaves -1.
    const PassCase cases[] = {
        {4, {{1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 2}}},
        {1, {{2, -1}, {2, -1}}},
        {7, {{1, 0}, {2, 0}}},
        // Loop factor 3: the sequence plays three times.
        {2, {{1, 0}, {1, 1}, {1, 0}, {1, 1}, {1, 0}, {1, 1}, {2, 1}}},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(int(c.a));
        CAnimObj* obj = Make(c.a);
        ASSERT_NE(obj, nullptr);
        for (size_t i = 0; i < c.passes.size(); ++i) {
            EXPECT_EQ(obj->Update(), c.passes[i].first) << "pass " << i;
            EXPECT_EQ(obj->GetCurrFrame(), c.passes[i].second) << "pass " << i;
        }
        EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
        // Clears the engine so that the next case starts with a new object.
        AnimEngineKillAllAnims();
    }
}

TEST_F(ObjectTest, MovesByTheDeltaOfEachFrame) {
    CAnimObj* obj = Make(4);
    AnimTriple p;
    // From 100 the deltas 1, 2 and 3 give 101, 103 and 106. The fourth pass goes idle and must not
    // move the object again.
    const int32_t expect[] = {101, 103, 106, 106};
    for (int32_t x : expect) {
        obj->Update();
        obj->GetAnimByIndex(0)->GetPos(&p);
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, 100);
    }
}

TEST_F(ObjectTest, LoopsOf255NeverEndAndTheQueueWaits) {
    CAnimObj* obj = Make(4);
    obj->SetNumLoops(255);
    const int32_t groups[] = {1};
    ASSERT_EQ(obj->AddIdxEntry(1, groups, 7, 0, 1, 0, 1), 1);
    // A hundred passes go through the three frames more than 33 times. A loop count of 255 is not
    // counted down, so the sequence never ends and the queue head never gets its turn.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(obj->Update(), 1) << i;
    EXPECT_EQ(obj->GetQueueLength(), 1);
    EXPECT_EQ(obj->GetNumLoops(), 255);
}

TEST_F(ObjectTest, TheQueueHeadStartsWhenTheSequenceEnds) {
    CAnimObj* obj = Make(7);
    const int32_t groups[] = {1};
    // The arguments are the number of groups, the groups, the four key values and the loops to
    // play. The number of groups has to match the object's anims, one for each.
    ASSERT_EQ(obj->AddIdxEntry(1, groups, 4, 0, 1, 0, 1), 1);
    EXPECT_EQ(obj->Update(), 1);   // the creation entry's frame
    // The one-frame sequence is over at this pass. The object takes the queue head and shows its
    // frame 0 in the same pass, so it returns 1 with no idle pass between the two sequences.
    EXPECT_EQ(obj->Update(), 1);   // the queued entry's first frame
    IDXENTRY e;
    obj->GetCurrEntry(&e);
    EXPECT_EQ(e.a, 4);
    // The object and its anim each keep a frame count, and both have to change with the entry or
    // the new sequence would end at the wrong frame.
    EXPECT_EQ(obj->GetTotalFrames(), 4);
    EXPECT_EQ(obj->GetAnimByIndex(0)->GetTotalFrames(), 4);
    EXPECT_EQ(obj->GetQueueLength(), 0);
    EXPECT_EQ(obj->Update(), 1);
    EXPECT_EQ(obj->Update(), 1);
    EXPECT_EQ(obj->Update(), 2);
}

TEST_F(ObjectTest, AHeadEqualToTheCurrentEntryIsNotReloaded) {
    CAnimObj* obj = Make(4);
    const int32_t groups[] = {1};
    ASSERT_EQ(obj->AddIdxEntry(1, groups, 4, 0, 1, 0, 2), 1);
    AnimBuffer before;
    obj->GetAnimByIndex(0)->GetFrameBuffer(&before);
    for (int i = 0; i < 3; ++i) obj->Update();
    // The fourth pass ends the three frames and finds a head with the same keys. It starts again
    // at frame 0 with the head's loop count of 2, and the equal buffer pointers below show that no
    // sprites were loaded again.
    EXPECT_EQ(obj->Update(), 1);
    AnimBuffer after;
    obj->GetAnimByIndex(0)->GetFrameBuffer(&after);
    EXPECT_EQ(after.ptr, before.ptr);
    EXPECT_EQ(obj->GetNumLoops(), 2);
    EXPECT_EQ(obj->GetCurrFrame(), 0);
}

TEST_F(ObjectTest, AnIdleObjectKeepsItsQueue) {
    CAnimObj* obj = Make(1);
    EXPECT_EQ(obj->Update(), 2);
    const int32_t groups[] = {1};
    ASSERT_EQ(obj->AddIdxEntry(1, groups, 4, 0, 1, 0, 1), 1);
    // Once idle, an object does not look at its queue during a pass, so the entry waits until the
    // idle state is cleared from outside.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(obj->Update(), 2);
    EXPECT_EQ(obj->GetQueueLength(), 1);
    // Out of idle, the next entry loads.
    ASSERT_EQ(AnimEngineSetIdleState(obj->GetID(), 0, 1), 1);
    IDXENTRY e;
    obj->GetCurrEntry(&e);
    EXPECT_EQ(e.a, 4);
}

TEST_F(ObjectTest, AnIdleObjectWithLoopsLeftReplaysFrameZero) {
    CAnimObj* obj = Make(4);
    for (int i = 0; i < 4; ++i) obj->Update();
    ASSERT_EQ(obj->GetIdleState(), 1);
    obj->SetNumLoops(3);
    // Setting 3 loops on an idle object gives two passes that show frame 0 with the anim's idle
    // flag off, although Update still returns 2. The third pass puts the anim back on its idle
    // sprite.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(obj->Update(), 2);
        EXPECT_EQ(obj->GetCurrFrame(), 0);
        EXPECT_EQ(obj->GetAnimByIndex(0)->GetCurrFrame(), 0);
        EXPECT_EQ(obj->GetAnimByIndex(0)->GetIdle(), 0);
    }
    EXPECT_EQ(obj->Update(), 2);
    EXPECT_EQ(obj->GetAnimByIndex(0)->GetIdle(), 1);
}

TEST_F(ObjectTest, PauseIdleFunctionAndStatuses) {
    CAnimObj* obj = Make(4);
    Sprite* sprites[3] = {};
    AnimTriple pos[3];
    int32_t n = 3;
    // GetAnim's result tells the state: 3 for an object this call started, 4 with the status flag
    // set, 5 on the last moving frame, 6 on an earlier one and 7 when paused.
    EXPECT_EQ(obj->GetAnim(&n, sprites, nullptr, pos), 3);   // a fresh object starts first
    EXPECT_EQ(obj->GetCurrFrame(), 0);
    ASSERT_NE(sprites[0], nullptr);
    // Entry 4 begins at sprite 2, so the width is 6.
    EXPECT_EQ(sprites[0]->width, 4 + 2 % 7);
    obj->SetStatusFlag(1);
    EXPECT_EQ(obj->GetAnim(&n, sprites, nullptr, pos), 4);
    obj->SetStatusFlag(0);
    obj->Update();
    obj->Update();
    EXPECT_EQ(obj->GetAnim(&n, sprites, nullptr, pos), 5);   // the last moving frame
    obj->Update();
    EXPECT_EQ(obj->GetAnim(&n, sprites, nullptr, pos), 5) << "idle on the last moving frame";
    // Moving the index back to 0 is enough to turn the result from 5 to 6, so it depends on the
    // frame index even though the object is idle.
    obj->SetCurrFrame(0);
    EXPECT_EQ(obj->GetAnim(&n, sprites, nullptr, pos), 6);
    obj->SetPaused(1);
    EXPECT_EQ(obj->GetAnim(&n, sprites, nullptr, pos), 7);
    // A paused pass has its own result, 3, which differs from both playing and idle.
    EXPECT_EQ(obj->Update(), 3);
    EXPECT_EQ(obj->Erase(), 1);
    obj->SetPaused(0);

    CAnimObj* other = Make(7);
    other->SetIdleFcn([](CAnimObj*, int32_t, int32_t) { return int32_t(1); });
    EXPECT_EQ(other->Update(), 1) << "a pass inside the sequence does not call it";
    // Entry 7 has one moving frame, so the second pass runs out of frames and calls the function.
    // Its answer of 1 makes Update return 0 and not the idle result 2.
    EXPECT_EQ(other->Update(), 0);
}

TEST_F(ObjectTest, GetAnimWithTooSmallATableStartsNothing) {
    int32_t id = -1;
    CAnimObj* obj = Make(8, &id);
    ASSERT_EQ(obj->GetNumAnims(), 3);
    Sprite* sprites[1] = {};
    int32_t n = 1;
    // With room for one sprite and three anims, the call returns 2 and sets n to the size needed.
    // The object must stay unstarted, at index -1, so that a second call with a larger table still
    // gets the first frame.
    EXPECT_EQ(AnimEngineGetAnim(id, &n, sprites, nullptr, nullptr), 2);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(obj->GetCurrFrame(), -1);
    // GetAnimEx: one anim by its number, none for an unknown number.
    Sprite* one = reinterpret_cast<Sprite*>(1);
    int32_t count = 0;
    EXPECT_EQ(AnimEngineGetAnimEx(id, 12345, &count, &one, nullptr, nullptr), 5);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(one, nullptr);
}

TEST_F(ObjectTest, OverlaysComeFromTheSetEntries) {
    CAnimObj* obj = Make(3);
    ASSERT_EQ(obj->GetNumAnims(), 2) << "overlays 0 and -1 are none";
    EXPECT_EQ(obj->GetAnimByIndex(1)->GetGroup(), 12);
    EXPECT_EQ(obj->GetKind(), 2);
    EXPECT_EQ(obj->GetLinked(), 1);
    EXPECT_EQ(obj->GetUser2(), 1);
    CAnimObj* nested = Make(8);
    // The main anim comes from group 1, its set names group 12, and the entry found there names
    // group 13, which makes three anims in that order.
    ASSERT_EQ(nested->GetNumAnims(), 3);
    EXPECT_EQ(nested->GetAnimByIndex(1)->GetGroup(), 12);
    EXPECT_EQ(nested->GetAnimByIndex(2)->GetGroup(), 13);
    // Linked flags cannot be cleared on several anims.
    EXPECT_EQ(nested->SetLinked(0), 0);
    EXPECT_EQ(Errors().back(), "Trying to set linked state to false for AnimObj " + std::to_string(nested->GetID()) +
                                   " (has 3 Anims)");
    CAnimObj* single = Make(4);
    EXPECT_EQ(single->SetLinked(0), 1);
    EXPECT_EQ(nested->SetNeedsErase(0), 0);
    EXPECT_EQ(single->SetNeedsErase(1), 1);
    EXPECT_EQ(single->GetAnimByIndex(0)->GetDrawn(), 1);
}

TEST_F(ObjectTest, SetPosWithTheWrongCount) {
    int32_t id = -1;
    CAnimObj* obj = Make(3, &id);
    AnimTriple p[2] = {{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(AnimEngineAnimObjSetPos(id, 1, p), 0);
    EXPECT_EQ(Errors().back(), "AnimObj - SetPos - ID " + std::to_string(id) + " - Incorrect # of Anims - Given 1 -> Actual 2");
    AnimTriple q;
    obj->GetAnimByIndex(0)->GetPos(&q);
    // A wrong count is refused before anything is stored, so the first anim is still at 100 and
    // not at the 1 that was passed.
    EXPECT_EQ(q.x, 100);
    EXPECT_EQ(AnimEngineAnimObjSetPos(id, 2, p), 1);
    obj->GetAnimByIndex(1)->GetPos(&q);
    EXPECT_EQ(q.z, 6);
}

TEST_F(ObjectTest, LoopProductsSaturate) {
    CAnimObj* obj = Make(9);
    EXPECT_EQ(obj->GetNumLoops(), 200);
    obj->SetNumLoops(1);
    obj->Update();
    const int32_t groups[] = {1};
    ASSERT_EQ(obj->AddIdxEntry(1, groups, 9, 0, 1, 0, 2), 1);
    // With one loop left and its single frame already shown, the sequence ends at the next pass
    // and the queue head is taken.
    obj->SetNumLoops(1);
    obj->Update();   // the equal head: 2 x 200 plays for ever rather than wrapping
    // 2 x 200 is 400, which would wrap to 144 in 8 bits. The product stops at 255, the value that
    // means endless.
    EXPECT_EQ(obj->GetNumLoops(), 255);
}

TEST_F(ObjectTest, TheQueueHoldsNineAndMovesGroupsWithItsEntries) {
    CAnimObj* obj = Make(4);
    const int32_t groups[] = {1};
    for (int i = 0; i < 9; ++i) ASSERT_EQ(obj->AddIdxEntry(1, groups, 7, 0, 1, 0, 1), 1) << i;
    // A tenth entry is refused by the result alone. A full queue is not treated as an error, so
    // nothing is logged.
    EXPECT_EQ(obj->AddIdxEntry(1, groups, 7, 0, 1, 0, 1), 0);
    EXPECT_TRUE(Errors().empty());
    obj->ClearIdxQueue(1);
    // One anim cannot take two groups; unlike a full queue, this mismatch is logged.
    EXPECT_EQ(obj->AddIdxEntry(2, groups, 7, 0, 1, 0, 1), 0);
    EXPECT_EQ(Errors().back(), "AddIdxEntry - GroupCnt != NumAnims - GroupID 1 A/W/D/M 7/0/1/0");

    IDXENTRY e7;
    int32_t index = -1;
    ASSERT_EQ(FindIdxEntry(AnimIdx(), 1, 7, 0, 1, 0, &e7, &index), 1);
    ASSERT_EQ(obj->PushIdxEntry(e7, 3), 1);
    IDXENTRY e1;
    ASSERT_EQ(FindIdxEntry(AnimIdx(), 1, 1, 0, 1, 0, &e1, &index), 1);
    // Entry 1 goes in second but at the front, so it must come out before entry 7.
    ASSERT_EQ(obj->PushIdxEntryFront(e1, 4), 1);
    AnimGroupPair block[kMaxAnimsPerObj];
    // This pop makes the head the object's current entry with its 4 loops. PopIdxEntryTo below
    // hands the entry and loops to the caller, and the queue is then empty, so the last pop
    // returns 0.
    ASSERT_EQ(obj->PopIdxQueue(1, block), 1);
    EXPECT_EQ(block[0].group, 1) << "a pushed entry plays in the object's groups";
    IDXENTRY cur;
    obj->GetCurrEntry(&cur);
    EXPECT_EQ(cur.a, 1);
    EXPECT_EQ(obj->GetNumLoops(), 4);
    uint8_t loops = 0;
    IDXENTRY to;
    ASSERT_EQ(obj->PopIdxEntryTo(&to, &loops), 1);
    EXPECT_EQ(to.a, 7);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(obj->PopIdxEntry(), 0);
}

TEST_F(ObjectTest, DeltasOfTheCurrentEntry) {
    int32_t id = -1;
    Make(4, &id);
    MovDelta d[4];
    int32_t n = 3;
    // A table of 3 is too small for the 4 deltas. The call fails and sets n to -1, so n must be
    // set again before the next try.
    EXPECT_EQ(AnimEngineGetCurrMovDeltas(id, d, &n), 0);
    EXPECT_EQ(n, -1);
    n = 4;
    ASSERT_EQ(AnimEngineGetCurrMovDeltas(id, d, &n), 1);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(d[2].x, 3);
    MovDelta one;
    // Starting the object moves it from index -1 to frame 0, whose delta has x 1.
    ASSERT_EQ(AnimEngineGetCurrFrameMovDeltas(id, &one), 1);   // starts the object
    EXPECT_EQ(one.x, 1);
    EXPECT_EQ(AnimEngineGetCurrFrame(id), 0);
}

// ---- CAnim on its own ------------------------------------------------------------------
class SequenceTest : public ObjectTest {
protected:
    CAnim* Make5(bool withPos = true) {
        // Frames 2..5 of group 1 with 5 deltas: frames 0 to 3 play.
        IDXENTRY key;
        key.a = 4, key.d = 1;
        AnimInfo info;
        EXPECT_EQ(SetupAnimInfo(0, &key, 1, nullptr, nullptr, &info), 1);
        AnimTriple pos = withPos ? AnimTriple{10, 20, 0} : AnimTriple{-1, -1, 7};
        // Entry 4 has 4 deltas, but 5 is passed here, one more than the sprite table supports, so
        // that a test can step onto the closing null slot. The new CAnim takes over the three
        // blocks and frees them when deleted; the caller deletes the CAnim.
        return new CAnim(info.animId, 1, 0, info.frames, info.idle, info.save, 5, pos, AnimTriple{1, 1, 0}, 5);
    }
};

TEST_F(SequenceTest, FramesOverrunAndLooping) {
    CAnim* a = Make5();
    const MovDelta d{1, 2, 0};
    // Frame count 5 plays frames 0 to 3; this table holds only 3 sprites, so
    // frame 3 is its closing null slot and is never handed out.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a->Update(&d, 0), 1);
    Sprite* s = reinterpret_cast<Sprite*>(1);
    EXPECT_EQ(a->GetFrameSprite(&s, nullptr, nullptr), 0);
    EXPECT_EQ(s, nullptr);
    // Empties the log so that the exact comparison after the next pass sees the overrun message
    // alone.
    ClearErrors();
    EXPECT_EQ(a->Update(&d, 0), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"CAnim - Update - 100 - Frame Overrun!"});
    EXPECT_EQ(a->GetCurrFrame(), 4) << "the index stays advanced";
    AnimTriple p;
    a->GetPos(&p);
    // Five passes have each added 1 to the starting x of 10, the overrunning one included.
    EXPECT_EQ(p.x, 15) << "and so does the position";
    a->SetLooping(1);
    // With -1 the next pass lands on frame 0. A looping anim then goes from frame 3 back to 0
    // where a plain one would overrun, so six passes give 0, 1, 2, 3, 0, 1.
    a->SetCurrFrame(-1);
    AnimBuffer f, i;
    a->GetFrameBuffer(&f);
    a->GetIdleBuffer(&i);
    std::vector<int32_t> seen;
    for (int k = 0; k < 6; ++k) {
        a->UpdateLooping(&d, 0, f, i, 0);
        seen.push_back(a->GetCurrFrame());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 0, 1}));
    delete a;
}

TEST_F(SequenceTest, WithoutAPositionDeltasDoNotMoveIt) {
    CAnim* a = Make5(false);
    const MovDelta d{5, 5, 5};
    // An x and y of -1 mean that the anim has no position, and Update then leaves all three values
    // alone, z included. Offset makes no such exception, so x becomes -1 + 5 = 4.
    a->Update(&d, 0);
    AnimTriple p;
    a->GetPos(&p);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.z, 7);
    a->Offset(d);
    a->GetPos(&p);
    EXPECT_EQ(p.x, 4);
    delete a;
}

TEST_F(SequenceTest, InfoOfAnotherAnimIsRefusedAndOwnedBlocksAreFreed) {
    const int32_t before = CoreAllocRunningTotal();
    CAnim* a = Make5();
    AnimInfo info;
    a->GetAnimInfo(&info);
    AnimInfo other = info;
    other.animId += 1;
    other.group = 77;
    // The ids differ, so nothing is taken over and the group stays 1 and does not become 77.
    EXPECT_EQ(a->SetAnimInfo(other), 0);
    EXPECT_EQ(a->GetGroup(), 1);
    // A block of size -1 belongs to someone else.
    AnimBuffer lent{info.idle.ptr, -1};
    // The anim now holds the idle block as borrowed. Deleting it frees the frames and the save
    // area, and the running total stays above its start by exactly the idle block, which the test
    // then frees itself.
    a->SetIdleBuffer(lent);
    delete a;
    EXPECT_EQ(CoreAllocRunningTotal(), before + info.idle.size);
    CORE_FREE_PTR(info.idle.ptr);
    EXPECT_EQ(CoreAllocRunningTotal(), before);
}

TEST_F(SequenceTest, DrawingDisabledStillAdvancesAndErasesNothing) {
    CAnim* a = Make5();
    EXPECT_EQ(a->Update(nullptr, 0), 1);
    EXPECT_EQ(a->Erase(), 0) << "never drawn";
    a->SetDrawn(1);
    EXPECT_EQ(a->Erase(), 1);
    // Erase reports success, but with drawing disabled the drawn flag stays set. UpdateLooping
    // refuses an anim that still counts as drawn, which is why it returns 0 below.
    EXPECT_EQ(a->GetDrawn(), 1);
    AnimBuffer f, i;
    a->GetFrameBuffer(&f);
    a->GetIdleBuffer(&i);
    EXPECT_EQ(a->UpdateLooping(nullptr, 0, f, i, 0), 0) << "still on the port";
    delete a;
}

}  // namespace
