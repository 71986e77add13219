// The save-under lists, set drawing and the drawing slots.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "display/ports.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_scaled.h"
#include "sprite/effect_tables.h"
#include "sprite/save_list.h"
#include "sprite/sprite_sets.h"
#include "sprite_fixture.h"
#include "support/fixture.h"

using namespace spritetest;
using Bytes = std::vector<uint8_t>;

namespace {

// The lists over a scaled save area of the test's own; ClipRect the port.
class SaveLists : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        savedArea = g_WorkBuffers[kWorkScaledSaves];
        area.assign(size_t(WorkBufferSize(kWorkScaledSaves)), 0);
        g_WorkBuffers[kWorkScaledSaves] = area.data();
        InitSpriteTables();
        ClipRect = Rect16{0, 0, 200, 150};
        DrawSaveListReset();
        ScaledSaveListReset();
    }
    void TearDown() override {
        g_WorkBuffers[kWorkScaledSaves] = savedArea;
        FreshTest::TearDown();
    }
    int64_t OffsetOf(const SaveListEntry& e) const { return e.save - area.data(); }
    Bytes area;
    void* savedArea = nullptr;
};

using SpriteSets = testsupport::FreshTest;
using DrawSlots = testsupport::FreshTest;

}  // namespace

// Overlapping sprites, one of them added twice and one saved only, are
// taken away newest first, each at the scale it was drawn at: the
// background comes back exactly, whatever scale the restore is given.
TEST_F(SaveLists, ScaledListRestoresOverlappingEntriesExactly) {
    std::mt19937 rng(3);
    TestPort p(200, 150);
    p.Noise(1);
    const Bytes background = p.px;
    OwnedSprite a = MakeSprite(RandomPicture(rng, 60, 50, Kind::Noisy));
    OwnedSprite b = MakeSprite(RandomPicture(rng, 90, 70, Kind::Opaque));
    struct Add {
        Sprite* sprite;
        int16_t x, y, saveOnly, scale;
    };
    const Add adds[] = {{&a.sprite, 10, 10, 0, 0}, {&b.sprite, 20, 15, 0, 2}, {&a.sprite, 25, 20, 0, 1},
                        {&b.sprite, -30, 100, 0, 0}, {&a.sprite, 30, 12, 1, 3}, {&b.sprite, 180, -20, 0, 1}};
    for (const Add& add : adds) {
        const Bytes before = p.px;
        EXPECT_EQ(ScaledSaveListAdd(&p.port, add.sprite, add.x, add.y, add.saveOnly, add.scale), 1);
        if (add.saveOnly) {
            EXPECT_EQ(p.px, before);   // saving only changes no pixel
        }
        ++ScaledSaveCount;
    }
    EXPECT_NE(p.px, background);
    ScaledSaveListRestoreAll(&p.port, 5);
    EXPECT_EQ(p.px, background);
    EXPECT_EQ(ScaledSaveCount, 6);   // the reset empties the list, not the restore
}

TEST_F(SaveLists, ScaledBuffersFollowOneAnotherIn32Bits) {
    TestPort p(200, 150);
    OwnedSprite small = MakeSprite(Solid(10, 10, 4)), mid = MakeSprite(Solid(40, 40, 5));
    OwnedSprite large = MakeSprite(Solid(200, 200, 6));   // 40,000 pixels: beyond 16 bits
    ScaledSaveListAdd(&p.port, &small.sprite, 0, 0, 0, 2);
    ++ScaledSaveCount;
    ScaledSaveListAdd(&p.port, &mid.sprite, 0, 0, 0, 2);
    ++ScaledSaveCount;
    ScaledSaveListAdd(&p.port, &large.sprite, 0, 0, 0, 2);
    EXPECT_EQ(OffsetOf(ScaledSaveList[2]), 1700);
    EXPECT_EQ(large.sprite.saveUnder, ScaledSaveList[2].save);
    ++ScaledSaveCount;
    ScaledSaveListAdd(&p.port, &small.sprite, 0, 0, 0, 2);
    EXPECT_EQ(OffsetOf(ScaledSaveList[3]), 41700);
}

// An add that does not fit is refused: nothing drawn, the entry empty, so
// restoring it puts back nothing stale.
TEST_F(SaveLists, ScaledListRefusesAddsPastItsEntriesOrItsArea) {
    TestPort p(200, 150);
    p.Noise(2);
    const Bytes background = p.px;
    OwnedSprite big = MakeSprite(Solid(320, 320, 9));   // 102,400 bytes: three fit into 400,000
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ScaledSaveListAdd(&p.port, &big.sprite, int16_t(i * 10), 0, 0, 3), 1);
        ++ScaledSaveCount;
    }
    const Bytes drawn = p.px;
    EXPECT_EQ(ScaledSaveListAdd(&p.port, &big.sprite, 100, 100, 0, 0), 0);
    EXPECT_EQ(p.px, drawn);
    EXPECT_EQ(ScaledSaveList[3].sprite, nullptr);
    ++ScaledSaveCount;   // the caller advances anyway
    ScaledSaveListRestoreAll(&p.port, 3);
    EXPECT_EQ(p.px, background);

    ScaledSaveListReset();
    OwnedSprite dot = MakeSprite(Solid(1, 1, 9));
    ScaledSaveCount = kScaledSaveEntries - 1;
    EXPECT_EQ(ScaledSaveListAdd(&p.port, &dot.sprite, 0, 0, 0, 0), 1);
    ScaledSaveCount = kScaledSaveEntries;
    EXPECT_EQ(ScaledSaveListAdd(&p.port, &dot.sprite, 1, 0, 0, 0), 0);
    ScaledSaveCount = -1;
    EXPECT_EQ(ScaledSaveListAdd(&p.port, &dot.sprite, 1, 0, 0, 0), 0);
    EXPECT_EQ(p.px[1], background[1]);

    // Without the area nothing can be kept.
    ScaledSaveCount = 0;
    g_WorkBuffers[kWorkScaledSaves] = nullptr;
    EXPECT_EQ(ScaledSaveListAdd(&p.port, &dot.sprite, 1, 0, 0, 0), 0);
    EXPECT_EQ(p.px[1], background[1]);
}

TEST_F(SaveLists, RestoresSkipEmptyAndOutOfRangeEntries) {
    TestPort p(200, 150);
    p.Noise(4);
    const Bytes background = p.px;
    ScaledSaveListRestoreAll(&p.port, 2);   // an empty list
    ScaledSaveCount = 30;                   // entries never added
    ScaledSaveListRestoreAll(&p.port, 2);
    for (int n : {-1, kScaledSaveEntries, 1000}) ScaledSaveListRestore(&p.port, int16_t(n), 0);
    DrawSaveCount = 500;
    DrawSaveListRestoreAll(&p.port);
    for (int n : {-1, kDrawSaveEntries, 32767}) DrawSaveListRestore(&p.port, int16_t(n));
    EXPECT_EQ(p.px, background);
}

TEST_F(SaveLists, FullSizeListHasFixedBuffersAndRefusesWhatTheyCannotHold) {
    DrawSaveListReset();
    DrawSaveListReset();
    EXPECT_EQ(DrawSaveList[2].save - DrawSaveArea, 128000);
    EXPECT_EQ(DrawSaveList[39].save - DrawSaveArea, 1305600);
    EXPECT_EQ(DrawSaveList[1].capacity, 25600);

    TestPort p(400, 400);
    p.Noise(5);
    const Bytes background = p.px;
    OwnedSprite fits = MakeSprite(Solid(160, 160, 7)), tooBig = MakeSprite(Solid(161, 160, 8));
    ClipRect = Rect16{0, 0, 400, 400};
    DrawSaveCount = 1;   // entry 1 holds 25,600 bytes
    EXPECT_EQ(DrawSaveListAdd(&p.port, &fits.sprite, 5, 5), 1);
    EXPECT_EQ(p.px[size_t(5) * 400 + 5], 7);
    DrawSaveListRestore(&p.port, 1);
    EXPECT_EQ(p.px, background);
    EXPECT_EQ(DrawSaveListAdd(&p.port, &tooBig.sprite, 5, 5), 0);
    EXPECT_EQ(p.px, background);
    EXPECT_EQ(DrawSaveList[1].sprite, nullptr);
    p.px[size_t(5) * 400 + 5] = 0x42;   // the background moves on: the refused entry keeps nothing to put back
    DrawSaveListRestore(&p.port, 1);
    EXPECT_EQ(p.px[size_t(5) * 400 + 5], 0x42);

    // Entry 0 holds a 320 x 320 sprite; the restore of all goes newest first.
    p.Noise(6);
    const Bytes scene = p.px;
    OwnedSprite wide = MakeSprite(Solid(320, 320, 3));
    SpriteSet set;
    Sprite* images[] = {&fits.sprite, &wide.sprite};
    set.images = images;
    set.count = 2;
    DrawSaveCount = 0;
    EXPECT_EQ(DrawSaveListAddImage(&p.port, &set, 1, 40, 40), 1);
    DrawSaveCount = 1;
    EXPECT_EQ(DrawSaveListAddImage(&p.port, &set, 2, 0, 0), 0);   // not in the set: nothing drawn
    EXPECT_EQ(DrawSaveList[1].sprite, nullptr);
    EXPECT_EQ(DrawSaveListAddImage(&p.port, &set, 0, 0, 0), 1);
    DrawSaveCount = 2;
    DrawSaveListRestoreAll(&p.port);
    EXPECT_EQ(p.px, scene);
}

TEST_F(SpriteSets, ImagesByNumberAndTheirFields) {
    InitSpriteTables();
    TestPort p(100, 100);
    ClipRect = Rect16{0, 0, 100, 100};
    OwnedSprite s0 = MakeSprite(Solid(4, 3, 7)), s1 = MakeSprite(Solid(6, 5, 8));
    s1.sprite.x = -3;
    s1.sprite.y = 12;
    Sprite* images[] = {&s0.sprite, &s1.sprite};
    const SpriteSet set{images, 2};
    EXPECT_EQ(GetSetImageSize(&set, 1, 0), 6);
    EXPECT_EQ(GetSetImageSize(&set, 1, 1), 5);
    EXPECT_EQ(GetSetImageSize(&set, 1, 2), 0);
    EXPECT_EQ(GetSetImageOffset(&set, 1, 0), -3);
    EXPECT_EQ(GetSetImageOffset(&set, 1, 1), 12);
    EXPECT_EQ(GetSetImageOffset(&set, 2, 0), 0);    // beyond the set
    EXPECT_EQ(GetSetImageSize(&set, -1, 0), 0);     // 65,535 as an image number
    EXPECT_EQ(GetSetImageSize(nullptr, 0, 0), 0);

    // Object area 1 holds the set: image 0 lands 32 pixels left of and above x, y.
    objareas[1] = images;
    g_ObjAreaSpriteCount[1] = 2;
    g_ObjAreaCount = 2;
    DrawObjAreaOneImage(&p.port, 50, 60, 999, -1);
    EXPECT_EQ(p.px, Bytes(p.px.size(), 0));
    DrawObjAreaOneImage(&p.port, 50, 60, 999, 0);
    EXPECT_EQ(p.px[size_t(28) * 100 + 18], 7);
    EXPECT_EQ(p.px[size_t(28) * 100 + 17], 0);
    DrawObjAreaImage(&p.port, 1, 1, 70, 70);
    EXPECT_EQ(p.px[size_t(70) * 100 + 70], 8);
    DrawObjAreaImage(&p.port, 1, 2, 0, 0);    // no image 2
    DrawObjAreaImage(&p.port, 2, 0, 0, 0);    // no area 2
    DrawObjAreaImage(&p.port, -1, 0, 0, 0);
    EXPECT_EQ(p.px[0], 0);

    // The silhouette takes the zoom divisor: 2 draws at half size.
    TestPort q(100, 100);
    DrawSetImageSilhouette(&q.port, &set, 1, 0, 0, 0x109, 2);
    int written = 0;
    for (uint8_t b : q.px) written += b == 9;
    EXPECT_EQ(written, 3 * 3);
    // The stipple: step 1, restarting every row.
    TestPort r(100, 100);
    DrawSetImageStippled(&r.port, &set, 1, 0, 0, 0);
    EXPECT_EQ(r.px[0], 0);
    EXPECT_EQ(r.px[1], 8);
    EXPECT_EQ(r.px[100], 0);
}

// Each slot draws with the family its mode gives it, seen in the pixels: on
// a background of colour 5, with a colour-remap and a translucency table
// active, a port pixel under sprite pixel v holds v (plain), remap[v]
// (colour remap) or blend[v * 256 + 5] (translucency). Slots 2 to 4 take
// scale 0 (full size) here.
TEST_F(DrawSlots, EachModeDrawsThroughItsFamily) {
    InitSpriteTables();
    ClipRect = Rect16{0, 0, 64, 64};
    std::mt19937 rng(8);
    const Picture pic = RandomPicture(rng, 30, 20, Kind::Noisy);
    OwnedSprite s = MakeSprite(pic);
    Bytes remap(256), blend(256 * 256);
    for (int v = 0; v < 256; ++v) remap[size_t(v)] = uint8_t(v + 101);   // never v
    for (size_t i = 0; i < blend.size(); ++i) blend[i] = uint8_t(rng());
    SetSpriteRemap(remap.data());
    SetBlendTable(blend.data());

    enum Family { kPlain, kRemap, kBlend };
    const char* const kNames[] = {"plain", "remap", "blend"};
    constexpr uint8_t kBack = 5;
    auto expected = [&](Family f) {
        TestPort want(64, 64, kBack);
        for (int y = 0; y < pic.h; ++y)
            for (int x = 0; x < pic.w; ++x) {
                if (pic.at(x, y) == kClear) continue;
                const uint8_t v = uint8_t(pic.at(x, y));
                want.px[size_t(y + 4) * 64 + size_t(x + 3)] =
                    f == kPlain ? v : f == kRemap ? remap[v] : blend[size_t(v) * 256 + kBack];
            }
        return want.px;
    };
    auto drawn = [&](int slot) {
        TestPort p(64, 64, kBack);
        if (slot == 1) DrawSlot1(&p.port, &s.sprite, 3, 4);
        if (slot == 2) DrawSlot2(&p.port, &s.sprite, 3, 4, 0);
        if (slot == 3) DrawSlot3(&p.port, &s.sprite, 3, 4, 0);
        if (slot == 4) DrawSlot4(&p.port, &s.sprite, 3, 4, 0);
        return p.px;
    };
    const struct {
        const char* mode;
        void (*set)();
        Family slots[4];
    } cases[] = {
        {"as reset", nullptr, {kPlain, kPlain, kRemap, kBlend}},
        {"blend", SetDrawModeBlend, {kBlend, kBlend, kBlend, kBlend}},
        {"normal after blend", SetDrawModeNormal, {kPlain, kPlain, kRemap, kBlend}},
    };
    for (const auto& c : cases) {
        if (c.set) c.set();
        for (int slot = 1; slot <= 4; ++slot)
            EXPECT_EQ(drawn(slot), expected(c.slots[slot - 1]))
                << c.mode << ": slot " << slot << " should draw " << kNames[c.slots[slot - 1]];
    }
}

// Slot 4 with no translucency table draws exactly as slot 2.
TEST_F(DrawSlots, SlotFourWithoutATableDrawsAsSlotTwo) {
    InitSpriteTables();
    ClipRect = Rect16{0, 0, 64, 64};
    std::mt19937 rng(8);
    OwnedSprite s = MakeSprite(RandomPicture(rng, 50, 40, Kind::Noisy));
    Sprite* images[] = {&s.sprite};
    const SpriteSet set{images, 1};
    for (int16_t scale : {0, 1, 3}) {
        TestPort two(64, 64), four(64, 64), half(64, 64);
        DrawSetImageSlot2(&two.port, &set, 0, 3, 4, scale);
        DrawSetImageSlot4(&four.port, &set, 0, 3, 4, scale);
        RleDrawScaled(&half.port, &s.sprite, 3, 4, scale);
        EXPECT_EQ(two.px, half.px);
        EXPECT_EQ(four.px, half.px);
    }
}

TEST(DrawSlotsDeathTest, ExitStubEndsTheProgram) {
    EXPECT_EXIT(CoreExitGameStub(), ::testing::ExitedWithCode(0), "");
}
