// What the two kit screens (the game's outfitting screen and the builder's
// equipment screen) show in their mesh menus 7 to 14, read back the same way
// in both programs' tests.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/ports.h"
#include "menu/menu.h"
#include "rules/equipment.h"
#include "rules/outfit_shared.h"
#include "support/menu_points.h"

namespace testsupport {

// An item placed at column 1, row 0 of location 1 (menu 8, 4 x 2): its
// picture at its origin cell only, its name as the help of the cells it
// covers.
inline void ExpectKitItemAtLocation1(int16_t master) {
    int16_t w = 0, h = 0;
    ASSERT_TRUE(OutfitItemFootprint(master, &w, &h));
    char name[kEquipNameSize];
    OutfitMasterName(master, name, sizeof name);
    const int16_t last = int16_t(2 + w - 1);
    struct Cell {
        int16_t item, picture;
    } cells[] = {{2, OutfitItemPicture(master)}, {1, -1}, {last, w > 1 ? int16_t(-1) : OutfitItemPicture(master)}};
    for (const Cell& c : cells) {
        SCOPED_TRACE("item " + std::to_string(c.item));
        int16_t sprite = 0;
        ASSERT_EQ(MenuGetAttr(8, c.item, kAttrSprite2, &sprite), 1);
        EXPECT_EQ(sprite, c.picture);
    }
    char help[kEquipNameSize] = {};
    ASSERT_EQ(MenuGetItemHelp(8, last, help, sizeof help), 1);
    EXPECT_STREQ(help, name);
}

// The digest of what the screen drew at every cell of the mesh menus; 0 when
// a menu is missing or nothing but colour 0 was drawn.
inline uint64_t KitMeshDigest(Port* port) {
    std::vector<uint8_t> pixels;
    for (int16_t menu = 7; menu <= 14; ++menu) {
        int16_t n = 0;
        if (!MenuGetAttr(menu, 0, kMenuAttrItemCount, &n) || n <= 0) return 0;
        const std::vector<uint8_t> p = MenuItemPixels(port, menu, 1, n);
        pixels.insert(pixels.end(), p.begin(), p.end());
    }
    if (std::count(pixels.begin(), pixels.end(), uint8_t(0)) == std::ptrdiff_t(pixels.size())) return 0;
    return PixelDigest(pixels);
}

// The sample catalogue's M1 Garand.
constexpr int16_t kSampleRifle = 20;

// Both screens draw the sample kit (the rifle at location 0, a radio at
// location 1 column 1, equipment 2 at location 3) to this digest.
constexpr uint64_t kSampleKitMeshDigest = 5334707094661008540ull;

}  // namespace testsupport
