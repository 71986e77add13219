// A map's set file from any bytes, over a data root of small sprite and
// assignment files: the loader either refuses the file or numbers its sets
// as listed, followed by the five fixed ones, never uses more than the 128
// object areas, and gives every area either its file's sprites or none. The
// same bytes as an object-set list file: read whole with counts of at most
// 40 names, or not at all.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/sprite_files.h"
#include "fuzz_areas.h"
#include "fuzz_support.h"
#include "map/object_sets.h"
#include "map/objset_files.h"
#include "map/tiles.h"
#include "platform/platform.h"
#include "sprite/areas.h"
#include "sprite/sprite.h"

namespace {

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
void WriteText(const std::string& path, const std::string& text) { Write(path, std::vector<uint8_t>(text.begin(), text.end())); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_StartDirectory = fuzzsupport::EnterWorkFolder("set_file").string();
    fuzzsupport::GiveSpriteAreaMemories();
    // Sets "a" (3 sprites) and "b" (one sprite, no assignments), the fixed
    // sets, and a file that is no sprite file.
    Write("tarrow/Obj/a.obj", spritetest::SpriteFile({{4, 2}, {3, 3}, {2, 5}}));
    Write("tarrow/Obj/b.obj", spritetest::SpriteFile({{6, 1}}));
    Write("tarrow/Obj/bad.obj", {1, 2, 3});
    for (const char* fixed : {"specials", "cgendam", "can", "token", "people", "turret"})
        Write(std::string("tarrow/Obj/") + fixed + ".obj", spritetest::SpriteFile({{5, 4}, {2, 2}}));
    WriteText("tarrow/Assign/a.asn", "0: DEF 1\n1-2: TYPE 33\nEND OF FILE\n");
    WriteText("tarrow/Assign/cgendam.asn", "1: DEF 20\nEND OF FILE\n");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    Write("tarrow/Sets/Fuzz.set", std::vector<uint8_t>(data, data + size));
    ResetObjectSetsForTests();
    ClearTileDefinitions();
    ReadInMissionFlcs("Fuzz");
    if (g_ObjAreaCount < 0 || g_ObjAreaCount > kObjAreaLimit || g_MiscAreaCount != 1) __builtin_trap();
    const int32_t listed = GetSurfaceSetCount() + GetLeftSetCount() + GetRightSetCount() + GetCenterSetCount();
    if (listed < 0 || listed > kMaxListedSets) __builtin_trap();
    if (GetTokenSetNumber() >= 0) {
        // A whole load: the listed sets, then the fixed ones, in place.
        if (g_ObjAreaCount != listed + kFixedTileSets || GetTurretSetNumber() != listed + 4) __builtin_trap();
        for (int16_t k = int16_t(listed); k < g_ObjAreaCount; ++k)
            if (TileSetImageCount(k) != 2) __builtin_trap();
    }
    for (int16_t a = 0; a < g_ObjAreaCount; ++a) {
        const int16_t n = TileSetImageCount(a);
        if (n != 0 && n != 1 && n != 2 && n != 3) __builtin_trap();
    }
    for (int set = listed + 1; set < kTileSets; ++set)
        if (g_TileDefinitions[set][0].attribute != 0 || g_TileDefinitions[set][1].type != 0) __builtin_trap();

    ObjectSetList list{};
    list.counts[0] = 7;
    if (LoadObjSet("tarrow/Sets/Fuzz.set", &list)) {
        int names = 0;
        for (int16_t c : list.counts) {
            if (c < 0) __builtin_trap();
            names += c;
        }
        if (names > kObjSetNames) __builtin_trap();
        for (const auto& name : list.names)
            if (strnlen(name, kObjSetNameSize) == kObjSetNameSize) __builtin_trap();
    } else if (list.counts[0] != 7) {
        __builtin_trap();
    }
    return 0;
}
