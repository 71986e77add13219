// The engine's own drawing: every pass erases from the last object to the
// first and draws from the first to the last, so overlapping sprites leave
// the port exactly as it was once they are erased.
#include "anim_fixture.h"
#include "sprite/sprite.h"

using namespace animtest;

namespace {

TIndex Drawing() {
    TIndex x;
    TSet walk;
    walk.first = 2, walk.idle = 6, walk.loopFactor = 2;
    walk.deltas = {{3, 1, 0}, {3, 1, 0}, {3, 1, 0}, {3, 1, 0}, {0, 0, 0}};
    TSet still;
    still.first = 10, still.idle = 12;
    still.deltas = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    TSet over = still;
    over.first = 20, over.idle = 22;
    x.sets = {walk, still, over};
    x.sets[1].overlay[0] = 2;
    x.groups.resize(3);
    x.groups[0].empty = true;
    x.groups[1].entries = {{1, 0, 1, 0, 0}, {5, 0, 1, 0, 1}};
    x.groups[2].entries = {{5, 0, 1, 0, 2}};
    return x;
}

class DrawTest : public AnimTest {
protected:
    MemPort port{160, 120};
    std::vector<uint8_t> pattern;
    void SetUp() override {
        AnimTest::SetUp();
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) port.pixels[size_t(y) * 160 + size_t(x)] = uint8_t((x * 7 + y * 3) & 0xFF);
        pattern = port.pixels;
        AnimEngineSetDrawEnabled(1);
        AnimEngineSetPort(&port.port);
        Start(Drawing());
    }
    // The erase half of a pass: every object from the last slot to the first.
    void EraseAll() {
        CAnimEngine* e = AnimEngine();
        for (int32_t s = e->ObjectCount() - 1; s >= 0; --s)
            if (e->Slot(s).kind == 1) static_cast<CParentAnim*>(e->Slot(s).ptr)->Erase();
    }
};

TEST_F(DrawTest, DrawThenEraseRestoresThePortByteForByte) {
    // Three overlapping walkers, a figure with an overlay, a parent with a
    // child, and a shared object of three.
    int32_t id = -1;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(AddOne(1, 1, 0, 1, 0, &id, {20 + 3 * i, 20 + i, 0}), 1);
    ASSERT_EQ(AddOne(1, 5, 0, 1, 0, &id, {30, 24, 0}), 1);
    int32_t parent = -1;
    ASSERT_EQ(AddOne(1, 1, 0, 1, 0, &parent, {60, 60, 0}), 1);
    ASSERT_EQ(AddOne(1, 5, 0, 1, 0, &id, {64, 62, 0}, parent), 1);
    IDXENTRY key;
    key.a = 1, key.d = 1;
    const AnimTriple pos[3] = {{90, 40, 0}, {93, 42, 0}, {96, 41, 0}}, cell[3] = {};
    int32_t animIds[3];
    ASSERT_EQ(AnimEngineAddAnimShared(-1, 1, &key, pos, cell, 3, 0, &id, animIds), 1);
    ASSERT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    // Passes until everything has gone idle, and some more.
    for (int pass = 0; pass < 14; ++pass) {
        AnimEngineUpdate();
        EXPECT_NE(port.pixels, pattern) << "pass " << pass << " drew";
    }
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    EraseAll();
    EXPECT_EQ(port.pixels, pattern);
    // Killing an object erases it first.
    AnimEngineUpdate();
    for (int32_t i = AnimEngine()->ObjectCount() - 1; i >= 0; --i) {
        i = std::min(i, AnimEngine()->ObjectCount() - 1);
        if (i >= 0 && AnimEngine()->Slot(i).kind == 1)
            AnimEngineKillAnim(-1, static_cast<CParentAnim*>(AnimEngine()->Slot(i).ptr)->GetID());
    }
    EXPECT_EQ(AnimEngineObjectCount(), 0);
    EXPECT_EQ(port.pixels, pattern);
}

TEST_F(DrawTest, DrawnWhereThePositionSaysAndEachSpriteOnce) {
    int32_t id = -1;
    ASSERT_EQ(AddOne(1, 5, 0, 1, 0, &id, {40, 50, 0}), 1);
    AnimEngineUpdate();
    CAnimObj* obj = AnimEngine()->ObjectOf(id);
    Sprite* s = nullptr;
    int32_t n = 2;
    Sprite* sprites[2] = {};
    ASSERT_GE(obj->GetAnim(&n, sprites, nullptr, nullptr), 3);
    s = sprites[0];
    ASSERT_NE(s, nullptr);
    // The sprite's own offsets stay as the file has them.
    EXPECT_EQ(s->x, 20 + 10 % 30);
    EXPECT_EQ(s->y, 30 + 10 % 20);
    // The overlay (sprite 20 of its group's 0) draws after its base at the
    // same place, so its colour is on top.
    EXPECT_EQ(obj->GetNumAnims(), 2);
    EXPECT_EQ(port.pixels[50 * 160 + 40], uint8_t(20 + 1));
    EXPECT_EQ(port.pixels[49 * 160 + 40], pattern[49 * 160 + 40]);
    // With drawing off an erase leaves the port alone but the anim drawn.
    AnimEngineSetDrawEnabled(0);
    EXPECT_EQ(obj->Erase(), 1);
    EXPECT_NE(port.pixels, pattern);
    AnimEngineSetDrawEnabled(1);
    EXPECT_EQ(obj->Erase(), 1);
    EXPECT_EQ(port.pixels, pattern);
    EXPECT_EQ(obj->Erase(), 0) << "erased already";
}

TEST_F(DrawTest, NoSaveAreaNoDrawing) {
    int32_t id = -1;
    IDXENTRY key;
    key.a = 1, key.d = 1;
    AnimTriple p{10, 10, 0};
    ASSERT_EQ(AnimEngineAddAnimNoSave(-1, 1, &key, &p, &p, &id), 1);
    AnimEngineUpdate();
    EXPECT_EQ(port.pixels, pattern);
    EXPECT_EQ(Errors().front(), "Trying to ENGINE draw with no save area - Anim 100");
}

}  // namespace
