// Contact sheets of the sample data root's tile sets: every image of every
// set loaded by "Msn01.set" drawn at its anchor over the cell's diamond,
// with its number; the vehicles put together from their nine footprint
// images; and a small scene at the zoom divisors 1, 2, 4 and 16. Under a
// display server (e.g. xvfb-run, with KEZ_SHOT_DIR set and KEZ_HEADLESS
// unset) each sheet is also written as a PNG; without one the sheets are
// still drawn and checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "display/display.h"
#include "map/cells.h"
#include "map/object_sets.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "sprite/areas.h"
#include "sprite/lines.h"
#include "sprite/rle_scaled.h"
#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"
#include "support/png_check.h"
#include "support/sample_palette.h"
#include "support/test_support.h"

namespace {

constexpr int kW = 1024, kH = 768;

class ContactSheetScreenShot : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetAll();
        ASSERT_EQ(DisplayOpenForTests(kW, kH), 1);
        InitSpriteTables();
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
        const char* dir = std::getenv("KEZ_SHOT_DIR");
        shotDir_ = dir && *dir && !plat::IsHeadless() ? dir : "";
        if (!shotDir_.empty()) plat::ShowWindow(g_MainWindow, true);
        testsupport::LoadSamplePalette();
        ASSERT_EQ(LoadFonts(), 5);
    }
    void TearDown() override { testsupport::ResetAll(); }

    // The palette index nearest to a colour.
    static uint8_t Nearest(int r, int g, int b) {
        int best = 0, bestD = 1 << 30;
        for (int i = 1; i < 255; ++i) {
            const int dr = GamePalette[i].red - r, dg = GamePalette[i].green - g, db = GamePalette[i].blue - b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestD) best = i, bestD = d;
        }
        return uint8_t(best);
    }

    void Clear(const char* title) {
        Rect16 all{0, 0, kW, kH};
        ClipRect = all;
        PortFillRect(&ScreenPort, &all, Nearest(40, 44, 52));
        DrawTextEscaped(&ScreenPort, title, 8, 4, Nearest(255, 255, 200), 2);
    }
    // The cell's diamond outline at a zoom divisor, anchor at (ax, ay).
    void Diamond(int ax, int ay, int zoom) {
        const uint8_t c = Nearest(90, 96, 110);
        const int w = 128 / zoom, h = 64 / zoom;
        PortDrawLine(&ScreenPort, int16_t(ax), int16_t(ay + h / 2), int16_t(ax + w / 2), int16_t(ay), c);
        PortDrawLine(&ScreenPort, int16_t(ax + w / 2), int16_t(ay), int16_t(ax + w), int16_t(ay + h / 2), c);
        PortDrawLine(&ScreenPort, int16_t(ax + w), int16_t(ay + h / 2), int16_t(ax + w / 2), int16_t(ay + h), c);
        PortDrawLine(&ScreenPort, int16_t(ax + w / 2), int16_t(ay + h), int16_t(ax), int16_t(ay + h / 2), c);
    }
    // Image n of a set drawn as the renderer draws tiles: its offsets divided
    // by the zoom, at the blitter scale zoom - 1. The number of pixels it
    // changed.
    static int DrawImage(const SpriteSet& set, int n, int ax, int ay, int zoom) {
        const Sprite* s = SpriteSetImage(&set, int16_t(n));
        if (!s) return 0;
        const int x = ax + s->x / zoom, y = ay + s->y / zoom;
        // Only the sprite's own box can change.
        const int left = std::max(x - 1, 0), top = std::max(y - 1, 0);
        const int right = std::min(x + s->width / zoom + 2, kW), bottom = std::min(y + s->height / zoom + 2, kH);
        std::vector<uint8_t> before;
        for (int row = top; row < bottom; ++row)
            for (int col = left; col < right; ++col) before.push_back(ScreenPort.pixels[size_t(row) * ScreenPort.pitch + size_t(col)]);
        RleDrawScaled(&ScreenPort, s, x, y, zoom - 1);
        int changed = 0;
        size_t i = 0;
        for (int row = top; row < bottom; ++row)
            for (int col = left; col < right; ++col)
                changed += before[i++] != ScreenPort.pixels[size_t(row) * ScreenPort.pitch + size_t(col)];
        return changed;
    }
    // Every image of a set on a grid of cells, each with its number.
    void Sheet(const char* title, const SpriteSet& set, int zoom, int cellW, int cellH, int above) {
        Clear(title);
        const int cols = (kW - 16) / cellW;
        for (int n = 0; n < set.count; ++n) {
            const int x = 8 + (n % cols) * cellW, y = 30 + (n / cols) * cellH;
            const int ax = x + (cellW - 128 / zoom) / 2, ay = y + above;
            ASSERT_LT(y + cellH, kH + 8) << title << ": the sheet does not hold image " << n;
            Diamond(ax, ay, zoom);
            EXPECT_GT(DrawImage(set, n, ax, ay, zoom), 0) << title << ": image " << n << " draws nothing";
            DrawTextEscaped(&ScreenPort, std::to_string(n).c_str(), int16_t(x + 2), int16_t(y + 2),
                            Nearest(255, 255, 255), 0);
        }
    }
    void Shoot(const std::string& name) {
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
        if (shotDir_.empty()) return;
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &h));
        const std::string path = shotDir_ + "/" + name + ".png";
        ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, h));
        std::printf("screen shot %s: %d x %d\n", path.c_str(), w, h);
    }

    // The sheets were drawn and checked; only the pictures are missing.
    void SkipWithoutShots() {
        if (shotDir_.empty()) GTEST_SKIP() << "set KEZ_SHOT_DIR and run with a display to write the pictures";
    }

    std::string shotDir_;
};

TEST_F(ContactSheetScreenShot, EveryTileSetOfTheSampleSets) {
    plat::ClearMessageBoxLog();
    ReadInMissionFlcs("Msn01");
    ASSERT_TRUE(plat::MessageBoxLog().empty()) << plat::MessageBoxLog()[0].text;
    const struct {
        int16_t set;
        const char* name;
        int zoom, cellW, cellH, above;
    } sheets[] = {
        {0, "ground", 1, 144, 100, 24},  {1, "lwall", 1, 144, 140, 70},    {2, "rwall", 1, 144, 140, 70},
        {3, "objects", 1, 144, 150, 80}, {4, "cgendam", 1, 144, 100, 24},  {5, "can", 2, 72, 64, 24},
        {6, "token", 2, 72, 64, 30},     {7, "people", 2, 60, 56, 32},
    };
    for (const auto& s : sheets) {
        const std::string title = "tile set " + std::to_string(s.set) + ": " + s.name + ".obj at 1/" +
                                  std::to_string(s.zoom);
        Sheet(title.c_str(), ObjAreaSet(s.set), s.zoom, s.cellW, s.cellH, s.above);
        Shoot(std::string("contact_sheet_") + std::to_string(s.set) + "_" + s.name);
    }
    const SpriteSet specials{miscareas[0], g_MiscAreaSpriteCount[0]};
    Sheet("misc area 0: specials.obj at 1/2", specials, 2, 72, 86, 40);
    Shoot("contact_sheet_specials");
    SkipWithoutShots();
}

// The vehicles: kind k facing f draws footprint cell i (row order, 4 the
// centre) with image 80k + ((f + 4) mod 8) x 10 + 1 + i.
TEST_F(ContactSheetScreenShot, VehiclesFromTheirFootprintImages) {
    ReadInMissionFlcs("Msn01");
    const SpriteSet turret = ObjAreaSet(GetTurretSetNumber());
    ASSERT_EQ(turret.count, 320);
    Clear("tile set 8: turret.obj, kinds 0-3 (rows) facing 0-7 (columns), at 1/4");
    const int zoom = 4;
    for (int k = 0; k < 4; ++k)
        for (int f = 0; f < 8; ++f) {
            const int ox = 16 + f * 126 + 32, oy = 60 + k * 170;
            const int base = 80 * k + ((f + 4) % 8) * 10 + 1;
            for (int i = 0; i < 9; ++i) {
                const int col = i % 3, row = i / 3;
                const int ax = ox + (col - row) * 64 / zoom, ay = oy + (col + row) * 32 / zoom;
                Diamond(ax, ay, zoom);
                EXPECT_GT(DrawImage(turret, base + i, ax, ay, zoom), 0) << k << " " << f << " " << i;
            }
            DrawTextEscaped(&ScreenPort, ("k" + std::to_string(k) + " f" + std::to_string(f)).c_str(), int16_t(ox - 24),
                            int16_t(oy + 60), Nearest(255, 255, 255), 0);
        }
    Shoot("contact_sheet_8_turret");
    SkipWithoutShots();
}

// A small scene at each zoom divisor the game uses: grass, road, water,
// slopes, a building corner with a door and a window, a crate, a tree, a
// soldier of each side, tokens and a tank. Drawn back to front.
TEST_F(ContactSheetScreenShot, ASceneAtEveryZoom) {
    ReadInMissionFlcs("Msn01");
    struct Item {
        int x, y, set, image;
    };
    std::vector<Item> items;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            int image = 1 + (x * 3 + y * 7) % 10;
            if (y == 4) image = 11;                       // a road
            if (x == 5 && y < 3) image = 12;              // water
            if (x == 0 && y == 5) image = 13 + 2;         // a slope rising east
            items.push_back({x, y, 0, image});
        }
    const std::vector<Item> things = {
        {1, 1, 1, 0}, {1, 2, 1, 1}, {1, 3, 1, 3}, {1, 1, 2, 0}, {2, 1, 2, 3}, {3, 1, 2, 2},   // walls
        {2, 2, 3, 0}, {4, 3, 3, 1}, {0, 0, 3, 1}, {3, 5, 3, 2},                               // crate, trees, wire
        {4, 4, 7, 2 * 8 + 3}, {5, 5, 7, 9 * 8 + 7},                                           // two soldiers
        {0, 4, 6, 6}, {2, 3, 6, 0}, {5, 4, 6, 4},                                             // exit, start, mine
    };
    items.insert(items.end(), things.begin(), things.end());
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.x + a.y < b.x + b.y; });
    Clear("one scene at 1/1, 1/2, 1/4 and 1/16");
    const struct {
        int zoom, ox, oy;
    } views[] = {{1, 400, 60}, {2, 860, 420}, {4, 620, 560}, {16, 800, 700}};
    for (const auto& v : views) {
        for (const Item& it : items) {
            const int ax = v.ox + (it.x - it.y) * (128 / v.zoom) / 2 - 64 / v.zoom;
            const int ay = v.oy + (it.x + it.y) * (64 / v.zoom) / 2;
            DrawImage(ObjAreaSet(int16_t(it.set)), it.image, ax, ay, v.zoom);
        }
        DrawTextEscaped(&ScreenPort, ("1/" + std::to_string(v.zoom)).c_str(), int16_t(v.ox - 40), int16_t(v.oy - 40),
                        Nearest(255, 255, 200), 1);
    }
    Shoot("contact_sheet_scene_zooms");
    SkipWithoutShots();
}

}  // namespace
