// The sprite-area loaders on arbitrary sprite files: each load either fills
// the next area or leaves the kind as it was, closes its file either way,
// and never writes past the area memories.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/palette.h"
#include "display/ports.h"
#include "display/sprite_files.h"
#include "fuzz_areas.h"
#include "fuzz_support.h"
#include "sprite/areas.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite.h"

namespace {

std::string g_path;

// A sprite file from a recipe: up to 6 sprites with sizes from the bytes.
std::vector<uint8_t> Recipe(const uint8_t* data, size_t size) {
    SpriteFileImage image;
    const int n = size ? data[0] % 6 + 1 : 1;
    for (int k = 0; k < n; ++k) {
        const int w = size > size_t(k) + 1 ? data[k + 1] % 60 + 1 : 5, h = (w * 7) % 40 + 1;
        spritetest::AddSprite(&image, w, h, [&](int x, int y) { return uint8_t((x * 3 + y + k) % 4); });
    }
    return image.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = (fuzzsupport::EnterWorkFolder("sprite_area") / "area.obj").string();
    fuzzsupport::GiveSpriteAreaMemories();
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    std::vector<uint8_t> bytes = size && (data[0] & 1) ? Recipe(data + 1, size - 1) : std::vector<uint8_t>(data, data + size);
    {
        std::ofstream f(g_path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ResetObjectAreas();
    ResetMiscAreas();
    ResetSpriteAreas();
    for (int round = 0; round < 3; ++round) {
        Sprite** before = miscareas[g_MiscAreaCount];
        const int16_t count = g_MiscAreaCount;
        MiscObject(g_path.c_str());
        if (SpriteAreaLoadFailed() && (g_MiscAreaCount != count || miscareas[count] != before)) __builtin_trap();
        LoadSprites(g_path.c_str());
        LoadObject(g_path.c_str());
    }
    // Every loaded sprite lies inside its area.
    for (int16_t a = 0; a < g_ObjAreaCount; ++a)
        for (int16_t k = 0; k < g_ObjAreaSpriteCount[a]; ++k) {
            const uint8_t* s = reinterpret_cast<const uint8_t*>(objareas[a][k]);
            if (s < reinterpret_cast<const uint8_t*>(objareas[a]) || s >= reinterpret_cast<const uint8_t*>(objareas[a + 1]))
                __builtin_trap();
        }
    // No file stays open: no slot is in use (asked of each slot rather than
    // by opening the file into every one, which cost more than the loads).
    for (int16_t slot = 0; slot < kMaxSpriteSlots; ++slot) {
        int32_t count = 0;
        if (SpriteFileGetCount(slot, &count)) __builtin_trap();
    }
    return 0;
}
