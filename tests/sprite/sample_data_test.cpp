// The sprite files of the sample data root load and draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/ports.h"
#include "sprite/rle_blit.h"
#include "sprite/sprite.h"
#include "support/fixture.h"
#include "sample_root.h"

using SampleData = testsupport::FreshTest;

TEST_F(SampleData, CursorSpritesLoadWholeAndDraw) {
    InitSpriteTables();
    const std::string path = std::string(KEZ_SAMPLE_ROOT) + "/Cursor/cursors.cur";
    int16_t slot = -1;
    int32_t count = 0;
    ASSERT_EQ(SpriteFileOpen(path.c_str(), &slot, &count), 1) << path;
    // The pointers 0 to 87, then a picture for each item from 88 on.
    constexpr int kItemFirst = 88;
    EXPECT_GT(count, kItemFirst);
    const SpriteFileHeader* h = nullptr;
    ASSERT_EQ(SpriteFileGetHeader(slot, &h), 1);
    const int64_t size = SpriteSetBlockSize(count, h->totalSize);
    std::vector<uint64_t> block(size_t(size / 8 + 1));
    Sprite** table = reinterpret_cast<Sprite**>(block.data());
    uint8_t* records = reinterpret_cast<uint8_t*>(block.data()) + count * sizeof(Sprite*);
    ASSERT_EQ(SpriteFileReadRange(slot, 0, count - 1, records, size - int64_t(count * sizeof(Sprite*)), table, nullptr), 1);
    SpriteFileClose(slot);

    std::vector<uint8_t> px(256 * 256, 0);
    Port port;
    port.width = port.height = port.pitch = port.rows = 256;
    port.pixels = px.data();
    ClipRect = Rect16{0, 0, 256, 256};
    for (int k = 0; k < count; ++k) {
        const Sprite* s = table[k];
        // An item covers up to 4 x 6 mesh cells of 26 pixels.
        EXPECT_LE(s->width, k < kItemFirst ? 32 : 4 * 26) << k;
        EXPECT_LE(s->height, k < kItemFirst ? 32 : 6 * 26) << k;
        std::fill(px.begin(), px.end(), 0);
        // Every cursor has an outline and an inside of its own colours.
        EXPECT_GT(RleSilhouetteCount(&port, s, 10, 10, 200), s->width + s->height) << k;
    }
}
