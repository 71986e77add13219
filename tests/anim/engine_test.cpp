// The engine and its entry points: the ID table, kills, the pass, the
// texts of every entry point, parents and children, shared objects, the
// life of the engine and its files.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "anim_fixture.h"
#include "core/types.h"
#include "platform/platform.h"
#include "sprite/sprite.h"

using namespace animtest;

namespace {

// The index these tests run on. The fifth number of a group entry picks the movement set, so a key
// with a = 7 plays set 0, a = 4 set 1 and a = 2 set 2. Groups 0, 2 and 3 are empty; the link test
// relies on group 3 being so. Frame counts and deltas here are worked into the numbers many tests
// expect.
TIndex Engine() {
    TIndex x;
    // A set's moving sprites run from first up to idle - 1, and there is one delta for each of
    // them plus one for the idle sprite. Set 1 has first 2 and idle 5, so sprites 2, 3 and 4 move,
    // 5 is idle, and four deltas are needed.
    auto set = [](int16_t first, int16_t idle, int16_t lf, std::vector<MovDelta> d) {
        TSet s;
        s.first = first, s.idle = idle, s.loopFactor = lf, s.deltas = std::move(d);
        return s;
    };
    x.sets = {
        set(0, 1, 1, {{0, 0, 0}, {0, 0, 0}}),                        // 0: creation, one moving frame
        set(2, 5, 1, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}),  // 1: 3 moving frames
        set(7, 9, 1, {{4, -2, 0}, {4, -2, 0}, {0, 0, 0}}),           // 2: the parent's move
    };
    x.groups.resize(4);
    x.groups[0].empty = true;
    x.groups[1].entries = {{7, 0, 1, 0, 0}, {4, 0, 1, 0, 1}, {2, 0, 1, 0, 2}};
    x.groups[2].empty = true;
    x.groups[3].empty = true;
    return x;
}

// Runs the engine on the small index above with drawing off, so that the tests look at IDs, slots,
// frames, positions and error texts and need no port.
class EngineTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        AnimEngineSetDrawEnabled(0);
        Start(Engine());
    }
    // Creates one object at (100, 100) in group 1 and returns its ID. A failure is recorded but
    // does not stop the test, and the ID then returned is not a live one. On an empty table the
    // IDs come back as 0, 1, 2 and so on, which many expected texts below rely on.
    int32_t Add(uint8_t a = 7, int32_t parent = -1) {
        int32_t id = -1;
        EXPECT_EQ(AddOne(1, a, 0, 1, 0, &id, {100, 100, 0}, parent), 1) << testing::PrintToString(Errors());
        return id;
    }
    // Reads the position of one anim of an object. The ID must be live and the index within the
    // object, since neither lookup is checked before it is used.
    AnimTriple PosOf(int32_t id, int32_t anim = 0) {
        AnimTriple p;
        AnimEngine()->ObjectOf(id)->GetAnimByIndex(anim)->GetPos(&p);
        return p;
    }
};

// Fills the ID table to its limit, checks that the next creation is refused, and then that killing
// everything makes the IDs start from 0 again.
TEST_F(EngineTest, AtMost1249ObjectsLive) {
    for (int i = 0; i < 1249; ++i) {
        int32_t id = -1;
        IDXENTRY key;
        key.a = 7, key.d = 1;
        AnimTriple p{0, 0, 0};
        ASSERT_EQ(AnimEngineAddAnimNoSave(-1, 1, &key, &p, &p, &id), 1) << i;
        ASSERT_EQ(id, i);
    }
    // Starts at a value no creation here hands out, so that the -1 below shows that the failed
    // call wrote to it.
    int32_t id = 77;
    IDXENTRY key;
    key.a = 7, key.d = 1;
    AnimTriple p{0, 0, 0};
    // The object after the last possible one. The engine reports the full table first and the
    // entry point adds its own text, so the order of the two errors matters.
    EXPECT_EQ(AnimEngineAddAnim(-1, 1, &key, &p, &p, &id), 0);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"CAnimEng - Too many objects!", "AnimEngineAddAnim - Failed to get valid ID"}));
    EXPECT_EQ(AnimEngineObjectCount(), 1249);
    ASSERT_EQ(AnimEngineKillAllAnims(), 1);
    EXPECT_EQ(AnimEngineObjectCount(), 0);
    EXPECT_EQ(Add(), 0);
}

// IDs and slots are separate numberings: an ID stays with its object for life, while a slot is its
// place in the walk and changes when an earlier object dies.
TEST_F(EngineTest, FreedIdsAreReusedLowestFirstAndSlotsMoveDown) {
    EXPECT_EQ(Add(), 0);
    EXPECT_EQ(Add(), 1);
    EXPECT_EQ(Add(), 2);
    ASSERT_EQ(AnimEngineKillAnim(-1, 1), 1);
    // The new object takes the freed ID 1 but goes into the last slot, because object 2 had
    // already moved down to slot 1. Walking the slots therefore gives IDs 0, 2, 1.
    EXPECT_EQ(Add(), 1);
    CAnimEngine* e = AnimEngine();
    std::vector<int32_t> order;
    for (int32_t s = 0; s < e->ObjectCount(); ++s)
        order.push_back(static_cast<CParentAnim*>(e->Slot(s).ptr)->GetID());
    EXPECT_EQ(order, (std::vector<int32_t>{0, 2, 1}));
    // Killing the object in slot 0 moves both others down by one and leaves slot 2 empty, with
    // kind 0.
    ASSERT_EQ(AnimEngineKillAnim(-1, 0), 1);
    EXPECT_EQ(e->SlotOfId(2), 0);
    EXPECT_EQ(e->SlotOfId(1), 1);
    EXPECT_EQ(e->SlotOfId(0), -1);
    EXPECT_EQ(e->Slot(2).kind, 0);
    // A second kill of the same ID changes nothing and reports twice, once from the engine and
    // once from the entry point.
    EXPECT_EQ(AnimEngineKillAnim(-1, 0), 0);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"CAnimEngine - Kill Parent 0 - INVALID PARENT!",
                                                  "AnimEngineKillAnim - Failed to kill Parent"}));
}

// The parent has one moving frame and its child three. The first pass shows the parent's frame and
// the second finds it idle, so the whole family goes then, although the child still has a frame to
// play.
TEST_F(EngineTest, KillOnIdleEndsAFamilyInThePassItGoesIdle) {
    const int32_t keep = Add(4);
    const int32_t parent = Add(7);
    const int32_t child = Add(4, parent);
    ASSERT_EQ(AnimEngineSetKillOnIdle(parent, 1), 1);
    EXPECT_EQ(AnimEngineGetKillOnIdle(parent), 1);
    EXPECT_EQ(AnimEngine()->ObjectOf(parent)->GetKillOnIdle(), 1);
    AnimEngineUpdate();
    EXPECT_EQ(AnimEngineObjectCount(), 3);
    AnimEngineUpdate();
    EXPECT_EQ(AnimEngineObjectCount(), 1);
    EXPECT_EQ(AnimEngine()->SlotOfId(parent), -1);
    EXPECT_EQ(AnimEngine()->SlotOfId(child), -1);
    // The object created first does not have the kill flag and stays in slot 0.
    EXPECT_EQ(AnimEngine()->SlotOfId(keep), 0);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

// Kills a parent with three children, IDs 0 to 3, while an unrelated object with ID 4 survives and
// moves from slot 4 to slot 0.
TEST_F(EngineTest, KillingAParentFreesItsChildren) {
    const int32_t parent = Add();
    for (int i = 0; i < 3; ++i) Add(7, parent);
    Add();
    ASSERT_EQ(AnimEngineObjectCount(), 5);
    ASSERT_EQ(AnimEngineKillAnim(-1, parent), 1);
    EXPECT_EQ(AnimEngineObjectCount(), 1);
    for (int32_t id = 0; id < 4; ++id) EXPECT_EQ(AnimEngine()->SlotOfId(id), -1) << id;
    EXPECT_EQ(AnimEngine()->SlotOfId(4), 0);
    // Not owning them changes nothing: no child outlives its parent.
    const int32_t p2 = Add();
    // The lowest free IDs are 0 and 1 again, so this family sits behind object 4 in the slots
    // although its IDs are lower.
    const int32_t c2 = Add(7, p2);
    static_cast<CParentAnim*>(AnimEngine()->Slot(AnimEngine()->SlotOfId(p2)).ptr)->SetOwnsChildren(0);
    ASSERT_EQ(AnimEngineKillAnim(-1, p2), 1);
    EXPECT_EQ(AnimEngine()->SlotOfId(c2), -1);
    EXPECT_EQ(AnimEngineObjectCount(), 1);
}

// A paused pass still returns 1, so the result does not tell whether anything moved. The frame
// does: it is -1 until the first pass that really runs, which takes it to 0.
TEST_F(EngineTest, WhilePausedNothingMoves) {
    const int32_t id = Add(4);
    ASSERT_EQ(AnimEngineSetPause(1), 1);
    EXPECT_EQ(AnimEngineUpdate(), 1);
    EXPECT_EQ(AnimEngineGetCurrFrame(id), -1);
    AnimEngineSetPause(0);
    EXPECT_EQ(AnimEngineUpdate(), 1);
    EXPECT_EQ(AnimEngineGetCurrFrame(id), 0);
}

// One row of the tables below: the call, the value it must return and the text it must report. The
// text must not be null, because the loops read its first character to see whether it is empty.
struct TextCase {
    const char* what;
    std::function<int32_t()> call;
    int32_t result;
    const char* text;   // "" for none
};

// Calls the entry points with an ID that has no object. Some report an error and others fail
// silently, and GetAnim and GetAnimEx return 1 instead of 0. The texts are compared exactly, so a
// spelling such as CAnimEgnine is part of what is expected.
TEST_F(EngineTest, EntryPointsForAFreeId) {
    // Takes ID 0, so that 7 lies inside the table but is free. The last two rows use -1 and 90000,
    // which lie outside it.
    Add();
    const int32_t g[] = {1};
    AnimTriple t{1, 1, 1};
    MovDelta d;
    int32_t n = 4;
    // Several rows capture the locals above by reference, so those must live as long as the table
    // does.
    const TextCase cases[] = {
        {"GetCurrFrame", [] { return AnimEngineGetCurrFrame(7); }, 0, "CAnimEngine - GetCurrFrame() - Illegal AnimID 7"},
        {"SetCurrFrame", [] { return AnimEngineSetCurrFrame(7, 1); }, 0, "CAnimEngine - SetCurrFrame() - Illegal AnimID 7"},
        {"GetTotalFrames", [] { return AnimEngineGetTotalFrames(7); }, 0, "CAnimEngine - GetTotalFrames() - Illegal AnimID 7"},
        {"SetIdleState", [] { return AnimEngineSetIdleState(7, 0, 1); }, 0, "CAnimEgnine - SetIdleState() - Illegal AnimID 7"},
        {"GetIdleState", [] { return AnimEngineGetIdleState(7); }, 0, "CAnimEgnine - GetIdleState() - Illegal AnimID 7"},
        {"AnimObjIsPaused", [] { return AnimEngineAnimObjIsPaused(7); }, 0, "CAnimEgnine - AnimObjIsPaused() - Illegal AnimID 7"},
        {"AnimObjSetPos", [&] { return AnimEngineAnimObjSetPos(7, 1, &t); }, 0, "CAnimEgnine - AnimObjSetPos() - Illegal AnimID 7"},
        {"AnimObjOffsetPos", [&] { return AnimEngineAnimObjOffsetPos(7, &t); }, 0, "CAnimEgnine - AnimObjOffsetPos() - Illegal AnimID 7"},
        {"GetKillOnIdle", [] { return AnimEngineGetKillOnIdle(7); }, 0, ""},
        {"SetNumLoops", [] { return AnimEngineSetNumLoops(7, 2); }, 0, ""},
        {"GetNumLoops", [] { return AnimEngineGetNumLoops(7); }, 0, ""},
        {"SetIdleFcn", [] { return AnimEngineSetIdleFcn(7, nullptr); }, 0, ""},
        {"GetCurrMovDeltas", [&] { return AnimEngineGetCurrMovDeltas(7, &d, &n); }, 0, ""},
        {"GetCurrFrameMovDeltas", [&] { return AnimEngineGetCurrFrameMovDeltas(7, &d); }, 0, ""},
        {"GetAnim", [] { int32_t c = 1; return AnimEngineGetAnim(7, &c, nullptr, nullptr, nullptr); }, 1, ""},
        {"GetAnimEx", [] { int32_t c = 0; return AnimEngineGetAnimEx(7, 800, &c, nullptr, nullptr, nullptr); }, 1, ""},
        {"SetKillOnIdle", [] { return AnimEngineSetKillOnIdle(7, 1); }, 0, "AnimEngineSetKillOnIdle - Failed to set bKillOnIdle"},
        {"AddIdxEntry", [&] { return AnimEngineAddIdxEntry(7, 1, g, 4, 0, 1, 0, 1); }, 0, "AddIdxEntry - INVALID OBJECT - ID 7 - Group 1"},
        {"AddSharedAnim", [&] { int32_t o; return AnimEngineAddSharedAnim(7, 1, &t, &t, &o); }, 0, "AnimObjAddSharedAnim - INVALID OBJECT - ID 7"},
        {"KillSharedAnim", [] { const int32_t i = 100; return AnimEngineKillSharedAnim(7, 1, &i); }, 0, "AnimObjKillSharedAnim - INVALID OBJECT - ID 7"},
        {"outside the table", [] { return AnimEngineGetCurrFrame(-1); }, 0, "CAnimEngine - GetCurrFrame() - Illegal AnimID -1"},
        {"far outside", [] { int32_t c = 1; return AnimEngineGetAnim(90000, &c, nullptr, nullptr, nullptr); }, 1, ""},
    };
    // The errors are cleared before each call and compared as a whole list, so an extra message
    // fails a row just as a missing one does.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearErrors();
        EXPECT_EQ(c.call(), c.result);
        if (*c.text) {
            EXPECT_EQ(Errors(), std::vector<std::string>{c.text});
        } else {
            EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
        }
    }
}

// Covers a slot that is in use but holds no object. The slot's kind chooses the text: 1 is
// reported as a parent, 2 as a child, and an unknown kind such as 9 as an invalid object.
TEST_F(EngineTest, EntryPointsForABrokenSlot) {
    const int32_t id = Add();
    const std::string n = std::to_string(id);
    struct Broken {
        uint8_t kind;
        std::function<int32_t()> call;
        std::string text;
    };
    const Broken cases[] = {
        {1, [&] { return AnimEngineSetNumLoops(id, 2); }, "AnimEngine - SetNumLoops - INVALID PARENT - ID " + n},
        {2, [&] { return AnimEngineSetNumLoops(id, 2); }, "AnimEngine - SetNumLoops - INVALID Child - ID " + n},
        {9, [&] { return AnimEngineGetNumLoops(id); }, "AnimEngine - GetNumLoops - INVALID OBJECT! - ID " + n},
        {1, [&] { return AnimEngineGetCurrFrame(id); }, "AnimEngine - GetCurrFrame - INVALID PARENT - ID " + n},
        {9, [&] { return AnimEngineGetIdleState(id); }, "AnimEngine - GetIdleState - INVALID OBJECT! - ID " + n},
        {1, [&] { const int32_t g = 1; return AnimEngineAddIdxEntry(id, 1, &g, 4, 0, 1, 0, 1); },
         "AddIdxEntry  - INVALID PARENT - ID " + n + " - Group 1"},
        {2, [&] { const int32_t g = 1; return AnimEngineAddIdxEntry(id, 1, &g, 4, 0, 1, 0, 1); },
         "AddIdxEntry  - INVALID Child - ID " + n + " - Group 1"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.text);
        // Swaps the real object out for a null pointer under the kind being tested and keeps the
        // old pointer, which the engine no longer holds.
        void* kept = AnimEngine()->SwapSlotForTests(id, c.kind, nullptr);
        ClearErrors();
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(Errors(), std::vector<std::string>{c.text});
        // Puts the object back with its real kind 1 before the next row, as otherwise the next
        // swap would return null and the object would be lost.
        AnimEngine()->SwapSlotForTests(id, 1, kept);
    }
    // The pass reports and skips a slot without an object.
    void* kept = AnimEngine()->SwapSlotForTests(id, 1, nullptr);
    ClearErrors();
    // One pass walks the slots twice, first to erase and then to update, so the same empty slot is
    // reported once by each walk. The erase walk visits it even though drawing is off.
    AnimEngineUpdate();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Erase - INVALID PARENT - index 0", "Update - INVALID PARENT - index 0"}));
    AnimEngine()->SwapSlotForTests(id, 1, kept);
}

// Calls the entry points after the engine is destroyed. Most of those listed return 0, with or
// without a text, while SetDrawEnabled and SetFlag succeed because they do not need an engine.
// GetAnim returns 0 here but 1 for a free ID, so callers can tell the two apart.
TEST_F(EngineTest, WithoutAnEngine) {
    AnimEngineDestroy();
    ClearErrors();
    IDXENTRY key;
    AnimTriple t{0, 0, 0};
    int32_t out = 55;
    const TextCase cases[] = {
        {"AddAnim", [&] { return AnimEngineAddAnim(-1, 1, &key, &t, &t, &out); }, 0, "AnimEngineAddAnim - AnimEngine not initialized"},
        {"AddLink", [&] { return AnimEngineAddLink(-1, nullptr, &key, 1, &t, &t, &out); }, 0, "AnimEngineAddLink - AnimEngine not initialized"},
        {"SetIdleState", [] { return AnimEngineSetIdleState(0, 0, 0); }, 0, "AnimEngineSetIdleState - AnimEngine not initialized"},
        {"KillAnim", [] { return AnimEngineKillAnim(-1, 0); }, 0, "AnimEngineKillAnim - AnimEngine not initialized"},
        {"SetPause", [] { return AnimEngineSetPause(0); }, 0, "AnimEngineSetPause - AnimEngine not initialized"},
        {"GetCurrFrameMovDeltas", [] { MovDelta d; return AnimEngineGetCurrFrameMovDeltas(0, &d); }, 0,
         "AnimEngineGetCurrFrameMovDeltas - AnimEngine not Initialized"},
        {"AnimObjSetPaused", [] { const int32_t i = 0; return AnimEngineAnimObjSetPaused(1, &i, 1); }, 0,
         "AnimEngineAnimObjSetPaused - AnimEngine not initialized"},
        {"Update", [] { return AnimEngineUpdate(); }, 0, ""},
        {"GetAnim", [] { int32_t c = 1; return AnimEngineGetAnim(0, &c, nullptr, nullptr, nullptr); }, 0, ""},
        {"GetAnimEx", [] { int32_t c = 1; return AnimEngineGetAnimEx(0, 0, &c, nullptr, nullptr, nullptr); }, 0, ""},
        {"Destroy", [] { return AnimEngineDestroy(); }, 0, ""},
        {"SetDrawEnabled", [] { return AnimEngineSetDrawEnabled(0); }, 1, ""},
        {"SetFlag", [] { return AnimEngineSetFlag(1); }, 1, ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearErrors();
        EXPECT_EQ(c.call(), c.result);
        if (*c.text) {
            EXPECT_EQ(Errors(), std::vector<std::string>{c.text});
        } else {
            EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
        }
    }
    // It started at 55, so -1 shows that a failed creation resets the caller's ID even when there
    // is no engine to ask.
    EXPECT_EQ(out, -1);
}

// Repeats the start-up and closing calls out of turn and checks that live objects are not
// disturbed by them.
TEST_F(EngineTest, CreateOpenAndCloseTwice) {
    const int32_t id = Add();
    // The second creation is refused and the first engine stays as it was: its object still stands
    // at -1, before its first frame, and its index is still loaded.
    EXPECT_EQ(AnimEngineCreate("KezAnim"), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Animation engine already exists!"});
    EXPECT_EQ(AnimEngineGetCurrFrame(id), -1);
    EXPECT_NE(AnimIdx(), nullptr);
    // Opening again replaces the slot: 40 opens never run out of the 30.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1) << i;
    EXPECT_EQ(AnimEngineCloseSprites(), 1);
    ClearErrors();
    // Closing again returns 0 without a text, so it may be called when nothing is open.
    EXPECT_EQ(AnimEngineCloseSprites(), 0);
    EXPECT_TRUE(Errors().empty());
    // Objects keep their frames without the file.
    Sprite* s = nullptr;
    int32_t n = 1;
    // The result is a state and not a plain yes or no. It is 0 without an engine, 1 for a free ID
    // and 5 here, where the next frame is also the last.
    EXPECT_EQ(AnimEngineGetAnim(id, &n, &s, nullptr, nullptr), 5) << "one moving frame: the last";
    EXPECT_NE(s, nullptr);
    // A missing frame file fails every creation with boxes.
    ASSERT_EQ(std::remove("tarrow/Anim/KezAnim.ANI"), 0);
    EXPECT_EQ(AnimEngineOpenSprites("KezAnim"), 0);
    // The message names the full path and ends with the system's own text for a missing file, so
    // it depends on the test directory.
    EXPECT_EQ(Errors().back(), "WARNING: Could not load Anim sprite file.\n" + dir.path() +
                                   "/tarrow/Anim/KezAnim.ANI: No such file or directory");
    int32_t out = 3;
    EXPECT_EQ(AddOne(1, 7, 0, 1, 0, &out), 0);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(Errors().back(), "AnimEngineAddAnim - Failed to create AnimObj");
}

// Sprites and engine can be closed in either order, and both can be started again afterwards. An
// object is live each time, so its release must work with the sprite file already closed as well
// as with it still open.
TEST_F(EngineTest, ShutdownInEitherOrder) {
    Add();
    EXPECT_EQ(AnimEngineCloseSprites(), 1);
    EXPECT_EQ(AnimEngineDestroy(), 1);
    // The index belongs to the engine's life and goes with it, not with the sprite file.
    EXPECT_EQ(AnimIdx(), nullptr);
    EXPECT_EQ(AnimEngineCreate("KezAnim"), 1);
    EXPECT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
    AnimEngineSetPause(0);
    Add();
    EXPECT_EQ(AnimEngineDestroy(), 1);
    EXPECT_EQ(AnimEngineCloseSprites(), 1);
    EXPECT_EQ(AnimEngineDestroy(), 0);
}

// Three kinds of bad argument: a null port, a list of IDs with a dead one in it, and a parent that
// does not exist.
TEST_F(EngineTest, PortsPauseListsAndChildrenOfNoOne) {
    MemPort a(8, 8);
    ASSERT_EQ(AnimEngineSetPort(&a.port), 1);
    // A null port is refused and the port set before stays in use.
    EXPECT_EQ(AnimEngineSetPort(nullptr), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"AnimEngineSetPort - Illegal Port"});
    EXPECT_EQ(AnimDrawPort(), &a.port);

    // These get IDs 0, 1 and 2. Killing the middle one leaves a dead ID between two live ones.
    const int32_t x = Add(), y = Add(), z = Add();
    AnimEngineKillAnim(-1, y);
    ClearErrors();
    const int32_t ids[] = {x, y, z};
    // The dead ID makes the call return 0, but the list is still worked through to its end: the
    // object after the gap is paused as well as the one before it. A result of 0 does not mean
    // that nothing was changed.
    EXPECT_EQ(AnimEngineAnimObjSetPaused(3, ids, 1), 0);
    EXPECT_EQ(AnimEngineAnimObjIsPaused(x), 1);
    EXPECT_EQ(AnimEngineAnimObjIsPaused(z), 1);

    ClearErrors();
    int32_t out = 4;
    EXPECT_EQ(AddOne(1, 7, 0, 1, 0, &out, {0, 0, 0}, 9), 0);
    EXPECT_EQ(out, -1);
    // The text says child 1 because the new object had already been given the lowest free ID, the
    // one the killed object left behind.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"CAnimEngine - AddChild - Parent 9 - Child 1 - INVALID INDEX!",
                                                  "AnimEngineAddAnim - Failed to create Child"}));
}

// A child is shifted by its parent's delta and then by its own. From (100, 100) the first pass
// takes the parent to (104, 98) and the child to (100 + 4 + 1, 100 - 2), which is (105, 98).
TEST_F(EngineTest, ChildrenMoveWithTheirParentFirst) {
    const int32_t parent = Add(2);   // moves (4, -2) a frame
    const int32_t child = Add(4, parent);   // moves (1, 0) a frame
    AnimEngineUpdate();
    EXPECT_EQ(PosOf(parent).x, 104);
    EXPECT_EQ(PosOf(parent).y, 98);
    EXPECT_EQ(PosOf(child).x, 105);
    EXPECT_EQ(PosOf(child).y, 98);
    // A paused parent still shifts its children by the frame it stands on.
    const int32_t ids[] = {parent};
    AnimEngineAnimObjSetPaused(1, ids, 1);
    AnimEngineUpdate();
    EXPECT_EQ(PosOf(parent).x, 104);
    // The child is not paused, so it moves by the parent's 4 and its own 1, from 105 to 110, while
    // the parent stays at 104.
    EXPECT_EQ(PosOf(child).x, 110);
    EXPECT_EQ(PosOf(child).y, 96);
    AnimEngineAnimObjSetPaused(1, ids, 0);
    // Whole families move together.
    const AnimTriple by{10, 0, 0};
    ASSERT_EQ(AnimEngineAnimObjOffsetPos(parent, &by), 1);
    EXPECT_EQ(PosOf(parent).x, 114);
    EXPECT_EQ(PosOf(child).x, 120);
    // An idle parent shifts nobody.
    AnimEngine()->ObjectOf(parent)->SetIdleState(1);
    // The child is paused next, which takes its own delta out of the pass. Any change in its
    // position could then come from the parent alone.
    const int32_t before = PosOf(child).x;
    AnimEngine()->ObjectOf(child)->SetPaused(1);
    AnimEngineUpdate();
    EXPECT_EQ(PosOf(child).x, before);
}

// Fills a family with children 1 to 4 under parent 0, then goes through the ways in which adding
// or killing a child can fail.
TEST_F(EngineTest, FamiliesHoldFourChildren) {
    const int32_t parent = Add();
    std::vector<int32_t> kids;
    for (int i = 0; i < 4; ++i) kids.push_back(Add(7, parent));
    int32_t out = 0;
    ClearErrors();
    EXPECT_EQ(AddOne(1, 7, 0, 1, 0, &out, {0, 0, 0}, parent), 0);
    EXPECT_EQ(Errors().front(), "CAnimEngine - AddChild - Parent 0 - Child 5 - FAILURE!");
    // With a parent as the first argument the call kills one child of that parent; with -1 it
    // kills a parent. The remaining children close up and keep their order, giving 1, 3, 4.
    ASSERT_EQ(AnimEngineKillAnim(parent, kids[1]), 1);
    auto* p = static_cast<CParentAnim*>(AnimEngine()->Slot(AnimEngine()->SlotOfId(parent)).ptr);
    int32_t n = 0, ids[5];
    ASSERT_EQ(p->GetChildIDs(&n, ids), 1);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + n), (std::vector<int32_t>{kids[0], kids[2], kids[3]}));
    ClearErrors();
    EXPECT_EQ(AnimEngineKillAnim(parent, 77), 0);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"CParentAnim - RemoveChild - 0 - Child 77 - INVALID INDEX",
                                                  "CAnimEngine - KillChild - Parent 0 - Child 77 - FAILURE!"}));
    // The first argument here is ID 1, itself a child, so the kill is refused for that reason
    // before the second ID matters.
    EXPECT_EQ(AnimEngineKillAnim(kids[0], kids[2]), 0);
    EXPECT_EQ(Errors().back(), "CAnimEngine - KillChild - Parent 1 - Child 3 - NOT A PARENT!");
    // Without the children-follow flag the engine runs child slots itself.
    AnimEngineSetFlag(0);
    AnimEngineUpdate();
    EXPECT_EQ(AnimEngineGetCurrFrame(kids[0]), 0);
    AnimEngineSetFlag(1);
    AnimEngineUpdate();
    // Frame 0 is also what an object reports once its single moving frame is over, so this number
    // alone does not tell playing from idle.
    EXPECT_EQ(AnimEngineGetCurrFrame(kids[0]), 0) << "once through, the creation entry is idle";
}

// A shared object runs several anims from one set of frames. Its anim IDs are (object ID + 1) *
// 100 plus a running number, so object 4 starts at 500.
TEST_F(EngineTest, SharedObjectsNumberTheirAnims) {
    for (int i = 0; i < 4; ++i) Add();
    IDXENTRY key;
    key.a = 4, key.d = 1;
    const AnimTriple pos[2] = {{10, 10, 0}, {50, 10, 0}}, cell[2] = {{1, 1, 0}, {2, 1, 0}};
    int32_t id = -1, animIds[2] = {};
    ASSERT_EQ(AnimEngineAddAnimShared(-1, 1, &key, pos, cell, 2, 0, &id, animIds), 1) << testing::PrintToString(Errors());
    EXPECT_EQ(id, 4);
    EXPECT_EQ(animIds[0], 500);
    EXPECT_EQ(animIds[1], 501);
    int32_t more[2];
    ASSERT_EQ(AnimEngineAddSharedAnim(id, 2, pos, cell, more), 1);
    EXPECT_EQ(more[0], 502);
    EXPECT_EQ(more[1], 503);
    const int32_t gone = 502;
    ASSERT_EQ(AnimEngineKillSharedAnim(id, 1, &gone), 1);
    // The freed 502 is not handed out again, unlike object IDs: the running number goes on with
    // 504 and 505. The count is 2 + 2 - 1 + 2, which is 5.
    ASSERT_EQ(AnimEngineAddSharedAnim(id, 2, pos, cell, more), 1);
    EXPECT_EQ(more[0], 504);
    EXPECT_EQ(more[1], 505);
    CAnimObj* obj = AnimEngine()->ObjectOf(id);
    EXPECT_EQ(obj->GetNumAnims(), 5);
    const int32_t absent = 999;
    // Killing an anim ID that a shared object does not have still returns 1 and leaves the count
    // alone.
    EXPECT_EQ(AnimEngineKillSharedAnim(id, 1, &absent), 1);
    EXPECT_EQ(obj->GetNumAnims(), 5);
    // Every sequence's save area covers the largest sprite it may draw,
    // frames as well as the idle sprite.
    AnimBuffer frames, idle;
    obj->GetSharedTables(&frames, &idle, nullptr);
    // Works out the expected save size from the idle sprite and the three moving frames of set 1.
    int64_t largest = Area(CAnim::IdleOf(idle));
    for (int i = 0; i < 3; ++i) largest = std::max(largest, Area(static_cast<Sprite**>(frames.ptr)[i]));
    // Makes sure that a moving frame is the largest, since otherwise a save area sized from the
    // idle sprite alone would pass the check below.
    EXPECT_GT(largest, Area(CAnim::IdleOf(idle)));
    for (int i = 0; i < obj->GetNumAnims(); ++i) {
        AnimBuffer save;
        obj->GetAnimByIndex(i)->GetSaveBuffer(&save);
        EXPECT_EQ(save.size, largest) << i;
        EXPECT_EQ(obj->GetAnimByIndex(i)->GetLooping(), 1);
    }
    // Anims of a shared object keep counting on their own, also when the
    // object repeats its sequence.
    AnimEngineSetNumLoops(id, 255);
    AnimEngineUpdate();
    // Joins after the others have played one frame, as index 5. In the next three passes the old
    // anims go through frames 1, 2 and back to 0, while this one goes through 0, 1 and 2.
    ASSERT_EQ(AnimEngineAddSharedAnim(id, 1, pos, cell, more), 1);
    for (int k = 0; k < 3; ++k) AnimEngineUpdate();
    EXPECT_EQ(obj->GetCurrFrame(), 0);
    EXPECT_EQ(obj->GetAnimByIndex(0)->GetCurrFrame(), 0);
    EXPECT_EQ(obj->GetAnimByIndex(5)->GetCurrFrame(), 2);
    // A plain object is not shared.
    const int32_t plain = 0;
    ClearErrors();
    EXPECT_EQ(AnimEngineKillSharedAnim(plain, 1, &absent), 0);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"KillSharedAnim - NOT SHARED ANIMOBJ! - ID #0",
                                                  "AnimObjKillSharedAnim - FAILURE! - ID 0 - Anim ID 999"}));
}

// A linked object takes one key and one group per anim, so its anims can play different sequences,
// and more can be added to it later. The second anim of object 0 has ID 101.
TEST_F(EngineTest, LinkedObjectsAndAddedLinks) {
    IDXENTRY keys[2];
    keys[0].a = 7, keys[0].d = 1;
    keys[1].a = 4, keys[1].d = 1;
    const int32_t groups[2] = {1, 1};
    const AnimTriple pos[2] = {{0, 0, 0}, {5, 5, 0}};
    int32_t id = -1;
    ASSERT_EQ(AnimEngineAddLink(-1, groups, keys, 2, pos, pos, &id), 1) << testing::PrintToString(Errors());
    CAnimObj* obj = AnimEngine()->ObjectOf(id);
    ASSERT_EQ(obj->GetNumAnims(), 2);
    EXPECT_EQ(obj->GetAnimByIndex(1)->GetAnimID(), 101);
    IDXENTRY k;
    k.a = 4, k.d = 1;
    ASSERT_EQ(AnimEngine()->AddLinToAnimObj(id, &k, 1, &pos[0], &pos[1], 7), 1);
    EXPECT_EQ(obj->GetNumAnims(), 3);
    EXPECT_EQ(obj->GetUser2(), 7);
    // A group that does not exist fails the whole link.
    const int32_t bad[2] = {1, 3};
    int32_t id2 = 5;
    // The first link is valid and the second names the empty group 3. No half-built object is left
    // to the caller: the ID comes back as -1.
    EXPECT_EQ(AnimEngineAddLinkNoSave(-1, bad, keys, 2, pos, pos, &id2), 0);
    EXPECT_EQ(id2, -1);
    EXPECT_EQ(Errors().back(), "AnimEngineAddLinkNoSave - Failed to create AnimObj");
}

// Fills one object to kMaxAnimsPerObj. The loop starts at 1 because creating the object already
// gave it one anim.
TEST_F(EngineTest, TooManyAnimsInOneObject) {
    const int32_t id = Add();
    CAnimObj* obj = AnimEngine()->ObjectOf(id);
    IDXENTRY k;
    k.a = 7, k.d = 1;
    const AnimTriple p{0, 0, 0};
    for (int i = 1; i < kMaxAnimsPerObj; ++i) ASSERT_EQ(AnimEngine()->AddLinToAnimObj(id, &k, 1, &p, &p, 0), 1) << i;
    ClearErrors();
    EXPECT_EQ(AnimEngine()->AddLinToAnimObj(id, &k, 1, &p, &p, 0), 0);
    EXPECT_EQ(Errors().front(), "CAnimObj 0 - AddAnimToObj - TOO MAY ALREADY!!!");
    // The object is still full here, yet the text is the one for a bad anim, so the null check
    // comes before the count.
    EXPECT_EQ(obj->AddAnimToObj(nullptr, 0), 0);
    EXPECT_EQ(Errors().back(), "CAnimObj 0 - AddAnimToObj - BAD ANIM!!!");
}

// The start-up: an index that is missing or is no file to read ends the
// program with the fatal code.
TEST_F(EngineTest, AMissingIndexEndsTheGameWithTheFatalCode) {
    // The program shut down: its engine and frames are gone.
    AnimEngineCloseSprites();
    // The destroy and the creation after it show that the index loads while it is intact, so the
    // exits below come from what is done to the file.
    AnimEngineDestroy();
    ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
    const char* idx = "tarrow/Idx/KezAnim.IDX";
    // Each of these returns 0 on success and leaves something other than a readable file at the
    // index path. The FIFO matters because an ordinary open for reading would wait for a writer,
    // so the loader has to give up instead of hanging.
    const std::function<int()> breakers[] = {
        [] { return 0; },   // removed: missing
        [&] { return mkdir(idx, 0700); },
        [&] { return mkfifo(idx, 0600); },
        [&] { return symlink("KezAnim.IDX", idx); },   // a link to itself: a loop
    };
    for (const auto& make : breakers) {
        // An engine that still existed would make the creation return 0 without reading the index.
        // On the later rounds there is none left, and the call does nothing.
        AnimEngineDestroy();
        // Clears away what the round before put there, be it the file, the empty directory, the
        // FIFO or the link itself, so that the next one can be made at the same path.
        std::filesystem::remove(idx);
        ASSERT_EQ(make(), 0);
        // The creation runs in a child process, so the exit does not end the test program and no
        // engine is left behind in it.
        EXPECT_EXIT(AnimEngineCreate("KezAnim"), testing::ExitedWithCode(kExitFatal), "");
    }
}

}  // namespace

#ifndef NDEBUG
namespace {
// Debug builds stop a call from another thread, and a call from an idle
// function while a pass walks the objects.
TEST_F(EngineTest, EntryPointsBelongToTheMainThreadOutsideAPass) {
    const int32_t id = Add(7);
    // The thread has to be joined: destroying a running std::thread ends the process by itself,
    // and the test would then pass without the engine having stopped anything.
    EXPECT_DEATH(
        {
            std::thread t([] { AnimEngineUpdate(); });
            t.join();
        },
        "");
    // The object has one moving frame, so the first pass below plays it and the second finds it
    // idle and calls this function in the middle of the walk. The entry point it calls is what
    // must stop the program.
    AnimEngineSetIdleFcn(id, [](CAnimObj*, int32_t, int32_t) { return AnimEngineGetCurrFrame(0); });
    EXPECT_DEATH(
        {
            AnimEngineUpdate();
            AnimEngineUpdate();
        },
        "");
}
}  // namespace
#endif
