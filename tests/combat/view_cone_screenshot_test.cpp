// A picture of what one soldier's view marks on a small map with a house:
// a top-down 8-bit image of level 0, one 4 x 4 block per cell (dark: not
// seen, light: marked for his nation, walls drawn on their cell edges, the
// viewer red). Headless the image is compared by hash; with KEZ_SHOT_DIR set
// it is also written as a PNG to look at: the marks stop at walls and do not
// reach the room behind them, the window lets sight in, the door does not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "map/block_index.h"
#include "map/cells.h"
#include "map/queries.h"
#include "map/view.h"
#include "png_check.h"

using namespace combattest;

namespace {

constexpr int kCells = 60, kScale = 4, kSize = kCells * kScale;

class ViewConeScreenShot : public CombatTest {};

void BuildHouse() {
    Ground(0, 0, kCells - 1, kCells - 1, 0);
    for (int16_t x = 30; x < 40; ++x) {
        PutTile(x, 20, 0, 2, x == 35 ? kDoorRight : kWallRight);   // north wall with a door
        PutTile(x, 30, 0, 2, x == 33 ? kWindowRight : kWallRight);  // south wall with a window
    }
    for (int16_t y = 20; y < 30; ++y) {
        PutTile(30, y, 0, 1, kWallLeft);   // west wall
        PutTile(40, y, 0, 1, kWallLeft);   // east wall
    }
    PutTile(24, 33, 0, 3, kOpaqueCentre);   // a post in the open
}

std::vector<uint8_t> Picture(int16_t vx, int16_t vy) {
    std::vector<uint8_t> img(kSize * kSize, 0);
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const uint8_t v = (CellAt(int16_t(x), int16_t(y), 0)->layer & 1) ? 1 : 0;
            for (int j = 0; j < kScale; ++j)
                for (int i = 0; i < kScale; ++i) {
                    uint8_t p = v;
                    if (i == 0 && IsSlotWall(int16_t(x), int16_t(y), 0, 1)) p = 2;
                    if (j == 0 && IsSlotWall(int16_t(x), int16_t(y), 0, 2)) p = 2;
                    if (IsCellSlotPresent(int16_t(x), int16_t(y), 0, 3) && i > 0 && i < 3 && j > 0 && j < 3) p = 2;
                    if (x == vx && y == vy) p = 3;
                    img[(y * kScale + j) * kSize + x * kScale + i] = p;
                }
        }
    return img;
}

uint64_t Hash(const std::vector<uint8_t>& img) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : img) h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST_F(ViewConeScreenShot, ConeMarksStopAtWalls) {
    BuildHouse();
    RebuildGrids();
    ResetBlockIndex();
    SetLayerFilter(0);
    PlaceSoldier(0, 33, 40, 0, 4, 1);   // south of the house, looking north at the window
    VisMarkViewAround(33, 40, 0, 1, 16);
    PlaceSoldier(1, 20, 25, 0, 4, 3);   // west of the house, looking east at its wall
    VisMarkViewCone(20, 25, 0, 3, 16);
    const std::vector<uint8_t> img = Picture(33, 40);
    // Seen through the window, not through the walls.
    EXPECT_EQ(CellAt(33, 28, 0)->layer & 1, 1);
    EXPECT_EQ(CellAt(38, 22, 0)->layer & 1, 0);
    EXPECT_EQ(CellAt(31, 25, 0)->layer & 1, 0);
    EXPECT_EQ(CellAt(29, 25, 0)->layer & 1, 1);
    EXPECT_EQ(Hash(img), 0x58d7ce9db8609e50ull) << std::hex << Hash(img);
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    if (!dir || !*dir) return;
    static const uint8_t kColours[4][3] = {{40, 44, 40}, {170, 200, 150}, {20, 20, 90}, {220, 30, 30}};
    std::vector<uint8_t> rgb;
    for (uint8_t p : img) rgb.insert(rgb.end(), kColours[p], kColours[p] + 3);
    EXPECT_TRUE(testsupport::WriteCheckedShot(std::string(dir) + "/combat_view_cone.png", rgb, kSize, kSize));
}

}  // namespace
