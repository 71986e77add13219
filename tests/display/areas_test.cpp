// Sprite areas: counts, starts, totals and refusals at their limits, with
// every file closed again whatever failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/arch.h"
#include "core/dataroot.h"
#include "display/ports.h"
#include "sprite/areas.h"
#include "sprite/rle_scaled.h"
#include "sprite/sprite_sets.h"
#include "sprite_data_fixture.h"

namespace {

using spritetest::Bytes;

class Areas : public SpriteDataTest {
protected:
    void SetUp() override {
        SpriteDataTest::SetUp();
        ResetObjectAreas();
        ResetMiscAreas();
        ResetSpriteAreas();
        plat::ClearMessageBoxLog();
    }
    // The bytes a file's sprites take in memory.
    static int64_t SpriteBytes(const std::string& path) {
        int16_t slot = -1;
        int32_t count = 0;
        int64_t total = 0;
        EXPECT_EQ(SpriteFileOpen(path.c_str(), &slot, &count), 1);
        EXPECT_EQ(SpriteFileRangeSize(slot, 0, count - 1, &total), 1);
        SpriteFileClose(slot);
        return total;
    }
    static std::string LastBox() {
        return plat::MessageBoxLog().empty() ? std::string() : plat::MessageBoxLog().back().text;
    }
    // A good load still works: had a failure left its file open, 30 of
    // them would use up every slot.
    static void ExpectNoSlotLeaked() {
        int16_t slots[kMaxSpriteSlots];
        for (int i = 0; i < kMaxSpriteSlots; ++i) ASSERT_EQ(SpriteFileOpen("one.obj", &slots[i], nullptr), 1) << i;
        for (int16_t s : slots) SpriteFileClose(s);
    }
};

TEST_F(Areas, LoadsFillTheAreasOneAfterTheOther) {
    std::vector<std::pair<int, int>> ten;
    for (int k = 0; k < 10; ++k) ten.push_back({3 + k, 2 + k % 3});
    spritetest::WriteBytes("ten.obj", spritetest::SpriteFile(ten));
    spritetest::WriteBytes("one.obj", spritetest::SpriteFile({{5, 4}}));
    const int64_t tenBytes = SpriteBytes("ten.obj"), oneBytes = SpriteBytes("one.obj");

    EXPECT_EQ(LoadObject("ten.obj"), 9);
    EXPECT_EQ(SpriteAreaLoadFailed(), 0);
    EXPECT_EQ(g_ObjAreaCount, 1);
    EXPECT_EQ(g_ObjAreaSpriteCount[0], 10);
    auto* base = reinterpret_cast<uint8_t*>(g_WorkBuffers[kWorkObjAreas]);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(objareas[0]), base);
    // The next area starts where this one's memory ends; the records take at
    // most what the reader promised.
    const int32_t tenUsed = g_ObjAreaBytesUsed;
    EXPECT_EQ(reinterpret_cast<uint8_t*>(objareas[1]), base + tenUsed);
    EXPECT_GT(tenUsed, int32_t(10 * sizeof(Sprite*)));
    EXPECT_LE(tenUsed, int32_t(10 * sizeof(Sprite*) + tenBytes));
    for (int k = 0; k < 10; ++k) {
        const Sprite* s = objareas[0][k];
        EXPECT_EQ(s->width, ten[size_t(k)].first) << k;
        EXPECT_EQ(s->height, ten[size_t(k)].second) << k;
        EXPECT_GT(reinterpret_cast<const uint8_t*>(s), base + 9 * sizeof(Sprite*));
        EXPECT_LT(reinterpret_cast<const uint8_t*>(s), reinterpret_cast<uint8_t*>(objareas[1]));
    }

    // A file of one sprite gives 0 like a failure; the flag tells them apart.
    EXPECT_EQ(LoadObject("one.obj"), 0);
    EXPECT_EQ(SpriteAreaLoadFailed(), 0);
    EXPECT_EQ(g_ObjAreaCount, 2);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(objareas[2]), base + g_ObjAreaBytesUsed);
    EXPECT_LE(g_ObjAreaBytesUsed - tenUsed, int32_t(sizeof(Sprite*) + oneBytes));
    EXPECT_EQ(LoadObject("missing.obj"), 0);
    EXPECT_EQ(SpriteAreaLoadFailed(), 1);
    // The words, then the file as it lies and why.
    EXPECT_EQ(LastBox().rfind("Object not loaded Function: LoadObject\n" + ArchShownPath("missing.obj") + ": ", 0), 0u)
        << LastBox();
    EXPECT_EQ(g_ObjAreaCount, 2);

    // Misc areas count the same way in their own memory.
    EXPECT_EQ(MiscObject("ten.obj"), 9);
    EXPECT_EQ(g_MiscAreaSpriteCount[0], 10);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(miscareas[0]), reinterpret_cast<uint8_t*>(g_WorkBuffers[kWorkMiscAreas]));
    EXPECT_EQ(g_MiscAreaBytesUsed, tenUsed);

    // A reset empties a whole kind.
    ResetObjectAreas();
    EXPECT_EQ(g_ObjAreaCount, 0);
    EXPECT_EQ(g_ObjAreaBytesUsed, 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(objareas[kObjAreaLimit]), base);
    EXPECT_EQ(g_MiscAreaCount, 1);
}

TEST_F(Areas, LimitsOfEachKind) {
    spritetest::WriteBytes("one.obj", spritetest::SpriteFile({{2, 2}}));
    for (int i = 0; i < kObjAreaLimit; ++i) ASSERT_EQ(LoadObject("one.obj"), 0) << i;
    EXPECT_EQ(SpriteAreaLoadFailed(), 0);
    EXPECT_EQ(g_ObjAreaCount, kObjAreaLimit);
    EXPECT_NE(objareas[kObjAreaLimit], objareas[kObjAreaLimit - 1]);
    EXPECT_EQ(LoadObject("one.obj"), 0);
    EXPECT_EQ(SpriteAreaLoadFailed(), 1);
    EXPECT_EQ(LastBox(), "Attempting to Load to many Objects. Overflowing objareas[]");
    EXPECT_EQ(g_ObjAreaCount, kObjAreaLimit);

    for (int i = 0; i < kMiscAreaLimit; ++i) ASSERT_EQ(MiscObject("one.obj"), 0) << i;
    EXPECT_EQ(MiscObject("one.obj"), 0);
    EXPECT_EQ(LastBox(), "Attempting to Load to many Misc Objects. Overflowing miscareas[]");

    // The sprite areas hold 1,024 bytes: loads go on until the memory is
    // used up, then are refused without a change.
    int loaded = 0;
    while (LoadSprites("one.obj") == 1) ++loaded;
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(g_SpriteAreaCount, loaded);
    EXPECT_EQ(LastBox().rfind("Can't load sprites Function: LoadSprite\n" + ArchShownPath("one.obj") + ": ", 0), 0u)
        << LastBox();
    EXPECT_LE(reinterpret_cast<uint8_t*>(spriteareas[loaded]),
              reinterpret_cast<uint8_t*>(g_WorkBuffers[kWorkSpriteAreas]) + WorkBufferSize(kWorkSpriteAreas));
    // The 41st is refused whatever the other kinds hold.
    g_SpriteAreaCount = kSpriteAreaLimit;
    EXPECT_EQ(LoadSprites("one.obj"), 0);
    EXPECT_EQ(LastBox(), "Attempting to Load to many Sprites. Overflowing spriteareas[]");
    ExpectNoSlotLeaked();
}

TEST_F(Areas, BadFilesAreRefusedWithTheirFilesClosed) {
    spritetest::WriteBytes("one.obj", spritetest::SpriteFile({{2, 2}}));
    Bytes good = spritetest::SpriteFile({{4, 4}, {4, 4}});
    Bytes badIndex = good;
    spritetest::Put32(&badIndex, 32 + 8, 0x7FFFFFF0);   // the second record lies beyond the file
    Bytes badRows = good;
    badRows[badRows.size() - 1] = 0x7F;                  // the last row's end byte becomes a run
    Bytes hugeCount = good;
    spritetest::Put32(&hugeCount, 0, 0x10000000);        // an index beyond the file
    std::vector<std::pair<int, int>> big;
    for (int k = 0; k < 6; ++k) big.push_back({200, 100});
    spritetest::WriteBytes("index.obj", badIndex);
    spritetest::WriteBytes("rows.obj", badRows);
    spritetest::WriteBytes("count.obj", hugeCount);
    spritetest::WriteBytes("big.obj", spritetest::SpriteFile(big));   // more than the 100,000 misc bytes

    struct Case {
        const char* name;
        const char* box;   // followed by the file as it lies on disk
    };
    const Case cases[] = {
        {"index.obj", "Index problem Function: MiscObject"},
        {"rows.obj", "Can't load sprites Function: MiscObject"},
        {"count.obj", "Object not loaded Function: MiscObject"},
        {"big.obj", "Can't load sprites Function: MiscObject"},
    };
    ASSERT_EQ(MiscObject("one.obj"), 0);
    Sprite** next = miscareas[1];
    const int32_t used = g_MiscAreaBytesUsed;
    for (int round = 0; round < 10; ++round) {
        for (const Case& c : cases) {
            EXPECT_EQ(MiscObject(c.name), 0);
            EXPECT_EQ(SpriteAreaLoadFailed(), 1);
            EXPECT_EQ(LastBox().rfind(std::string(c.box) + "\n" + ArchShownPath(c.name) + ": ", 0), 0u)
                << LastBox();
            EXPECT_EQ(g_MiscAreaCount, 1);
            EXPECT_EQ(miscareas[1], next);
            EXPECT_EQ(g_MiscAreaBytesUsed, used);
        }
    }
    ExpectNoSlotLeaked();
    // The same file fits the object areas.
    EXPECT_EQ(LoadObject("big.obj"), 5);
}

TEST_F(Areas, RawSpriteAreas) {
    testsupport::WriteFile("tarrow/Spr/hill.obj", std::string(13, 'h'));
    EXPECT_EQ(LoadRawSpriteArea(1, 1), 1);
    EXPECT_EQ(g_SpriteAreaCount, 1);
    auto* start = reinterpret_cast<uint8_t*>(spriteareas[0]);
    EXPECT_EQ(start[12], 'h');
    EXPECT_EQ(reinterpret_cast<uint8_t*>(spriteareas[1]), start + 16);   // the next area starts aligned
    testsupport::WriteFile("tarrow/Spr/grass.obj", std::string(2000, 'g'));
    EXPECT_EQ(LoadRawSpriteArea(0, 1), 0);   // larger than the sprite areas
    EXPECT_EQ(LoadRawSpriteArea(3, 1), 0);
    EXPECT_EQ(g_SpriteAreaCount, 1);
}

TEST_F(Areas, SampleCursorsLoadAsAnArea) {
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    std::string path = "cursors.cur";
    ASSERT_EQ(MakeDataPath(&path, 11), 1);
    EXPECT_GE(LoadObject(path.c_str()), 4);
    EXPECT_EQ(SpriteAreaLoadFailed(), 0);
}


// The map's reduced tiles come from reduced images of the area sprites:
// drawn through the set they show what the reduced walk shows, each is made
// once, and emptying the areas forgets them, so a file loaded in their place
// shows its own pixels.
TEST_F(Areas, ReducedImagesLiveAsLongAsTheirArea) {
    auto write = [](const char* name, int seed) {
        SpriteFileImage image;
        for (int k = 0; k < 3; ++k)
            spritetest::AddSprite(&image, 40 + 9 * k, 21 + k, [&](int x, int y) {
                return uint8_t((x * 7 + y * 13 + k + seed) % 5 == 0 ? 0 : 1 + (x * 3 + y * 5 + seed) % 250);
            });
        spritetest::WriteBytes(name, image.Finish());
    };
    write("first.obj", 1);
    write("second.obj", 2);
    ASSERT_EQ(LoadObject("first.obj"), 2);
    std::vector<uint8_t> pixels(120 * 40);
    Port target;
    target.id = 4;
    target.width = target.pitch = 120;
    target.height = target.rows = 40;
    target.pixels = pixels.data();
    Port* port = &target;
    auto picture = [&] { return pixels; };
    auto expectSameAsTheWalk = [&](const char* what) {
        const SpriteSet set = ObjAreaSet(0);
        for (int16_t n = 0; n < 3; ++n)
            for (int16_t scale = 1; scale <= kLargestScale; ++scale) {
                ClipRect = Rect16{3, 2, 300, 200};
                std::fill(pixels.begin(), pixels.end(), uint8_t(0x55));
                DrawSetImageSlot2(port, &set, n, 1, 1, scale);
                const std::vector<uint8_t> drawn = picture();
                std::fill(pixels.begin(), pixels.end(), uint8_t(0x55));
                RleDrawScaled(port, SpriteSetImage(&set, n), 1, 1, scale);
                ASSERT_EQ(drawn, picture()) << what << " sprite " << n << " scale " << scale;
            }
    };
    expectSameAsTheWalk("first");
    const Sprite* first = objareas[0][1];
    const Sprite* image = ReducedAreaImage(first, 4);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ReducedAreaImage(first, 4), image);
    EXPECT_EQ(image->width, (first->width + 3) / 4);
    // No image of a sprite outside the areas, nor for a divisor without a walk.
    Sprite outside = *first;
    EXPECT_EQ(ReducedAreaImage(&outside, 4), nullptr);
    EXPECT_EQ(ReducedAreaImage(first, 1), nullptr);
    EXPECT_EQ(ReducedAreaImage(first, 19), nullptr);
    // The same place, other pixels.
    ResetObjectAreas();
    ASSERT_EQ(LoadObject("second.obj"), 2);
    ASSERT_EQ(objareas[0][1], first);
    expectSameAsTheWalk("second");
}

}  // namespace
