// The menu system: loading a menu file of 27 menus of 41 items against
// reading its bytes, and adding 2,000 list entries in the worst key order
// (each entry's key below every key before it) against one memmove of the
// whole list stack. Counter "ratio": the subject's time over the baseline's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/core.h"
#include "core/files.h"
#include "menu/menu.h"
#include "mkdata/mkdata.h"
#include "sprite/sprite.h"

namespace {

// A data root in a fresh temporary folder holding "big.mnu".
std::string WriteBigMenu() {
    static std::string path;
    // The path is kept between calls because the benchmark library may run the calling function
    // several times while it settles the iteration count; only the first call builds the file and
    // sets the data root.
    if (!path.empty()) return path;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "kez-bench-menu";
    std::filesystem::create_directories(root / "tarrow" / "Menu");
    mkdata::MenuFileModel file;
    file.name = "big.mnu";
    file.sheet = "NULL";
    file.fonts = {"NULL"};
    for (int m = 1; m <= kMenuMaxMenus; ++m) {
        mkdata::MenuModel menu;
        menu.id = m;
        // The first menu gets kind 0 and the other 26 get kind 2.
        menu.kind = m == 1 ? 0 : 2;
        menu.name = "Menu " + std::to_string(m);
        for (int i = 1; i <= kMenuMaxItems; ++i) {
            mkdata::MenuItemModel item;
            item.id = i;
            item.type = 50;
            item.sprite = i;
            item.sprite2 = i + 1;
            item.hotKey = i;
            item.colour = 250;
            item.text = "Item " + std::to_string(i) + " of menu " + std::to_string(m);
            menu.items.push_back(item);
        }
        file.menus.push_back(menu);
    }
    const std::string text = mkdata::MenuFileText(file);
    path = (root / "tarrow" / "Menu" / "big.mnu").string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the caller asks for its size.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    g_StartDirectory = root.string();
    return path;
}

void BM_MenuLoad27x41(benchmark::State& state) {
    const std::string path = WriteBigMenu();
    InitSpriteTables();
    MenuUseProfile(MenuProfileKind::Game);
    const size_t bytes = size_t(std::filesystem::file_size(path));
    std::vector<uint8_t> buffer(bytes);
    bench::RunWithBaseline(
        state, bytes,
        [] {
            // Ids in the file start at 1 but the last index counts from 0, so 27 menus give 26.
            // Aborting keeps a failed or partial load from being timed as a fast one.
            if (MenuLoad("big.mnu") != 1 || MenuLastIndex() != kMenuMaxMenus - 1) std::abort();
        },
        [&] {
            // Both are set afresh on each pass, since the calls take their addresses and may
            // change them.
            int32_t handle = kCoreFileNone, count = int32_t(buffer.size());
            CoreFileOpen(path, &handle, kFileRead);
            CoreFileRead(handle, buffer.data(), &count);
            CoreFileClose(handle);
        });
    MenuResetForTests();
}
BENCHMARK(BM_MenuLoad27x41)->Unit(benchmark::kMicrosecond);

void BM_MenuListAddWorstOrder(benchmark::State& state) {
    MenuUseProfile(MenuProfileKind::Game);
    const size_t stackBytes = size_t(kMenuListCapacity) * sizeof(MenuListEntry);
    // The 64 spare bytes let the copy start 64 bytes into the target and still end exactly at its
    // end.
    static std::vector<uint8_t> from(stackBytes, 1), to(stackBytes + 64);
    MenuListEntry entry;
    std::snprintf(entry.text, sizeof(entry.text), "a list row of ordinary length");
    bench::RunWithBaseline(
        state, stackBytes,
        [&] {
            // Each pass fills the list to its capacity, so it has to start from an empty one.
            MenuListResetAll();
            for (int i = 0; i < kMenuListCapacity; ++i) {
                // With 2,000 entries the keys run 2000, 1999, down to 1.
                entry.listKey = int16_t(kMenuListCapacity - i);
                if (!MenuListAdd(&entry)) std::abort();
            }
        },
        [&] { std::memmove(to.data() + 64, from.data(), stackBytes); });
    MenuListResetAll();
}
BENCHMARK(BM_MenuListAddWorstOrder)->Unit(benchmark::kMicrosecond);

}  // namespace
